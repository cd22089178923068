#pragma once

#include <juce_graphics/juce_graphics.h>

// Small drawing helpers shared by the panel's source files.
namespace vantrel::panel
{

constexpr float pi = juce::MathConstants<float>::pi;

/** Drops the fraction, as pixel positions computed from proportions are placed. */
inline int truncate (float v) { return (int) v; }

inline juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

} // namespace vantrel::panel
