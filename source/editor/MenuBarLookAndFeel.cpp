#include "MenuBarLookAndFeel.h"

#include "common/Fonts.h"
#include "common/TextFitting.h"

MenuBarLookAndFeel::~MenuBarLookAndFeel() = default;

void MenuBarLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> outer (1.0f, 1.0f, (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0));
    const juce::Rectangle<float> inner (3.0f, 3.0f, (float) juce::jmax (width - 4, 0), (float) juce::jmax (height - 4, 0));

    // The whole window, not just inside the outline: menu windows are opaque, so a pixel
    // left unpainted shows whatever the window held (white on Linux).
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff101112), 0.0f, juce::Colour (0xff0f1011), (float) height));
    g.fillRect (0, 0, width, height);

    g.setColour (juce::Colour (0xff384452));
    g.drawRect (outer, 1.0f);

    // Two pixels inside along the top and left, on the outer line along the right and bottom.
    g.setColour (juce::Colour (0xb44e4f51));
    g.drawRect (inner, 1.0f);
}

juce::Rectangle<int> MenuBarLookAndFeel::itemBoxBounds (juce::Rectangle<int> a)
{
    return { a.getX() + 4, a.getY() + 1, juce::jmax (a.getWidth() - 8, 0), juce::jmax (a.getHeight() - 2, 0) };
}

juce::Rectangle<int> MenuBarLookAndFeel::itemTextBounds (juce::Rectangle<int> a)
{
    return { a.getX() + 16, a.getY() + 1, juce::jmax (a.getWidth() - 32, 0), juce::jmax (a.getHeight() - 2, 0) };
}

juce::Rectangle<int> MenuBarLookAndFeel::separatorLine (juce::Rectangle<int> a)
{
    const auto left = a.getX() + 8, right = a.getRight() - 8;

    if (right <= left)
        return {};

    return { left, a.getY() + a.getHeight() / 2, right - left, 1 };
}

void MenuBarLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool /*isActive*/,
                                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                            const juce::String& /*shortcutKeyText*/, const juce::Drawable* /*icon*/,
                                            const juce::Colour* /*textColour*/)
{
    if (isSeparator)
    {
        const auto line = separatorLine (area);

        if (! line.isEmpty())
        {
            g.setColour (juce::Colour (0xff2a333d));
            g.fillRect (line);
        }

        return;
    }

    const auto box = itemBoxBounds (area);
    auto textColour = juce::Colour (0xf0e6eef2);

    if (isHighlighted)
    {
        g.setColour (juce::Colour (0x28ffffff));
        g.fillRect (box);
        textColour = juce::Colours::white;
    }

    // A ticked item is marked by its bold text alone. A name longer than the item (the menu
    // is no wider than maximumItemWidth) is shortened in the middle, clear of the chevron, so
    // its start and its end both show.
    const auto font = vantrel::makeFont (itemFontHeight, isTicked);
    const auto textBounds = itemTextBounds (area);
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (vantrel::shortenedToFit (font, text, (float) (textBounds.getWidth() - (hasSubMenu ? 12 : 0))), textBounds,
                juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        const auto ax = (float) (box.getRight() - 14);
        const auto cy = (float) (box.getY() + box.getHeight() / 2);

        juce::Path chevron;
        chevron.startNewSubPath (ax - 3.0f, cy - 4.0f);
        chevron.lineTo (ax + 1.5f, cy);
        chevron.lineTo (ax - 3.0f, cy + 4.0f);
        g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    g.setColour (juce::Colours::white);
    g.setFont (vantrel::makeFont (headerFontHeight, true));
    g.drawText (
        sectionName.toUpperCase(),
        juce::Rectangle<int> (area.getX() + 10, area.getY(), juce::jmax (area.getWidth() - 20, 0), juce::jmax (area.getHeight(), 0)),
        juce::Justification::centredLeft, true);
}

int MenuBarLookAndFeel::maximumItemWidth() const { return (int) std::ceil (26.0f * itemFontHeight); }

juce::Font MenuBarLookAndFeel::getPopupMenuFont() { return vantrel::makeFont (itemFontHeight); }

void MenuBarLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                                    int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    idealHeight = isSeparator ? 6 : itemHeight;
    // One long preset name made the menu as wide as the screen, and its submenus then opened
    // at the screen's edge, over the names.
    idealWidth = juce::jmin (idealWidth, maximumItemWidth());
}
