#pragma once

#include "LinearSmoother.h"
#include "LiveFeed.h"
#include "Oversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace vantrel
{

namespace detail
{
    struct ShapingInputs;
}

/** Plain parameter values as the host sees them, read once per block. */
struct EngineParameters
{
    float power = 1.0f; // switch: on at 0.5 or more
    float mode = 1.0f; // choice index 0..2 (Tight, Punch, Smooth)
    float attack = 5.0f; // dB
    float sustain = -2.5f; // dB
    float sensitivity = 60.0f; // percent
    float focus = 1.0f; // choice index 0..2 (Low, Full, High)
    float punch = 30.0f; // percent
    float clip = 25.0f; // percent
    float mix = 100.0f; // percent
    float output = 0.0f; // dB
};

/** Peak display levels of one block (0..1), per channel; channels the block lacks stay 0. */
struct BlockLevels
{
    std::array<float, 2> input {};
    std::array<float, 2> output {};
};

/** The transient shaper: detector filters, envelope followers, per-sample parameter ramps
    and the shaping arithmetic, for one or two channels processed in place.

    It knows nothing about the host or the parameter tree, so it can be driven directly.
    process() never allocates, locks or waits.
*/
class TransientEngine
{
public:
    static constexpr int maxChannels = 2;

    enum SmootherIndex
    {
        attackSmoother,
        sustainSmoother,
        sensitivitySmoother,
        punchSmoother,
        clipSmoother,
        mixSmoother,
        outputGainSmoother,
        powerSmoother,
        numSmoothers
    };

    struct ModeConstants
    {
        float fastAttack, fastRelease, slowAttack, slowRelease; // seconds
        float detectorGain;
    };

    static const ModeConstants& modeConstants (int modeIndex) noexcept;

    /** Nearest integer (halves away from zero), clamped to 0..2. */
    static int choiceIndex (float plainValue) noexcept;

    /** 10^(dB/20) above -100 dB, else 0. */
    static float decibelsToGain (float dB) noexcept;

    /** exp (-1 / max (1, seconds * sampleRate)), computed in double and narrowed. */
    static float envelopeCoefficient (float seconds, double sampleRate) noexcept;

    TransientEngine();

    /** The rate assumed until prepare() is called, and for a rate that is zero, negative or
        not a number: what a host announces then is no rate at all. */
    static constexpr double defaultSampleRate = 44100.0;

    /** The detector filters' corners stay below this fraction of the sample rate, so that at
        rates too low for a corner (the 2400 Hz high-pass below 4800 Hz) the filters stay
        stable. Every rate from 8 kHz up keeps both corners where they are. */
    static constexpr float maximumCornerFraction = 0.45f;

    /** Input samples are limited to this magnitude before they reach the detector and the
        shaping, and non-finite ones become 0: nothing larger can come through the filters,
        envelopes and gains without overflowing the float range and poisoning their state.
        Audio never comes anywhere near it (it is some 600 dB above full scale). */
    static constexpr float maximumInputMagnitude = 1.0e30f;

    /** Sets the filters for the sample rate, clears every state and jumps the ramps to the
        given values. A requested oversampling factor takes effect at once. */
    void prepare (double sampleRate, const EngineParameters& params);

    /** How many times the host's rate the waveform-bending part runs at: 1 (everything at the
        host's rate, no latency), 2, 4 or 8. Anything else counts as 1. */
    static bool isOversamplingFactor (int factor) noexcept { return Oversampler::isFactor (factor); }

    /** Samples by which the output lags the input at a factor, the same at every rate. */
    static int latencyForOversampling (int factor) noexcept;

    /** Asks for a factor. Called on the audio thread between blocks; while audio runs the
        output fades out, the engine switches, waits out the new latency and fades back in, so
        the change never clicks. */
    void setOversampling (int factor) noexcept;
    /** The factor in use now (during a switch, the one switched to once silent). */
    int getOversampling() const noexcept { return oversampling; }
    int getLatencySamples() const noexcept { return latency; }

    /** Shapes numSamples samples of numChannels (1 or 2) channels in place. */
    BlockLevels process (float* const* channels, int numChannels, int numSamples, const EngineParameters& params) noexcept;

    /** Where the summaries of what the engine does go, slice by slice (nullptr: nowhere, which
        saves their cost). Set while no block is being processed. */
    void setLiveFeed (LiveRing* ring) noexcept { liveRing = ring; }
    LiveRing* getLiveFeed() const noexcept { return liveRing; }

    double getSampleRate() const noexcept { return sampleRate; }
    const LinearSmoother& getSmoother (SmootherIndex index) const noexcept { return smoothers[(size_t) index]; }
    const juce::dsp::IIR::Coefficients<float>& getLowPassCoefficients() const noexcept { return *lowPassCoefficients; }
    const juce::dsp::IIR::Coefficients<float>& getHighPassCoefficients() const noexcept { return *highPassCoefficients; }
    float getFastEnvelope (int channel) const noexcept { return envelopes[(size_t) channel].fast; }
    float getSlowEnvelope (int channel) const noexcept { return envelopes[(size_t) channel].slow; }

private:
    // Work is done in chunks of at most this many samples, so that any host block size
    // runs on fixed member buffers; results do not depend on where chunks start.
    static constexpr int chunkSize = 128;
    static constexpr int maxFactor = Oversampler::maxFactor;
    static constexpr int highRateChunk = chunkSize * maxFactor;
    static constexpr int maxLatency = 64;
    static_assert (chunkSize <= Oversampler::maxBlock);

    struct Envelope
    {
        float fast = 0.0f, slow = 0.0f;
    };

    struct EnvelopeCoefficients
    {
        float fastAttack, fastRelease, slowAttack, slowRelease;
    };

    /** A second-order section in transposed direct form II, with the same operation order as
        juce::dsp::IIR::Filter<float>::processSample, so it gives the same bits; it just keeps
        its two state values where the compiler can hold them in registers. */
    struct Biquad
    {
        float s0 = 0.0f, s1 = 0.0f;

        float process (float in, const float (&c)[5]) noexcept
        {
            const auto out = (c[0] * in) + s0;
            s0 = (c[1] * in) - (c[3] * out) + s1;
            s1 = (c[2] * in) - (c[4] * out);
            return out;
        }
    };

    enum FactorIndex
    {
        sensitivityScale,
        bodyDuck,
        saturationMix,
        clipDrive,
        clipNormaliser,
        numFactors
    };

    void toTargets (const EngineParameters& params, float (&targets)[numSmoothers]) noexcept;
    void setTargets (const EngineParameters& params) noexcept;
    void jumpToTargets (const EngineParameters& params) noexcept;
    void computeModeCoefficients() noexcept;
    template <int focusIndex>
    void runDetector (float* const* x, int numChannels, int n, const EnvelopeCoefficients& g, float (&peakIn)[2]) noexcept;

    void processChunk (float* const* channels, int numChannels, int offset, int n, const EnvelopeCoefficients& g, float detectorGain,
                       int focusIndex, float (&peakIn)[2], float (&peakOut)[2]) noexcept;
    bool fillRamps (int n) noexcept;
    void updateSharedFactors (int n) noexcept;
    detail::ShapingInputs shapingInputs (float detectorGain) const noexcept;
    template <int focusIndex>
    float detectorSample (int channel, float in, const float (&lpc)[5], const float (&hpc)[5]) noexcept;
    template <int focusIndex>
    void runDetectorFilters (float* const* x, int numChannels, int n, float (&peakIn)[2]) noexcept;
    void processChunkOversampled (float* const* channels, int numChannels, int offset, int n, int modeIndex, float detectorGain,
                                  int focusIndex, float (&peakIn)[2], float (&peakOut)[2]) noexcept;
    void switchOversampling (int factor) noexcept;
    void applySwitchFade (float* const* channels, int numChannels, int numSamples) noexcept;

    double sampleRate = defaultSampleRate;

    LiveRing* liveRing = nullptr;
    LiveSummariser liveSummariser;
    // The input's magnitude as it entered (the louder channel's) and the transient amount, per
    // sample of the current chunk.
    alignas (16) float liveInput[chunkSize] {};
    alignas (16) float liveTransient[maxChannels][chunkSize] {};
    // Oversampled: the transient amount per high-rate sample, and at the host rate, delayed
    // until the output it shaped comes out of the way down.
    alignas (16) float highTransient[maxChannels][highRateChunk] {};
    alignas (16) float transientLine[maxChannels][maxLatency + chunkSize] {};
    int transientDelay = 0;
    void sendLiveSummary (float* const* output, int numChannels, int n) noexcept;

    int oversampling = 1, requestedOversampling = 1;
    int latency = 0; // of the factor in use, worked out when it is switched to
    // A switch of factor in progress: fading out, waiting for the new latency to fill, fading in.
    enum class Switch
    {
        none,
        fadingOut,
        filling,
        fadingIn
    };
    Switch switchStage = Switch::none;
    int switchCountdown = 0, fadeLength = 1;
    float switchGain = 1.0f;
    // The envelope followers' coefficients at the oversampled rate.
    std::array<EnvelopeCoefficients, 3> highRateCoefficients {};
    std::array<Oversampler, maxChannels> inputUpsamplers, detectorUpsamplers, downsamplers;
    // The wet signal is delayed by up to factor - 1 samples of the high rate before it is
    // downsampled, so that the whole delay is a whole number of host-rate samples.
    int highRatePadding = 0;
    alignas (16) float padHistory[maxChannels][maxFactor] {};
    // The dry input, delayed by the latency for the mix and the power switch.
    alignas (16) float dryLine[maxChannels][maxLatency + chunkSize] {};
    alignas (16) float detectorSignal[maxChannels][chunkSize] {};
    alignas (16) float highInput[maxChannels][highRateChunk + maxFactor] {};
    alignas (16) float highDetector[maxChannels][highRateChunk] {};
    alignas (16) float highFast[maxChannels][highRateChunk] {};
    alignas (16) float highSlow[maxChannels][highRateChunk] {};
    alignas (16) float highRows[(int) numSmoothers + (int) numFactors][highRateChunk] {};
    alignas (16) float wet[maxChannels][chunkSize] {};

    // Worked out when the sample rate is set, so a block pays for no exp() or pow() unless
    // the output level moved.
    std::array<EnvelopeCoefficients, 3> modeCoefficients {};
    float lastOutputDb = 0.0f, lastOutputGain = 1.0f;

    juce::dsp::IIR::Coefficients<float>::Ptr lowPassCoefficients, highPassCoefficients;
    std::array<Biquad, maxChannels> lowPass, highPass;
    std::array<Envelope, maxChannels> envelopes;
    std::array<LinearSmoother, numSmoothers> smoothers;

    // Per-sample ramp values of the current chunk, one row per smoother.
    alignas (16) float ramp[numSmoothers][chunkSize] {};
    // How far a row (and the shared factors made from rows) already holds the smoother's
    // settled value: settled parameters are not written again chunk after chunk.
    struct HeldRow
    {
        float value = 0.0f;
        int count = 0;
    };
    std::array<HeldRow, numSmoothers> heldRows {};
    int factorsHeld = 0;
    // Per-sample factors of the current chunk that the channels share.
    alignas (16) float factors[numFactors][chunkSize] {};
    // Envelope values of the current chunk, per channel.
    alignas (16) float fastEnv[maxChannels][chunkSize] {};
    alignas (16) float slowEnv[maxChannels][chunkSize] {};
};

} // namespace vantrel
