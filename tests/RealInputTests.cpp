// The editor in a window on the X display, worked with the real mouse and keyboard: xdotool
// moves the pointer, clicks and presses keys through the X server's test extension, so the
// framework receives them from its window exactly as a user's, focus handling and all.
#include "ScreenCapture.h"
#include "TempHome.h"
#include "UiDriver.h"
#include "Xdotool.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace vantrel::test;

namespace
{
bool xdotool (const juce::StringArray& arguments)
{
    return vantrel::test::xdotool (arguments, [] (int milliseconds) { pump (milliseconds); });
}

// The editor in a top-level window with the window manager's frame, as the standalone
// app shows it.
struct EditorWindow : ::testing::Test
{
    EditorWindow() { showInWindow (window, *editor); }

    ~EditorWindow() override
    {
        dismissAllDialogs();
        window.clearContentComponent();
    }

    MenuBar& bar() { return editor->getMenuBar(); }

    /** A popup menu of the bar's is on the screen. */
    bool menuIsOpen()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->isVisible() && &c->getLookAndFeel() == &bar().menuLookAndFeel)
                return true;

        return false;
    }
    VantrelGUI& panel() { return editor->getPanel(); }
    float value (const char* id) { return processor.parameterState.getRawParameterValue (id)->load(); }

    bool moveTo (juce::Point<int> screenPosition)
    {
        const auto moved = xdotool ({ "mousemove", juce::String (screenPosition.x), juce::String (screenPosition.y) });
        pump (50); // the pointer's arrival, and the hover it brings
        return moved;
    }

    /** The pointer onto the component (off its centre by offset). On a busy machine the window
        manager can still be placing the window after it showed: aim again until the pointer is
        over the component. */
    void aimAt (juce::Component& c, juce::Point<int> offset = {})
    {
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            ASSERT_TRUE (moveTo (c.getScreenBounds().getCentre() + offset));

            if (pumpUntil ([&c] { return c.isMouseOver (true); }, 500))
                return;
        }

        FAIL() << "the pointer never reached " << c.getName();
    }

    void clickOn (juce::Component& c, int clicks = 1, juce::Point<int> offset = {})
    {
        aimAt (c, offset);
        ASSERT_TRUE (xdotool ({ "click", "--repeat", juce::String (clicks), "--delay", "60", "1" }));
        pump (150);
    }

    /** A click as long as a person's, where no window of ours is: the framework sees a press
        outside its menu only by looking at the button's state 20 times a second, and a press as
        short as xdotool's own can fall between two looks on a busy machine. */
    void pressAndReleaseAt (juce::Point<int> screenPosition)
    {
        ASSERT_TRUE (moveTo (screenPosition));
        ASSERT_TRUE (xdotool ({ "mousedown", "1" }));
        pump (500);
        ASSERT_TRUE (xdotool ({ "mouseup", "1" }));
        pump (150);
    }

    /** Clicks on the desktop beside the window, as a user leaves an open menu. The framework
        sees such a click only by looking at the button 20 times a second; on a loaded machine
        a look can miss it, and then the user clicks again. */
    void clickBesideTheWindow()
    {
        for (int attempt = 0; attempt < 3 && menuIsOpen(); ++attempt)
        {
            pressAndReleaseAt (window.getScreenBounds().getBottomRight() + juce::Point<int> (40, 40));
            pumpUntil ([this] { return ! menuIsOpen(); }, 1000);
        }
    }

    void pressKeys (const juce::String& keys)
    {
        ASSERT_TRUE (xdotool ({ "key", "--delay", "60", keys }));
        pump (150);
    }

    TempHome home;
    VantrelAudioProcessor processor;
    std::unique_ptr<VantrelAudioProcessorEditor> editor { dynamic_cast<VantrelAudioProcessorEditor*> (processor.createEditor()) };
    juce::DocumentWindow window { "Vantrel", juce::Colours::black, 0 };
};
}

TEST_F (EditorWindow, ShortcutsKeepWorkingAfterTheBarsButtonsRanOutOfSteps)
{
    clickOn (panel().focusHighButton);
    ASSERT_EQ (value ("focus"), 2.0f);

    // Undone with the mouse until nothing is left: the button is disabled under the pointer.
    clickOn (bar().undoButton);
    ASSERT_EQ (value ("focus"), 1.0f);
    ASSERT_FALSE (bar().undoButton.isEnabled());

    pressKeys ("ctrl+y");
    EXPECT_EQ (value ("focus"), 2.0f) << "Ctrl+Y after the undo button ran out";
    pressKeys ("ctrl+z");
    EXPECT_EQ (value ("focus"), 1.0f) << "Ctrl+Z";
    pressKeys ("ctrl+shift+z");
    EXPECT_EQ (value ("focus"), 2.0f) << "Ctrl+Shift+Z";

    // And redone with the mouse until nothing is left.
    clickOn (bar().undoButton);
    clickOn (bar().redoButton);
    ASSERT_EQ (value ("focus"), 2.0f);
    ASSERT_FALSE (bar().redoButton.isEnabled());

    pressKeys ("ctrl+z");
    EXPECT_EQ (value ("focus"), 1.0f) << "Ctrl+Z after the redo button ran out";
}

TEST_F (EditorWindow, ADoubleClickOnAValueLabelSelectsTheWholeValueSoTypingReplacesIt)
{
    processor.setParamValue ("attack", 4.5f);
    pump (100);
    auto& label = panel().attackValueLabel;
    ASSERT_EQ (label.getText(), "+4.5 dB");

    // Over the digit after the point, where a double click used to select just that digit.
    clickOn (label, 2, { 6, 0 });

    auto* field = label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, field->getTotalNumChars()));

    pressKeys ("7");
    pressKeys ("Return");
    EXPECT_EQ (value ("attack"), 7.0f);
    EXPECT_EQ (label.getText(), "+7.0 dB");
}

namespace
{
/** Pixels of the editor as the screen shows it that differ clearly from the editor's own
        fresh painting, as a share of all its pixels. */
double shareOfStalePixels (juce::Component& editor)
{
    const auto onScreen = captureScreen (editor.getScreenBounds());
    const auto painted = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

    if (! onScreen.isValid() || onScreen.getBounds() != painted.getBounds())
        return 1.0;

    int stale = 0;

    for (int y = 0; y < painted.getHeight(); ++y)
    {
        for (int x = 0; x < painted.getWidth(); ++x)
        {
            const auto a = onScreen.getPixelAt (x, y), b = painted.getPixelAt (x, y);
            const auto difference = std::max (
                { std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
            stale += difference > 40 ? 1 : 0;
        }
    }

    return (double) stale / (double) (painted.getWidth() * painted.getHeight());
}
}

TEST_F (EditorWindow, AClosedMenuLeavesNothingOfItselfOnAnIdleEditor)
{
    ASSERT_TRUE (processor.saveUserPreset ("Kick"));
    pump (200);
    ASSERT_LT (shareOfStalePixels (*editor), 0.002) << "the editor on screen before the menu opened";

    for (const auto* howItCloses : { "a click outside", "Load" })
    {
        clickOn (bar().presetButton);
        ASSERT_TRUE (pumpUntil ([this] { return menuIsOpen(); }));

        // Down to the user preset "Kick" past the eight factory presets, and into its submenu.
        for (int i = 0; i < 9; ++i)
            pressKeys ("Down");

        pressKeys ("Right");

        if (juce::String (howItCloses) == "Load")
            pressKeys ("Return");
        else
            clickBesideTheWindow();

        ASSERT_TRUE (pumpUntil ([this] { return ! menuIsOpen(); })) << howItCloses;
        pump (1000); // idle: no audio, nothing of ours moves

        EXPECT_LT (shareOfStalePixels (*editor), 0.002) << "after " << howItCloses;
    }
}

TEST_F (EditorWindow, AMenuThePointerRestsOnClosesWithItsEditor)
{
    clickOn (bar().presetButton);
    ASSERT_TRUE (pumpUntil ([this] { return menuIsOpen(); }));

    juce::Component::SafePointer<juce::Component> menu;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); &c->getLookAndFeel() == &bar().menuLookAndFeel)
            menu = c;

    ASSERT_NE (menu, nullptr);

    // The user is choosing from the menu when the host closes the editor.
    ASSERT_TRUE (moveTo (menu->getScreenBounds().getCentre()));
    window.clearContentComponent();
    editor.reset();

    EXPECT_TRUE (pumpUntil ([&] { return menu == nullptr || ! menu->isVisible(); })) << "the menu outlived its editor";
}

TEST_F (EditorWindow, ShortcutsWorkAfterEveryWayAValueLabelsEditorCloses)
{
    auto& label = panel().attackValueLabel;
    const juce::Point<int> emptyPanelSpot (8, 8); // the panel's corner, where no control is

    const char* const closings[] = { "Return", "Escape", "Tab", "a click elsewhere" };
    int typed = 0;

    for (const juce::String closing : closings)
    {
        // Something to undo that is not the typed value: a segment button.
        clickOn (value ("focus") > 1.5f ? panel().focusLowButton : panel().focusHighButton);
        const auto focusBefore = value ("focus");
        const auto attackBefore = value ("attack");

        clickOn (label, 2);
        ASSERT_NE (label.getCurrentTextEditor(), nullptr) << closing;
        pressKeys (juce::String (++typed));

        if (closing == "a click elsewhere")
            pressAndReleaseAt (panel().localPointToGlobal (emptyPanelSpot));
        else
            pressKeys (closing);

        ASSERT_TRUE (pumpUntil ([&label] { return label.getCurrentTextEditor() == nullptr; })) << closing;

        const auto committed = closing != "Escape";
        ASSERT_EQ (value ("attack"), committed ? (float) typed : attackBefore) << closing;

        // Ctrl+Z takes back the typed value (or, after Escape, the button click); the redo
        // keys bring it back.
        pressKeys ("ctrl+z");

        if (committed)
            EXPECT_EQ (value ("attack"), attackBefore) << "Ctrl+Z after " << closing;
        else
            EXPECT_NE (value ("focus"), focusBefore) << "Ctrl+Z after " << closing;

        pressKeys (committed ? "ctrl+y" : "ctrl+shift+z");

        if (committed)
            EXPECT_EQ (value ("attack"), (float) typed) << "Ctrl+Y after " << closing;
        else
            EXPECT_EQ (value ("focus"), focusBefore) << "Ctrl+Shift+Z after " << closing;
    }
}

TEST_F (EditorWindow, ShortcutsWorkAfterAMenuOrADialogCloses)
{
    struct Way
    {
        const char* what;
        std::function<void()> openAndClose;
    };

    const Way ways[] = {
        { "the preset menu closed with Escape",
          [this]
          {
              clickOn (bar().presetButton);
              ASSERT_TRUE (pumpUntil ([this] { return menuIsOpen(); }));
              pressKeys ("Escape");
              ASSERT_TRUE (pumpUntil ([this] { return ! menuIsOpen(); }));
          } },
        { "the preset menu closed by a click outside",
          [this]
          {
              clickOn (bar().presetButton);
              ASSERT_TRUE (pumpUntil ([this] { return menuIsOpen(); }));
              clickBesideTheWindow();
              ASSERT_TRUE (pumpUntil ([this] { return ! menuIsOpen(); }));
          } },
        { "the save dialog closed with Escape",
          [this]
          {
              clickOn (bar().saveButton);
              ASSERT_TRUE (pumpUntil ([] { return openDialog() != nullptr; }));
              pressKeys ("Escape");
              ASSERT_TRUE (pumpUntil ([] { return openDialog() == nullptr; }));
          } },
        { "a preset saved, its message closed with Return",
          [this]
          {
              clickOn (bar().saveButton);
              ASSERT_TRUE (pumpUntil ([] { return openDialog() != nullptr; }));
              pressKeys ("ctrl+a");
              pressKeys ("K i c k");
              pressKeys ("Return");
              ASSERT_TRUE (pumpUntil ([] { return openDialog() != nullptr && openDialog()->getName() == "Success"; }));
              pressKeys ("Return");
              ASSERT_TRUE (pumpUntil ([] { return openDialog() == nullptr; }));
          } },
    };

    for (const auto& way : ways)
    {
        clickOn (value ("mode") < 0.5f ? panel().modeSmoothButton : panel().modeTightButton);
        const auto mode = value ("mode");

        way.openAndClose();
        pump (200);

        pressKeys ("ctrl+z");
        EXPECT_NE (value ("mode"), mode) << "Ctrl+Z after " << way.what;
        pressKeys ("ctrl+y");
        EXPECT_EQ (value ("mode"), mode) << "Ctrl+Y after " << way.what;
    }
}

TEST_F (EditorWindow, AVeryLongPresetNamesSubmenuOpensBesideItsItem)
{
    ASSERT_TRUE (processor.saveUserPreset ("Kick " + juce::String::repeatedString ("Drum ", 38) + "End"));

    clickOn (bar().presetButton);
    ASSERT_TRUE (pumpUntil ([this] { return menuIsOpen(); }));

    // Past the eight factory presets to the user preset, and into its submenu.
    for (int i = 0; i < 9; ++i)
        pressKeys ("Down");

    pressKeys ("Right");

    std::vector<juce::Component*> menus;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            menus.clear();
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c->isVisible() && &c->getLookAndFeel() == &bar().menuLookAndFeel)
                    menus.push_back (c);

            return menus.size() == 2;
        }));

    // The preset menu lists nine presets, the submenu three actions.
    const auto main = menus[0]->getHeight() > menus[1]->getHeight() ? menus[0]->getScreenBounds() : menus[1]->getScreenBounds();
    const auto sub = menus[0]->getHeight() > menus[1]->getHeight() ? menus[1]->getScreenBounds() : menus[0]->getScreenBounds();
    const auto& screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);

    EXPECT_LT (main.getWidth(), screen.getWidth() / 2) << main.toString();
    EXPECT_LE (main.getIntersection (sub).getWidth(), 8) << "the submenu covers the names: " << main.toString() << " " << sub.toString();
    pressKeys ("Escape");
    pressKeys ("Escape");
}

TEST_F (EditorWindow, TheCopyButtonsTipLeavesTheABSwitchInSight)
{
    clickOn (bar().compareButton); // B is active: the tip reads "Copy B to A"
    ASSERT_EQ (bar().copySlotButton.getTooltip(), "Copy B to A");

    // With the buttons right of the screen's centre, where the framework puts a tip to the left
    // of the pointer.
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    const auto shift = screen.getCentreX() + 60 - bar().copySlotButton.getScreenBounds().getCentreX();

    if (shift > 0)
    {
        window.setTopLeftPosition (window.getX() + shift, window.getY());
        pump (300);
    }

    ASSERT_GT (bar().copySlotButton.getScreenBounds().getCentreX(), screen.getCentreX());
    aimAt (bar().copySlotButton);

    juce::Component* tip = nullptr;
    ASSERT_TRUE (pumpUntil (
        [&tip]
        {
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = dynamic_cast<juce::TooltipWindow*> (desktop.getComponent (i)); c != nullptr && c->isVisible())
                    tip = c;

            return tip != nullptr;
        },
        4000));

    EXPECT_FALSE (tip->getScreenBounds().intersects (bar().compareButton.getScreenBounds()))
        << tip->getScreenBounds().toString() << " over " << bar().compareButton.getScreenBounds().toString();
    EXPECT_FALSE (tip->getScreenBounds().intersects (bar().copySlotButton.getScreenBounds()));
}
