// The live view's data path: the ring of slices between the audio thread and the editors, the
// slices' timing, and the gain the engine reports against what it did to a hit.
#include "AllocationCounter.h"

#include "panel/LiveView.h"
#include "processor/LiveFeed.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using vantrel::LiveRing;
using vantrel::LiveSlice;

namespace
{
// Every field carries the slice's number, so a torn slice (fields from two writes) shows.
LiveSlice numbered (std::uint64_t i)
{
    const auto v = (float) (i % 1000000);
    return { v, v + 0.25f, v + 0.5f, v + 0.75f, { v, -v, v + 1.0f, v + 2.0f, v + 3.0f, v + 4.0f } };
}

float numberOf (const LiveSlice& s) { return s.inputPeak; }

bool intact (const LiveSlice& s)
{
    const auto v = s.inputPeak;
    const auto& l = s.law;
    return s.outputPeak == v + 0.25f && s.transientLow == v + 0.5f && s.transientHigh == v + 0.75f && l.attackDb == v && l.sustainDb == -v
           && l.bodyDuck == v + 1.0f && l.saturationMix == v + 2.0f && l.punch == v + 3.0f && l.share == v + 4.0f;
}

void pushNumbered (LiveRing& ring, std::uint64_t from, std::uint64_t to)
{
    for (auto i = from; i < to; ++i)
        ring.push (numbered (i));
}
}

TEST (LiveRing, AReaderThatKeepsUpSeesEverySliceOnceInOrderAcrossTheWrap)
{
    auto ring = std::make_unique<LiveRing>();
    std::vector<LiveSlice> out (LiveRing::capacity);
    std::uint64_t cursor = 0, skipped = 99;
    std::vector<float> seen;
    std::uint64_t written = 0;

    while (written < 3 * LiveRing::capacity)
    {
        const auto batch = 1 + written % 61; // reads between writes of varying length
        pushNumbered (*ring, written, written + batch);
        written += batch;

        const auto n = ring->read (cursor, out.data(), (int) out.size(), &skipped);
        EXPECT_EQ (skipped, 0u);

        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE (intact (out[(size_t) i]));
            seen.push_back (numberOf (out[(size_t) i]));
        }
    }

    ASSERT_EQ (seen.size(), written);

    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ (seen[i], (float) i);
}

TEST (LiveRing, ALateReaderGetsTheNewestSlicesWhole)
{
    struct Case
    {
        const char* what;
        std::uint64_t written;
        int maxCount;
        int expected;
    };

    const Case cases[] = {
        { "absent for three minutes, wants 4 s", 500 * 180, 2048, 2048 },
        { "wants more than the ring holds", 10000, 100000, LiveRing::capacity },
        { "a little behind, wants everything", 3000, 100000, 3000 },
        { "wants fewer than are new", 100, 10, 10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto ring = std::make_unique<LiveRing>();
        pushNumbered (*ring, 0, c.written);

        std::vector<LiveSlice> out ((size_t) std::min (c.maxCount, LiveRing::capacity) + 1);
        std::uint64_t cursor = 0, skipped = 0;
        const auto n = ring->read (cursor, out.data(), c.maxCount, &skipped);

        ASSERT_EQ (n, c.expected);
        EXPECT_EQ (cursor, c.written);
        EXPECT_EQ (skipped, c.written - (std::uint64_t) n);
        EXPECT_EQ (numberOf (out[(size_t) n - 1]), (float) (c.written - 1));
        EXPECT_EQ (numberOf (out[0]), (float) (c.written - (std::uint64_t) n));

        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (intact (out[(size_t) i]));

        // Nothing new: nothing read, and the next slice is read alone.
        EXPECT_EQ (ring->read (cursor, out.data(), c.maxCount), 0);
        ring->push (numbered (c.written));
        ASSERT_EQ (ring->read (cursor, out.data(), c.maxCount), 1);
        EXPECT_EQ (numberOf (out[0]), (float) c.written);
    }
}

TEST (LiveRing, TwoReadersKeepPlacesOfTheirOwn)
{
    auto ring = std::make_unique<LiveRing>();
    LiveSlice out[256];
    std::uint64_t first = 0, second = 0;

    pushNumbered (*ring, 0, 100);
    ASSERT_EQ (ring->read (first, out, 256), 100);
    pushNumbered (*ring, 100, 150);
    ASSERT_EQ (ring->read (second, out, 256), 150); // the second reader's first look
    EXPECT_EQ (numberOf (out[0]), 0.0f);
    ASSERT_EQ (ring->read (first, out, 256), 50);
    EXPECT_EQ (numberOf (out[0]), 100.0f);
}

// The audio thread writes as fast as it can while two readers (two editors of one instance)
// read at their own pace, one of them often too late. Built under ThreadSanitizer too.
TEST (LiveRing, AWriterAndTwoReadersOnThreadsOfTheirOwn)
{
    auto ring = std::make_unique<LiveRing>();
    constexpr std::uint64_t total = 400000;
    std::atomic<bool> done { false };

    std::thread writer (
        [&]
        {
            // Bursts, as blocks of audio come: about half a second in all.
            for (std::uint64_t i = 0; i < total; ++i)
            {
                ring->push (numbered (i));

                if (i % 64 == 63)
                    std::this_thread::sleep_for (std::chrono::microseconds (50));
            }

            done = true;
        });

    // The lazy reader now and then stays away long enough for the writer to go round the ring.
    auto reader = [&] (bool lazy, int maxCount, int& torn, int& outOfOrder, std::uint64_t& got)
    {
        std::vector<LiveSlice> out ((size_t) maxCount);
        std::uint64_t cursor = 0;
        float last = -1.0f;
        int reads = 0;

        for (;;)
        {
            const auto finished = done.load();
            const auto n = ring->read (cursor, out.data(), maxCount);

            for (int i = 0; i < n; ++i)
            {
                torn += intact (out[(size_t) i]) ? 0 : 1;
                outOfOrder += numberOf (out[(size_t) i]) > last ? 0 : 1;
                last = numberOf (out[(size_t) i]);
            }

            got += (std::uint64_t) n;

            if (finished && n == 0)
                break;

            if (lazy)
                std::this_thread::sleep_for (std::chrono::microseconds (++reads % 10 == 0 ? 20000 : 300));
        }
    };

    int torn[2] = {}, outOfOrder[2] = {};
    std::uint64_t got[2] = {};
    std::thread eager ([&] { reader (false, 64, torn[0], outOfOrder[0], got[0]); });
    std::thread lazy ([&] { reader (true, LiveRing::capacity, torn[1], outOfOrder[1], got[1]); });
    writer.join();
    eager.join();
    lazy.join();

    for (int r = 0; r < 2; ++r)
    {
        EXPECT_EQ (torn[r], 0) << "reader " << r;
        EXPECT_EQ (outOfOrder[r], 0) << "reader " << r;
        EXPECT_GT (got[r], 0u) << "reader " << r;
        EXPECT_LE (got[r], total) << "reader " << r;
    }

    EXPECT_LT (got[1], total); // the lazy reader did fall behind
}

TEST (LiveSummariser, SlicesLastTwoMillisecondsWhateverTheRateAndBlockSize)
{
    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 22050.0 })
    {
        const auto length = (int) rate; // one second
        // The input's magnitude is the sample's number, so a slice's input peak is the number
        // of its last sample.
        std::vector<float> magnitude ((size_t) length), zero ((size_t) length, 0.0f);

        for (int i = 0; i < length; ++i)
            magnitude[(size_t) i] = (float) i;

        std::vector<float> reference;

        for (const auto block : { 1, 37, 128, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (block));
            auto ring = std::make_unique<LiveRing>();
            vantrel::LiveSummariser summariser;
            summariser.prepare (rate);

            for (int offset = 0; offset < length; offset += block)
            {
                const auto n = std::min (block, length - offset);
                const float* output[] = { zero.data() + offset };
                const float* transient[] = { zero.data() + offset };
                summariser.add (magnitude.data() + offset, output, transient, 1, n, {}, *ring);
            }

            std::vector<LiveSlice> slices (LiveRing::capacity);
            std::uint64_t cursor = 0;
            const auto n = ring->read (cursor, slices.data(), LiveRing::capacity);
            ASSERT_EQ (n, 500);

            const auto samplesPerSlice = rate * 0.002;

            for (int k = 0; k < n; ++k)
                ASSERT_EQ (slices[(size_t) k].inputPeak, (float) (std::floor ((k + 1) * samplesPerSlice + 1e-9) - 1)) << "slice " << k;
        }
    }
}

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
