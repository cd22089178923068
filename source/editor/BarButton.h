#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small buttons of the menu bar beside the preset and Save buttons: undo, redo, the
    preset steps, the A/B toggle and the slot copy. Drawn as the bar's pills, with a glyph
    that scales with the button and dims while the button is disabled. */
class BarButton : public juce::Button
{
public:
    enum class Glyph
    {
        undo,
        redo,
        previous,
        next,
        compare,
        copy
    };

    BarButton (const juce::String& buttonName, Glyph glyph, const juce::String& tooltip);
    ~BarButton() override;

    Glyph getGlyph() const noexcept { return glyph; }

    /** For the A/B toggle: which letter is lit (0 is A, 1 is B). */
    void setActiveSlot (int slot);
    int getActiveSlot() const noexcept { return activeSlot; }

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    /** Letter height of the A/B toggle: the bar's label height, never below 11 pixels. */
    static float letterHeight (int buttonHeight);

private:
    void paintGlyph (juce::Graphics&, juce::Rectangle<float> face, juce::Colour faceColour, juce::Colour glyphColour);
    void paintSlots (juce::Graphics&, juce::Rectangle<float> face, float alpha);

    const Glyph glyph;
    int activeSlot = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
