// The live view's data as the processor writes it: the gain it reports against what it did to
// a hit, power off, and no allocation on the audio thread while an editor reads.
#include "AllocationCounter.h"

#include "panel/LiveView.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using vantrel::LiveRing;
using vantrel::LiveSlice;

namespace
{
// A processor at 48 kHz fed a quiet hit (a decaying burst) on both channels, with the slices it
// wrote in that time.
struct HitRun
{
    juce::AudioBuffer<float> input, output;
    std::vector<LiveSlice> slices;
    std::uint64_t firstSlice = 0;
};

HitRun playHit (VantrelAudioProcessor& processor, float level)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256, length = 48000 / 2;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    HitRun run;
    run.input.setSize (2, length);
    juce::Random random (7);

    for (int i = 0; i < length; ++i)
    {
        const auto t = (float) i / (float) rate;
        // Silence, then at 100 ms a hit: a fast-decaying click over a slower body.
        const auto envelope = t < 0.1f ? 0.0f : std::exp (-(t - 0.1f) * 60.0f) + 0.3f * std::exp (-(t - 0.1f) * 8.0f);
        const auto v = level * envelope * std::sin (2.0f * juce::MathConstants<float>::pi * 180.0f * t);
        run.input.setSample (0, i, v);
        run.input.setSample (1, i, 0.5f * v);
    }

    run.output.makeCopyOf (run.input);
    run.firstSlice = processor.getLiveRing().count();
    juce::MidiBuffer midi;

    for (int offset = 0; offset < length; offset += blockSize)
    {
        juce::AudioBuffer<float> block (run.output.getArrayOfWritePointers(), 2, offset, std::min (blockSize, length - offset));
        processor.processBlock (block, midi);
    }

    run.slices.resize (LiveRing::capacity);
    auto cursor = run.firstSlice;
    run.slices.resize ((size_t) processor.getLiveRing().read (cursor, run.slices.data(), LiveRing::capacity));
    return run;
}
}

// The gain the engine reports for each slice against the gain it gave each sample, measured
// from its input and output: quiet enough that the saturation's curve and the clip play no part.
TEST (LiveFeed, TheReportedGainIsWhatTheHitWasGiven)
{
    VantrelAudioProcessor processor;
    processor.setParamValue ("clip", 0.0f);
    processor.setParamValue ("punch", 60.0f);
    processor.setParamValue ("attack", 9.0f);
    processor.setParamValue ("sustain", -6.0f);

    const auto run = playHit (processor, 0.01f);
    ASSERT_EQ (run.slices.size(), 250u); // 0.5 s of 2 ms slices

    int checked = 0;
    float largestGain = 0.0f, leastGain = 10.0f;

    for (size_t k = 0; k < run.slices.size(); ++k)
    {
        const auto [low, high] = run.slices[k].gainRange();
        largestGain = std::max (largestGain, high);
        leastGain = std::min (leastGain, low);

        for (int i = (int) k * 96; i < (int) (k + 1) * 96; ++i)
        {
            const auto in = run.input.getSample (0, i), out = run.output.getSample (0, i);

            if (std::abs (in) < 1.0e-4f) // the ratio of two tiny numbers says little
                continue;

            const auto measured = out / in;
            ASSERT_GE (measured, low * 0.999f) << "slice " << k << ", sample " << i;
            ASSERT_LE (measured, high * 1.001f) << "slice " << k << ", sample " << i;
            ++checked;
        }
    }

    EXPECT_GT (checked, 10000);
    // The hit's attack is lifted well above 0 dB and its body ducked below.
    EXPECT_GT (juce::Decibels::gainToDecibels (largestGain), 6.0f);
    EXPECT_LT (juce::Decibels::gainToDecibels (leastGain), -2.0f);

    // Before the hit: silence in, silence out, no gain.
    for (size_t k = 0; k < 45; ++k)
    {
        EXPECT_EQ (run.slices[k].inputPeak, 0.0f);
        EXPECT_EQ (run.slices[k].outputPeak, 0.0f);
    }

    // The louder channel stands for both: the left one here.
    const auto hitSlice = run.slices[60];
    EXPECT_FLOAT_EQ (hitSlice.inputPeak, run.input.getMagnitude (0, 60 * 96, 96));
}

TEST (LiveFeed, PowerOffShowsInputAndOutputEqualAndNoGain)
{
    VantrelAudioProcessor processor;
    processor.setParamValue ("power", 0.0f);
    const auto run = playHit (processor, 0.5f);
    ASSERT_FALSE (run.slices.empty());

    for (const auto& s : run.slices)
    {
        EXPECT_EQ (s.inputPeak, s.outputPeak);
        const auto [low, high] = s.gainRange();
        EXPECT_EQ (low, 1.0f);
        EXPECT_EQ (high, 1.0f);
    }
}

// With an editor's reader following the ring on another thread, as while the view runs.
TEST (LiveFeed, WritingSlicesAllocatesNothingAtAnyOversampling)
{
    for (const auto factor : { 1, 2, 8 })
    {
        VantrelAudioProcessor processor;
        std::atomic<bool> reading { true };
        std::thread reader (
            [&]
            {
                vantrel::LiveHistory history;

                while (reading.load())
                {
                    history.update (processor.getLiveRing());
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            });

        processor.setOversampling (factor);
        processor.setRateAndBufferSizeDetails (44100.0, 1000);
        processor.prepareToPlay (44100.0, 1000);
        juce::AudioBuffer<float> buffer (2, 1000);
        juce::MidiBuffer midi;
        const auto before = processor.getLiveRing().count();
        int allocations = 0;

        for (int b = 0; b < 50; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 1000; ++i)
                    buffer.setSample (c, i, 0.5f * std::sin ((float) (b * 1000 + i) * 0.05f));

            const vantrel::test::ScopedAllocationCounter counter;
            processor.processBlock (buffer, midi);
            allocations += counter.count();
        }

        reading = false;
        reader.join();
        EXPECT_EQ (allocations, 0) << factor << "x";
        // 50 000 samples at 44.1 kHz are 1.134 s: 566 whole slices.
        EXPECT_EQ (processor.getLiveRing().count() - before, 566u) << factor << "x";
    }
}
