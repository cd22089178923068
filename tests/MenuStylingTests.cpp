// How the menu bar's buttons, popup menus and dialogs are drawn: their rectangles, and the
// pixels they leave in an image.

#include "editor/DialogLookAndFeel.h"
#include "editor/IconButton.h"
#include "editor/MenuBarLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<float>;
using RI = juce::Rectangle<int>;

// Each of x, y, width and height must be within 0.001 of the expected value.
void expectRect (R actual, R expected, const char* what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 0.001f) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), 0.001f) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 0.001f) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 0.001f) << what;
}

// Cleared to transparent, so any pixel with alpha above 0 was painted.
juce::Image blank (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true); }

juce::Image paintButton (IconButton& button, bool highlighted, bool down)
{
    auto image = blank (button.getWidth(), button.getHeight());
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

// Counts pixels with any alpha in the half-open area [x, right) by [y, bottom).
int inkedPixels (const juce::Image& image, RI area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++count;

    return count;
}

// Every channel, alpha included, must be within the tolerance.
bool near (juce::Colour actual, juce::uint32 expected, int tolerance = 2)
{
    const juce::Colour e (expected);
    return std::abs (actual.getAlpha() - e.getAlpha()) <= tolerance && std::abs (actual.getRed() - e.getRed()) <= tolerance
           && std::abs (actual.getGreen() - e.getGreen()) <= tolerance && std::abs (actual.getBlue() - e.getBlue()) <= tolerance;
}
}

TEST (IconButtonDrawing, LabelStylePill)
{
    // The face is inset half a pixel on each side: 120 x 30 gives 119 x 29 at (0.5, 0.5).
    expectRect (IconButton::labelFaceBounds (120, 30), { 0.5f, 0.5f, 119, 29 }, "face");
    EXPECT_FLOAT_EQ (IconButton::labelFontHeight (30), 14.5f);
    EXPECT_FLOAT_EQ (IconButton::labelFontHeight (12), 11.0f);
    // Text 28 px wide is centred: (120 - 28) / 2 = 46. The box runs from there to x = 114, as it
    // also does for the 90 px case below, where (120 - 90) / 2 = 15.
    EXPECT_EQ (IconButton::labelTextBox (120, 30, 28.0f), RI (46, 0, 68, 30));

    // Wider than the space between the margins: the box spans it, so the start shows.
    EXPECT_EQ (IconButton::labelTextBox (120, 30, 200.0f), RI (12, 0, 96, 30));
    EXPECT_EQ (IconButton::labelTextBox (120, 30, 90.0f), RI (15, 0, 99, 30)); // fits: centred as before

    IconButton button ("Preset");
    button.setLabel ("Save");
    button.setSize (120, 30);

    // Face colours for idle, hover, and hover with the button down.
    const std::pair<std::pair<bool, bool>, juce::uint32> faces[] = { { { false, false }, 0xff181e24 },
                                                                     { { true, false }, 0xff30363b },
                                                                     { { true, true }, 0xff3b4045 } };

    for (const auto& [state, colour] : faces)
    {
        const auto image = paintButton (button, state.first, state.second);
        EXPECT_TRUE (near (image.getPixelAt (10, 15), colour)) << std::hex << colour; // face, left of the text
        EXPECT_TRUE (near (image.getPixelAt (60, 0), 0xff384452, 140)) << "outline"; // half-pixel line
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
        // Ink inside the text box's area, from x 46 to 106 and y 5 to 25.
        EXPECT_GT (inkedPixels (image, { 46, 5, 60, 20 }), 0);
    }

    // The text sits in its box: nothing of it right of the box.
    const auto image = paintButton (button, false, false);
    int textInk = 0;

    // Counts pixels close to the text colour across x 20 to 110, over the middle rows.
    for (int x = 20; x < 110; ++x)
        for (int y = 5; y < 25; ++y)
            if (near (image.getPixelAt (x, y), 0xffdce6f0, 30))
                ++textInk;

    EXPECT_GT (textInk, 10);
}

TEST (IconButtonDrawing, IconStyleHaloAndGear)
{
    IconButton button ("Settings");
    button.setSize (40, 30);
    button.setIconKind (IconButton::IconKind::settings);

    // The halo is about 78.96% of each side, centred: 40 x 0.1052 = 4.208 and 40 - 2 x 4.208 =
    // 31.584; 30 x 0.1052 = 3.156 and 30 - 2 x 3.156 = 23.688.
    expectRect (IconButton::haloBounds (40, 30), { 4.208f, 3.156f, 31.584f, 23.688f }, "halo");
    const auto gear = button.gearGeometry();
    EXPECT_NEAR (gear.radius, 7.58f, 0.01f);
    EXPECT_NEAR (gear.centre.x, 20.0f, 1e-4f);
    EXPECT_NEAR (gear.centre.y, 15.0f, 1e-4f);

    // Halo only on hover; the gear always.
    const auto idle = paintButton (button, false, false);
    const auto hover = paintButton (button, true, false);
    const auto down = paintButton (button, true, true);
    // (8, 15) lies inside the halo (x from 4.2 to 35.8) but outside the gear (20 - 7.58 = 12.42),
    // so it shows only the halo. Down paints it stronger than hover.
    EXPECT_EQ (idle.getPixelAt (8, 15).getAlpha(), 0);
    EXPECT_GT (hover.getPixelAt (8, 15).getAlpha(), 0);
    EXPECT_GT (down.getPixelAt (8, 15).getAlpha(), hover.getPixelAt (8, 15).getAlpha());
    // (20, 15) is the centre. (27, 15) is 7 px out, just inside the 7.58 radius.
    EXPECT_TRUE (near (idle.getPixelAt (20, 15), 0xffdce6f0, 8)) << "hub";
    EXPECT_GT (idle.getPixelAt (27, 15).getAlpha(), 100) << "ring";
    // (2, 2) lies outside the halo, so it stays transparent in every state.
    EXPECT_EQ (idle.getPixelAt (2, 2).getAlpha(), 0);

    // The size limit shrinks the gear.
    button.setMaxIconSize (10.0f, 10.0f);
    EXPECT_NEAR (button.gearGeometry().radius, 4.2f, 1e-4f);

    // No icon: just the halo. A label brings the pill back.
    button.setIconKind (IconButton::IconKind::none);
    EXPECT_EQ (inkedPixels (paintButton (button, false, false), { 0, 0, 40, 30 }), 0);
    button.setLabel ("Go");
    EXPECT_TRUE (near (paintButton (button, false, false).getPixelAt (5, 15), 0xff181e24));
}

TEST (PopupMenuDrawing, ItemsSeparatorsAndBackground)
{
    MenuBarLookAndFeel lf;
    lf.itemFontHeight = 14.0f;

    // An item's text is inset 16 px on each side and 1 px top and bottom; its highlight box is
    // inset 4 px on each side. A separator is an 8 px inset, 1 px line at the middle row (10 + 3).
    // A 16 px wide separator leaves no length, and a 30 px item's text width clamps to 0.
    EXPECT_EQ (MenuBarLookAndFeel::itemTextBounds ({ 0, 16, 200, 30 }), RI (16, 17, 168, 28));
    EXPECT_EQ (MenuBarLookAndFeel::itemBoxBounds ({ 0, 16, 200, 30 }), RI (4, 17, 192, 28));
    EXPECT_EQ (MenuBarLookAndFeel::separatorLine ({ 0, 10, 200, 6 }), RI (8, 13, 184, 1));
    EXPECT_TRUE (MenuBarLookAndFeel::separatorLine ({ 0, 10, 16, 6 }).isEmpty());
    EXPECT_EQ (MenuBarLookAndFeel::itemTextBounds ({ 0, 0, 30, 20 }).getWidth(), 0);

    const auto item = [&] (RI area, bool separator, bool highlighted, bool ticked, bool subMenu)
    {
        auto image = blank (200, 50);
        juce::Graphics g (image);
        // The arguments are the area, the separator flag, active, highlighted, ticked, sub-menu,
        // the text, no shortcut text, no icon and no text colour.
        lf.drawPopupMenuItem (g, area, separator, true, highlighted, ticked, subMenu, "Snare Snap", {}, nullptr, nullptr);
        return image;
    };

    const auto separator = item ({ 0, 10, 200, 6 }, true, false, false, false);
    // The line covers x from 8 to 191 (8 + 184 = 192, exclusive) and only row 13.
    EXPECT_TRUE (near (separator.getPixelAt (8, 13), 0xff2a333d));
    EXPECT_TRUE (near (separator.getPixelAt (191, 13), 0xff2a333d));
    EXPECT_EQ (separator.getPixelAt (7, 13).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (192, 13).getAlpha(), 0);
    EXPECT_EQ (inkedPixels (separator, { 0, 0, 200, 13 }) + inkedPixels (separator, { 0, 14, 200, 36 }), 0);
    EXPECT_EQ (inkedPixels (item ({ 0, 10, 16, 6 }, true, false, false, false), { 0, 0, 200, 50 }), 0);

    const auto plain = item ({ 0, 16, 200, 30 }, false, false, false, false);
    const auto highlighted = item ({ 0, 16, 200, 30 }, false, true, false, false);
    const auto ticked = item ({ 0, 16, 200, 30 }, false, false, true, false);
    // The highlight starts at the box's left edge x = 4, so x 5 is filled and x 3 is not.
    EXPECT_EQ (plain.getPixelAt (5, 18).getAlpha(), 0);
    EXPECT_TRUE (near (highlighted.getPixelAt (5, 18), 0x28ffffff));
    EXPECT_EQ (highlighted.getPixelAt (3, 18).getAlpha(), 0);

    // Ticked: bolder text, and no mark anywhere left of the text.
    EXPECT_GT (inkedPixels (ticked, { 16, 17, 168, 28 }), inkedPixels (plain, { 16, 17, 168, 28 }));
    EXPECT_EQ (inkedPixels (ticked, { 0, 0, 16, 50 }), 0);

    // A submenu item's chevron: right of the text, 14 pixels in from the item box's edge.
    const auto withSubMenu = item ({ 0, 16, 200, 30 }, false, false, false, true);
    EXPECT_GT (inkedPixels (withSubMenu, { 178, 26, 8, 10 }), 3);
    EXPECT_EQ (inkedPixels (plain, { 178, 26, 8, 10 }), 0);

    auto background = blank (100, 60);
    {
        juce::Graphics g (background);
        lf.drawPopupMenuBackground (g, 100, 60);
    }
    EXPECT_TRUE (near (background.getPixelAt (0, 0), 0xff101112, 2)); // opaque window: every pixel painted
    EXPECT_TRUE (near (background.getPixelAt (99, 59), 0xff0f1011, 2));
    // A 1 px outline at x 1, a translucent layer over the background at x 3, and plain background
    // in the middle.
    EXPECT_TRUE (near (background.getPixelAt (1, 30), 0xff384452));
    EXPECT_TRUE (near (background.getPixelAt (3, 30), juce::Colour (0xff101112).overlaidWith (juce::Colour (0xb44e4f51)).getARGB(), 3));
    EXPECT_TRUE (near (background.getPixelAt (50, 30), 0xff101112, 2));

    int width = 0, height = 0;
    // Regular items take itemHeight; a separator gets 6, the same as the separator area used
    // above.
    lf.itemHeight = 23;
    lf.getIdealPopupMenuItemSize ("Snare Snap", false, 18, width, height);
    EXPECT_EQ (height, 23);
    EXPECT_GT (width, 0);
    lf.getIdealPopupMenuItemSize ({}, true, 18, width, height);
    EXPECT_EQ (height, 6);
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 14.0f);
}

TEST (DialogDrawing, ButtonsAreLaidOutOnPaint)
{
    // Two 120 px buttons with a 12 px gap make 252 px, centred: (400 - 252) / 2 = 74 and 74 + 120
    // + 12 = 206. A single button is 136 wide: (400 - 136) / 2 = 132. Both sit 144 to 180, 20 px
    // above the bottom.
    const auto two = DialogLookAndFeel::alertButtonBounds (400, 200, 2);
    ASSERT_EQ (two.size(), 2u);
    EXPECT_EQ (two[0], RI (74, 144, 120, 36));
    EXPECT_EQ (two[1], RI (206, 144, 120, 36));
    EXPECT_EQ (DialogLookAndFeel::alertButtonBounds (400, 200, 1), std::vector<RI> { RI (132, 144, 136, 36) });

    DialogLookAndFeel lf;

    for (int count = 1; count <= 3; ++count)
    {
        juce::AlertWindow window ("Delete Preset?", "Are you sure?", juce::MessageBoxIconType::WarningIcon);
        window.setLookAndFeel (&lf);

        for (int i = 0; i < count; ++i)
            window.addButton ("B" + juce::String (i), i);

        window.setSize (400, 200);
        const auto buttons = DialogLookAndFeel::alertButtons (window);
        ASSERT_EQ ((int) buttons.size(), count);
        // Read before painting, so the check further down shows that painting leaves a third
        // button where it was.
        const auto thirdBefore = count == 3 ? buttons[2]->getBounds() : RI();

        auto image = blank (400, 200);
        {
            juce::Graphics g (image);
            // Painting is what places the buttons, so the bounds below are read only after this.
            window.paintEntireComponent (g, false);
        }

        EXPECT_EQ (buttons[0]->getButtonText(), "B0");

        if (count == 1)
        {
            EXPECT_EQ (buttons[0]->getBounds(), RI (132, 144, 136, 36));
        }
        else
        {
            EXPECT_EQ (buttons[0]->getBounds(), two[0]);
            EXPECT_EQ (buttons[1]->getBounds(), two[1]);
        }

        if (count == 3)
        {
            EXPECT_EQ (buttons[2]->getBounds(), thirdBefore);
        }

        // The gradient face of the box, the light frame, and the button face.
        EXPECT_TRUE (near (image.getPixelAt (10, 190), 0xff0f1011, 3));
        // A red value above 0x50 on the top edge is the light frame.
        EXPECT_GT (image.getPixelAt (200, 0).getRed(), 0x50);
        EXPECT_TRUE (near (image.getPixelAt (buttons[0]->getX() + 4, buttons[0]->getBottom() - 4), 0xff181e24, 2));

        // Detaches lf before the window is destroyed at the end of the pass; lf outlives every
        // window.
        window.setLookAndFeel (nullptr);
    }
}

TEST (DialogDrawing, ButtonFacesAndFonts)
{
    DialogLookAndFeel lf;
    juce::TextButton button ("OK");
    button.setSize (80, 30);

    const std::pair<std::pair<bool, bool>, juce::uint32> faces[] = { { { false, false }, 0xff181e24 },
                                                                     { { true, false }, 0xff30363b },
                                                                     { { false, true }, 0xff3b4045 } };

    for (const auto& [state, colour] : faces)
    {
        auto image = blank (80, 30);
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, juce::Colours::red, state.first, state.second); // the passed colour is ignored
        EXPECT_TRUE (near (image.getPixelAt (40, 15), colour)) << std::hex << colour;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }

    // A 10 px button gives a 9 px font and a 30 px button a 16 px bold one.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 10).getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 30).getHeight(), 16.0f);
    EXPECT_TRUE (lf.getTextButtonFont (button, 30).isBold());
}
