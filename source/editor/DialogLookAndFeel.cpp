#include "DialogLookAndFeel.h"

#include "IconButton.h"
#include "common/Fonts.h"
#include "common/Rounding.h"

using vantrel::nearest;

DialogLookAndFeel::DialogLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff12161b));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xdcd2e1eb));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff161c22));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffeff5ff));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff384452));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff4eff24));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1c232b));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff26303a));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffeff5ff));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffeff5ff));

    // The alert window gives its text fields the combo-box outline colour; match the fields' own.
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff384452));
}

DialogLookAndFeel::~DialogLookAndFeel() = default;

void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool isHighlighted, bool isDown)
{
    const auto face = IconButton::labelFaceBounds (button.getWidth(), button.getHeight());

    g.setColour (IconButton::faceColour (isHighlighted, isDown));
    g.fillRoundedRectangle (face, IconButton::cornerSize);

    // The button that Return would press shows it the way a text field shows its focus.
    if (button.hasKeyboardFocus (false))
    {
        g.setColour (findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRoundedRectangle (face.reduced (0.5f), IconButton::cornerSize, focusOutlineThickness);
        return;
    }

    g.setColour (juce::Colour (IconButton::outlineColour));
    g.drawRoundedRectangle (face, IconButton::cornerSize, 1.0f);
}

juce::Font DialogLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return vantrel::makeFont (juce::jmin (0.9f * (float) buttonHeight, 16.0f), true);
}

juce::Font DialogLookAndFeel::getAlertWindowTitleFont() { return vantrel::makeFont (20.0f, true); }

juce::Font DialogLookAndFeel::getAlertWindowMessageFont() { return vantrel::makeFont (16.0f); }

std::vector<juce::Rectangle<int>> DialogLookAndFeel::alertButtonBounds (int width, int height, int numButtons)
{
    const auto w = (float) width, h = (float) height;
    const auto top = nearest (0.72f * h), buttonHeight = nearest (0.18f * h);

    if (numButtons == 1)
        return { { nearest ((w - 0.34f * w) / 2.0f), top, nearest (0.34f * w), buttonHeight } };

    if (numButtons >= 2)
    {
        const auto buttonWidth = nearest (0.3f * w);
        return { { nearest (w / 2.0f - 0.3f * w - 0.015f * w), top, buttonWidth, buttonHeight },
                 { nearest (w / 2.0f + 0.015f * w), top, buttonWidth, buttonHeight } };
    }

    return {};
}

std::vector<juce::Button*> DialogLookAndFeel::alertButtons (juce::AlertWindow& window)
{
    // The alert window brings its buttons to the front in the order they were added every
    // time it lays itself out, so among its children they keep that order.
    std::vector<juce::Button*> buttons;

    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);

    return buttons;
}

void DialogLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& layout)
{
    const auto width = window.getWidth(), height = window.getHeight();
    const auto buttons = alertButtons (window);
    const auto placed = alertButtonBounds (width, height, (int) buttons.size());

    for (size_t i = 0; i < placed.size(); ++i)
        buttons[i]->setBounds (placed[i]);

    const auto bounds = juce::Rectangle<float> ((float) width, (float) height);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff131415), 0.0f, juce::Colour (0xff0e0f10), (float) height));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (0xffd2e1eb));
    g.drawRoundedRectangle (bounds, 5.0f, 1.0f);

    // A window of a warning keeps room for an icon and lays its text out from the left; no
    // icon is drawn here, so each line is centred as in a window without one (computed from
    // where the line is now, so painting again moves nothing).
    if (window.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        for (int i = 0; i < layout.getNumLines(); ++i)
        {
            auto& line = layout.getLine (i);
            const auto extent = line.getLineBoundsX();
            line.lineOrigin.x += (layout.getWidth() - extent.getLength()) / 2.0f - extent.getStart();
        }
    }

    const auto left = (float) textArea.getX() + ((float) textArea.getWidth() - layout.getWidth()) / 2.0f;
    const auto top = (float) textArea.getY() + 0.1f * (float) textArea.getHeight();
    layout.draw (g, { left, top, layout.getWidth(), layout.getHeight() });
}
