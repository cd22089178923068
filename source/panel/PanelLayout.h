#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vantrel
{

/** Every rectangle of the main panel for a panel of a given size, in proportion to it.
    Knob order: attack, sustain, sensitivity, punch, clip, mix, output. Segment button order:
    focus HIGH, FULL, LOW, then mode TIGHT, PUNCH, SMOOTH (top to bottom in each group). */
struct PanelLayout
{
    juce::Rectangle<float> headerBounds, bottomBand, rightColumnBounds, leftColumn, displayPanelBounds, knobStripBounds,
        responseDisplayBounds;
    std::array<juce::Rectangle<float>, 7> knobCellBounds;
    std::array<juce::Rectangle<int>, 7> knobs;
    std::array<juce::Rectangle<int>, 7> valueLabels;
    juce::Rectangle<float> focusCaptionBounds, modeCaptionBounds, inputMeterBounds, outputMeterBounds;
    std::array<juce::Rectangle<int>, 6> segmentButtons;
    juce::Rectangle<int> powerButton;
    // The MODEL | LIVE switch, on the response display's top edge at its right, clear of the
    // legend at the left.
    juce::Rectangle<int> viewSwitch;

    // Knob captions: the box each title is drawn in, and the font height it is drawn with.
    std::array<juce::Rectangle<int>, 7> captionBoxes;
    float captionFontHeight = 0.0f;

    // Value label font heights, knob order: 18 unless the widest value would not fit.
    std::array<float, 7> valueLabelFontHeights {};

    static PanelLayout compute (float width, float height);

    /** Under its knob: 16 % wider, 24 high, overlapping the knob's bottom edge by 2. */
    static juce::Rectangle<int> valueLabelBounds (juce::Rectangle<float> knob);

    /** The widest text a knob's value label can show ("-12.0 dB", "100.0%"). */
    static juce::String widestValueText (size_t knobIndex);

    /** Room a label needs around its text (the label's border, and a pixel each side). */
    static constexpr float valueLabelTextMargin = 12.0f;

    /** Where the caption's letters stand on their baseline, for a title box and font height. */
    static float captionBaseline (juce::Rectangle<int> box, float fontHeight);

    static constexpr float valueLabelFontHeight = 18.0f;
    static constexpr float minimumValueLabelFontHeight = 9.0f;
};

} // namespace vantrel
