// Undo and redo of the user's edits, the A/B comparison, stepping through presets and the
// controls for them in the menu bar, driven through the editor as a user drives them.

#include "TempHome.h"
#include "UiDriver.h"

#include "editor/PluginEditor.h"
#include "presets/EditHistory.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vantrel::test;

namespace
{
struct EditFixture : ::testing::Test
{
    ~EditFixture() override { dismissAllDialogs(); }

    MenuBar& bar() { return editor->getMenuBar(); }
    VantrelGUI& panel() { return editor->getPanel(); }
    float value (const char* id) { return processor.parameterState.getRawParameterValue (id)->load(); }

    juce::String identity() { return processor.getCurrentPresetDisplayName() + (processor.isCurrentPresetUser() ? " (user)" : ""); }

    void click (juce::Button& button)
    {
        button.triggerClick();
        pump (20);
    }

    /** Types a value into a knob's label and presses Return. */
    void typeValue (juce::Label& label, const juce::String& text)
    {
        label.showEditor();
        auto* field = label.getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        typeInto (*field, text);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (20);
    }

    void automateFromTheHost (const char* id, float plain)
    {
        auto* parameter = processor.parameterState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    TempHome home;
    VantrelAudioProcessor processor;
    std::unique_ptr<VantrelAudioProcessorEditor> editor { dynamic_cast<VantrelAudioProcessorEditor*> (processor.createEditor()) };
};
}

TEST_F (EditFixture, EachUserActionIsOneStepThatUndoAndRedoTakeBackAndForth)
{
    struct Action
    {
        const char* what;
        const char* id;
        std::function<void()> perform;
    };

    const Action actions[] = {
        { "knob drag", "attack", [this] { dragUp (panel().attackSlider, 60.0f); } },
        { "typed value", "sustain", [this] { typeValue (panel().sustainValueLabel, "-7.5"); } },
        { "segment click", "focus", [this] { click (panel().focusHighButton); } },
        { "power click", "power", [this] { click (panel().powerButton); } },
    };

    for (const auto& action : actions)
    {
        const auto before = value (action.id);
        const auto steps = processor.captureEditState();
        action.perform();
        const auto after = value (action.id);
        ASSERT_NE (before, after) << action.what;

        // A drag changes the value many times, and is still one step.
        EXPECT_TRUE (processor.canUndo()) << action.what;
        EXPECT_TRUE (processor.undo()) << action.what;
        EXPECT_EQ (value (action.id), before) << action.what;
        EXPECT_TRUE (processor.captureEditState() == steps) << action.what;
        EXPECT_TRUE (processor.redo()) << action.what;
        EXPECT_EQ (value (action.id), after) << action.what;
        EXPECT_FALSE (processor.canRedo()) << action.what;
    }

    // Four steps in all: undoing them all goes back to the defaults.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (processor.undo());

    EXPECT_FALSE (processor.undo());
    VantrelAudioProcessor fresh;
    EXPECT_TRUE (processor.captureEditState() == fresh.captureEditState());
}

TEST_F (EditFixture, ANewEditDropsTheRedoSteps)
{
    click (panel().modeTightButton);
    click (panel().modeSmoothButton);
    ASSERT_TRUE (processor.undo());
    EXPECT_TRUE (processor.canRedo());

    click (panel().focusLowButton);
    EXPECT_FALSE (processor.canRedo());
    EXPECT_FALSE (processor.redo());
    EXPECT_EQ (value ("mode"), 0.0f);

    // Undo walks back through the new edit and then the Tight click: the dropped Smooth step
    // is gone for good, and the history ends where it began.
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (value ("focus"), 1.0f);
    EXPECT_EQ (value ("mode"), 0.0f);
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (value ("mode"), 1.0f);
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (EditFixture, PresetsAreUndoneWithTheirIdentity)
{
    processor.setParamValue ("attack", 4.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Mine"));
    processor.applyFactoryPreset ("Punchy Kicks");
    const auto punchy = processor.captureEditState();

    // An edit on top marks the preset as modified; undo clears the marker with the value.
    dragUp (panel().mixSlider, -40.0f);
    EXPECT_EQ (identity(), "Punchy Kicks *");
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (identity(), "Punchy Kicks");
    EXPECT_TRUE (processor.captureEditState() == punchy);

    // Loading a user preset from the menu, and choosing a factory preset, are one step each.
    bar().buildPresetMenu();
    bar().handlePresetMenuResult (MenuBar::loadItemBase + 0);
    EXPECT_EQ (identity(), "Mine (user)");
    EXPECT_EQ (value ("attack"), 4.0f);
    bar().handlePresetMenuResult (MenuBar::factoryItemBase + processor.getFactoryPresetNames().indexOf ("Bass Knock"));
    EXPECT_EQ (identity(), "Bass Knock");

    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (identity(), "Mine (user)");
    EXPECT_EQ (value ("attack"), 4.0f);
    ASSERT_TRUE (processor.undo());
    EXPECT_TRUE (processor.captureEditState() == punchy);
    EXPECT_EQ (identity(), "Punchy Kicks");
    pump (200);
    EXPECT_EQ (bar().presetButton.getLabel(), "Punchy Kicks" + juce::String (juce::CharPointer_UTF8 ("  \xe2\x96\xbe")));

    ASSERT_TRUE (processor.redo());
    EXPECT_EQ (identity(), "Mine (user)");

    // A load that fails is no step.
    ASSERT_TRUE (processor.getPresetManager().getPresetFile ("Mine").replaceWithText ("not a preset"));
    const auto undoable = processor.captureEditState();
    bar().handlePresetMenuResult (MenuBar::loadItemBase + 0);
    ASSERT_TRUE (processor.undo());
    EXPECT_FALSE (processor.captureEditState() == undoable); // went back past the load of "Mine", not a failed one
}

TEST (EditHistoryDepth, TheOldestStepsFallOffPastTheLimit)
{
    vantrel::EditHistory history;
    std::vector<vantrel::EditState> states (vantrel::EditHistory::defaultDepth + 51);

    for (size_t i = 0; i < states.size(); ++i)
        states[i].settings.values[2] = (float) i;

    for (size_t i = 1; i < states.size(); ++i)
        history.record (states[i - 1], states[i]);

    EXPECT_GE (vantrel::EditHistory::defaultDepth, (size_t) 100);
    EXPECT_EQ (history.numUndoSteps(), vantrel::EditHistory::defaultDepth);

    std::optional<vantrel::EditState> reached;

    for (auto s = history.undo(); s.has_value(); s = history.undo())
        reached = s;

    ASSERT_TRUE (reached.has_value());
    EXPECT_TRUE (*reached == states[states.size() - 1 - vantrel::EditHistory::defaultDepth]);
    EXPECT_EQ (history.numRedoSteps(), vantrel::EditHistory::defaultDepth);

    // An edit that changes nothing is not a step.
    history.clear();
    history.record (states[0], states[0]);
    EXPECT_FALSE (history.canUndo());
}

TEST (EditHistoryRuns, CloseEditsOfOneRunMakeOneStepUntilSomethingElseComesBetween)
{
    std::vector<vantrel::EditState> states (12);

    for (size_t i = 0; i < states.size(); ++i)
        states[i].settings.values[2] = (float) i;

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, double>> edits; // run and time of edit i, from state i to i + 1
        std::function<void (vantrel::EditHistory&)> between; // after the first edit
        size_t steps;
    };

    const Case cases[] = {
        { "one run", { { 1, 0 }, { 1, 100 }, { 1, 550 }, { 1, 1000 } }, {}, 1 },
        { "a pause", { { 1, 0 }, { 1, 100 }, { 1, 601 }, { 1, 700 } }, {}, 2 },
        { "another run", { { 1, 0 }, { 2, 100 }, { 1, 200 } }, {}, 3 },
        { "an edit of no run", { { 1, 0 }, { 0, 100 }, { 1, 200 } }, {}, 3 },
        { "no runs", { { 0, 0 }, { 0, 10 } }, {}, 2 },
        { "ended", { { 1, 0 }, { 1, 100 } }, [] (vantrel::EditHistory& h) { h.endRun(); }, 2 },
        { "undone and redone",
          { { 1, 0 }, { 1, 100 } },
          [] (vantrel::EditHistory& h)
          {
              h.undo();
              h.redo();
          },
          2 },
    };

    for (const auto& c : cases)
    {
        vantrel::EditHistory history;

        for (size_t i = 0; i < c.edits.size(); ++i)
        {
            history.record (states[i], states[i + 1], c.edits[i].first, c.edits[i].second);

            if (i == 0 && c.between)
                c.between (history);
        }

        EXPECT_EQ (history.numUndoSteps(), c.steps) << c.what;

        // Undone, the run's step goes back to where the run began.
        std::optional<vantrel::EditState> first;

        for (auto s = history.undo(); s.has_value(); s = history.undo())
            first = s;

        EXPECT_TRUE (first.has_value() && *first == states[0]) << c.what;
    }

    // A run that comes back to where it started leaves no step.
    vantrel::EditHistory history;
    history.record (states[0], states[1]);
    history.record (states[1], states[2], 3, 0.0);
    history.record (states[2], states[1], 3, 50.0);
    EXPECT_EQ (history.numUndoSteps(), 1u);
    history.record (states[1], states[3], 3, 80.0); // and goes on as a run of its own
    history.record (states[3], states[4], 3, 90.0);
    EXPECT_EQ (history.numUndoSteps(), 2u);
    EXPECT_TRUE (*history.undo() == states[1]);
}

TEST_F (EditFixture, ARunOfWheelTicksOnAKnobIsOneUndoStep)
{
    const auto tick = [this] (juce::Slider& knob, float delta)
    {
        wheel (knob, delta);
        pump (15); // the framework takes one tick per event time
    };

    const auto start = value ("attack");

    for (int i = 0; i < 10; ++i)
        tick (panel().attackSlider, -0.2f);

    const auto turned = value ("attack");
    ASSERT_LT (turned, start);
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (value ("attack"), start);
    EXPECT_FALSE (processor.canUndo());
    ASSERT_TRUE (processor.redo());
    EXPECT_EQ (value ("attack"), turned);

    // A run ends when another knob turns, a key is pressed or the wheel rests.
    tick (panel().attackSlider, -0.2f);
    tick (panel().mixSlider, -0.2f);
    tick (panel().mixSlider, -0.2f);
    tick (panel().attackSlider, -0.2f);
    pressKey (panel(), juce::KeyPress ('a'));
    tick (panel().attackSlider, -0.2f);
    pump (700);
    tick (panel().attackSlider, -0.2f);

    int steps = 0;

    while (processor.undo())
        ++steps;

    EXPECT_EQ (steps, 6); // the first run, attack, mix, attack, attack after the key, after the rest
    EXPECT_EQ (value ("attack"), start);
}

TEST_F (EditFixture, UndoAndRedoAcrossASaveOrARenameKeepThePresetThatGoesWithTheValues)
{
    ASSERT_TRUE (bar().choosePreset ("Punchy Kicks", false));
    dragUp (panel().attackSlider, 40.0f);
    EXPECT_EQ (identity(), "Punchy Kicks *");
    ASSERT_TRUE (processor.saveUserPreset ("UndoTest"));
    EXPECT_EQ (identity(), "UndoTest (user)");

    // Before the drag the values were the factory preset's; after it they are the file's.
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (identity(), "Punchy Kicks");
    ASSERT_TRUE (processor.redo());
    EXPECT_EQ (identity(), "UndoTest (user)");

    // A rename renames it in the history too.
    ASSERT_TRUE (processor.renameUserPreset ("UndoTest", "Renamed"));
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (identity(), "Punchy Kicks");
    ASSERT_TRUE (processor.redo());
    EXPECT_EQ (identity(), "Renamed (user)");

    // Saved over with other values, the file no longer holds the earlier ones: a state with
    // those shows the preset as modified.
    dragUp (panel().mixSlider, -40.0f);
    EXPECT_EQ (identity(), "Renamed * (user)");
    ASSERT_TRUE (processor.saveUserPreset ("Renamed"));
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (identity(), "Renamed * (user)");
    ASSERT_TRUE (processor.redo());
    EXPECT_EQ (identity(), "Renamed (user)");

    // And the menu bar shows what undo brought back, within its refresh.
    bar().undo();
    pump (200);
    EXPECT_TRUE (bar().presetButton.getLabel().startsWith ("Renamed *"));
}

TEST_F (EditFixture, HostAutomationIsNotRecordedAndARestoredStateClearsTheHistory)
{
    automateFromTheHost ("attack", 6.0f);
    std::thread audio ([this] { automateFromTheHost ("sustain", -3.0f); });
    audio.join();
    pump (50);
    EXPECT_FALSE (processor.canUndo());

    // Automation in the middle of a drag belongs to the drag.
    click (panel().focusLowButton);
    ASSERT_TRUE (processor.canUndo());

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    // The host may restore from another thread than the message thread.
    std::thread host ([&] { processor.setStateInformation (blob.getData(), (int) blob.getSize()); });
    host.join();
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.undo());
    EXPECT_EQ (value ("focus"), 0.0f);

    click (panel().focusHighButton);
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (value ("focus"), 0.0f);
    EXPECT_FALSE (processor.canUndo());

    // A damaged blob restores nothing and keeps the history.
    click (panel().focusHighButton);
    processor.setStateInformation ("junk", 4);
    EXPECT_TRUE (processor.canUndo());
}

TEST_F (EditFixture, TheHistoryAndTheSlotsOutliveTheEditor)
{
    click (panel().modeSmoothButton);
    click (bar().compareButton);
    ASSERT_EQ (processor.getActiveSlot(), 1);

    // Closed in the middle of a drag: the drag so far is a step of its own.
    const auto start = panel().outputSlider.getLocalBounds().getCentre().toFloat();
    panel().outputSlider.mouseDown (mouseEventOn (panel().outputSlider, start, start, true, false));
    panel().outputSlider.mouseDrag (mouseEventOn (panel().outputSlider, start.translated (0.0f, -50.0f), start, true, true));
    const auto dragged = value ("output");
    ASSERT_NE (dragged, 0.0f);
    editor.reset();

    editor.reset (dynamic_cast<VantrelAudioProcessorEditor*> (processor.createEditor()));
    pump (200);
    EXPECT_EQ (bar().compareButton.getActiveSlot(), 1);
    EXPECT_TRUE (bar().undoButton.isEnabled());

    click (bar().undoButton);
    EXPECT_EQ (value ("output"), 0.0f);
    click (bar().undoButton);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    click (bar().undoButton);
    EXPECT_FALSE (bar().undoButton.isEnabled());
    EXPECT_EQ (value ("mode"), 1.0f);
    click (bar().redoButton);
    EXPECT_EQ (value ("mode"), 2.0f);
}

TEST_F (EditFixture, ABSwitchKeepsEachSlotAndCopyMakesThemEqual)
{
    EXPECT_EQ (processor.getActiveSlot(), 0);
    processor.applyFactoryPreset ("Punchy Kicks");
    const auto a = processor.captureEditState().settings;

    // B starts equal to A.
    click (bar().compareButton);
    EXPECT_EQ (processor.getActiveSlot(), 1);
    EXPECT_TRUE (processor.captureEditState().settings == a);
    EXPECT_EQ (bar().copySlotButton.getTooltip(), "Copy B to A");

    typeValue (panel().punchValueLabel, "80");
    const auto b = processor.captureEditState().settings;
    ASSERT_EQ (value ("punch"), 80.0f);
    EXPECT_EQ (identity(), "Punchy Kicks *");

    click (bar().compareButton);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_TRUE (processor.captureEditState().settings == a);
    EXPECT_EQ (identity(), "Punchy Kicks");
    EXPECT_EQ (bar().copySlotButton.getTooltip(), "Copy A to B");
    click (bar().compareButton);
    EXPECT_TRUE (processor.captureEditState().settings == b);

    // Copying B onto A, then switching, leaves the settings as they are.
    click (bar().copySlotButton);
    click (bar().compareButton);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_TRUE (processor.captureEditState().settings == b);

    // Undone: the switch, then the copy; A holds its own settings again.
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (processor.getActiveSlot(), 1);
    ASSERT_TRUE (processor.undo());
    click (bar().compareButton);
    EXPECT_TRUE (processor.captureEditState().settings == a);

    // That switch was a new edit: the undone copy cannot be redone any more.
    EXPECT_FALSE (processor.canRedo());
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (processor.getActiveSlot(), 1);
    ASSERT_TRUE (processor.redo());
    EXPECT_FALSE (processor.canRedo());
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_TRUE (processor.captureEditState().settings == a);
}

TEST_F (EditFixture, StepsFromAPresetSavedUnderACleanedUpNameGoToItsNeighbours)
{
    for (auto* name : { "Alpha", "Zulu" })
        ASSERT_TRUE (processor.saveUserPreset (name));

    for (auto* typed : { "Kick!", "KICK", "!!!" })
    {
        if (juce::String (typed) == "KICK")
        {
            ASSERT_TRUE (processor.saveUserPreset ("Kick")); // which KICK then saves over
        }

        ASSERT_TRUE (processor.saveUserPreset (typed)); // listed as "Kick", "Kick", "Preset"
        const auto listed = processor.getUserPresetNames()[1];
        ASSERT_NE (listed, typed);
        bar().stepPreset (1);
        EXPECT_EQ (identity(), "Zulu (user)") << typed << " listed as " << listed;

        ASSERT_TRUE (processor.loadUserPreset (listed));
        ASSERT_TRUE (processor.saveUserPreset (typed));
        bar().stepPreset (-1);
        EXPECT_EQ (identity(), "Alpha (user)") << typed;
        ASSERT_TRUE (processor.deleteUserPreset (listed));
    }
}

TEST_F (EditFixture, StepsGoThroughFactoryThenUserPresetsAndWrapRound)
{
    const auto factory = processor.getFactoryPresetNames();
    ASSERT_EQ (factory.size(), 8);
    const auto first = factory[0], last = factory[7];

    const auto stepFrom = [&] (const juce::String& name, bool isUser, int direction)
    {
        processor.setCurrentPresetInfo (name, isUser, false);
        click (direction > 0 ? bar().nextPresetButton : bar().previousPresetButton);
        return identity();
    };

    struct Case
    {
        const char* from;
        bool isUser;
        int direction;
        juce::String expected;
    };

    // Factory presets only.
    for (const auto& c : std::vector<Case> { { "Presets", false, 1, first },
                                             { "Presets", false, -1, last },
                                             { factory[2].toRawUTF8(), false, 1, factory[3] },
                                             { factory[2].toRawUTF8(), false, -1, factory[1] },
                                             { last.toRawUTF8(), false, 1, first },
                                             { first.toRawUTF8(), false, -1, last },
                                             { "punchy kicks", false, 1, first } }) // matched as the menu ticks: exactly
        EXPECT_EQ (stepFrom (c.from, c.isUser, c.direction), c.expected) << c.from << " " << c.direction;

    ASSERT_TRUE (processor.saveUserPreset ("Alpha"));
    ASSERT_TRUE (processor.saveUserPreset ("Beta"));

    for (const auto& c : std::vector<Case> { { last.toRawUTF8(), false, 1, "Alpha (user)" },
                                             { "Alpha", true, 1, "Beta (user)" },
                                             { "Beta", true, 1, first },
                                             { first.toRawUTF8(), false, -1, "Beta (user)" },
                                             { "Alpha", true, -1, last },
                                             { "Presets", false, -1, "Beta (user)" },
                                             { "Presets", false, 1, first } })
        EXPECT_EQ (stepFrom (c.from, c.isUser, c.direction), c.expected) << c.from << " " << c.direction;

    // A step does what the menu does: the preset's values, and one undo step.
    processor.setCurrentPresetInfo (last, false, false);
    processor.setParamValue ("attack", -9.0f);
    click (bar().nextPresetButton);
    VantrelAudioProcessor reader;
    ASSERT_TRUE (reader.loadUserPreset ("Alpha"));
    EXPECT_TRUE (processor.captureEditState().settings.values == reader.captureEditState().settings.values);
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (value ("attack"), -9.0f);

    // A preset that cannot be read is skipped; one whose file has gone is not listed.
    ASSERT_TRUE (processor.getPresetManager().getPresetFile ("Alpha").replaceWithText ("no XML in here"));
    EXPECT_EQ (stepFrom (last, false, 1), "Beta (user)");
    ASSERT_TRUE (processor.getPresetManager().getPresetFile ("Beta").deleteFile());
    EXPECT_EQ (stepFrom (last, false, 1), first);
    EXPECT_EQ (stepFrom (first, false, -1), last);
}

TEST_F (EditFixture, ShortcutsReachTheHistoryAndOtherKeysAreLeftToTheHost)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    pump (100);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    click (panel().modeSmoothButton);
    click (panel().focusHighButton);

    const auto command = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;
    const juce::KeyPress undoKey ('z', command, 0), redoKey ('Z', command | shift, 0), redoY ('y', command, 0);

    // With the keyboard focus on a segment button, which does not use these keys itself.
    panel().focusHighButton.grabKeyboardFocus();
    EXPECT_TRUE (peer->handleKeyPress (undoKey));
    EXPECT_EQ (value ("focus"), 1.0f);
    EXPECT_TRUE (peer->handleKeyPress (undoKey));
    EXPECT_EQ (value ("mode"), 1.0f);
    EXPECT_TRUE (peer->handleKeyPress (redoKey));
    EXPECT_EQ (value ("mode"), 2.0f);
    EXPECT_TRUE (peer->handleKeyPress (redoY));
    EXPECT_EQ (value ("focus"), 2.0f);
    EXPECT_FALSE (processor.canRedo());

    // Every other key goes back to the host.
    editor->grabKeyboardFocus();

    for (const auto& key : { juce::KeyPress ('z', 0, 'z'), juce::KeyPress (' ', 0, ' '), juce::KeyPress ('s', command, 0),
                             juce::KeyPress ('y', command | shift, 0), juce::KeyPress ('z', juce::ModifierKeys::altModifier, 0) })
        EXPECT_FALSE (peer->handleKeyPress (key)) << key.getTextDescription();

    EXPECT_EQ (value ("focus"), 2.0f);
}

TEST (MenuBarEditControls, LayoutKeepsTheSpecifiedButtonsAndOverlapsNothing)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> preset, save;
    };
    const Case cases[] = {
        { 1000, 54, { 308, 6, 240, 36 }, { 558, 6, 97, 36 } },
        { 600, 30, { 185, 6, 144, 18 }, { 335, 6, 54, 18 } },
        { 500, 28, {}, {} }, // the bar of the smallest resizable window, 500 x 311
        { 400, 22, {}, {} }, // a screen narrower than that
        { 1700, 95, {}, {} },
    };

    for (const auto& c : cases)
    {
        MenuBar bar;
        bar.setSize (c.w, c.h);

        if (! c.preset.isEmpty())
        {
            EXPECT_EQ (bar.presetButton.getBounds(), c.preset) << c.w;
            EXPECT_EQ (bar.saveButton.getBounds(), c.save) << c.w;
        }

        std::vector<juce::Component*> shown { &bar.presetButton, &bar.saveButton };

        for (auto* b : { &bar.undoButton, &bar.redoButton, &bar.previousPresetButton, &bar.nextPresetButton, &bar.compareButton,
                         &bar.copySlotButton })
        {
            EXPECT_TRUE (b->isVisible()) << c.w << " " << b->getName();
            EXPECT_EQ (b->getHeight(), bar.presetButton.getHeight());
            EXPECT_EQ (b->getY(), bar.presetButton.getY());
            shown.push_back (b);
        }

        EXPECT_GE (BarButton::letterHeight (bar.compareButton.getHeight()), 11.0f);

        for (size_t i = 0; i < shown.size(); ++i)
        {
            // Across the bar; at the smallest heights the specified buttons themselves reach
            // below it (their height is clamped to 18), and the others sit level with them.
            EXPECT_TRUE (shown[i]->getX() >= 0 && shown[i]->getRight() <= c.w) << c.w << " " << shown[i]->getName();

            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << c.w << ": " << shown[i]->getName() << " / " << shown[j]->getName();
        }

        // The steps sit next to the preset button, in order.
        EXPECT_LT (bar.previousPresetButton.getRight(), bar.nextPresetButton.getX());
        EXPECT_LT (bar.nextPresetButton.getRight(), bar.presetButton.getX());
    }
}

TEST (MenuBarEditControls, WhenRoomRunsOutTheLeastImportantGoFirst)
{
    bool sawSomethingHidden = false;

    for (int w = 150; w <= 400; w += 5) // from where the preset and Save buttons themselves fit
    {
        MenuBar bar;
        bar.setSize (w, 30);

        // The copy goes before the A/B toggle, undo and redo before the preset steps.
        EXPECT_TRUE (! bar.copySlotButton.isVisible() || bar.compareButton.isVisible()) << w;
        EXPECT_TRUE (! bar.undoButton.isVisible() || bar.previousPresetButton.isVisible()) << w;

        EXPECT_EQ (bar.undoButton.isVisible(), bar.redoButton.isVisible());
        EXPECT_EQ (bar.previousPresetButton.isVisible(), bar.nextPresetButton.isVisible());

        std::vector<juce::Component*> shown;

        for (auto* c : bar.getChildren())
            if (c->isVisible())
                shown.push_back (c);

        sawSomethingHidden = sawSomethingHidden || shown.size() < 8;

        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (bar.getLocalBounds().contains (shown[i]->getBounds())) << w << " " << shown[i]->getName();

            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << w << ": " << shown[i]->getName() << " / " << shown[j]->getName();
        }
    }

    EXPECT_TRUE (sawSomethingHidden);
}

TEST_F (EditFixture, ControlsShowWhatCanBeDoneAndCarryTheirTooltips)
{
    EXPECT_EQ (bar().undoButton.getTooltip(), "Undo");
    EXPECT_EQ (bar().redoButton.getTooltip(), "Redo");
    EXPECT_EQ (bar().compareButton.getTooltip(), "Compare A/B");
    EXPECT_EQ (bar().copySlotButton.getTooltip(), "Copy A to B");
    EXPECT_EQ (bar().previousPresetButton.getTooltip(), "Previous preset");
    EXPECT_EQ (bar().nextPresetButton.getTooltip(), "Next preset");

    editor->setSize (1000, 621);
    EXPECT_FALSE (bar().undoButton.isEnabled());
    EXPECT_FALSE (bar().redoButton.isEnabled());
    const auto disabledLook = bar().undoButton.createComponentSnapshot (bar().undoButton.getLocalBounds());

    // Host automation leaves them as they are; an edit enables undo within a tick.
    automateFromTheHost ("mix", 40.0f);
    pump (200);
    EXPECT_FALSE (bar().undoButton.isEnabled());
    processor.beginUserEdit (0);
    processor.setParamValue ("mix", 60.0f);
    processor.endUserEdit();
    EXPECT_TRUE (pumpUntil ([&] { return bar().undoButton.isEnabled(); }, 300));
    EXPECT_FALSE (bar().redoButton.isEnabled());

    const auto enabledLook = bar().undoButton.createComponentSnapshot (bar().undoButton.getLocalBounds());
    int differing = 0;

    for (int y = 0; y < enabledLook.getHeight(); ++y)
        for (int x = 0; x < enabledLook.getWidth(); ++x)
            differing += enabledLook.getPixelAt (x, y) != disabledLook.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 20); // the glyph is dimmed

    click (bar().undoButton);
    EXPECT_EQ (value ("mix"), 40.0f);
    EXPECT_TRUE (bar().redoButton.isEnabled());
    EXPECT_FALSE (bar().undoButton.isEnabled());
}
