#include "AllocationCounter.h"
#include "Fixtures.h"
#include "TempHome.h"
#include "TestSignals.h"
#include "ToneAnalysis.h"

#include "processor/PluginProcessor.h"
#include "processor/TransientEngine.h"

#include <gtest/gtest.h>

#include <random>

using vantrel::EngineParameters;
using vantrel::TransientEngine;

namespace
{
constexpr int factors[] = { 1, 2, 4, 8 };

EngineParameters busy()
{
    EngineParameters p;
    p.punch = 100.0f;
    p.clip = 100.0f;
    return p;
}

// The whole buffer through a fresh engine at a factor, in host blocks of 512.
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int factor, const EngineParameters& p)
{
    auto out = input;
    TransientEngine engine;
    engine.setOversampling (factor);
    engine.prepare (48000.0, p);

    for (int pos = 0; pos < out.getNumSamples(); pos += 512)
    {
        float* channels[] = { out.getWritePointer (0) + pos, out.getWritePointer (out.getNumChannels() - 1) + pos };
        engine.process (channels, out.getNumChannels(), std::min (512, out.getNumSamples() - pos), p);
    }

    return out;
}

juce::AudioBuffer<float> noise (int numSamples, float level)
{
    juce::AudioBuffer<float> b (2, numSamples);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> d (-level, level);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, d (random));

    return b;
}
}

TEST (Oversampling, LatencyPerFactorAndOnlyTheFourFactorsCount)
{
    EXPECT_EQ (TransientEngine::latencyForOversampling (1), 0);

    for (int factor : { 2, 4, 8 })
        EXPECT_GT (TransientEngine::latencyForOversampling (factor), 0) << factor;

    EXPECT_LE (TransientEngine::latencyForOversampling (8), 64); // about a millisecond

    for (int odd : { 0, -1, 3, 16 })
    {
        TransientEngine engine;
        engine.setOversampling (odd);
        engine.prepare (48000.0, {});
        EXPECT_EQ (engine.getOversampling(), 1) << odd;
        EXPECT_EQ (TransientEngine::latencyForOversampling (odd), 0) << odd;
    }
}

// Inharmonic energy of a -6 dBFS sine (everything below 24 kHz but its harmonics), relative to
// the fundamental. The 8x rows are the product's promise; the others keep what was measured
// from getting worse.
TEST (Oversampling, AliasedEnergyOfASteadyToneAtEachFactor)
{
    struct Case
    {
        int factor;
        double frequency;
        bool busySettings;
        double atMostDb;
    };

    const Case cases[] = {
        { 8, 9000.0, false, -90.0 }, { 8, 7300.0, false, -90.0 }, { 8, 9000.0, true, -70.0 }, { 8, 7300.0, true, -70.0 },
        { 4, 9000.0, false, -85.0 }, { 4, 7300.0, false, -75.0 }, { 4, 9000.0, true, -80.0 }, { 4, 7300.0, true, -80.0 },
        { 2, 9000.0, false, -65.0 }, { 2, 7300.0, false, -70.0 }, { 2, 9000.0, true, -35.0 }, { 2, 7300.0, true, -45.0 },
    };

    for (const auto& c : cases)
    {
        const auto params = c.busySettings ? busy() : EngineParameters {};
        const auto figures = vantrel::analysis::measureTone (c.frequency, -6.0, params, c.factor);
        EXPECT_LE (figures.inharmonicDb, c.atMostDb)
            << c.factor << "x, " << c.frequency << " Hz, " << (c.busySettings ? "busy" : "default");
    }

    // And the measure itself sees the folding at the host's rate.
    EXPECT_GT (vantrel::analysis::measureTone (9000.0, -6.0, busy(), 1).inharmonicDb, -20.0);
}

// At a low level the curve is nearly straight: oversampling must then leave the sound alone.
// The strongest harmonics there come from the detector's ripple modulating the gains; the
// detector runs at the oversampled rate, where it follows the waveform between the host's
// samples, so they move by up to a few tenths of a dB (and the weaker ones, which at the host's
// rate also hold the detector's aliases, more).
TEST (Oversampling, ALowToneKeepsItsLevelAndHarmonics)
{
    for (double frequency : { 1000.0, 7300.0 })
    {
        const auto reference = vantrel::analysis::measureTone (frequency, -40.0, {}, 1);

        for (int factor : { 2, 4, 8 })
        {
            const auto f = vantrel::analysis::measureTone (frequency, -40.0, {}, factor);
            EXPECT_NEAR (f.fundamentalDb, reference.fundamentalDb, 0.1) << factor << "x, " << frequency << " Hz";

            for (size_t h = 2; h < f.harmonicsDb.size() && h * frequency < 18000.0; ++h)
                if (reference.harmonicsDb[h] > -60.0)
                    EXPECT_NEAR (f.harmonicsDb[h], reference.harmonicsDb[h], 0.3) << factor << "x, harmonic " << h << " of " << frequency;
        }
    }
}

// The dry half of the mix is delayed as much as the wet one: no comb (one sample out of step
// would take 8 dB off at 18 kHz and half a dB at 5 kHz). At 18 kHz the wet half differs a
// little by itself: the detector follows the tone's peaks between the host's samples.
TEST (Oversampling, HalfMixHasTheResponseOfTheHostRate)
{
    EngineParameters half;
    half.mix = 50.0f;

    for (double frequency : { 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 18000.0 })
    {
        const auto reference = vantrel::analysis::measureTone (frequency, -40.0, half, 1).fundamentalDb;

        for (int factor : { 2, 4, 8 })
            EXPECT_NEAR (vantrel::analysis::measureTone (frequency, -40.0, half, factor).fundamentalDb, reference,
                         frequency < 16000.0 ? 0.1 : 0.3)
                << factor << "x, " << frequency << " Hz";
    }
}

TEST (Oversampling, PowerOffPassesTheInputDelayedByTheLatencyAndNothingElse)
{
    EngineParameters off;
    off.power = 0.0f;
    const auto input = noise (5000, 0.9f);

    for (int factor : factors)
    {
        const auto out = render (input, factor, off);
        const auto latency = TransientEngine::latencyForOversampling (factor);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (c, i), i >= latency ? input.getSample (c, i - latency) : 0.0f) << factor << "x, sample " << i;
    }
}

// The wet signal lines up with the host-rate engine's at exactly the reported latency, and
// below the top of the band (which the way down stops from 0.375 of the rate on, and where the
// drums' hats have much of their energy) it is the same shaping.
TEST (Oversampling, TheShapedDrumsLagByExactlyTheLatency)
{
    const auto drums = vantrel::test::drumBuffer (48000.0, 48000);

    auto lowPassed = [] (juce::AudioBuffer<float> b)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int section = 0; section < 4; ++section)
            {
                juce::dsp::IIR::Filter<float> filter (juce::dsp::IIR::Coefficients<float>::makeLowPass (48000.0, 14000.0));
                for (int i = 0; i < b.getNumSamples(); ++i)
                    b.setSample (c, i, filter.processSample (b.getSample (c, i)));
            }

        return b;
    };

    const auto reference = lowPassed (render (drums, 1, {}));

    for (int factor : { 2, 4, 8 })
    {
        const auto out = lowPassed (render (drums, factor, {}));
        auto bestLag = -1;
        auto best = -1.0;

        for (int lag = 0; lag < 100; ++lag)
        {
            auto sum = 0.0;

            for (int i = 0; i + lag < out.getNumSamples(); ++i)
                sum += (double) reference.getSample (0, i) * out.getSample (0, i + lag);

            if (sum > best)
                std::tie (best, bestLag) = std::tie (sum, lag);
        }

        EXPECT_EQ (bestLag, TransientEngine::latencyForOversampling (factor)) << factor << "x";

        // And it is the same shaping: the difference is far below the signal.
        auto error = 0.0, energy = 0.0;

        for (int i = 0; i + bestLag < out.getNumSamples(); ++i)
        {
            const auto d = (double) out.getSample (0, i + bestLag) - reference.getSample (0, i);
            error += d * d;
            energy += (double) reference.getSample (0, i) * reference.getSample (0, i);
        }

        EXPECT_LT (10.0 * std::log10 (error / energy), -30.0) << factor << "x";
    }
}

// Switching while audio runs: nothing non-finite, no step larger than the music's own, no
// allocation, and the new factor in use once the fade is through.
TEST (Oversampling, SwitchingUnderAudioFadesWithoutAClickOrAnAllocation)
{
    const int length = 48000 * 2;
    juce::AudioBuffer<float> input (2, length);

    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            input.setSample (c, i, 0.5f * (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * i / 48000.0));

    auto largestStep = [] (const juce::AudioBuffer<float>& b, int from)
    {
        auto step = 0.0f;

        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = std::max (1, from); i < b.getNumSamples(); ++i)
                step = std::max (step, std::abs (b.getSample (c, i) - b.getSample (c, i - 1)));

        return step;
    };

    // The largest step of the steady output at any factor, after its latency.
    auto steady = 0.0f;

    for (int factor : factors)
        steady = std::max (steady, largestStep (render (input, factor, {}), 100));

    auto out = input;
    TransientEngine engine;
    engine.prepare (48000.0, {});
    const int sequence[] = { 8, 2, 4, 1, 8, 1 };
    int next = 0;

    {
        vantrel::test::ScopedAllocationCounter counter;

        for (int pos = 0, block = 0; pos < length; pos += 256, ++block)
        {
            if (block % 50 == 10 && next < (int) std::size (sequence))
                engine.setOversampling (sequence[next++]);

            float* channels[] = { out.getWritePointer (0) + pos, out.getWritePointer (1) + pos };
            engine.process (channels, 2, std::min (256, length - pos), {});
        }

        EXPECT_EQ (counter.count(), 0);
    }

    EXPECT_EQ (next, (int) std::size (sequence));
    EXPECT_EQ (engine.getOversampling(), 1);

    for (int i = 0; i < length; ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)) && std::isfinite (out.getSample (1, i))) << i;

    EXPECT_LE (largestStep (out, 1), steady * 1.01f);

    // The first switch went through silence at least as long as the new latency, and the
    // sound came back.
    auto run = 0, longestRun = 0;

    for (int i = 2560; i < 2560 + 4000; ++i)
    {
        run = out.getSample (0, i) == 0.0f ? run + 1 : 0;
        longestRun = std::max (longestRun, run);
    }

    EXPECT_GE (longestRun, TransientEngine::latencyForOversampling (8));
    EXPECT_GT (out.getMagnitude (0, length - 4800, 4800), 0.3f);
}

TEST (OversamplingState, SavedWithTheInstanceNotWithPresets)
{
    vantrel::test::TempHome home;
    VantrelAudioProcessor processor;
    EXPECT_EQ (processor.getOversampling(), 1);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    processor.setOversampling (8);
    EXPECT_EQ (processor.getLatencySamples(), TransientEngine::latencyForOversampling (8));

    // A preset neither carries it nor changes it.
    ASSERT_TRUE (processor.saveUserPreset ("Oversampled"));
    EXPECT_FALSE (processor.getPresetManager().getPresetFile ("Oversampled").loadFileAsString().contains ("oversampling"));
    processor.applyFactoryPreset ("Punchy Kicks");
    ASSERT_TRUE (processor.loadUserPreset ("Oversampled"));
    EXPECT_EQ (processor.getOversampling(), 8);

    // The host's state does, and restores it.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    VantrelAudioProcessor restored;
    ASSERT_TRUE (restored.restoreState (blob.getData(), (int) blob.getSize()));
    EXPECT_EQ (restored.getOversampling(), 8);
    EXPECT_EQ (restored.getLatencySamples(), TransientEngine::latencyForOversampling (8));

    // Back at 1 the state is byte for byte what earlier versions wrote.
    restored.setOversampling (1);
    juce::MemoryBlock again;
    restored.getStateInformation (again);
    EXPECT_FALSE (again.toString().contains ("oversampling"));

    // A state of an earlier version (no setting) restores 1, whatever the instance had; an
    // unusable value counts as 1.
    juce::MemoryBlock old;
    ASSERT_TRUE (vantrel::test::fixtureFile ("state_user_modified.bin").loadFileAsData (old));
    processor.setOversampling (4);
    ASSERT_TRUE (processor.restoreState (old.getData(), (int) old.getSize()));
    EXPECT_EQ (processor.getOversampling(), 1);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    for (const char* value : { "3", "-8", "abc", "1e9" })
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("oversampling", value);
        juce::MemoryBlock odd;
        juce::AudioProcessor::copyXmlToBinary (*xml, odd);
        processor.setOversampling (2);
        ASSERT_TRUE (processor.restoreState (odd.getData(), (int) odd.getSize())) << value;
        EXPECT_EQ (processor.getOversampling(), 1) << value;
    }
}
