#include "TransientEngine.h"
#include "BlockPeaks.h"
#include "SplitGains.h"
#include "VectorClones.h"
#include "FastMath.h"
#include "ExactCompare.h"
#include "MeterLevels.h"

namespace vantrel
{

namespace
{
    // Double, so that 20 ms at 48 kHz is exactly 960 steps.
    constexpr double rampSeconds[TransientEngine::numSmoothers] = { 0.02, 0.02, 0.03, 0.03, 0.03, 0.03, 0.02, 0.02 };

    bool isFinite (float x) noexcept
    {
        // Also true for denormals; false for NaN and both infinities.
        return isExactly (x - x, 0.0f);
    }
}

namespace detail
{
    // The per-sample rows the shaping reads.
    struct ShapingInputs
    {
        const float *attack, *sustain, *punch, *clip, *mix, *outputGain, *power;
        const float *ks, *kd, *km, *drive, *clipNorm;
        float detectorGain;
    };
}

namespace
{
    VANTREL_VECTOR_CLONES
    void computeSharedFactors (const float* __restrict S, const float* __restrict P, const float* __restrict K, float* __restrict ks,
                               float* __restrict kd, float* __restrict km, float* __restrict drive, float* __restrict clipNorm,
                               int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            ks[i] = 0.35f + 1.35f * S[i];
            kd[i] = 0.78f - 0.08f * P[i];
            km[i] = 0.35f + 0.35f * P[i];
            drive[i] = 1.0f + 4.0f * K[i];
            clipNorm[i] = 1.0f / fastmath::maxf (fastmath::tanh (drive[i]), 0.001f);
        }
    }

    // Branch-free, so it vectorises: it runs over every input sample.
    VANTREL_VECTOR_CLONES
    void limitInput (float* __restrict x, int n) noexcept
    {
        constexpr auto limit = TransientEngine::maximumInputMagnitude;

        for (int i = 0; i < n; ++i)
        {
            const auto v = x[i];
            const auto limited = v > limit ? limit : (v < -limit ? -limit : v);
            x[i] = isFinite (v) ? limited : 0.0f;
        }
    }

    using detail::ShapingInputs;

    // The larger magnitude of the channels, sample by sample.
    VANTREL_VECTOR_CLONES
    void louderMagnitude (const float* const* x, int numChannels, int n, float* __restrict out) noexcept
    {
        const auto* __restrict a = x[0];
        const auto* __restrict b = x[numChannels > 1 ? 1 : 0];

        for (int i = 0; i < n; ++i)
        {
            const auto ma = std::abs (a[i]), mb = std::abs (b[i]);
            out[i] = ma > mb ? ma : mb;
        }
    }

    // The transient and body gains, the punch saturation and the soft clip of one sample.
    // Also gives the transient amount t, from which the live view works out the gain.
    inline float shapeSample (float in, float ef, float es, float A, float U, float p, float k, float ks, float kd, float km, float drive,
                              float clipNorm, float detectorGain, float& t) noexcept
    {
        t = fastmath::clamp01 ((fastmath::maxf (0.0f, ef - 0.88f * es) / (ef + 0.0001f)) * ks * detectorGain);
        const auto gains = SplitGains::at (t, A, U, kd);
        const auto ga = gains.transient, gb = gains.body;

        const auto xt = t * in;
        auto y = ga * xt + gb * (in - xt);

        // The drive is at least 1, so tanh (dp) stays far above the 0.001 floor.
        const auto dp = 1.0f + 3.2f * t * p;
        y += km * (fastmath::tanhRatio (dp * xt, dp) - xt);

        const auto clipped = y + k * (fastmath::tanh (drive * y) * clipNorm - y);
        return k > 0.0001f ? clipped : y;
    }

    // Output gain, dry/wet mix and the power crossfade.
    inline float blendSample (float in, float y, float G, float W, float On) noexcept
    {
        const auto wet = y * G;
        const auto v = in + W * (wet - in);
        return in + On * (v - in);
    }

    // Per-sample shaping: no dependency from one sample to the next, so it vectorises. With
    // a transient row, it also records each sample's transient amount (storing it costs far
    // less than working out the gain here).
    VANTREL_VECTOR_CLONES
    void shapeChannel (const ShapingInputs& s, const float* __restrict ef, const float* __restrict es, float* __restrict io,
                       float* __restrict transientOut, int n) noexcept
    {
        const auto* __restrict A = s.attack;
        const auto* __restrict U = s.sustain;
        const auto* __restrict P = s.punch;
        const auto* __restrict K = s.clip;
        const auto* __restrict W = s.mix;
        const auto* __restrict G = s.outputGain;
        const auto* __restrict On = s.power;
        const auto* __restrict ks = s.ks;
        const auto* __restrict kd = s.kd;
        const auto* __restrict km = s.km;
        const auto* __restrict drive = s.drive;
        const auto* __restrict clipNorm = s.clipNorm;
        const auto detectorGain = s.detectorGain;

        float t;

        // The loop is written out twice, with and without the row: shared through a lambda or a
        // test inside the loop, the compiler no longer vectorises it (three times slower).
        if (transientOut == nullptr)
        {
            for (int i = 0; i < n; ++i)
            {
                const auto in = io[i];
                const auto y =
                    shapeSample (in, ef[i], es[i], A[i], U[i], P[i], K[i], ks[i], kd[i], km[i], drive[i], clipNorm[i], detectorGain, t);
                io[i] = blendSample (in, y, G[i], W[i], On[i]);
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const auto in = io[i];
                const auto y =
                    shapeSample (in, ef[i], es[i], A[i], U[i], P[i], K[i], ks[i], kd[i], km[i], drive[i], clipNorm[i], detectorGain, t);
                io[i] = blendSample (in, y, G[i], W[i], On[i]);
                transientOut[i] = t;
            }
        }
    }

    // The same shaping at the oversampled rate, without the output gain, mix and power, which
    // are linear and applied after the way down.
    VANTREL_VECTOR_CLONES
    void shapeWet (const ShapingInputs& s, const float* __restrict ef, const float* __restrict es, float* __restrict io,
                   float* __restrict transientOut, int n) noexcept
    {
        const auto* __restrict A = s.attack;
        const auto* __restrict U = s.sustain;
        const auto* __restrict P = s.punch;
        const auto* __restrict K = s.clip;
        const auto* __restrict ks = s.ks;
        const auto* __restrict kd = s.kd;
        const auto* __restrict km = s.km;
        const auto* __restrict drive = s.drive;
        const auto* __restrict clipNorm = s.clipNorm;
        const auto detectorGain = s.detectorGain;

        for (int i = 0; i < n; ++i)
            io[i] = shapeSample (io[i], ef[i], es[i], A[i], U[i], P[i], K[i], ks[i], kd[i], km[i], drive[i], clipNorm[i], detectorGain,
                                 transientOut[i]);
    }

    VANTREL_VECTOR_CLONES
    void blendChannel (const ShapingInputs& s, const float* __restrict dry, const float* __restrict y, float* __restrict out,
                       int n) noexcept
    {
        const auto* __restrict W = s.mix;
        const auto* __restrict G = s.outputGain;
        const auto* __restrict On = s.power;

        for (int i = 0; i < n; ++i)
            out[i] = blendSample (dry[i], y[i], G[i], W[i], On[i]);
    }

    // Each value of a host-rate row held for factor samples of the oversampled rate.
    void holdRow (const float* __restrict row, int n, int factor, float* __restrict out) noexcept
    {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < factor; ++j)
                out[i * factor + j] = row[i];
    }

    // One step of an envelope follower: towards the input with the attack coefficient when
    // the input is above it, with the release coefficient otherwise.
    inline float follow (float e, float a, float attack, float release) noexcept { return a + (e < a ? attack : release) * (e - a); }
}

const TransientEngine::ModeConstants& TransientEngine::modeConstants (int modeIndex) noexcept
{
    static const ModeConstants table[3] = {
        { 0.0006f, 0.014f, 0.016f, 0.120f, 1.1f }, // Tight
        { 0.0003f, 0.012f, 0.034f, 0.240f, 1.25f }, // Punch
        { 0.0012f, 0.030f, 0.045f, 0.320f, 0.86f }, // Smooth
    };

    return table[juce::jlimit (0, 2, modeIndex)];
}

int TransientEngine::choiceIndex (float plainValue) noexcept
{
    if (std::isnan (plainValue))
        return 0;

    return (int) juce::jlimit (0.0f, 2.0f, std::round (plainValue));
}

float TransientEngine::decibelsToGain (float dB) noexcept { return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f; }

float TransientEngine::envelopeCoefficient (float seconds, double rate) noexcept
{
    return (float) std::exp (-1.0 / std::max (1.0, (double) seconds * rate));
}

TransientEngine::TransientEngine()
{
    // Pass-through filters until prepare() gives them their bands.
    lowPassCoefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    highPassCoefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    switchOversampling (1);
}

void TransientEngine::computeModeCoefficients() noexcept
{
    for (int m = 0; m < (int) modeCoefficients.size(); ++m)
    {
        const auto& mode = modeConstants (m);
        modeCoefficients[(size_t) m] = { envelopeCoefficient (mode.fastAttack, sampleRate),
                                         envelopeCoefficient (mode.fastRelease, sampleRate),
                                         envelopeCoefficient (mode.slowAttack, sampleRate),
                                         envelopeCoefficient (mode.slowRelease, sampleRate) };
        const auto highRate = sampleRate * oversampling;
        highRateCoefficients[(size_t) m] = { envelopeCoefficient (mode.fastAttack, highRate),
                                             envelopeCoefficient (mode.fastRelease, highRate),
                                             envelopeCoefficient (mode.slowAttack, highRate),
                                             envelopeCoefficient (mode.slowRelease, highRate) };
    }
}

void TransientEngine::prepare (double newSampleRate, const EngineParameters& params)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : defaultSampleRate;

    const auto fs = (float) sampleRate;
    const auto pi = juce::MathConstants<float>::pi;
    const auto sqrt2 = std::sqrt (2.0f);
    const auto corner = [fs] (float hz) { return std::min (hz, maximumCornerFraction * fs); };

    {
        const auto n = 1.0f / std::tan (pi * corner (220.0f) / fs);
        const auto c = 1.0f / (1.0f + sqrt2 * n + n * n);
        *lowPassCoefficients =
            juce::dsp::IIR::Coefficients<float> (c, 2.0f * c, c, 1.0f, 2.0f * c * (1.0f - n * n), c * (1.0f - sqrt2 * n + n * n));
    }

    {
        const auto n = std::tan (pi * corner (2400.0f) / fs);
        const auto c = 1.0f / (1.0f + sqrt2 * n + n * n);
        *highPassCoefficients =
            juce::dsp::IIR::Coefficients<float> (c, -2.0f * c, c, 1.0f, 2.0f * c * (n * n - 1.0f), c * (1.0f - sqrt2 * n + n * n));
    }

    for (int c = 0; c < maxChannels; ++c)
    {
        lowPass[(size_t) c] = {};
        highPass[(size_t) c] = {};
        envelopes[(size_t) c] = {};
    }

    for (int s = 0; s < numSmoothers; ++s)
        smoothers[(size_t) s].reset (sampleRate, rampSeconds[s]);

    fadeLength = std::max (1, (int) std::lround (0.01 * sampleRate));
    liveSummariser.prepare (sampleRate);
    switchStage = Switch::none;
    switchGain = 1.0f;
    switchOversampling (requestedOversampling);
    jumpToTargets (params);
    heldRows = {};
    factorsHeld = 0;
}

void TransientEngine::toTargets (const EngineParameters& p, float (&t)[numSmoothers]) noexcept
{
    // The same bits as converting every block: only an unchanged level reuses its gain.
    if (isFinite (p.output) && ! isExactly (p.output, lastOutputDb))
    {
        lastOutputDb = p.output;
        lastOutputGain = decibelsToGain (p.output);
    }

    // A plain value that is not a number would become a finite gain or switch position (0 for
    // NaN dB, off for a NaN power) and pass the check in setTargets; it gives a non-finite
    // target instead, which leaves its ramp where it was.
    const auto notANumber = std::numeric_limits<float>::quiet_NaN();

    t[attackSmoother] = p.attack;
    t[sustainSmoother] = p.sustain;
    t[sensitivitySmoother] = p.sensitivity * 0.01f;
    t[punchSmoother] = p.punch * 0.01f;
    t[clipSmoother] = p.clip * 0.01f;
    t[mixSmoother] = p.mix * 0.01f;
    t[outputGainSmoother] = isFinite (p.output) ? lastOutputGain : notANumber;
    t[powerSmoother] = isFinite (p.power) ? (p.power >= 0.5f ? 1.0f : 0.0f) : notANumber;
}

void TransientEngine::setTargets (const EngineParameters& params) noexcept
{
    float t[numSmoothers];
    toTargets (params, t);

    // A non-finite value (a broken host or state) keeps the ramp where it was.
    for (int s = 0; s < numSmoothers; ++s)
        if (isFinite (t[s]))
            smoothers[(size_t) s].setTarget (t[s]);
}

void TransientEngine::jumpToTargets (const EngineParameters& params) noexcept
{
    float t[numSmoothers];
    toTargets (params, t);

    for (int s = 0; s < numSmoothers; ++s)
        smoothers[(size_t) s].setCurrentAndTarget (isFinite (t[s]) ? t[s] : 0.0f);
}

BlockLevels TransientEngine::process (float* const* channels, int numChannels, int numSamples, const EngineParameters& params) noexcept
{
    // Envelopes and filters decaying towards silence would otherwise crawl through denormals.
    const juce::ScopedNoDenormals noDenormals;

    setTargets (params);

    const auto modeIndex = choiceIndex (params.mode);
    const auto focusIndex = choiceIndex (params.focus);
    numChannels = juce::jlimit (0, maxChannels, numChannels);

    // The mode holds for the whole block.
    const auto& mode = modeConstants (modeIndex);
    const auto& g = modeCoefficients[(size_t) modeIndex];

    float peakIn[2] = {}, peakOut[2] = {};

    // A new factor starts a fade out; once silent, the engine switches at a block boundary and
    // stays silent until the new latency has filled with input, then fades back in.
    if (requestedOversampling != oversampling && switchStage == Switch::none)
    {
        switchStage = Switch::fadingOut;
        switchGain = 1.0f;
    }

    if (switchStage == Switch::filling && requestedOversampling != oversampling)
    {
        switchOversampling (requestedOversampling);
        switchCountdown = getLatencySamples() + fadeLength;
    }

    const auto switching = switchStage != Switch::none;

    for (int offset = 0; offset < numSamples; offset += chunkSize)
    {
        const auto n = std::min (chunkSize, numSamples - offset);

        if (oversampling == 1)
            processChunk (channels, numChannels, offset, n, g, mode.detectorGain, focusIndex, peakIn, peakOut);
        else
            processChunkOversampled (channels, numChannels, offset, n, modeIndex, mode.detectorGain, focusIndex, peakIn, peakOut);
    }

    if (switching)
    {
        applySwitchFade (channels, numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            peakOut[c] = peakMagnitude (channels[c], numSamples);
    }

    // The level function rises with the magnitude, so the level of the block's peak
    // is the largest per-sample level.
    BlockLevels levels;

    for (int c = 0; c < numChannels; ++c)
    {
        levels.input[(size_t) c] = meter::displayLevel (peakIn[c]);
        levels.output[(size_t) c] = meter::displayLevel (peakOut[c]);
    }

    return levels;
}

template <int focusIndex>
float TransientEngine::detectorSample (int c, float in, const float (&lpc)[5], const float (&hpc)[5]) noexcept
{
    if constexpr (focusIndex == 0)
    {
        return lowPass[(size_t) c].process (in, lpc);
    }
    else if constexpr (focusIndex == 2)
    {
        return highPass[(size_t) c].process (in, hpc);
    }
    else
    {
        const auto low = lowPass[(size_t) c].process (in, lpc);
        const auto high = highPass[(size_t) c].process (in, hpc);
        return 0.55f * in + 0.2f * (in - low) + 0.25f * high;
    }
}

template <int focusIndex>
void TransientEngine::runDetectorFilters (float* const* x, int numChannels, int n, float (&peakIn)[2]) noexcept
{
    float lpc[5], hpc[5];
    std::copy_n (lowPassCoefficients->coefficients.begin(), 5, lpc);
    std::copy_n (highPassCoefficients->coefficients.begin(), 5, hpc);

    for (int c = 0; c < numChannels; ++c)
    {
        limitInput (x[c], n);
        peakIn[c] = std::max (peakIn[c], peakMagnitude (x[c], n));
    }

    if (numChannels == 2)
    {
        for (int i = 0; i < n; ++i)
        {
            detectorSignal[0][i] = detectorSample<focusIndex> (0, x[0][i], lpc, hpc);
            detectorSignal[1][i] = detectorSample<focusIndex> (1, x[1][i], lpc, hpc);
        }
    }
    else if (numChannels == 1)
    {
        for (int i = 0; i < n; ++i)
            detectorSignal[0][i] = detectorSample<focusIndex> (0, x[0][i], lpc, hpc);
    }
}

template <int focusIndex>
void TransientEngine::runDetector (float* const* x, int numChannels, int n, const EnvelopeCoefficients& g, float (&peakIn)[2]) noexcept
{
    float lpc[5], hpc[5];
    std::copy_n (lowPassCoefficients->coefficients.begin(), 5, lpc);
    std::copy_n (highPassCoefficients->coefficients.begin(), 5, hpc);

    // A non-finite sample from upstream, or one near the float limit, would poison the filter
    // and envelope states for good: the first becomes 0, the second is limited.
    for (int c = 0; c < numChannels; ++c)
        limitInput (x[c], n);

    // Channels run side by side: their recursions are independent, so the processor can
    // overlap them.

    auto step = [&] (int c, float in) noexcept
    {
        const auto d = detectorSample<focusIndex> (c, in, lpc, hpc);
        const auto a = std::abs (d);
        auto& e = envelopes[(size_t) c];
        e.fast = follow (e.fast, a, g.fastAttack, g.fastRelease);
        e.slow = follow (e.slow, a, g.slowAttack, g.slowRelease);
        return e;
    };

    if (numChannels == 2)
    {
        auto pin0 = peakIn[0], pin1 = peakIn[1];

        for (int i = 0; i < n; ++i)
        {
            const auto in0 = x[0][i], in1 = x[1][i];
            const auto e0 = step (0, in0);
            const auto e1 = step (1, in1);
            fastEnv[0][i] = e0.fast;
            slowEnv[0][i] = e0.slow;
            fastEnv[1][i] = e1.fast;
            slowEnv[1][i] = e1.slow;
            pin0 = std::max (pin0, std::abs (in0));
            pin1 = std::max (pin1, std::abs (in1));
        }

        peakIn[0] = pin0;
        peakIn[1] = pin1;
    }
    else if (numChannels == 1)
    {
        auto pin = peakIn[0];

        for (int i = 0; i < n; ++i)
        {
            const auto in = x[0][i];
            const auto e = step (0, in);
            fastEnv[0][i] = e.fast;
            slowEnv[0][i] = e.slow;
            pin = std::max (pin, std::abs (in));
        }

        peakIn[0] = pin;
    }
}

void TransientEngine::updateSharedFactors (int n) noexcept
{
    // Factors that depend on the ramps only, shared by the channels.
    computeSharedFactors (ramp[sensitivitySmoother], ramp[punchSmoother], ramp[clipSmoother], factors[sensitivityScale], factors[bodyDuck],
                          factors[saturationMix], factors[clipDrive], factors[clipNormaliser], n);
    factorsHeld = std::min ({ heldRows[sensitivitySmoother].count, heldRows[punchSmoother].count, heldRows[clipSmoother].count });
}

detail::ShapingInputs TransientEngine::shapingInputs (float detectorGain) const noexcept
{
    return { ramp[attackSmoother], ramp[sustainSmoother],    ramp[punchSmoother], ramp[clipSmoother],
             ramp[mixSmoother],    ramp[outputGainSmoother], ramp[powerSmoother], factors[sensitivityScale],
             factors[bodyDuck],    factors[saturationMix],   factors[clipDrive],  factors[clipNormaliser],
             detectorGain };
}

bool TransientEngine::fillRamps (int n) noexcept
{
    bool sharedInputsChanged = factorsHeld < n;

    for (int s = 0; s < numSmoothers; ++s)
    {
        auto& smoother = smoothers[(size_t) s];
        auto& held = heldRows[(size_t) s];

        if (! smoother.isRamping() && held.count >= n && isExactly (held.value, smoother.getTarget()))
            continue;

        const auto settled = ! smoother.isRamping();
        smoother.fill (ramp[s], n);
        held = settled ? HeldRow { smoother.getTarget(), n } : HeldRow {};
        sharedInputsChanged = sharedInputsChanged || s == sensitivitySmoother || s == punchSmoother || s == clipSmoother;
    }

    return sharedInputsChanged;
}

void TransientEngine::processChunk (float* const* channels, int numChannels, int offset, int n, const EnvelopeCoefficients& g,
                                    float detectorGain, int focusIndex, float (&peakIn)[2], float (&peakOut)[2]) noexcept
{
    const auto sharedInputsChanged = fillRamps (n);

    float* x[maxChannels] = { nullptr, nullptr };

    for (int c = 0; c < numChannels; ++c)
        x[c] = channels[c] + offset;

    // Serial part: detector filters and envelope followers.
    if (focusIndex == 0)
        runDetector<0> (x, numChannels, n, g, peakIn);
    else if (focusIndex == 2)
        runDetector<2> (x, numChannels, n, g, peakIn);
    else
        runDetector<1> (x, numChannels, n, g, peakIn);

    if (sharedInputsChanged)
        updateSharedFactors (n);

    const auto in = shapingInputs (detectorGain);

    const auto live = liveRing != nullptr;

    if (live)
        louderMagnitude (x, numChannels, n, liveInput);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* io = x[c];
        shapeChannel (in, fastEnv[c], slowEnv[c], io, live ? liveTransient[c] : nullptr, n);

        peakOut[c] = std::max (peakOut[c], peakMagnitude (io, n));
    }

    if (live)
        sendLiveSummary (x, numChannels, n);
}

void TransientEngine::sendLiveSummary (float* const* output, int numChannels, int n) noexcept
{
    const float* transient[maxChannels] = { liveTransient[0], liveTransient[1] };
    // The settings barely move within a chunk, so its last values stand for it.
    const auto last = n - 1;
    const GainLaw law { ramp[attackSmoother][last],   ramp[sustainSmoother][last], factors[bodyDuck][last],
                        factors[saturationMix][last], ramp[punchSmoother][last],   ramp[mixSmoother][last] * ramp[powerSmoother][last] };
    liveSummariser.add (liveInput, output, transient, numChannels, n, law, *liveRing);
}

void TransientEngine::processChunkOversampled (float* const* channels, int numChannels, int offset, int n, int modeIndex,
                                               float detectorGain, int focusIndex, float (&peakIn)[2], float (&peakOut)[2]) noexcept
{
    if (fillRamps (n))
        updateSharedFactors (n);

    float* x[maxChannels] = { nullptr, nullptr };

    for (int c = 0; c < numChannels; ++c)
        x[c] = channels[c] + offset;

    // The detector's filters are linear and run at the host's rate; the rectifier and the
    // envelope followers are not, so they run on the oversampled detector signal, where their
    // ripple has room above the audio band instead of folding into it.
    if (focusIndex == 0)
        runDetectorFilters<0> (x, numChannels, n, peakIn);
    else if (focusIndex == 2)
        runDetectorFilters<2> (x, numChannels, n, peakIn);
    else
        runDetectorFilters<1> (x, numChannels, n, peakIn);

    const auto factor = oversampling;
    const auto high = n * factor;
    const auto& g = highRateCoefficients[(size_t) modeIndex];
    auto paddedStart = [this] (int c) { return highInput[c] + maxFactor; };

    for (int c = 0; c < numChannels; ++c)
    {
        inputUpsamplers[(size_t) c].upsample (x[c], n, paddedStart (c));
        detectorUpsamplers[(size_t) c].upsample (detectorSignal[c], n, highDetector[c]);
    }

    if (numChannels == 2)
    {
        auto e0 = envelopes[0], e1 = envelopes[1];

        for (int i = 0; i < high; ++i)
        {
            const auto a0 = std::abs (highDetector[0][i]), a1 = std::abs (highDetector[1][i]);
            e0.fast = follow (e0.fast, a0, g.fastAttack, g.fastRelease);
            e0.slow = follow (e0.slow, a0, g.slowAttack, g.slowRelease);
            e1.fast = follow (e1.fast, a1, g.fastAttack, g.fastRelease);
            e1.slow = follow (e1.slow, a1, g.slowAttack, g.slowRelease);
            highFast[0][i] = e0.fast;
            highSlow[0][i] = e0.slow;
            highFast[1][i] = e1.fast;
            highSlow[1][i] = e1.slow;
        }

        envelopes[0] = e0;
        envelopes[1] = e1;
    }
    else if (numChannels == 1)
    {
        auto e = envelopes[0];

        for (int i = 0; i < high; ++i)
        {
            const auto a = std::abs (highDetector[0][i]);
            e.fast = follow (e.fast, a, g.fastAttack, g.fastRelease);
            e.slow = follow (e.slow, a, g.slowAttack, g.slowRelease);
            highFast[0][i] = e.fast;
            highSlow[0][i] = e.slow;
        }

        envelopes[0] = e;
    }

    // The ramps move by a tiny step per host sample; each value holds for its oversampled ones.
    const int heldRowsAtHighRate[] = { attackSmoother, sustainSmoother, punchSmoother, clipSmoother };
    const int heldFactorsAtHighRate[] = { sensitivityScale, bodyDuck, saturationMix, clipDrive, clipNormaliser };

    for (auto r : heldRowsAtHighRate)
        holdRow (ramp[r], n, factor, highRows[r]);

    for (auto f : heldFactorsAtHighRate)
        holdRow (factors[f], n, factor, highRows[(int) numSmoothers + f]);

    const ShapingInputs highRate { highRows[attackSmoother],
                                   highRows[sustainSmoother],
                                   highRows[punchSmoother],
                                   highRows[clipSmoother],
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   highRows[(int) numSmoothers + sensitivityScale],
                                   highRows[(int) numSmoothers + bodyDuck],
                                   highRows[(int) numSmoothers + saturationMix],
                                   highRows[(int) numSmoothers + clipDrive],
                                   highRows[(int) numSmoothers + clipNormaliser],
                                   detectorGain };
    const auto base = shapingInputs (detectorGain);
    const auto live = liveRing != nullptr;
    const float* delayedInput[maxChannels] = { dryLine[0], dryLine[1] };

    for (int c = 0; c < numChannels; ++c)
    {
        auto* wetHigh = paddedStart (c);
        shapeWet (highRate, highFast[c], highSlow[c], wetHigh, highTransient[c], high);

        // Pad the round trip's delay to whole host-rate samples.
        auto* padded = wetHigh - highRatePadding;
        std::copy_n (padHistory[c], highRatePadding, padded);
        std::copy_n (wetHigh + high - highRatePadding, highRatePadding, padHistory[c]);
        downsamplers[(size_t) c].downsample (padded, n, wet[c]);

        // The dry signal, delayed as much as the wet one.
        auto* line = dryLine[c];
        std::copy_n (x[c], n, line + latency);

        if (live)
        {
            // The view shows the input and the transient amount when their output leaves.
            auto* delayed = transientLine[c];

            for (int i = 0; i < n; ++i)
                delayed[transientDelay + i] = highTransient[c][i * factor + factor - 1];

            std::copy_n (delayed, n, liveTransient[c]);
            std::copy (delayed + n, delayed + n + transientDelay, delayed);
        }

        blendChannel (base, line, wet[c], x[c], n);
        delayedInput[c] = line;

        peakOut[c] = std::max (peakOut[c], peakMagnitude (x[c], n));
    }

    if (live)
    {
        louderMagnitude (delayedInput, numChannels, n, liveInput);
        sendLiveSummary (x, numChannels, n);
    }

    for (int c = 0; c < numChannels; ++c)
        std::copy (dryLine[c] + n, dryLine[c] + n + latency, dryLine[c]);
}

int TransientEngine::latencyForOversampling (int factor) noexcept
{
    if (! isOversamplingFactor (factor) || factor == 1)
        return 0;

    const auto highRateDelay = Oversampler::roundTripDelayAtHighRate (factor);
    return (highRateDelay + factor - 1) / factor;
}

void TransientEngine::setOversampling (int factor) noexcept { requestedOversampling = isOversamplingFactor (factor) ? factor : 1; }

void TransientEngine::switchOversampling (int factor) noexcept
{
    oversampling = factor;
    latency = latencyForOversampling (factor);
    highRatePadding = latency * factor - Oversampler::roundTripDelayAtHighRate (factor);
    // The transient amount is worked out on the way up; it reaches the output after the way down and the
    // padding (the two ways are mirror images, so each is half the round trip).
    transientDelay = factor > 1 ? (latency * factor - Oversampler::roundTripDelayAtHighRate (factor) / 2 + factor / 2) / factor : 0;

    for (int c = 0; c < maxChannels; ++c)
    {
        inputUpsamplers[(size_t) c].setFactor (factor);
        detectorUpsamplers[(size_t) c].setFactor (factor);
        downsamplers[(size_t) c].setFactor (factor);
        std::fill (std::begin (padHistory[c]), std::end (padHistory[c]), 0.0f);
        std::fill (std::begin (dryLine[c]), std::end (dryLine[c]), 0.0f);
        std::fill (std::begin (transientLine[c]), std::end (transientLine[c]), 0.0f);
    }

    computeModeCoefficients();
}

void TransientEngine::applySwitchFade (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (switchStage == Switch::fadingOut)
        {
            switchGain = std::max (0.0f, switchGain - 1.0f / (float) fadeLength);

            if (switchGain <= 0.0f)
                switchStage = Switch::filling; // the switch itself waits for the next block
        }
        else if (switchStage == Switch::filling)
        {
            switchGain = 0.0f;

            if (oversampling == requestedOversampling && --switchCountdown <= 0)
                switchStage = Switch::fadingIn;
        }
        else if (switchStage == Switch::fadingIn)
        {
            switchGain = std::min (1.0f, switchGain + 1.0f / (float) fadeLength);

            if (switchGain >= 1.0f)
                switchStage = Switch::none;
        }

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= switchGain;
    }
}

} // namespace vantrel
