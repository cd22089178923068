#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark slate look of the menu bar's popup menus. The bar rewrites the three sizes from
    its own height before it opens a menu. */
class MenuBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MenuBarLookAndFeel() = default;
    ~MenuBarLookAndFeel() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
                            bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                    int& idealHeight) override;

    /** Where an item's parts go, apart from the drawing. */
    static juce::Rectangle<int> itemTextBounds (juce::Rectangle<int> area);
    static juce::Rectangle<int> itemBoxBounds (juce::Rectangle<int> area);
    /** A separator's one-pixel line; empty when the item is too narrow for one. */
    static juce::Rectangle<int> separatorLine (juce::Rectangle<int> area);

    /** The widest an item asks its menu to be (26 item-font heights): longer names are shortened
        in the middle to fit. */
    int maximumItemWidth() const;

    float itemFontHeight = 14.0f;
    float headerFontHeight = 13.0f;
    int itemHeight = 30;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarLookAndFeel)
};
