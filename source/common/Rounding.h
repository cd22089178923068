#pragma once

#include <cmath>

namespace vantrel
{

/** The nearest integer, halves away from zero, rounded in the type the value was computed in
    (float and double can round the same product differently). */
inline int nearest (float v) { return (int) std::round (v); }
inline int nearest (double v) { return (int) std::round (v); }

} // namespace vantrel
