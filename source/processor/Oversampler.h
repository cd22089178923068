#pragma once

#include <array>

namespace vantrel
{

/** A linear-phase low-pass FIR of odd length for a change of rate by two, designed with a
    Kaiser window and split into its two phases (the taps that are exactly zero, every other
    one of a half-band filter, are left out). Delay: (length - 1) / 2 samples of the higher rate. */
struct HalfRateKernel
{
    static constexpr int maxLength = 95;
    static constexpr int maxPhaseTaps = (maxLength + 1) / 2;

    struct Tap
    {
        int delay; // in samples of the lower rate
        float gain;
    };

    int length = 1;
    std::array<std::array<Tap, maxPhaseTaps>, 2> phases {};
    std::array<int, 2> phaseSize {};
    int history = 0; // the longest delay of either phase, plus one for the decimator's odd phase

    /** cutoff: the -6 dB point as a fraction of the higher rate; beta: the Kaiser window's shape.
        A cutoff of exactly a quarter gives a half-band filter. */
    static HalfRateKernel design (int length, double cutoff, double beta);
};

/** Doubles the rate of a signal through a HalfRateKernel, block by block, keeping the input it
    still needs between blocks. Blocks hold up to maxInput samples. */
class RateDoubler
{
public:
    static constexpr int maxInput = 512;
    // Blocks are worked in whole runs of this many samples (the last one partly past the end
    // of the block, into room the buffers keep for it).
    static constexpr int lanes = 8;

    void setKernel (const HalfRateKernel& k) noexcept;
    void reset() noexcept;
    /** Writes 2 * n samples. */
    void process (const float* in, int n, float* out) noexcept;

private:
    const HalfRateKernel* kernel = nullptr;
    alignas (32) float buffer[HalfRateKernel::maxPhaseTaps + maxInput + lanes] {};
    alignas (32) float phaseOut[2][maxInput + lanes] {};
};

/** Halves the rate of a signal through a HalfRateKernel; the counterpart of RateDoubler. */
class RateHalver
{
public:
    static constexpr int maxOutput = 512;

    void setKernel (const HalfRateKernel& k) noexcept;
    void reset() noexcept;
    /** Reads 2 * n samples, writes n. */
    void process (const float* in, int n, float* out) noexcept;

private:
    const HalfRateKernel* kernel = nullptr;
    alignas (32) float even[HalfRateKernel::maxPhaseTaps + maxOutput + RateDoubler::lanes] {};
    alignas (32) float odd[HalfRateKernel::maxPhaseTaps + maxOutput + RateDoubler::lanes] {};
    alignas (32) float evenOut[maxOutput + RateDoubler::lanes] {};
    alignas (32) float oddOut[maxOutput + RateDoubler::lanes] {};
};

/** Up- and down-sampling by 1, 2, 4 or 8 in stages of two, linear phase throughout. The
    first stage (next to the host's rate) keeps everything up to 0.375 of that rate flat and
    stops what lies above half of it; the later ones are half-band filters that only need to
    stop the images of the band below. */
class Oversampler
{
public:
    static constexpr int maxFactor = 8;
    static constexpr int maxStages = 3;
    /** The most host-rate samples one call takes. */
    static constexpr int maxBlock = RateDoubler::maxInput / (maxFactor / 2);

    static bool isFactor (int factor) noexcept { return factor == 1 || factor == 2 || factor == 4 || factor == 8; }

    /** The delay of an up- and down-sampling round trip, in samples of the higher rate, before
        any padding: not always a whole number of host-rate samples. */
    static int roundTripDelayAtHighRate (int factor) noexcept;

    void setFactor (int factor) noexcept;
    int getFactor() const noexcept { return factor; }
    void reset() noexcept;

    /** n host-rate samples in, n * factor out. */
    void upsample (const float* in, int n, float* out) noexcept;
    /** n * factor samples in, n host-rate samples out. */
    void downsample (const float* in, int n, float* out) noexcept;

private:
    int factor = 1;
    int stages = 0;
    std::array<RateDoubler, maxStages> doublers;
    std::array<RateHalver, maxStages> halvers;
    alignas (32) float scratch[2][RateDoubler::maxInput * 2] {};
};

} // namespace vantrel
