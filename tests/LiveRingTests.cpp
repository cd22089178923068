// The live view's ring of slices between the audio thread and the editors, and the slices'
// timing. Also built under ThreadSanitizer, for the writer and readers on threads of their own.
#include "processor/LiveFeed.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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
