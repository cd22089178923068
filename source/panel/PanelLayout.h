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
    juce::Rectangle<float> headerBounds, bottomBand, rightColumnBounds, leftColumn, displayPanelBounds, knobStripBounds, responseDisplayBounds;
    std::array<juce::Rectangle<float>, 7> knobCellBounds;
    std::array<juce::Rectangle<int>, 7> knobs;
    std::array<juce::Rectangle<int>, 7> valueLabels;
    juce::Rectangle<float> focusCaptionBounds, modeCaptionBounds, inputMeterBounds, outputMeterBounds;
    std::array<juce::Rectangle<int>, 6> segmentButtons;
    juce::Rectangle<int> powerButton;

    static PanelLayout compute (float width, float height);

    /** Under its knob: 16 % wider, 24 high, overlapping the knob's bottom edge by 2. */
    static juce::Rectangle<int> valueLabelBounds (juce::Rectangle<float> knob);
};

} // namespace vantrel
