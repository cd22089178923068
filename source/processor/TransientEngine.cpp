#include "TransientEngine.h"
#include "FastMath.h"
#include "MeterLevels.h"

namespace vantrel
{

namespace
{
    // Double, so that 20 ms at 48 kHz is exactly 960 steps.
    constexpr double rampSeconds[TransientEngine::numSmoothers] = {
        0.02, 0.02, 0.03, 0.03, 0.03, 0.03, 0.02, 0.02
    };

    void toTargets (const EngineParameters& p, float (&t)[TransientEngine::numSmoothers]) noexcept
    {
        t[TransientEngine::attackSmoother]      = p.attack;
        t[TransientEngine::sustainSmoother]     = p.sustain;
        t[TransientEngine::sensitivitySmoother] = p.sensitivity * 0.01f;
        t[TransientEngine::punchSmoother]       = p.punch * 0.01f;
        t[TransientEngine::clipSmoother]        = p.clip * 0.01f;
        t[TransientEngine::mixSmoother]         = p.mix * 0.01f;
        t[TransientEngine::outputGainSmoother]  = TransientEngine::decibelsToGain (p.output);
        t[TransientEngine::powerSmoother]       = p.power >= 0.5f ? 1.0f : 0.0f;
    }

    bool isFinite (float x) noexcept
    {
        // Also true for denormals; false for NaN and both infinities.
        return x - x == 0.0f;
    }
}

const TransientEngine::ModeConstants& TransientEngine::modeConstants (int modeIndex) noexcept
{
    static const ModeConstants table[3] = {
        { 0.0006f, 0.014f, 0.016f, 0.120f, 1.1f  },  // Tight
        { 0.0003f, 0.012f, 0.034f, 0.240f, 1.25f },  // Punch
        { 0.0012f, 0.030f, 0.045f, 0.320f, 0.86f },  // Smooth
    };

    return table[juce::jlimit (0, 2, modeIndex)];
}

int TransientEngine::choiceIndex (float plainValue) noexcept
{
    if (! (plainValue == plainValue))
        return 0;

    return (int) juce::jlimit (0.0f, 2.0f, std::round (plainValue));
}

float TransientEngine::decibelsToGain (float dB) noexcept
{
    return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
}

float TransientEngine::envelopeCoefficient (float seconds, double rate) noexcept
{
    return (float) std::exp (-1.0 / std::max (1.0, (double) seconds * rate));
}

TransientEngine::TransientEngine()
{
    // Pass-through filters until prepare() gives them their bands.
    lowPassCoefficients  = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    highPassCoefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);

    for (int c = 0; c < maxChannels; ++c)
    {
        lowPass[(size_t) c].coefficients  = lowPassCoefficients;
        highPass[(size_t) c].coefficients = highPassCoefficients;
    }
}

void TransientEngine::prepare (double newSampleRate, const EngineParameters& params)
{
    sampleRate = newSampleRate;

    const auto fs = (float) sampleRate;
    const auto pi = juce::MathConstants<float>::pi;
    const auto sqrt2 = std::sqrt (2.0f);

    {
        const auto n = 1.0f / std::tan (pi * 220.0f / fs);
        const auto c = 1.0f / (1.0f + sqrt2 * n + n * n);
        *lowPassCoefficients = juce::dsp::IIR::Coefficients<float> (c, 2.0f * c, c, 1.0f,
                                                                     2.0f * c * (1.0f - n * n),
                                                                     c * (1.0f - sqrt2 * n + n * n));
    }

    {
        const auto n = std::tan (pi * 2400.0f / fs);
        const auto c = 1.0f / (1.0f + sqrt2 * n + n * n);
        *highPassCoefficients = juce::dsp::IIR::Coefficients<float> (c, -2.0f * c, c, 1.0f,
                                                                      2.0f * c * (n * n - 1.0f),
                                                                      c * (1.0f - sqrt2 * n + n * n));
    }

    for (int c = 0; c < maxChannels; ++c)
    {
        lowPass[(size_t) c].reset();
        highPass[(size_t) c].reset();
        envelopes[(size_t) c] = {};
    }

    for (int s = 0; s < numSmoothers; ++s)
        smoothers[(size_t) s].reset (sampleRate, rampSeconds[s]);

    jumpToTargets (params);
}

void TransientEngine::setTargets (const EngineParameters& params) noexcept
{
    float t[numSmoothers];
    toTargets (params, t);

    for (int s = 0; s < numSmoothers; ++s)
        smoothers[(size_t) s].setTarget (t[s]);
}

void TransientEngine::jumpToTargets (const EngineParameters& params) noexcept
{
    float t[numSmoothers];
    toTargets (params, t);

    for (int s = 0; s < numSmoothers; ++s)
        smoothers[(size_t) s].setCurrentAndTarget (t[s]);
}

BlockLevels TransientEngine::process (float* const* channels, int numChannels, int numSamples,
                                      const EngineParameters& params) noexcept
{
    // Envelopes and filters decaying towards silence would otherwise crawl through denormals.
    const juce::ScopedNoDenormals noDenormals;

    setTargets (params);

    const auto modeIndex = choiceIndex (params.mode);
    const auto focusIndex = choiceIndex (params.focus);
    numChannels = juce::jlimit (0, maxChannels, numChannels);

    float peakIn[2] = {}, peakOut[2] = {};

    for (int offset = 0; offset < numSamples; offset += chunkSize)
        processChunk (channels, numChannels, offset, std::min (chunkSize, numSamples - offset),
                      modeIndex, focusIndex, peakIn, peakOut);

    // The level function rises with the magnitude, so the level of the block's peak
    // is the largest per-sample level.
    BlockLevels levels;

    for (int c = 0; c < numChannels; ++c)
    {
        levels.input[(size_t) c]  = meter::displayLevel (peakIn[c]);
        levels.output[(size_t) c] = meter::displayLevel (peakOut[c]);
    }

    return levels;
}

void TransientEngine::processChunk (float* const* channels, int numChannels, int offset, int n,
                                    int modeIndex, int focusIndex, float (&peakIn)[2], float (&peakOut)[2]) noexcept
{
    for (int s = 0; s < numSmoothers; ++s)
        smoothers[(size_t) s].fill (ramp[s], n);

    const auto& mode = modeConstants (modeIndex);
    const auto fastAttack  = envelopeCoefficient (mode.fastAttack, sampleRate);
    const auto fastRelease = envelopeCoefficient (mode.fastRelease, sampleRate);
    const auto slowAttack  = envelopeCoefficient (mode.slowAttack, sampleRate);
    const auto slowRelease = envelopeCoefficient (mode.slowRelease, sampleRate);
    const auto detectorGain = mode.detectorGain;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* x = channels[c] + offset;
        auto& lp = lowPass[(size_t) c];
        auto& hp = highPass[(size_t) c];
        auto ef = envelopes[(size_t) c].fast;
        auto es = envelopes[(size_t) c].slow;

        // Serial part: detector filters and envelope followers.
        for (int i = 0; i < n; ++i)
        {
            // A non-finite sample from upstream would poison the filter and envelope states
            // for good; it is treated as silence instead.
            if (! isFinite (x[i]))
                x[i] = 0.0f;

            const auto in = x[i];
            float d;

            if (focusIndex == 0)
            {
                d = lp.processSample (in);
            }
            else if (focusIndex == 2)
            {
                d = hp.processSample (in);
            }
            else
            {
                const auto low = lp.processSample (in);
                const auto high = hp.processSample (in);
                d = 0.55f * in + 0.2f * (in - low) + 0.25f * high;
            }

            const auto a = std::abs (d);
            ef = a + (ef < a ? fastAttack : fastRelease) * (ef - a);
            es = a + (es < a ? slowAttack : slowRelease) * (es - a);
            fastEnv[i] = ef;
            slowEnv[i] = es;
        }

        envelopes[(size_t) c] = { ef, es };

        // Per-sample shaping: no dependency from one sample to the next.
        const auto* A = ramp[attackSmoother];
        const auto* U = ramp[sustainSmoother];
        const auto* S = ramp[sensitivitySmoother];
        const auto* P = ramp[punchSmoother];
        const auto* K = ramp[clipSmoother];
        const auto* W = ramp[mixSmoother];
        const auto* G = ramp[outputGainSmoother];
        const auto* On = ramp[powerSmoother];
        float pin = peakIn[c], pout = peakOut[c];

        for (int i = 0; i < n; ++i)
        {
            const auto in = x[i];
            const auto s = S[i], p = P[i], k = K[i];

            const auto ks = 0.35f + 1.35f * s;
            const auto kd = 0.78f - 0.08f * p;
            const auto km = 0.35f + 0.35f * p;
            const auto drive = 1.0f + 4.0f * k;

            const auto t = fastmath::clamp01 ((std::max (0.0f, fastEnv[i] - 0.88f * slowEnv[i]) / (fastEnv[i] + 0.0001f)) * ks * detectorGain);
            const auto w = fastmath::clamp01 (1.0f - t * kd);

            const auto ga = fastmath::decibelsToGainAboveFloor (t * A[i]);
            const auto gb = fastmath::decibelsToGainAboveFloor (w * U[i]);

            const auto xt = t * in;
            auto y = ga * xt + gb * (in - xt);

            const auto dp = 1.0f + 3.2f * t * p;
            y += km * (fastmath::tanh (dp * xt) / std::max (fastmath::tanh (dp), 0.001f) - xt);

            const auto clipped = y + k * (fastmath::tanh (drive * y) / std::max (fastmath::tanh (drive), 0.001f) - y);
            y = k > 0.0001f ? clipped : y;

            const auto wet = y * G[i];
            const auto v = in + W[i] * (wet - in);
            const auto out = in + On[i] * (v - in);
            x[i] = out;

            pin = std::max (pin, std::abs (in));
            pout = std::max (pout, std::abs (out));
        }

        peakIn[c] = pin;
        peakOut[c] = pout;
    }
}

} // namespace vantrel
