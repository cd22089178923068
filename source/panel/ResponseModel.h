#pragma once

#include "processor/ExactCompare.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vantrel
{

/** Parameter values the response display reads, in plain units. */
struct ResponseParameters
{
    float power = 1.0f, attack = 5.0f, sustain = -2.5f, sensitivity = 60.0f, punch = 30.0f, clip = 25.0f, mix = 100.0f, output = 0.0f,
          focus = 1.0f, mode = 1.0f;

    bool operator== (const ResponseParameters& o) const noexcept
    {
        // Unchanged to the bit: the drawing caches keep their images only then.
        using vantrel::isExactly;
        return isExactly (power, o.power) && isExactly (attack, o.attack) && isExactly (sustain, o.sustain)
               && isExactly (sensitivity, o.sensitivity) && isExactly (punch, o.punch) && isExactly (clip, o.clip) && isExactly (mix, o.mix)
               && isExactly (output, o.output) && isExactly (focus, o.focus) && isExactly (mode, o.mode);
    }

    bool operator!= (const ResponseParameters& o) const noexcept { return ! operator== (o); }
};

/** What the response display shows for a set of parameter values: a synthetic hit run
    through a small model of the shaping, mapped into the display's plot area. A pure
    function of its inputs, so drawing only draws. */
struct ResponseModel
{
    static constexpr int numPoints = 221;

    bool powerOn = false;
    juce::Rectangle<float> outline, plot;
    float baseY = 0.0f, baseH = 0.0f;

    float clipAmount = 0.0f, clipCeiling = 0.0f, clipY = 0.0f;
    float peak = 0.0f, scale = 0.0f;
    float mixFraction = 0.0f, punchGlow = 0.0f, dryVisibility = 0.0f, shapedVisibility = 0.0f;

    std::array<float, numPoints> dry {}, shaped {};
    std::array<juce::Point<float>, numPoints> dryPoints {}, shapedPoints {};

    bool showsClipLine() const noexcept { return clipAmount > 0.04f; }
    bool showsShapedCurve() const noexcept { return shapedVisibility > 0.001f; }

    /** "MIX 100%  CLIP 25%" */
    juce::String readoutText() const;

    static ResponseModel compute (juce::Rectangle<float> bounds, const ResponseParameters& p);
};

/** The time axis under the plot: "0 ms" to "500 ms" in boxes 80 wide and 18 high, in a plain
    font of height 12. Where the plot is too narrow for that, the font gets smaller (down to 8)
    and then the 125 and 375 ms labels give way, so that no two labels run together. The live
    view puts its own texts in the same places. */
struct TimeAxis
{
    static constexpr int numLabels = 5;
    static constexpr float labelGap = 8.0f;

    using Labels = std::array<juce::String, numLabels>;

    std::array<juce::Rectangle<float>, numLabels> boxes {};
    std::array<bool, numLabels> shown {};
    float fontHeight = 12.0f;
    Labels labels = modelLabels();

    /** The response display's texts, "0 ms" to "500 ms". */
    static Labels modelLabels();
    static const char* text (int index);
    static juce::Justification justification (int index);

    /** Where label i's letters are, inside its box, at the axis font. */
    juce::Rectangle<float> textBounds (int index) const;

    /** The band the labels' boxes span, across the whole plot. */
    juce::Rectangle<float> band (juce::Rectangle<float> plot) const;

    static TimeAxis compute (juce::Rectangle<float> plot, float baseY, const Labels& labels = modelLabels());
};

} // namespace vantrel
