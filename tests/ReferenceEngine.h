/*
 * Computes the transient shaper one sample at a time, for tests to compare against. prepare builds
 * the two detector filters, clears both envelopes and sets the eight smoothers straight to the
 * parameter values. Each process call retargets the smoothers. Then, for each sample and channel,
 * it filters a detector signal, follows it with a fast and a slow envelope, derives a transient
 * amount T, and applies gain, saturation, clip, mix and power. Filter and envelope state carries
 * across calls, so prepare must run first.
 */
#pragma once

// The shaping formulas written out plainly, one sample at a time, with the C library's
// functions and per-sample coefficients. The product's engine is free to be faster, but must
// stay within 1e-6 of this for inputs within +-1, and tests compare the two.

#include "processor/LinearSmoother.h"
#include "processor/TransientEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace vantrel::test
{

class ReferenceEngine
{
public:
    void prepare (double rate, const EngineParameters& p)
    {
        sampleRate = rate;
        const float fs = (float) rate;
        const float pi = 3.14159265358979323846f;
        const float r2 = std::sqrt (2.0f);

        // Second-order low-pass at 220 Hz: n is 1/tan(pi*fc/fs), about 63.8 at 44100 Hz, and c
        // scales the coefficients so that a0 is 1.
        float n = 1.0f / std::tan (pi * 220.0f / fs);
        float c = 1.0f / (1.0f + r2 * n + n * n);
        auto lpc = new juce::dsp::IIR::Coefficients<float> (c, 2.0f * c, c, 1.0f, 2.0f * c * (1.0f - n * n), c * (1.0f - r2 * n + n * n));

        n = std::tan (pi * 2400.0f / fs);
        c = 1.0f / (1.0f + r2 * n + n * n);
        auto hpc = new juce::dsp::IIR::Coefficients<float> (c, -2.0f * c, c, 1.0f, 2.0f * c * (n * n - 1.0f), c * (1.0f - r2 * n + n * n));

        // Both channels share each coefficient object, and there are only two filters of each
        // kind, so process may be given at most two channels.
        for (int ch = 0; ch < 2; ++ch)
        {
            lp[ch].coefficients = lpc;
            hp[ch].coefficients = hpc;
            lp[ch].reset();
            hp[ch].reset();
            ef[ch] = es[ch] = 0.0f;
        }

        const double times[8] = { 0.02, 0.02, 0.03, 0.03, 0.03, 0.03, 0.02, 0.02 };
        float targets[8];
        toTargets (p, targets);

        for (int s = 0; s < 8; ++s)
        {
            sm[s].reset (rate, times[s]);
            // Setting current and target together means the first block starts at these values.
            sm[s].setCurrentAndTarget (targets[s]);
        }
    }

    void process (float* const* x, int numChannels, int numSamples, const EngineParameters& p)
    {
        float targets[8];
        toTargets (p, targets);

        for (int s = 0; s < 8; ++s)
            sm[s].setTarget (targets[s]);

        const int m = index (p.mode), f = index (p.focus);
        // For each mode, in seconds: fast attack, fast release, slow attack, slow release.
        static const float tau[3][4] = { { 0.0006f, 0.014f, 0.016f, 0.120f },
                                         { 0.0003f, 0.012f, 0.034f, 0.240f },
                                         { 0.0012f, 0.030f, 0.045f, 0.320f } };
        static const float gain[3] = { 1.1f, 1.25f, 0.86f };

        for (int i = 0; i < numSamples; ++i)
        {
            const float A = sm[0].getNextValue(), U = sm[1].getNextValue(), s = sm[2].getNextValue(), pu = sm[3].getNextValue(),
                        k = sm[4].getNextValue(), w = sm[5].getNextValue(), G = sm[6].getNextValue(), P = sm[7].getNextValue();
            const float Ks = 0.35f + 1.35f * s, Kd = 0.78f - 0.08f * pu, Km = 0.35f + 0.35f * pu, D = 1.0f + 4.0f * k;

            for (int c = 0; c < numChannels; ++c)
            {
                const float in = x[c][i];
                float d;

                if (f == 0)
                    d = lp[c].processSample (in);
                else if (f == 2)
                    d = hp[c].processSample (in);
                else
                {
                    const float L = lp[c].processSample (in), H = hp[c].processSample (in);
                    d = 0.55f * in + 0.2f * (in - L) + 0.25f * H;
                }

                const float a = std::abs (d);
                // One-pole follower that uses the attack time while the signal rises and the
                // release time while it falls; 0.6 ms at 44100 Hz gives a coefficient of
                // exp(-1/26.46), about 0.963.
                ef[c] = a + coefficient (ef[c] < a ? tau[m][0] : tau[m][1]) * (ef[c] - a);
                es[c] = a + coefficient (es[c] < a ? tau[m][2] : tau[m][3]) * (es[c] - a);

                // A steady signal leaves ef equal to es, so T is about 0.12*Ks*gain: 0.135 at
                // sensitivity 50 in mode 0.
                const float T = clamp ((std::max (0.0f, ef[c] - 0.88f * es[c]) / (ef[c] + 0.0001f)) * Ks * gain[m]);
                const float W = clamp (1.0f - T * Kd);
                const float Ga = dbToGain (T * A), Gb = dbToGain (W * U);
                const float xt = T * in;
                float y = Ga * xt + Gb * (in - xt);
                const float Dp = 1.0f + 3.2f * T * pu;
                // Dividing by tanh(Dp) maps an xt of 1 to 1; only the bend away from xt is added,
                // weighted by Km.
                y += Km * (std::tanh (Dp * xt) / std::max (std::tanh (Dp), 0.001f) - xt);

                if (k > 0.0001f)
                    y += k * (std::tanh (D * y) / std::max (std::tanh (D), 0.001f) - y);

                const float wet = y * G;
                const float v = in + w * (wet - in);
                // With P at 0 this returns in for any finite v.
                x[c][i] = in + P * (v - in);
            }
        }
    }

    float fastEnvelope (int c) const { return ef[c]; }
    float slowEnvelope (int c) const { return es[c]; }

    static float clamp (float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    static float dbToGain (float dB) { return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f; }
    // Rounds, then clamps to 0..2: 1.4 gives 1, 2.6 gives 2, and -0.6 gives 0.
    static int index (float v) { return (int) std::min (2.0f, std::max (0.0f, std::round (v))); }

private:
    // The time constant is at least one sample, so the coefficient stays at or above exp(-1).
    float coefficient (float seconds) const { return (float) std::exp (-1.0 / std::max (1.0, (double) seconds * sampleRate)); }

    static void toTargets (const EngineParameters& p, float (&t)[8])
    {
        t[0] = p.attack;
        t[1] = p.sustain;
        t[2] = p.sensitivity * 0.01f;
        t[3] = p.punch * 0.01f;
        t[4] = p.clip * 0.01f;
        t[5] = p.mix * 0.01f;
        t[6] = dbToGain (p.output);
        t[7] = p.power >= 0.5f ? 1.0f : 0.0f;
    }

    double sampleRate = 44100.0;
    juce::dsp::IIR::Filter<float> lp[2], hp[2];
    float ef[2] {}, es[2] {};
    LinearSmoother sm[8];
};

} // namespace vantrel::test
