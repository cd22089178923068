// The editor window and its menu bar: sizing from the screen, the bar's layout and label, the
// preset menu's contents and what each of its items does.

#include "TempHome.h"
#include "UiDriver.h"

#include "editor/PluginEditor.h"
#include "editor/WindowSizing.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using vantrel::test::pump;

namespace
{
// Drives the plugin editor and its menu bar through a real processor: window sizing against
// WindowSizing::compute, how the height is split between bar and panel, painting, the settings and
// preset menus, and the preset button's label. Fixture members are built in declaration order, so
// the temporary home exists before the processor and the editor, and the editor is destroyed
// first. Most tests call buildPresetMenu and then pass an ID straight to handlePresetMenuResult
// instead of opening a popup. Dialogs are found and answered through the UiDriver helpers, and
// pump lets timers and asynchronous callbacks run. arrow is the suffix that every preset button
// label ends with.
const juce::String arrow (juce::CharPointer_UTF8 ("  \xe2\x96\xbe"));

struct EditorFixture : ::testing::Test
{
    // Runs after every fixture test, so a dialog left open by one test cannot be picked up by the
    // next test's openDialog.
    ~EditorFixture() override { vantrel::test::dismissAllDialogs(); }

    MenuBar& bar() { return editor->getMenuBar(); }

    // ASSERT_TRUE inside a void helper returns only from this helper, so a failed save is reported
    // and the calling test goes on.
    void saveUserPresets (std::initializer_list<const char*> names)
    {
        for (auto* name : names)
            ASSERT_TRUE (processor.saveUserPreset (name));
    }

    // Reads the stored raw value of the parameter with this ID, in the same units that
    // setParamValue takes.
    float value (const char* id) { return processor.parameterState.getRawParameterValue (id)->load(); }

    vantrel::test::TempHome home;
    VantrelAudioProcessor processor;
    // The dynamic_cast yields null if createEditor returns some other editor type, which is why
    // the first test asserts non-null before doing anything else.
    std::unique_ptr<VantrelAudioProcessorEditor> editor { dynamic_cast<VantrelAudioProcessorEditor*> (processor.createEditor()) };
};

// One menu row copied into plain values so tests can compare it; subMenu only records whether a
// submenu is attached.
struct MenuEntry
{
    juce::String text;
    int id;
    bool ticked, header, separator, subMenu;
};

// The iterator is not recursive, so only the top level is listed: each user preset is one entry
// and its submenu actions do not appear.
std::vector<MenuEntry> entries (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> result;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        result.push_back ({ item.text, item.itemID, item.isTicked, item.isSectionHeader, item.isSeparator, item.subMenu != nullptr });
    }

    return result;
}

// Passing true makes the walk recursive, so ticks inside submenus are collected too, in menu
// order.
juce::StringArray tickedItems (const juce::PopupMenu& menu)
{
    juce::StringArray ticked;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);

    return ticked;
}
}

TEST_F (EditorFixture, OpensSizedFromItsScreenWithTheBarInFront)
{
    ASSERT_NE (editor, nullptr);

    // The expected sizes come from the display that holds the editor's screen bounds, so the test
    // holds on whatever screen the machine has.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (editor->getScreenBounds());
    ASSERT_NE (display, nullptr);
    const auto expected = vantrel::WindowSizing::compute (display->userArea.getWidth(), display->userArea.getHeight());

    EXPECT_EQ (editor->getWidth(), expected.width);
    EXPECT_EQ (editor->getHeight(), expected.height);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), expected.minWidth);
    EXPECT_EQ (constrainer->getMinimumHeight(), expected.minHeight);
    EXPECT_EQ (constrainer->getMaximumWidth(), expected.maxWidth);
    EXPECT_EQ (constrainer->getMaximumHeight(), expected.maxHeight);
    // The compare uses 1.61f widened to double, which is what a ratio set from a float gives; the
    // double 1.61 differs in its low bits and would fail an exact compare.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), (double) 1.61f);
    EXPECT_TRUE (editor->isResizable());

    // The bar is the front child and spans the top.
    ASSERT_EQ (editor->getNumChildComponents(), 2);
    // JUCE paints later children in front, so index 1 of exactly two children is the front one;
    // the other child is the panel.
    EXPECT_EQ (editor->getChildComponent (1), &bar());
    EXPECT_EQ (bar().getBounds(), juce::Rectangle<int> (0, 0, expected.width, vantrel::WindowSizing::menuBarHeight (expected.height)));
}

TEST_F (EditorFixture, ResizingSplitsTheHeightBetweenBarAndPanel)
{
    editor->setSize (1056, 656);
    // At height 656 the bar takes round (0.09 × 656) = round (59.04) = 59 rows, which leaves 656 −
    // 59 = 597 for the panel starting at y = 59.
    EXPECT_EQ (bar().getBounds(), juce::Rectangle<int> (0, 0, 1056, 59));
    EXPECT_EQ (editor->getPanel().getBounds(), juce::Rectangle<int> (0, 59, 1056, 597));

    // A host resizing through the constrainer keeps the ratio.
    editor->setBoundsConstrained ({ 0, 0, 900, 900 });
    // Asked for 900 × 900, the constrainer gives a size near the 1.61 ratio; the bar stays 9 % of
    // the resulting height and the panel takes exactly the rest.
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1.61, 0.01);
    EXPECT_EQ (bar().getHeight(), (int) std::round (0.09f * (float) editor->getHeight()));
    EXPECT_EQ (bar().getHeight() + editor->getPanel().getHeight(), editor->getHeight());
}

TEST_F (EditorFixture, PaintsTheBarAboveThePanel)
{
    editor->setSize (1056, 656);
    // The image matches the editor's 1056 × 656, so the bar covers rows 0 to 58 and the panel
    // starts at row 59.
    juce::Image image (juce::Image::RGB, 1056, 656, true);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }

    // The sample point is 4 pixels inside the preset button's left edge at half its height, left
    // of where the label starts, so it reads the button face and not text.
    const auto face = bar().presetButton.getBounds().getTopLeft() + juce::Point<int> (4, bar().presetButton.getHeight() / 2);
    EXPECT_EQ (image.getPixelAt (3, 3), juce::Colour (0xff0a0b0c)); // bar background
    EXPECT_EQ (image.getPixelAt (3, 57), juce::Colour (0xff0a0b0c)); // its last row
    EXPECT_EQ (image.getPixelAt (face.x, face.y), juce::Colour (0xff181e24)); // preset button face
    // Row 60 is inside the panel; it must differ from the bar's colour and still be dark, with
    // brightness under 0.1.
    EXPECT_NE (image.getPixelAt (3, 60), juce::Colour (0xff0a0b0c)); // the panel below
    EXPECT_LT (image.getPixelAt (3, 60).getBrightness(), 0.1f);
}

TEST_F (EditorFixture, ResolutionChoiceReachesThePanelAndOutOfRangeValuesAreIgnored)
{
    auto& panel = editor->getPanel();
    // Before any choice the panel holds High while the bar reports Auto.
    EXPECT_EQ (panel.displayResolution, MenuBar::ResolutionMode::High);
    EXPECT_EQ (bar().resolutionMode, MenuBar::ResolutionMode::Auto);

    // Settings menu IDs are resolutionItemBase plus an index; index 1 selects Low on the bar, and
    // the bar passes it on to the panel.
    bar().handleSettingsMenuResult (MenuBar::resolutionItemBase + 1);
    EXPECT_EQ (bar().resolutionMode, MenuBar::ResolutionMode::Low);
    EXPECT_EQ (panel.displayResolution, MenuBar::ResolutionMode::Low);

    // A dismissed menu (ID 0) and an index past the last resolution both leave the previous
    // choice, Low, in place.
    bar().handleSettingsMenuResult (0);
    bar().handleSettingsMenuResult (MenuBar::resolutionItemBase + 4);
    EXPECT_EQ (panel.displayResolution, MenuBar::ResolutionMode::Low);

    // A value outside the enum, passed straight to the callback, leaves the panel's choice
    // unchanged.
    bar().onResolutionChanged ((MenuBar::ResolutionMode) 7);
    EXPECT_EQ (panel.displayResolution, MenuBar::ResolutionMode::Low);

    // The settings menu ticks exactly two items: the current oversampling choice and the current
    // resolution.
    EXPECT_EQ (tickedItems (bar().buildSettingsMenu()),
               juce::StringArray (juce::String (juce::CharPointer_UTF8 ("1\xc3\x97 (no latency)")), "Low"));
    // The settings button must be shown and must be a child of the bar itself.
    EXPECT_TRUE (bar().settingsButton.isVisible() && bar().settingsButton.getParentComponent() == &bar());

    // The same menu sets the processor's oversampling and ticks it.
    bar().handleSettingsMenuResult (MenuBar::oversamplingItemBase + 3);
    // Oversampling index 3 sets a factor of 8, and the processor's reported latency matches the
    // engine's figure for that factor.
    EXPECT_EQ (processor.getOversampling(), 8);
    EXPECT_EQ (processor.getLatencySamples(), vantrel::TransientEngine::latencyForOversampling (8));
    EXPECT_EQ (tickedItems (bar().buildSettingsMenu()), juce::StringArray (juce::String (juce::CharPointer_UTF8 ("8\xc3\x97")), "Low"));
}

TEST (MenuBarLayout, ButtonsAndMenuSizesFollowTheBarSize)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> preset, save;
        int menuWidth, itemHeight;
    };

    // In both rows the preset button's left edge and width scale with the bar's width: 308 and 240
    // at 1000, 185 and 144 at 600, which is 0.308 and 0.24 of the width each time; the item height
    // is a third of the bar height, 18 of 54 and 10 of 30.
    const Case cases[] = {
        { 1000, 54, { 308, 6, 240, 36 }, { 558, 6, 97, 36 }, 216, 18 },
        { 600, 30, { 185, 6, 144, 18 }, { 335, 6, 54, 18 }, 180, 10 }, // margin and height clamped
    };

    for (const auto& c : cases)
    {
        MenuBar bar;
        bar.setSize (c.w, c.h);
        EXPECT_EQ (bar.presetButton.getBounds(), c.preset) << c.w;
        EXPECT_EQ (bar.saveButton.getBounds(), c.save) << c.w;

        const auto options = bar.presetMenuOptions();
        EXPECT_EQ (options.getMinimumWidth(), c.menuWidth) << c.w;
        EXPECT_EQ (options.getStandardItemHeight(), c.itemHeight) << c.w;
        EXPECT_EQ (options.getTargetComponent(), &bar.presetButton);
        // Font heights depend on the bar height alone: at 54 pixels, 0.28 × 54 = 15.12 for items
        // and 0.32 × 54 = 17.28 for headers.
        EXPECT_FLOAT_EQ (bar.menuLookAndFeel.itemFontHeight, 0.28f * (float) c.h);
        EXPECT_FLOAT_EQ (bar.menuLookAndFeel.headerFontHeight, 0.32f * (float) c.h);
    }

    MenuBar bar;
    bar.setSize (1000, 54);
    // The settings button and the minimum width of its menu are checked at the first case's size
    // only.
    EXPECT_EQ (bar.settingsButton.getBounds(), juce::Rectangle<int> (900, 5, 43, 43));
    EXPECT_EQ (bar.settingsMenuOptions().getMinimumWidth(), 151);
}

TEST (MenuBarLabel, WithoutAProcessorTheBarIsInert)
{
    // A MenuBar built with no processor still lays itself out and labels its buttons.
    MenuBar bar;
    bar.setSize (1000, 54);
    EXPECT_EQ (bar.presetButton.getLabel(), "Presets" + arrow);
    EXPECT_EQ (bar.saveButton.getLabel(), "Save");

    // Counting desktop components before and after the clicks shows that no popup window was
    // opened.
    const auto windows = juce::Desktop::getInstance().getNumComponents();
    bar.presetButton.triggerClick();
    bar.saveButton.triggerClick();
    pump();
    EXPECT_EQ (vantrel::test::openDialog(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);
    EXPECT_FALSE (bar.userPresetExists ("anything"));
    // With no processor there is nothing to list, so the preset menu comes back empty.
    EXPECT_EQ (bar.buildPresetMenu().getNumItems(), 0);
}

TEST_F (EditorFixture, LabelNamesTheCurrentPresetAndMarksChangesWithinATick)
{
    // Before any preset is applied, the label shows the generic text.
    EXPECT_EQ (bar().presetButton.getLabel(), "Presets" + arrow);

    // The bar's own timer picks up changes made elsewhere (every 125 ms; a loaded machine
    // may be slower, so the wait is generous).
    processor.applyFactoryPreset ("Snare Snap");
    // pumpUntil keeps running the message loop until the condition holds or it gives up, so the
    // bar's timer gets the chance to fire.
    EXPECT_TRUE (vantrel::test::pumpUntil ([&] { return bar().presetButton.getLabel() == "Snare Snap" + arrow; }));

    // A parameter change after the preset was applied keeps the name and adds " *" before the
    // arrow.
    processor.setParamValue ("attack", 1.0f);
    EXPECT_TRUE (vantrel::test::pumpUntil ([&] { return bar().presetButton.getLabel() == "Snare Snap *" + arrow; }));

    // The file-name fallback is not a name: it reads as no particular preset.
    processor.setCurrentPresetInfo ("Preset", true, false);
    // refreshPresetButtonText is called directly, so these checks do not wait for the timer.
    bar().refreshPresetButtonText();
    EXPECT_EQ (bar().presetButton.getLabel(), "Presets" + arrow);

    // A name made only of spaces also reads as no particular preset.
    processor.setCurrentPresetInfo ("   ", true, false);
    bar().refreshPresetButtonText();
    EXPECT_EQ (bar().presetButton.getLabel(), "Presets" + arrow);
}

TEST (MenuBarLabel, ANewEditorShowsTheCurrentPresetAtOnce)
{
    vantrel::test::TempHome home;
    VantrelAudioProcessor processor;
    processor.applyFactoryPreset ("Bass Knock");
    // No message loop runs between building the editor and reading its label, so the label must
    // already be set when the constructor returns.
    VantrelAudioProcessorEditor editor (processor);
    EXPECT_EQ (editor.getMenuBar().presetButton.getLabel(), "Bass Knock" + arrow);
}

TEST_F (EditorFixture, PresetMenuListsFactoryPresetsThenUserPresetSubmenus)
{
    // Applying Snare Snap first makes its factory item the only one that should carry a tick.
    processor.applyFactoryPreset ("Snare Snap");
    auto menu = entries (bar().buildPresetMenu());

    // No user presets: the header and the eight factory items only.
    ASSERT_EQ (menu.size(), 9u);
    EXPECT_TRUE (menu[0].header);
    EXPECT_EQ (menu[0].text, "Factory Presets");
    // Factory names come from the processor, so the test follows its order; the loop expects eight
    // of them, with IDs 1000 to 1007.
    const auto factory = processor.getFactoryPresetNames();

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (menu[(size_t) i + 1].text, factory[i]);
        EXPECT_EQ (menu[(size_t) i + 1].id, 1000 + i);
        EXPECT_EQ (menu[(size_t) i + 1].ticked, factory[i] == "Snare Snap");
    }

    saveUserPresets ({ "Alpha", "beta" });
    menu = entries (bar().buildPresetMenu());
    // Two user presets add a separator, a header and one submenu entry each: 9 + 1 + 1 + 2 = 13
    // top-level entries.
    ASSERT_EQ (menu.size(), 13u);
    EXPECT_TRUE (menu[9].separator);
    EXPECT_TRUE (menu[10].header);
    EXPECT_EQ (menu[10].text, "User Presets");

    for (size_t j = 0; j < 2; ++j)
    {
        EXPECT_EQ (menu[11 + j].text, j == 0 ? "Alpha" : "beta");
        EXPECT_TRUE (menu[11 + j].subMenu);
    }

    // Each submenu: Load, Rename, Delete with the user preset's index in each block.
    const auto fullMenu = bar().buildPresetMenu();
    // A recursive walk reaches the submenu actions; the filter on IDs of 2000 and up skips the
    // factory items, headers and separators.
    juce::PopupMenu::MenuItemIterator it (fullMenu, true);
    std::vector<std::pair<juce::String, int>> actions;

    while (it.next())
        if (it.getItem().subMenu == nullptr && it.getItem().itemID >= 2000)
            actions.emplace_back (it.getItem().text, it.getItem().itemID);

    // Load starts at 2000, Rename at 5000 and Delete at 8000, each plus the user preset's index: 0
    // for Alpha and 1 for beta.
    const std::vector<std::pair<juce::String, int>> expected { { "Load", 2000 }, { "Rename", 5000 }, { "Delete", 8000 },
                                                               { "Load", 2001 }, { "Rename", 5001 }, { "Delete", 8001 } };
    EXPECT_EQ (actions, expected);
}

TEST_F (EditorFixture, ALongPresetNameShowsItsStartAnEllipsisAndTheArrowAtEverySize)
{
    const juce::String name ("Kick Drum Parallel Crush Room Mic Heavy");
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    processor.setCurrentPresetInfo (name, true, false);

    // Both sizes are close to the 1.61 ratio (500 / 311 ≈ 1.608, 1700 / 1056 ≈ 1.610), so setSize
    // gives a small and a large bar.
    for (auto [width, height] : { std::pair { 500, 311 }, std::pair { 1700, 1056 } })
    {
        editor->setSize (width, height);
        bar().refreshPresetButtonText();
        auto& button = bar().presetButton;
        const auto label = button.getLabel();
        EXPECT_TRUE (label.startsWith ("Kick Drum")) << label;
        // A long name is cut to its start, then the ellipsis, then the arrow, so the arrow is
        // never lost.
        EXPECT_TRUE (label.endsWith (ellipsis + arrow)) << label;

        // On the screen: the text begins inside the button's margin and ends inside its face.
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
        int left = image.getWidth(), right = -1;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                }
            }
        }

        // The margin is 10 % of the width less one, truncated: a 240-pixel button gives (int) (0.1
        // × 239) = 23.
        const auto margin = (int) (0.1f * (float) (button.getWidth() - 1));
        EXPECT_GE (left, margin) << width;
        EXPECT_LE (right, button.getWidth() - margin) << width;
        EXPECT_GT (right - left, button.getWidth() / 2) << width; // the room is used
    }

    // A name that fits is left whole.
    processor.setCurrentPresetInfo ("Kick", true, false);
    // A short name needs no trimming, so the whole name is followed directly by the arrow.
    bar().refreshPresetButtonText();
    EXPECT_EQ (bar().presetButton.getLabel(), "Kick" + arrow);
}

TEST_F (EditorFixture, AVeryLongPresetNameKeepsThePresetMenuNarrowAndShowsBothItsEnds)
{
    // "Kick " plus 38 copies of "Drum " plus "End" is 5 + 190 + 3 = 198 characters, far more than
    // one item can show.
    const auto name = "Kick " + juce::String::repeatedString ("Drum ", 38) + "End";
    ASSERT_EQ (name.length(), 198);
    // Asked for the item's size, the look caps the width: the menu is never wider than that.
    int idealWidth = 0, idealHeight = 0;
    bar().menuLookAndFeel.getIdealPopupMenuItemSize (name, false, bar().menuLookAndFeel.itemHeight, idealWidth, idealHeight);
    EXPECT_EQ (idealWidth, bar().menuLookAndFeel.maximumItemWidth());
    // A short name comes back narrower than the cap, so the cap only comes into play for long
    // names.
    bar().menuLookAndFeel.getIdealPopupMenuItemSize ("Short", false, bar().menuLookAndFeel.itemHeight, idealWidth, idealHeight);
    EXPECT_LT (idealWidth, bar().menuLookAndFeel.maximumItemWidth());

    // The item as the menu draws it: the name's start and end, clear of the submenu's chevron.
    const juce::Rectangle<int> area (0, 0, bar().menuLookAndFeel.maximumItemWidth(), bar().menuLookAndFeel.itemHeight);
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (image);
        bar().menuLookAndFeel.drawPopupMenuItem (g, area, false, true, false, false, true, name, {}, nullptr, nullptr);
    }

    const auto text = MenuBarLookAndFeel::itemTextBounds (area);
    // inkIn counts pixels with alpha above 100 in a range of columns, over the full height.
    const auto inkIn = [&image] (int fromX, int toX)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = fromX; x < toX; ++x)
                count += image.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;

        return count;
    };

    // The start must have ink within the first 20 pixels of the text area, and the end within the
    // 32 pixels that stop 12 short of its right edge; the 6-pixel strip after that must be empty.
    EXPECT_GT (inkIn (text.getX(), text.getX() + 20), 0) << "the start";
    EXPECT_GT (inkIn (text.getRight() - 44, text.getRight() - 12), 0) << "the end";
    EXPECT_EQ (inkIn (text.getRight() - 12, text.getRight() - 6), 0) << "clear of the chevron";
}

TEST_F (EditorFixture, PresetMenuTicksOnlyAnExactlyMatchingFactoryPreset)
{
    // A saved user preset named Alpha exists, so the user-flagged case refers to a real preset.
    saveUserPresets ({ "Alpha" });

    struct Case
    {
        const char* name;
        bool user;
        juce::StringArray ticked;
    };
    const Case cases[] = {
        { "Loop Tightener", false, { "Loop Tightener" } },
        { "loop tightener", false, {} }, // letter case counts
        { "Presets", false, {} }, // no particular preset
        { "Alpha", true, {} }, // user presets are never ticked
        { "Loop Tightener", true, {} }, // a user preset named like a factory one
    };

    for (const auto& c : cases)
    {
        // Each case sets only the current name and the user flag; the third argument is false in
        // every case.
        processor.setCurrentPresetInfo (c.name, c.user, false);
        EXPECT_EQ (tickedItems (bar().buildPresetMenu()), c.ticked) << c.name;
    }
}

TEST_F (EditorFixture, MenuResultsApplyLoadAndOpenTheDialogs)
{
    // Factory block: applies the preset, the label follows at once.
    bar().buildPresetMenu();
    // Factory ID 1000 + 3 is the fourth factory preset, Bass Knock, and the label changes without
    // any pump.
    bar().handlePresetMenuResult (1000 + 3);
    EXPECT_EQ (processor.getCurrentPresetName(), "Bass Knock");
    EXPECT_EQ (bar().presetButton.getLabel(), "Bass Knock" + arrow);

    // Alpha is saved with attack −7 and Beta with 2, so a later load of Alpha shows in the live
    // value.
    processor.setParamValue ("attack", -7.0f);
    saveUserPresets ({ "Alpha" });
    processor.setParamValue ("attack", 2.0f);
    saveUserPresets ({ "Beta" });

    // Load block.
    bar().buildPresetMenu();
    // 2000 is Load for user index 0, Alpha, so attack goes back to −7.
    bar().handlePresetMenuResult (2000);
    EXPECT_EQ (processor.getCurrentPresetName(), "Alpha");
    EXPECT_FLOAT_EQ (value ("attack"), -7.0f);
    EXPECT_EQ (bar().presetButton.getLabel(), "Alpha" + arrow);

    // Nothing for dismissal, out-of-range indices or IDs outside the blocks.
    for (int id : { 0, 999, 1008, 2002, 4999, 5002, 8002, 902001, 910001 })
    {
        // With eight factory presets (1000–1007) and two user presets (indices 0 and 1), the IDs
        // 999, 1008, 2002, 5002 and 8002 each fall just outside a block, 4999 lies between blocks,
        // and the two large IDs lie past them all.
        bar().handlePresetMenuResult (id);
        EXPECT_EQ (processor.getCurrentPresetName(), "Alpha") << id;
        EXPECT_EQ (vantrel::test::openDialog(), nullptr) << id;
    }

    // A load whose file vanished meanwhile changes nothing, and says why.
    processor.getPresetManager().getPresetFile ("Beta").deleteFile();
    // 2001 loads Beta, whose file was deleted after the menu was built; the current preset stays
    // Alpha and a message names the reason.
    bar().handlePresetMenuResult (2001);
    EXPECT_EQ (processor.getCurrentPresetName(), "Alpha");
    ASSERT_NE (vantrel::test::openDialog(), nullptr);
    EXPECT_EQ (vantrel::test::dialogMessage (*vantrel::test::openDialog()),
               "Preset \"Beta\" could not be loaded.\nIt is no longer in the preset folder.");
    // The message is dismissed so that the next openDialog finds the rename prompt.
    vantrel::test::dismissAllDialogs();

    // Rename and delete blocks open their dialogs for the right preset.
    bar().handlePresetMenuResult (5000);
    // The rename prompt is filled in with the preset's current name, in its presetName field.
    auto* rename = vantrel::test::openDialog();
    ASSERT_NE (rename, nullptr);
    EXPECT_EQ (rename->getName(), "Rename Preset");
    EXPECT_EQ (rename->getTextEditorContents ("presetName"), "Alpha");
    // Cancel must close the prompt and leave no other dialog open.
    vantrel::test::clickButton (*rename, "Cancel");
    EXPECT_EQ (vantrel::test::openDialog(), nullptr);

    // Delete for index 0 asks for confirmation; it is left open, and the fixture's destructor
    // dismisses it.
    bar().handlePresetMenuResult (8000);
    auto* confirm = vantrel::test::openDialog();
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (confirm->getName(), "Delete Preset?");
    EXPECT_EQ (vantrel::test::dialogMessage (*confirm), "Are you sure you want to delete \"Alpha\"?");
}

TEST_F (EditorFixture, MenuItemsActOnThePresetsTheMenuShowedWhateverChangedMeanwhile)
{
    // Alpha is saved with attack −3 and Charlie with 3, so a load of either shows in the value.
    processor.setParamValue ("attack", -3.0f);
    saveUserPresets ({ "Alpha" });
    processor.setParamValue ("attack", 3.0f);
    saveUserPresets ({ "Charlie" });
    bar().buildPresetMenu(); // shows Alpha and Charlie

    // Another instance, or the user's file manager, adds "Bravo" while the menu is open.
    VantrelAudioProcessor secondWriter;
    // secondWriter is a separate processor; the next check shows that its save lands in the same
    // folder this processor lists.
    ASSERT_TRUE (secondWriter.saveUserPreset ("Bravo"));
    // Bravo now sits at index 1 of the folder's listing, between the two presets the menu showed.
    ASSERT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));

    // Attack is set to 0 so that the load's effect on it shows.
    processor.setParamValue ("attack", 0.0f);
    // Index 1 resolves to Charlie, the second entry of the menu as it was built, not Bravo, which
    // now holds index 1 in the folder; attack goes back to 3.
    bar().handlePresetMenuResult (MenuBar::loadItemBase + 1);
    EXPECT_EQ (processor.getCurrentPresetName(), "Charlie");
    EXPECT_EQ (value ("attack"), 3.0f);

    // Delete at index 1 likewise names Charlie in its confirmation.
    bar().handlePresetMenuResult (MenuBar::deleteItemBase + 1);
    auto* confirm = vantrel::test::openDialog();
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (vantrel::test::dialogMessage (*confirm), "Are you sure you want to delete \"Charlie\"?");
    vantrel::test::clickButton (*confirm, "Cancel");

    // A preset that has gone since is not loaded (which the user is told), renamed or deleted.
    ASSERT_TRUE (secondWriter.deleteUserPreset ("Alpha"));
    // Applying Bass Knock means any unwanted load would show as a changed current name.
    processor.applyFactoryPreset ("Bass Knock");

    for (auto base : { MenuBar::loadItemBase, MenuBar::renameItemBase, MenuBar::deleteItemBase })
    {
        // Index 0 is Alpha, which secondWriter deleted: only a load opens a dialog, titled "Preset
        // Not Loaded", while rename and delete open nothing, and Bass Knock stays current in all
        // three cases.
        bar().handlePresetMenuResult (base + 0);
        EXPECT_EQ (processor.getCurrentPresetName(), "Bass Knock") << base;
        const auto* dialog = vantrel::test::openDialog();
        EXPECT_EQ (dialog != nullptr ? dialog->getName() : juce::String(), base == MenuBar::loadItemBase ? "Preset Not Loaded" : "")
            << base;
        vantrel::test::dismissAllDialogs();
    }
}

TEST_F (EditorFixture, EveryOneOfThousandsOfUserPresetsHasItemsOfItsOwn)
{
    // 3500 presets, written as files (a save each would take a while).
    saveUserPresets ({ "P0000" });
    // One real save gives a valid file; the rest are byte copies named P0001 to P3499, padded to
    // four digits (1 becomes "0001").
    const auto folder = processor.getPresetManager().getPresetDirectory();
    const auto first = folder.getChildFile ("P0000.xml");

    for (int i = 1; i < 3500; ++i)
        ASSERT_TRUE (first.copyFileTo (folder.getChildFile ("P" + juce::String (i).paddedLeft ('0', 4) + ".xml")));

    // The menu is built once, after every file is in the folder.
    const auto menu = bar().buildPresetMenu();
    std::set<int> ids;
    std::map<juce::String, std::map<juce::String, int>> actionsByPreset;
    int items = 0;

    // The recursive walk counts every item with a non-zero ID; if two items shared an ID, the set
    // would be smaller than that count.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();

        if (item.itemID != 0)
        {
            ids.insert (item.itemID);
            ++items;
        }
    }

    // The top-level walk maps each submenu's action texts to their IDs, keyed by the preset's
    // name.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto& item = it.getItem(); item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator action (*item.subMenu); action.next();)
                actionsByPreset[item.text][action.getItem().text] = action.getItem().itemID;

    // One submenu per file: 3500.
    EXPECT_EQ (actionsByPreset.size(), 3500u);
    EXPECT_EQ ((int) ids.size(), items) << "two items share an id";

    // Each action acts on the preset its item is under, past the 3000th as before it.
    for (const auto* name : { "P0000", "P2999", "P3000", "P3001", "P3499" })
    {
        // The chosen names straddle index 3000, the distance between the Load, Rename and Delete
        // starts seen earlier (2000, 5000, 8000): blocks that size would collide from there on,
        // for example Load of P3000 at 2000 + 3000 = 5000, Rename of P0000.
        bar().handlePresetMenuResult (actionsByPreset[name]["Rename"]);
        auto* prompt = vantrel::test::openDialog();
        ASSERT_NE (prompt, nullptr) << name;
        EXPECT_EQ (prompt->getName(), "Rename Preset") << name;
        EXPECT_EQ (prompt->getTextEditorContents ("presetName"), name);
        vantrel::test::dismissAllDialogs();

        bar().handlePresetMenuResult (actionsByPreset[name]["Delete"]);
        ASSERT_NE (vantrel::test::openDialog(), nullptr) << name;
        EXPECT_EQ (vantrel::test::dialogMessage (*vantrel::test::openDialog()),
                   "Are you sure you want to delete \"" + juce::String (name) + "\"?");
        vantrel::test::dismissAllDialogs();

        // Load comes last, after rename and delete were only dismissed, so the file is still there
        // to load.
        bar().handlePresetMenuResult (actionsByPreset[name]["Load"]);
        EXPECT_EQ (processor.getCurrentPresetName(), name);
    }

    // Dismissed prompts and confirmations removed nothing: all 3500 presets remain.
    EXPECT_EQ (processor.getUserPresetNames().size(), 3500);
}

TEST_F (EditorFixture, ClosingTheEditorWithAMenuOrADialogOpenIsHarmless)
{
    saveUserPresets ({ "Alpha" });
    // The editor is put on the desktop so that the popup menu has a window to open from.
    editor->addToDesktop (0);
    editor->setVisible (true);

    // An open menu is dismissed once its button has gone.
    auto& desktop = juce::Desktop::getInstance();
    // The count includes the editor's own window.
    const auto windows = desktop.getNumComponents();
    // showPresetMenu opens a real popup, which adds one desktop component.
    bar().showPresetMenu();
    EXPECT_EQ (desktop.getNumComponents(), windows + 1); // the menu
    // After the editor is destroyed, both its window and the menu must go, so the count falls to
    // one below where it started.
    editor.reset();
    EXPECT_TRUE (vantrel::test::pumpUntil ([&] { return desktop.getNumComponents() == windows - 1; })); // neither editor nor menu

    // A name prompt answered after the editor closed does nothing and still goes away.
    editor.reset (new VantrelAudioProcessorEditor (processor));
    bar().showSavePresetDialog();
    // A SafePointer becomes null when the alert window is deleted, so the test can see that the
    // prompt has closed.
    juce::Component::SafePointer<juce::AlertWindow> prompt (vantrel::test::openDialog());
    ASSERT_NE (prompt, nullptr);
    editor.reset();
    // Return answers the prompt after its editor is gone; pump (100) gives the asynchronous answer
    // time to run.
    vantrel::test::pressKey (*prompt->getTextEditor ("presetName"), juce::KeyPress (juce::KeyPress::returnKey));
    pump (100);
    EXPECT_EQ (prompt, nullptr);
    // The answered prompt saved nothing: Alpha is still the only user preset.
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Alpha"));

    // So does a confirmation.
    editor.reset (new VantrelAudioProcessorEditor (processor));
    // The confirmation is for deleting Alpha.
    bar().confirmDeletePreset ("Alpha");
    juce::Component::SafePointer<juce::AlertWindow> confirm (vantrel::test::openDialog());
    ASSERT_NE (confirm, nullptr);
    editor.reset();
    // Confirming the delete after the editor has gone removes nothing, and the window still
    // closes.
    vantrel::test::clickButton (*confirm, "Delete");
    pump (100);
    EXPECT_EQ (confirm, nullptr);
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Alpha"));
}
