#pragma once

#include "common/Drawing.h"

#include <juce_graphics/juce_graphics.h>

// Small drawing helpers shared by the panel's source files.
namespace vantrel::panel
{

constexpr float pi = juce::MathConstants<float>::pi;

/** Drops the fraction, as pixel positions computed from proportions are placed. */
inline int truncate (float v) { return (int) v; }

using vantrel::roundStroke;

} // namespace vantrel::panel
