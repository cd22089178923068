#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace vantrel
{

/** The settings that turn a transient amount t (0..1) into the gain applied to a sample: the
    attack and sustain in dB, the body's duck factor, the punch stage's share and amount (0..1),
    and the share of the shaper's gain that reaches the output (the wet part of the mix while
    the power is on). */
struct GainLaw
{
    float attackDb = 0.0f, sustainDb = 0.0f, bodyDuck = 0.0f, saturationMix = 0.0f, punch = 0.0f, share = 0.0f;

    /** The gain applied to a quiet sample with this transient amount (linear; 1 is no
        change): the transient and body gains combined, and the punch stage's lift of the
        transient part, which it adds at every level. What the saturation and the clip do to
        loud samples beyond that shows in the output level. */
    float gainAt (float t) const noexcept;
};

/** What the shaper did during one short slice of time, both channels taken as one: the
    largest input and output magnitudes, the range of the transient amounts it found and the
    law that turned them into gains. */
struct LiveSlice
{
    float inputPeak = 0.0f, outputPeak = 0.0f;
    float transientLow = 0.0f, transientHigh = 0.0f;
    GainLaw law;

    /** The least and the largest gain applied during the slice (linear). Worked out by the
        reader, which keeps the exponentials off the audio thread. */
    std::pair<float, float> gainRange() const noexcept;
};

/** Slices of the audio thread's recent past for any number of readers, each with a cursor of
    its own. The one writer never waits for a reader and never learns of one; a reader that
    falls more than the capacity behind loses the oldest slices, never gets a torn one. */
class LiveRing
{
public:
    static constexpr int capacity = 4096; // 8 s of 2 ms slices

    /** Writer (the audio thread): appends one slice. */
    void push (const LiveSlice& slice) noexcept
    {
        const auto index = written.load (std::memory_order_relaxed);
        // Readers check this after copying: a slot whose index a write has started to reuse is
        // discarded, whatever its content looked like.
        started.store (index + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);

        auto& slot = slots[index % capacity];
        const auto& law = slice.law;
        const float values[Slot::size] = { slice.inputPeak, slice.outputPeak, slice.transientLow, slice.transientHigh, law.attackDb,
                                           law.sustainDb,   law.bodyDuck,     law.saturationMix,  law.punch,           law.share };

        for (int i = 0; i < Slot::size; ++i)
            slot.values[i].store (values[i], std::memory_order_relaxed);

        written.store (index + 1, std::memory_order_release);
    }

    /** How many slices were ever written. */
    std::uint64_t count() const noexcept { return written.load (std::memory_order_acquire); }

    /** Reader: copies the slices written since cursor, at most maxCount of the newest, into
        out in time order and moves cursor past them. Returns how many were copied; slices the
        reader was too late for (overwritten, or older than maxCount newest) are skipped, and
        `skipped` says how many. */
    int read (std::uint64_t& cursor, LiveSlice* out, int maxCount, std::uint64_t* skipped = nullptr) const noexcept
    {
        const auto end = written.load (std::memory_order_acquire);
        const auto begin = cursor > end ? end : cursor; // a cursor past the end reads from now on
        const auto oldestKept = end > (std::uint64_t) capacity ? end - (std::uint64_t) capacity : 0;
        const auto oldestWanted = end > (std::uint64_t) maxCount ? end - (std::uint64_t) maxCount : 0;
        const auto first = begin < oldestKept ? oldestKept : begin;
        const auto from = first < oldestWanted ? oldestWanted : first;

        for (auto i = from; i < end; ++i)
        {
            const auto& slot = slots[i % capacity];
            float v[Slot::size];

            for (int k = 0; k < Slot::size; ++k)
                v[k] = slot.values[k].load (std::memory_order_relaxed);

            out[i - from] = { v[0], v[1], v[2], v[3], { v[4], v[5], v[6], v[7], v[8], v[9] } };
        }

        // A slot the writer began to reuse while it was copied may be torn: drop those, oldest
        // first (the ones at the front).
        std::atomic_thread_fence (std::memory_order_acquire);
        const auto reused = started.load (std::memory_order_relaxed);
        const auto firstIntact = reused > (std::uint64_t) capacity ? reused - (std::uint64_t) capacity : 0;
        auto validFrom = from < firstIntact ? (firstIntact < end ? firstIntact : end) : from;
        const auto dropped = (int) (validFrom - from);
        const auto copied = (int) (end - validFrom);

        for (int i = 0; i < copied; ++i)
            out[i] = out[i + dropped];

        if (skipped != nullptr)
            *skipped = validFrom - begin;

        cursor = end;
        return copied;
    }

private:
    // Each value an atomic of its own, so that a reader copying a slot while it is rewritten
    // is a race the program expects (and discards), not undefined behaviour.
    struct Slot
    {
        static constexpr int size = 10;
        std::atomic<float> values[size] {};
    };

    Slot slots[capacity];
    std::atomic<std::uint64_t> written { 0 }, started { 0 };
};

/** Cuts the audio into slices of a fixed duration, whatever the block size and the sample
    rate, and sends each finished one's summary to a ring. Audio thread only. */
class LiveSummariser
{
public:
    static constexpr double sliceSeconds = 0.002;

    void prepare (double sampleRate) noexcept
    {
        samplesPerSlice = sampleRate * sliceSeconds;
        carry = 0.0;
        current = {};
        remaining = nextSliceLength();
    }

    /** One stretch of host-rate samples: the input's magnitude as it entered (the louder
        channel's), the output as it left and the transient amount of each sample, for
        numChannels (1 or 2) channels, under the law of the moment. */
    void add (const float* inputMagnitude, const float* const* output, const float* const* transient, int numChannels, int n,
              const GainLaw& law, LiveRing& ring) noexcept;

    /** A slice as it fills: the peaks so far and the range of the transient amounts. */
    struct Partial
    {
        float inputPeak = 0.0f, outputPeak = 0.0f, transientLow = 1.0f, transientHigh = 0.0f;
    };

private:
    int nextSliceLength() noexcept
    {
        carry += samplesPerSlice;
        const auto length = carry < 1.0 ? 1 : (carry > 1.0e6 ? 1000000 : (int) carry);
        carry -= length;
        return length;
    }

    double samplesPerSlice = 96.0, carry = 0.0;
    int remaining = 96;
    Partial current;
};

} // namespace vantrel
