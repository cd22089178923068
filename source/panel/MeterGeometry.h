#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vantrel
{

/** The parts of one segmented level meter in its area: caption band, body and segments
    (segment 0 at the bottom). */
struct MeterGeometry
{
    static constexpr int maxSegments = 10;

    juce::Rectangle<float> captionBand, body;
    float fontHeight = 0.0f, corner = 0.0f;
    int numSegments = 0;
    std::array<juce::Rectangle<float>, maxSegments> segments {};

    static MeterGeometry compute (juce::Rectangle<float> area);

    /** Lit from a level of (i + 1) / N - 0.08 up. */
    bool isLit (int segment, float level) const noexcept { return level >= (float) (segment + 1) / (float) numSegments - 0.08f; }

    /** Segments 8 and 9 have the hotter colour. */
    static juce::Colour litColour (int segment) noexcept { return juce::Colour (segment >= 8 ? 0xffb65cffu : 0xff7c4cffu); }
};

} // namespace vantrel
