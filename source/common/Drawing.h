#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantrel
{

/** A stroke with rounded joins and ends, as every line and arc of the interface is drawn. */
inline juce::PathStrokeType roundStroke (float width) { return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded }; }

} // namespace vantrel
