#pragma once

#include <cstdint>
#include <cstring>

// Branch-free forms of the few functions the per-sample shaping needs, written so the
// compiler can vectorise the loops that call them. Within the engine's argument ranges they
// stay within a few float roundings of the C library's results.
namespace vantrel::fastmath
{

inline float clamp01 (float v) noexcept { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline float maxf (float a, float b) noexcept { return a > b ? a : b; }

inline float absf (float v) noexcept { return v < 0.0f ? -v : v; }

/** Rounds to the nearest integer (ties to even) for |v| < 2^22, without a rounding instruction. */
inline float roundNearest (float v) noexcept
{
    constexpr float magic = 12582912.0f; // 1.5 * 2^23
    return (v + magic) - magic;
}

/** e^z for |z| < 80 (Cephes' single-precision polynomial after reduction by ln 2). */
inline float exp (float z) noexcept
{
    const auto n = roundNearest (z * 1.44269504088896341f);
    auto r = z - n * 0.693359375f;
    r = r - n * -2.12194440e-4f;

    auto p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const auto er = p * r * r + r + 1.0f;

    const auto bits = (std::int32_t) ((std::uint32_t) ((std::int32_t) n + 127) << 23);
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return er * scale;
}

/** 10^(dB/20); 0 at -100 dB or below. Meant for |dB| of a few tens at most. */
inline float decibelsToGainAboveFloor (float dB) noexcept
{
    const auto g = exp ((dB / 20.0f) * 2.30258509299404568f);
    return dB > -100.0f ? g : 0.0f;
}

// tanh as a 13/6 rational function of the clamped argument (Eigen's single-precision form);
// beyond the clamp float tanh is 1.
namespace detail
{
    inline float clampTanhArgument (float x) noexcept
    {
        constexpr float limit = 7.90531110763549805f;
        return x < -limit ? -limit : (x > limit ? limit : x);
    }

    inline float tanhNumerator (float x) noexcept
    {
        const auto x2 = x * x;
        auto p = -2.76076847742355e-16f;
        p = p * x2 + 2.00018790482477e-13f;
        p = p * x2 + -8.60467152213735e-11f;
        p = p * x2 + 5.12229709037114e-08f;
        p = p * x2 + 1.48572235717979e-05f;
        p = p * x2 + 6.37261928875436e-04f;
        p = p * x2 + 4.89352455891786e-03f;
        return p * x;
    }

    inline float tanhDenominator (float x) noexcept
    {
        const auto x2 = x * x;
        auto q = 1.19825839466702e-06f;
        q = q * x2 + 1.18534705686654e-04f;
        q = q * x2 + 2.26843463243900e-03f;
        return q * x2 + 4.89352518554385e-03f;
    }
}

inline float tanh (float x) noexcept
{
    const auto xc = detail::clampTanhArgument (x);
    const auto t = detail::tanhNumerator (xc) / detail::tanhDenominator (xc);
    return absf (xc) < 0.0004f ? xc : t;
}

/** tanh (a) / tanh (b) for b well away from 0, with one division instead of three. */
inline float tanhRatio (float a, float b) noexcept
{
    const auto ac = detail::clampTanhArgument (a);
    const auto bc = detail::clampTanhArgument (b);
    return (detail::tanhNumerator (ac) * detail::tanhDenominator (bc)) / (detail::tanhDenominator (ac) * detail::tanhNumerator (bc));
}

} // namespace vantrel::fastmath
