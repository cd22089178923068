#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark slate look of the preset dialogs: their frame, text, buttons and text fields. */
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeel();
    ~DialogLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted,
                               bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    /** Where the first (up to) two buttons of a W x H alert go; more buttons keep the
        framework's placement. */
    static std::vector<juce::Rectangle<int>> alertButtonBounds (int width, int height, int numButtons);

    /** The outline of the button that has the keyboard focus. */
    static constexpr float focusOutlineThickness = 2.0f;

    /** An alert window's buttons in the order they were added. */
    static std::vector<juce::Button*> alertButtons (juce::AlertWindow&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogLookAndFeel)
};
