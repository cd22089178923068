#pragma once

#include <atomic>
#include <cmath>

namespace vantrel::meter
{

/** Display units: 0 at -60 dBFS or below (and silence), 1 at 0 dBFS or above, linear in dB. */
inline float displayLevel (float magnitude) noexcept
{
    if (! (magnitude > 0.000001f))
        return 0.0f;

    const auto level = (20.0f * std::log10 (magnitude) + 60.0f) / 60.0f;
    return level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
}

/** Per-block fall of a published reading: rises at once, falls by this factor each block. */
constexpr float decayPerBlock = 0.86f;

/** Single writer (the audio thread): a plain load, multiply and store is enough. Each value
    stands alone, so a release store does; a sequentially consistent one would fence the
    audio thread four times a block for nothing. */
inline void publish (std::atomic<float>& value, float blockPeakLevel) noexcept
{
    const auto decayed = value.load (std::memory_order_relaxed) * decayPerBlock;
    value.store (decayed > blockPeakLevel ? decayed : blockPeakLevel, std::memory_order_release);
}

} // namespace vantrel::meter
