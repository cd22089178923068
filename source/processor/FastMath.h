#pragma once

#include <cmath>

namespace vantrel::fastmath
{

inline float clamp01 (float v) noexcept { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline float tanh (float v) noexcept { return std::tanh (v); }

/** 10^(dB/20), 0 at -100 dB or below. */
inline float decibelsToGainAboveFloor (float dB) noexcept
{
    return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
}

} // namespace vantrel::fastmath
