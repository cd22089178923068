#include "TempHome.h"
#include "UiDriver.h"

#include "editor/PluginEditor.h"
#include "editor/WindowSizing.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (WindowSizing, OpensFromTheUsableScreenArea)
{
    struct Case
    {
        int areaW, areaH, w, h, minW, minH, maxW, maxH;
    };
    const Case cases[] = {
        { 1440, 875, 1056, 656, 500, 311, 1440, 894 },    { 1920, 1055, 1274, 791, 500, 311, 1700, 1056 },
        { 2560, 1415, 1700, 1056, 500, 311, 1700, 1056 }, { 1280, 775, 935, 581, 500, 311, 1280, 795 },
        { 400, 300, 400, 248, 400, 248, 400, 248 }, // narrower than the minimum: one fixed size
        { 600, 200, 322, 200, 500, 311, 600, 373 }, // too short: full height, narrower than the minimum
    };

    for (const auto& c : cases)
    {
        const auto s = vantrel::WindowSizing::compute (c.areaW, c.areaH);
        EXPECT_EQ (s.width, c.w) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.height, c.h) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.minWidth, c.minW) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.minHeight, c.minH) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.maxWidth, c.maxW) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.maxHeight, c.maxH) << c.areaW << "x" << c.areaH;
        EXPECT_DOUBLE_EQ (s.aspectRatio, (double) 1.61f);
    }
}

TEST (WindowSizing, MenuBarTakesNinePercent)
{
    EXPECT_EQ (vantrel::WindowSizing::menuBarHeight (656), 59); // panel 1056 x 597 below it
    EXPECT_EQ (656 - vantrel::WindowSizing::menuBarHeight (656), 597);
    EXPECT_EQ (vantrel::WindowSizing::menuBarHeight (1), 0);
}

TEST (WindowSizing, DegenerateAreasStayAtLeastOnePixel)
{
    const auto s = vantrel::WindowSizing::compute (0, 0);
    EXPECT_GE (s.width, 1);
    EXPECT_GE (s.minWidth, 1);
    EXPECT_GE (s.minHeight, 1);
    EXPECT_GE (s.maxHeight, s.minHeight);
}

// On an X display of two monitors. CTest runs these twice (TwoMonitors.SmallFirst and
// .LargeFirst: own-display.sh with VANTREL_TEST_SCREENS); with one monitor they are skipped.
namespace
{
struct TwoMonitors : ::testing::Test
{
    void SetUp() override
    {
        if (displays().displays.size() < 2)
            GTEST_SKIP() << "one monitor";
    }

    static const juce::Displays& displays() { return juce::Desktop::getInstance().getDisplays(); }

    // Copies: the framework reads the displays again when a window appears.
    static juce::Displays::Display primary() { return *displays().getPrimaryDisplay(); }
    static juce::Displays::Display other()
    {
        const auto& all = displays().displays;
        return all.getReference (0).isMain ? all.getReference (1) : all.getReference (0);
    }

    static vantrel::WindowSizing sizeFor (const juce::Displays::Display& d)
    {
        return vantrel::WindowSizing::compute (d.userArea.getWidth(), d.userArea.getHeight());
    }

    /** The editor in a host's window at a place on the screen, once the window shows. */
    void showAt (juce::Point<int> topLeft)
    {
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (topLeft);
        window.setVisible (true);
        vantrel::test::pumpUntil ([this] { return editor->isShowing(); });
        vantrel::test::pump (300);
    }

    ~TwoMonitors() override { window.clearContentComponent(); }

    vantrel::test::TempHome home;
    VantrelAudioProcessor processor;
    std::unique_ptr<VantrelAudioProcessorEditor> editor { dynamic_cast<VantrelAudioProcessorEditor*> (processor.createEditor()) };
    juce::DocumentWindow window { "Host", juce::Colours::black, 0 };
};
}

TEST_F (TwoMonitors, TheEditorOpensSizedFromThePrimaryDisplayAndKeepsThatSizeThere)
{
    ASSERT_NE (sizeFor (primary()).width, sizeFor (other()).width) << "the monitors differ in size";

    // Not yet on the screen: sized from the primary display, not from the last of the list.
    EXPECT_EQ (editor->getWidth(), sizeFor (primary()).width);
    EXPECT_EQ (editor->getHeight(), sizeFor (primary()).height);

    showAt (primary().userArea.getTopLeft() + juce::Point<int> (20, 20));
    EXPECT_EQ (editor->getWidth(), sizeFor (primary()).width);
}

TEST_F (TwoMonitors, AnEditorFirstShownOnTheOtherDisplayIsSizedForIt)
{
    const auto first = primary(), second = other();
    const auto opening = sizeFor (first);

    // Just right of the primary display, on the other one where it reaches further (the
    // monitors may overlap), with room there for the editor's new size.
    const juce::Point<int> centre (first.totalArea.getRight() + 10, second.userArea.getY() + 40 + opening.height / 2);

    if (! second.totalArea.contains (centre))
        GTEST_SKIP() << "the other display lies within the primary one";

    const auto spot = centre - juce::Point<int> (opening.width / 2, opening.height / 2);

    showAt (spot);
    EXPECT_EQ (editor->getWidth(), sizeFor (second).width);
    EXPECT_EQ (editor->getHeight(), sizeFor (second).height);

    // Once only: a size the user gives it afterwards is theirs.
    editor->setSize (sizeFor (second).width - 100, sizeFor (second).height - 62);
    window.setVisible (false);
    window.setVisible (true);
    vantrel::test::pump (100);
    EXPECT_EQ (editor->getWidth(), sizeFor (second).width - 100);
}
