#pragma once

#include <algorithm>
#include <cmath>

namespace vantrel
{

/** The largest magnitude in a stretch of samples, with eight running maxima that the compiler
    keeps in one vector register; cheaper than a general minimum-and-maximum for short runs. */
inline float peakMagnitude (const float* x, int n) noexcept
{
    float lanes[8] = {};
    int i = 0;

    for (; i + 8 <= n; i += 8)
        for (int l = 0; l < 8; ++l)
            lanes[l] = std::max (lanes[l], std::abs (x[i + l]));

    auto peak = 0.0f;

    for (; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));

    for (auto lane : lanes)
        peak = std::max (peak, lane);

    return peak;
}

} // namespace vantrel
