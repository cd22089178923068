#pragma once

namespace vantrel
{

/** Bitwise-level equality of two floating-point values, where exactness is the point: a value
    that has not changed at all, a ramp that has arrived, a result that must be bit-identical.
    Everywhere else values are compared with a tolerance or by ordering. */
template <typename Float>
constexpr bool isExactly (Float a, Float b) noexcept
{
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfloat-equal"
#endif
    return a == b;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

} // namespace vantrel
