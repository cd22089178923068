// The FOCUS and MODE segment buttons.

#include "VantrelGUI.h"

#include "common/Fonts.h"

using vantrel::makeFont;

VantrelGUI::ToggleButtonLookAndFeel::~ToggleButtonLookAndFeel() = default;

// Priority: lit-and-powered beats pressed, which beats hover. With the power off, a toggled button
// looks like an unlit one.
void VantrelGUI::ToggleButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                                bool isMouseOverButton, bool isButtonDown)
{
    const auto litAndOn = owner.isPowerOn() && button.getToggleState();
    const auto base = litAndOn            ? owner.accentColour.darker (0.3f)
                      : isButtonDown      ? juce::Colour (0xff2b2d34)
                      : isMouseOverButton ? juce::Colour (0xff1f2128)
                                          : juce::Colour (0xff12141c);

    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // The half-pixel inset puts the 1-pixel outline on pixel centres. jmax keeps the size
    // non-negative for buttons narrower than 1 pixel.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    // A vertical gradient, brighter at the top edge and darker at the bottom.
    g.setGradientFill (juce::ColourGradient (base.brighter (0.12f), 0.5f, 0.5f, base.darker (0.15f), 0.5f, h - 0.5f, false));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (litAndOn ? owner.accentColour : juce::Colour (0x22ffffff));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}

void VantrelGUI::ToggleButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto lit = button.getToggleState();
    const auto h = button.getHeight(), w = button.getWidth();

    // The accent text colour needs both power and the toggle; the font's second argument follows
    // the toggle alone.
    g.setColour (owner.isPowerOn() && lit ? owner.accentColour.brighter (0.2f) : juce::Colour (0xffc6c6d0));
    // The font height is 42% of the button height, kept within 9.5..18. At h = 30 it is 12.6; at h
    // = 50, 21 is limited to 18.
    g.setFont (makeFont (juce::jlimit (9.5f, 18.0f, 0.42f * (float) h), lit));
    // The text gets a 4-pixel margin on each side and is held to one line.
    g.drawFittedText (button.getButtonText(), juce::Rectangle<int> (4, 0, juce::jmax (0, w - 8), juce::jmax (0, h)),
                      juce::Justification::centred, 1, 0.0f);
}
