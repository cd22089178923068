// The preset dialogs driven as a user drives them: typed names, buttons, Return and Escape.

#include "SpecialFiles.h"
#include "TempHome.h"
#include "UiDriver.h"

#include "editor/PluginEditor.h"
#include "editor/PresetNaming.h"
#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vantrel::test;

namespace
{
// Return and Escape are sent as key presses to the field or the dialog in the tests below, as a
// user would press them.
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);
// The preset button's label is the preset name followed by this suffix, so label checks compare
// against name + arrow.
const juce::String arrow (juce::CharPointer_UTF8 ("  \xe2\x96\xbe"));

/** A preset store in memory that records every change and fails the renames it is told to. */
struct FakePresetStore : PresettableProcessor
{
    juce::StringArray getFactoryPresetNames() const override { return {}; }
    juce::StringArray getUserPresetNames() const override { return names; }
    void applyFactoryPreset (const juce::String&) override {}
    bool saveUserPreset (const juce::String&) override { return false; }
    bool loadUserPreset (const juce::String&) override { return false; }
    juce::String getCurrentPresetName() const override { return current; }
    juce::String getCurrentPresetDisplayName() const override { return current; }

    // Only the query is trimmed, and the match ignores letter case. The stored spelling comes
    // back, so "KICK" finds "Kick". An empty string means nothing would be replaced.
    juce::String findUserPresetReplacedBy (const juce::String& name) const override
    {
        for (const auto& stored : names)
            if (stored.equalsIgnoreCase (name.trim()))
                return stored;

        return {};
    }
    bool isCurrentPresetUser() const override { return currentIsUser; }
    juce::String getLastPresetFailure() const override { return "It failed."; }

    // The call is logged before the lookup, so deleting an absent name still shows in the log and
    // returns false.
    bool deleteUserPreset (const juce::String& name) override
    {
        log.add ("delete " + name);
        const auto had = names.contains (name);
        names.removeString (name);
        return had;
    }

    // Every attempt is logged in the form "rename A > B", including refused ones. That is the
    // exact text that failing entries and expected logs in RenameSwap are written in.
    bool renameUserPreset (const juce::String& from, const juce::String& to) override
    {
        const auto call = "rename " + from + " > " + to;
        log.add (call);

        // A refused call changes nothing. Renaming to a name already in the list is not checked
        // here.
        if (failing.contains (call) || ! names.contains (from))
            return false;

        // The new name takes the old one's place in the list, so order is kept. For example, {A,
        // B, b__backup} with B renamed to B__backup1 becomes {A, B__backup1, b__backup}.
        names.set (names.indexOf (from), to);
        return true;
    }

    // names holds the user presets. failing holds whole call strings that rename must refuse. log
    // holds every delete and rename in call order.
    juce::StringArray names, failing, log;
    juce::String current;
    // current and currentIsUser are the only inputs to the current-preset getters, so a test sets
    // them to choose which default save name applies.
    bool currentIsUser = false;
};

// Members are built in declaration order, so home exists before processor and editor and outlives
// them. The destructor body runs before any member is destroyed, so open dialogs are closed while
// the editor still exists.
struct Dialogs : ::testing::Test
{
    // Each test starts at this editor size. Some tests resize it to check dialog fitting and name
    // shortening.
    Dialogs() { editor.setSize (1056, 656); }
    ~Dialogs() override { dismissAllDialogs(); }

    MenuBar& bar() { return editor.getMenuBar(); }
    // This reads the live parameter value of the processor under test, not a stored preset.
    float attack() { return processor.parameterState.getRawParameterValue ("attack")->load(); }

    void saveWithAttack (const juce::String& name, float value)
    {
        processor.setParamValue ("attack", value);
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test continues
        // and its later checks fail.
        ASSERT_TRUE (processor.saveUserPreset (name));
    }

    // A fresh processor loads the file, so the value comes from disk and not from the state of the
    // processor under test. EXPECT_TRUE is used because gtest ASSERT macros need a void function.
    float storedAttack (const juce::String& name)
    {
        VantrelAudioProcessor reader;
        EXPECT_TRUE (reader.loadUserPreset (name)) << name;
        return reader.parameterState.getRawParameterValue ("attack")->load();
    }

    /** Saves through the prompt as a user would: "Save", a typed name, Return. */
    void saveThroughPrompt (const juce::String& name)
    {
        bar().showSavePresetDialog();
        answerNamePrompt (name);
    }

    /** Types into the open name prompt and presses Return there. */
    void answerNamePrompt (const juce::String& name)
    {
        // The prompt must be open already: showSavePresetDialog or showRenamePresetDialog has to
        // be called first.
        auto* prompt = openDialog();
        ASSERT_NE (prompt, nullptr);
        auto* field = prompt->getTextEditor ("presetName");
        ASSERT_NE (field, nullptr);
        typeInto (*field, name);
        // Return is pressed in the field itself, so the test exercises how the field hands Return
        // to the dialog's default action.
        pressKey (*field, returnKey);
    }

    // After a success message is checked, Return closes it. The last check confirms it was the
    // only dialog left open.
    void expectSuccess (const juce::String& message)
    {
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr) << "no success message";
        EXPECT_EQ (dialog->getName(), "Success");
        EXPECT_EQ (dialogMessage (*dialog), message);
        EXPECT_EQ (buttonTexts (*dialog), juce::StringArray ("OK"));
        pressKey (*dialog, returnKey);
        EXPECT_EQ (openDialog(), nullptr);
    }

    TempHome home;
    VantrelAudioProcessor processor;
    VantrelAudioProcessorEditor editor { processor };
};
}

TEST_F (Dialogs, SavePromptProposesAFreeDefaultName)
{
    struct Case
    {
        std::vector<const char*> existing;
        const char* proposed;
    };
    const Case cases[] = {
        { {}, "MyPreset" },
        { { "mypreset" }, "MyPreset1" }, // taken in other letter case
        { { "MyPreset", "MYPRESET1" }, "MyPreset2" },
    };

    for (const auto& c : cases)
    {
        // The processor is shared by all cases, so every user preset is deleted first and each
        // case sees only its own existing names.
        for (const auto& name : processor.getUserPresetNames())
            processor.deleteUserPreset (name);

        for (auto* name : c.existing)
            ASSERT_TRUE (processor.saveUserPreset (name));

        // With a factory preset current, the prompt proposes a free "MyPreset" name. A current
        // user preset would propose its own name instead, as DefaultSaveName checks.
        processor.applyFactoryPreset ("Snare Snap"); // a factory preset is current

        bar().showSavePresetDialog();
        auto* prompt = openDialog();
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (prompt->getName(), "Save Preset");
        EXPECT_EQ (dialogMessage (*prompt), "Enter a name:");
        EXPECT_EQ (buttonTexts (*prompt), juce::StringArray ("Save", "Cancel"));
        // Taken names are compared ignoring letter case. For example, "mypreset" blocks
        // "MyPreset", and "MyPreset" plus "MYPRESET1" block both, giving "MyPreset2".
        EXPECT_EQ (prompt->getTextEditorContents ("presetName"), c.proposed);

        // When the window gains focus, the field takes it (not the Save button), so a name can
        // be typed at once.
        EXPECT_EQ (prompt->createKeyboardFocusTraverser()->getDefaultComponent (prompt), prompt->getTextEditor ("presetName"));
        // Escape closes the prompt with nothing saved, so the next case starts with no dialog
        // open.
        pressKey (*prompt, escapeKey);
        EXPECT_EQ (openDialog(), nullptr);
    }
}

TEST (DefaultSaveName, AllNumberedNamesTakenGivesTheFallbackAndAUserPresetItsOwnName)
{
    FakePresetStore store;
    store.names.add ("MyPreset");

    // The numbered names are stored in lower case, so the search must ignore letter case to see
    // that every number from 1 to 9999 is taken.
    for (int k = 1; k <= 9999; ++k)
        store.names.add ("mypreset" + juce::String (k));

    EXPECT_EQ (vantrel::presetnaming::defaultSaveName (store), "MyPreset_New");

    store.currentIsUser = true;
    // Spaces around the current name are not kept in the proposal: "  Kick Room " proposes "Kick
    // Room".
    store.current = "  Kick Room ";
    EXPECT_EQ (vantrel::presetnaming::defaultSaveName (store), "Kick Room");
}

TEST_F (Dialogs, ReturnSavesAndConfirmsEscapeAndBlankNamesDoNothing)
{
    // The typed name is trimmed before saving, and the trimmed name is what the label and the
    // success message show.
    saveThroughPrompt ("  Kick Room  ");
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick Room"));
    EXPECT_EQ (bar().presetButton.getLabel(), "Kick Room" + arrow);
    expectSuccess ("Preset \"Kick Room\" has been saved.");

    bar().showSavePresetDialog();
    auto* prompt = openDialog();
    ASSERT_NE (prompt, nullptr);
    typeInto (*prompt->getTextEditor ("presetName"), "Other");
    // Escape in the field cancels the whole prompt, even after text was typed.
    pressKey (*prompt->getTextEditor ("presetName"), escapeKey);
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick Room"));

    // A blank or all-space name closes the prompt silently: no error dialog and no preset.
    for (const juce::String blank : { "", "   " })
    {
        saveThroughPrompt (blank);
        EXPECT_EQ (openDialog(), nullptr);
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick Room"));
    }
}

TEST_F (Dialogs, SavingOverAnExistingNameAsksFirst)
{
    // Kick is stored with -4 and the live value is then changed to 6, so storedAttack shows
    // whether the file was replaced.
    saveWithAttack ("Kick", -4.0f);
    processor.setParamValue ("attack", 6.0f);

    // Other letter case still counts as the same preset.
    saveThroughPrompt ("KICK");
    auto* overwrite = openDialog();
    ASSERT_NE (overwrite, nullptr);
    EXPECT_EQ (overwrite->getName(), "Overwrite Preset?");
    // It names the preset it would replace, as the menu lists it.
    EXPECT_EQ (dialogMessage (*overwrite), "A preset named \"Kick\" already exists.\nDo you want to overwrite it?");
    EXPECT_EQ (buttonTexts (*overwrite), juce::StringArray ("Overwrite", "Cancel"));

    clickButton (*overwrite, "Cancel");
    EXPECT_EQ (openDialog(), nullptr);
    // Cancel leaves the stored value at -4.
    EXPECT_FLOAT_EQ (storedAttack ("Kick"), -4.0f);

    // With the current user preset, the prompt proposes its name, and Overwrite saves.
    ASSERT_TRUE (processor.loadUserPreset ("Kick"));
    processor.setParamValue ("attack", 6.0f);
    bar().showSavePresetDialog();
    EXPECT_EQ (openDialog()->getTextEditorContents ("presetName"), "Kick");
    pressKey (*openDialog()->getTextEditor ("presetName"), returnKey);
    ASSERT_NE (openDialog(), nullptr);
    clickButton (*openDialog(), "Overwrite");
    expectSuccess ("Preset \"Kick\" has been saved.");
    EXPECT_FLOAT_EQ (storedAttack ("Kick"), 6.0f);
    // Overwriting keeps a single entry: no second preset in another letter case.
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick"));
}

TEST_F (Dialogs, SavingOrRenamingOntoSomethingThatIsNotAPresetIsRefusedNamingIt)
{
    saveWithAttack ("Kick", -4.0f);
    const auto folder = processor.getPresetManager().getPresetDirectory();
    const auto pathOf = [&] (const char* name) { return folder.getChildFile (juce::String (name) + ".xml").getFullPathName(); };

    // A named pipe, a link to /dev/null and a socket are placed at the paths that "Pipe", "Socket"
    // and "Null" would be saved to.
    ASSERT_EQ (::mkfifo (pathOf ("Pipe").toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("/dev/null", pathOf ("Null").toRawUTF8()), 0);
    const auto socket = bindUnixSocket (pathOf ("Socket"));
    // A negative result from bindUnixSocket counts as failure here.
    ASSERT_GE (socket, 0);

    for (auto* name : { "Pipe", "Socket", "Null" })
    {
        // No "already exists" about a preset the menu does not list, and no Overwrite.
        saveThroughPrompt (name);
        auto* refusal = openDialog();
        ASSERT_NE (refusal, nullptr) << name;
        EXPECT_EQ (refusal->getName(), "Preset Not Saved");
        EXPECT_EQ (dialogMessage (*refusal), "Preset \"" + juce::String (name) + "\" could not be saved.\n\"" + juce::String (name)
                                                 + ".xml\" in the preset folder is not a preset file, so it is not replaced.");
        EXPECT_EQ (buttonTexts (*refusal), juce::StringArray ("OK"));
        pressKey (*refusal, returnKey);
        EXPECT_EQ (openDialog(), nullptr) << name;

        // Renaming Kick onto the same special paths must be refused too, through its own "Preset
        // Not Renamed" dialog.
        bar().showRenamePresetDialog ("Kick");
        answerNamePrompt (name);
        ASSERT_NE (openDialog(), nullptr) << name;
        EXPECT_EQ (openDialog()->getName(), "Preset Not Renamed");
        dismissAllDialogs();

        // After both attempts each special path is still not a regular file, so neither the save
        // nor the rename replaced it.
        EXPECT_FALSE (PresetManager::isRegularFile (juce::File (pathOf (name)))) << name;
    }

    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick"));
    EXPECT_FLOAT_EQ (storedAttack ("Kick"), -4.0f);
    ::close (socket);
}

TEST_F (Dialogs, WarningsCentreEachLineAsTheOtherDialogsDo)
{
    saveWithAttack ("Kick", -4.0f);

    // The three dialogs checked are the delete confirmation, the overwrite prompt and the save
    // prompt.
    const std::function<void()> openers[] = {
        [&] { bar().confirmDeletePreset ("Kick"); }, [&] { bar().saveUserPresetWithOverwritePrompt ("Kick"); },
        [&] { bar().showSavePresetDialog(); }, // no icon: centred as specified
    };

    for (const auto& open : openers)
    {
        open();
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        // Pumping events lets the dialog finish its layout before it is painted into the image.
        pump (50);

        juce::Image image (juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
        {
            juce::Graphics g (image);
            dialog->paintEntireComponent (g, false);
        }

        // Each band of rows with text in it (the title, the message's lines), down to where the
        // field or the buttons begin: as much room left of it as right of it.
        const auto w = image.getWidth();
        // With a name field, scanning stops 20 px above it. Without one, it stops 2 px above the
        // first button, so only title and message rows are measured.
        const auto textBottom = dialog->getTextEditor ("presetName") != nullptr ? dialog->getTextEditor ("presetName")->getY() - 20
                                                                                : DialogLookAndFeel::alertButtons (*dialog)[0]->getY() - 2;
        int bands = 0, left = w, right = -1;

        // The 6 px margins on every side keep the window frame out of the scan.
        for (int y = 6; y <= textBottom; ++y)
        {
            int rowLeft = w, rowRight = -1;

            // On the last row the inner loop does not run, so that row counts as empty and closes
            // any band still open.
            for (int x = 6; x < w - 6 && y < textBottom; ++x)
            {
                // Any pixel brighter than half counts as text.
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                {
                    rowLeft = std::min (rowLeft, x);
                    rowRight = std::max (rowRight, x);
                }
            }

            if (rowRight >= 0)
            {
                left = std::min (left, rowLeft);
                right = std::max (right, rowRight);
            }
            else if (right >= 0) // a band ends
            {
                ++bands;
                // A band is centred when its left margin matches its right margin within 4 px. For
                // example, with w = 400 and text spanning 100..299, the left margin is 100 and w -
                // 1 - 299 = 100.
                EXPECT_NEAR (left, w - 1 - right, 4)
                    << dialog->getName() << ", band " << bands << ": " << left << ".." << right << " of " << w;
                left = w;
                right = -1;
            }
        }

        // At least two bands, the title and one message line, must have been measured for the
        // check to mean anything.
        EXPECT_GE (bands, 2) << dialog->getName();
        dismissAllDialogs();
    }
}

TEST_F (Dialogs, ANameThatAddressesAStoredPresetAsksBeforeReplacingIt)
{
    saveWithAttack ("Kick", -4.0f);
    processor.setParamValue ("attack", 3.0f);

    // "Kick!" is saved as Kick.xml: the prompt says which preset it would replace.
    saveThroughPrompt ("Kick!");
    // The overwrite prompt names the stored preset "Kick", not the typed "Kick!".
    auto* overwrite = openDialog();
    ASSERT_NE (overwrite, nullptr);
    EXPECT_EQ (overwrite->getName(), "Overwrite Preset?");
    EXPECT_EQ (dialogMessage (*overwrite), "A preset named \"Kick\" already exists.\nDo you want to overwrite it?");
    clickButton (*overwrite, "Cancel");
    EXPECT_FLOAT_EQ (storedAttack ("Kick"), -4.0f);

    saveThroughPrompt ("Kick!");
    clickButton (*openDialog(), "Overwrite");
    // The success message repeats the typed name, while the menu keeps listing the stored "Kick"
    // with the new value 3.
    expectSuccess ("Preset \"Kick!\" has been saved.");
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick"));
    EXPECT_FLOAT_EQ (storedAttack ("Kick"), 3.0f);

    // A name made only of dropped characters lands inside the preset folder as "Preset" ...
    saveThroughPrompt ("../../");
    expectSuccess ("Preset \"../../\" has been saved.");
    // The fallback file is created inside the preset folder, not above it.
    EXPECT_TRUE (processor.getPresetManager().getPresetDirectory().getChildFile ("Preset.xml").existsAsFile());

    // ... and any other such name (Japanese, emoji) asks before it replaces that one.
    saveThroughPrompt (juce::String (juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf0\x9f\x94\xa5")));
    // The non-ASCII name also resolves to "Preset", so it meets the file saved just before and
    // must ask first.
    overwrite = openDialog();
    ASSERT_NE (overwrite, nullptr);
    EXPECT_EQ (dialogMessage (*overwrite), "A preset named \"Preset\" already exists.\nDo you want to overwrite it?");
    clickButton (*overwrite, "Cancel");
}

TEST_F (Dialogs, EveryFailedPresetOperationSaysWhyAndChangesNothing)
{
    processor.applyFactoryPreset ("Snare Snap");
    saveWithAttack ("Kick", -4.0f);
    processor.setParamValue ("attack", 6.0f);
    const auto folder = processor.getPresetManager().getPresetDirectory();
    // This snapshot is compared after every failure to show that a failed operation left the edit
    // settings as they were.
    const auto settings = processor.captureEditState();

    const auto expectFailure = [&] (const juce::String& title, const juce::String& message)
    {
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr) << "no word of the failure: " << message;
        EXPECT_EQ (dialog->getName(), title);
        EXPECT_EQ (dialogMessage (*dialog), message);
        EXPECT_EQ (buttonTexts (*dialog), juce::StringArray ("OK"));
        pressKey (*dialog, returnKey);
        EXPECT_EQ (openDialog(), nullptr);
        EXPECT_TRUE (processor.captureEditState() == settings) << message;
    };

    // A folder where the preset file would go.
    ASSERT_TRUE (folder.getChildFile ("Snare.xml").createDirectory());
    saveThroughPrompt ("Snare");
    expectFailure ("Preset Not Saved", "Preset \"Snare\" could not be saved.\nA folder named \"Snare.xml\" is in the way.");

    // A folder that cannot be written: no save, rename or delete.
    {
        // Removing write permission on the folder makes save, rename and delete fail. The user
        // object lives only until the closing brace of this block.
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
        const AsOrdinaryUser user;

        saveThroughPrompt ("Hat");
        expectFailure ("Preset Not Saved", "Preset \"Hat\" could not be saved.\nThe preset folder cannot be written.");

        bar().showRenamePresetDialog ("Kick");
        answerNamePrompt ("Kick 2");
        expectFailure ("Preset Not Renamed", "Preset \"Kick\" could not be renamed to \"Kick 2\".\nThe preset folder cannot be written.");

        bar().confirmDeletePreset ("Kick");
        // Return on the delete confirmation chooses Delete.
        pressKey (*openDialog(), returnKey);
        expectFailure ("Preset Not Deleted", "Preset \"Kick\" could not be deleted.\nThe preset folder cannot be written.");
    }

    // Write permission is restored so later steps and cleanup can write the folder again.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick"));
    EXPECT_FLOAT_EQ (storedAttack ("Kick"), -4.0f);

    // A preset that cannot be read says so when chosen.
    ASSERT_TRUE (folder.getChildFile ("Broken.xml").replaceWithText ("<not a preset"));
    // Building the menu fills shownUserPresets, whose index for "Broken" gives the item id of its
    // load entry.
    bar().buildPresetMenu();
    bar().handlePresetMenuResult (MenuBar::userItemId (MenuBar::UserPresetAction::load, bar().shownUserPresets.indexOf ("Broken")));
    expectFailure ("Preset Not Loaded", "Preset \"Broken\" could not be loaded.\nIt is not a Vantrel preset, or it is damaged.");

    // After the failed load, the label still names Kick, followed by " *".
    pump (200);
    EXPECT_EQ (bar().presetButton.getLabel(), "Kick *" + arrow);
}

// Needs the keyboard focus of the X display to itself (see tests/CMakeLists.txt).
struct DialogFocus : Dialogs
{
};

TEST_F (DialogFocus, TheButtonThatReturnWouldPressShowsThatItHasTheFocus)
{
    bar().showSavePresetDialog();
    auto* prompt = openDialog();
    ASSERT_NE (prompt, nullptr);
    ASSERT_TRUE (
        pumpUntil ([&] { return prompt->getPeer() != nullptr && prompt->getTextEditor ("presetName")->hasKeyboardFocus (false); }));
    typeInto (*prompt->getTextEditor ("presetName"), "Tabbed");

    // Pixels of the text field's focus colour inside each button, as the window paints them.
    const auto marks = [&]
    {
        juce::Image image (juce::Image::ARGB, prompt->getWidth(), prompt->getHeight(), true);
        {
            juce::Graphics g (image);
            prompt->paintEntireComponent (g, false);
        }

        std::vector<int> counts;

        for (auto* button : DialogLookAndFeel::alertButtons (*prompt))
        {
            int count = 0;

            for (int y = button->getY(); y < button->getBottom(); ++y)
                for (int x = button->getX(); x < button->getRight(); ++x)
                    if (const auto c = image.getPixelAt (x, y); c.getGreen() > 0xc0 && c.getRed() < 0x90 && c.getBlue() < 0x70)
                        ++count;

            counts.push_back (count);
        }

        return counts;
    };

    EXPECT_EQ (marks(), (std::vector<int> { 0, 0 })); // the focus is in the field

    auto* peer = prompt->getPeer();
    const juce::KeyPress tab (juce::KeyPress::tabKey);
    // Tab goes through the window's peer as a real key press, so focus moves as it would for a
    // user.
    peer->handleKeyPress (tab);
    pump();
    auto counts = marks();
    // The first Tab moves the focus from the field to Save, which then shows more than 40 marked
    // pixels while Cancel shows none.
    EXPECT_GT (counts[0], 40) << "Save";
    EXPECT_EQ (counts[1], 0) << "Cancel";

    peer->handleKeyPress (tab);
    pump();
    counts = marks();
    EXPECT_EQ (counts[0], 0) << "Save";
    EXPECT_GT (counts[1], 40) << "Cancel";

    // Return presses the button that shows it: Cancel, so nothing is saved.
    peer->handleKeyPress (returnKey);
    pump();
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_FALSE (processor.getUserPresetNames().contains ("Tabbed"));
}

TEST_F (Dialogs, RenameMovesThePresetAndIgnoresBlankOrSameNames)
{
    saveWithAttack ("Kick", -4.0f);
    ASSERT_TRUE (processor.loadUserPreset ("Kick"));

    // A name that differs only in letter case, a name of spaces and an empty name each close the
    // prompt with no dialog and no rename.
    for (const juce::String ignored : { "kick", "   ", "" })
    {
        bar().showRenamePresetDialog ("Kick");
        auto* prompt = openDialog();
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (dialogMessage (*prompt), "Enter a new name:");
        EXPECT_EQ (buttonTexts (*prompt), juce::StringArray ("Rename", "Cancel"));
        answerNamePrompt (ignored);
        EXPECT_EQ (openDialog(), nullptr) << ignored;
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick"));
    }

    bar().showRenamePresetDialog ("Kick");
    answerNamePrompt ("Kick Room");
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick Room"));
    // Kick was loaded, so the renamed preset stays current and the label follows the new name.
    EXPECT_EQ (bar().presetButton.getLabel(), "Kick Room" + arrow);
    expectSuccess ("Preset \"Kick\" was renamed to \"Kick Room\".");
}

TEST_F (Dialogs, RenamingOntoAnExistingPresetSwapsThroughABackup)
{
    saveWithAttack ("Kick", -4.0f);
    saveWithAttack ("Snare", 5.0f);
    // This name is the backup name the swap would want, so the swap must pick another one and
    // leave this preset as it is.
    saveWithAttack ("Snare__backup", 9.0f); // someone's own preset, not ours to touch
    ASSERT_TRUE (processor.loadUserPreset ("Snare"));

    bar().showRenamePresetDialog ("Kick");
    answerNamePrompt ("snare");
    auto* overwrite = openDialog();
    ASSERT_NE (overwrite, nullptr);
    // The typed "snare" matches "Snare" ignoring case, and the prompt names the stored spelling.
    EXPECT_EQ (dialogMessage (*overwrite), "A preset named \"Snare\" already exists.\nDo you want to overwrite it?");
    clickButton (*overwrite, "Overwrite");

    expectSuccess ("Preset \"Kick\" was renamed to \"snare\".");
    // The renamed preset keeps the typed spelling "snare" and Kick's value -4, while Snare__backup
    // keeps 9.
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("snare", "Snare__backup"));
    EXPECT_FLOAT_EQ (storedAttack ("snare"), -4.0f);
    EXPECT_FLOAT_EQ (storedAttack ("Snare__backup"), 9.0f);

    // The overwritten preset was current: now no particular preset is.
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_EQ (bar().presetButton.getLabel(), "Presets" + arrow);
}

TEST (RenameSwap, NeverLosesEitherPreset)
{
    struct Case
    {
        const char* failingCall;
        bool succeeds;
        juce::StringArray log, namesAfter;
    };

    // "b__backup" is taken (letter case ignored), so the swap goes through "B__backup1".
    const Case cases[] = {
        { "", true, { "rename B > B__backup1", "rename A > B", "delete B__backup1" }, { "B", "b__backup" } },
        { "rename B > B__backup1", false, { "rename B > B__backup1" }, { "A", "B", "b__backup" } },
        { "rename A > B", false, { "rename B > B__backup1", "rename A > B", "rename B__backup1 > B" }, { "A", "B", "b__backup" } },
    };

    for (const auto& c : cases)
    {
        FakePresetStore store;
        store.names = { "A", "B", "b__backup" };
        // Each call string begins with "rename ", so the first case's empty entry matches nothing
        // and every step succeeds.
        store.failing.add (c.failingCall);
        juce::String why;
        EXPECT_EQ (vantrel::presetnaming::renameOntoExisting (store, "A", "B", why), c.succeeds) << c.failingCall;
        // On failure, why holds the store's last failure text, "It failed.". If the second step
        // fails, the backup is renamed back, so no preset is lost.
        EXPECT_EQ (why, c.succeeds ? "" : "It failed.") << c.failingCall; // the failed step's reason
        EXPECT_EQ (store.log, c.log) << c.failingCall;
        EXPECT_EQ (store.names, c.namesAfter) << c.failingCall;
    }
}

TEST_F (Dialogs, DeletingTheCurrentPresetResetsTheLabel)
{
    saveWithAttack ("Kick", -4.0f);
    ASSERT_TRUE (processor.loadUserPreset ("Kick"));
    // Refreshing makes the label name Kick before the delete, so the reset to "Presets" is
    // visible.
    bar().refreshPresetButtonText();

    bar().confirmDeletePreset ("Kick");
    auto* confirm = openDialog();
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (confirm->getName(), "Delete Preset?");
    EXPECT_EQ (buttonTexts (*confirm), juce::StringArray ("Delete", "Cancel"));
    // Escape cancels the delete, and Kick is still listed.
    pressKey (*confirm, escapeKey);
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kick"));

    bar().confirmDeletePreset ("Kick");
    pressKey (*openDialog(), returnKey);
    EXPECT_TRUE (processor.getUserPresetNames().isEmpty());
    EXPECT_EQ (bar().presetButton.getLabel(), "Presets" + arrow);
    expectSuccess ("Preset \"Kick\" has been deleted.");

    // A preset that vanished before the answer: that is what the user is told.
    saveWithAttack ("Snare", 1.0f);
    bar().confirmDeletePreset ("Snare");
    // The file is removed after the confirmation opens but before Delete is clicked, so the delete
    // fails because the preset is gone.
    processor.getPresetManager().getPresetFile ("Snare").deleteFile();
    clickButton (*openDialog(), "Delete");
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_EQ (openDialog()->getName(), "Preset Not Deleted");
    EXPECT_EQ (dialogMessage (*openDialog()), "Preset \"Snare\" could not be deleted.\nThe preset is no longer in the preset folder.");
}

TEST_F (Dialogs, NamePromptsTakeNoMoreThanAPresetNameCanHold)
{
    const auto typed = juce::String::repeatedString ("n", 300);
    const auto longest = juce::String::repeatedString ("n", PresetManager::maximumNameLength);

    bar().showSavePresetDialog();
    auto* field = openDialog()->getTextEditor ("presetName");
    // The field accepts at most maximumNameLength characters, so 300 typed characters are cut to
    // that length.
    typeInto (*field, typed);
    EXPECT_EQ (field->getText(), longest);
    pressKey (*field, returnKey);
    auto* saved = openDialog();
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (dialogMessage (*saved).startsWith ("Preset \"nnnn")) << dialogMessage (*saved);
    clickButton (*saved, "OK");
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray (longest));

    // Saved over again, and renamed to another name of the same length.
    saveThroughPrompt (longest);
    // Saving the same longest name again finds it taken and asks to overwrite.
    clickButton (*openDialog(), "Overwrite");
    ASSERT_NE (openDialog(), nullptr);
    clickButton (*openDialog(), "OK");

    bar().showRenamePresetDialog (longest);
    field = openDialog()->getTextEditor ("presetName");
    typeInto (*field, juce::String::repeatedString ("m", 300));
    // The rename field is capped the same way, and the capped name is accepted.
    EXPECT_EQ (field->getText().length(), PresetManager::maximumNameLength);
    pressKey (*field, returnKey);
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_EQ (openDialog()->getName(), "Success");
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray (juce::String::repeatedString ("m", PresetManager::maximumNameLength)));
}

TEST_F (Dialogs, LongNamesAreShortenedSoEveryDialogShowsItsTitleAndWholeMessage)
{
    // Wide letters with no space cannot wrap, so only shortening can keep the message inside the
    // window.
    const auto name = juce::String::repeatedString ("W", 200); // wide letters, no blank to wrap at
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

    // Bright pixels of text near the window's left or right edge, inside its frame: text that
    // was laid out for a wider window runs into them.
    const auto textAtTheEdges = [] (juce::AlertWindow& dialog)
    {
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        {
            juce::Graphics g (image);
            dialog.paintEntireComponent (g, false);
        }

        int count = 0;
        // The top 70 % of the height is taken as the text area, above the buttons.
        const auto textBottom = juce::roundToInt (0.7f * (float) dialog.getHeight()); // above the buttons

        for (int y = 8; y < textBottom; ++y)
            for (int x : { 3, 4, 5, 6, dialog.getWidth() - 7, dialog.getWidth() - 6, dialog.getWidth() - 5, dialog.getWidth() - 4 })
                count += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

        return count;
    };

    for (auto [width, height] : { std::pair { 500, 311 }, std::pair { 805, 500 }, std::pair { 1700, 1056 } })
    {
        // Each editor size is tried in turn, from narrower than the default to wider.
        editor.setSize (width, height);

        const std::function<void()> openers[] = {
            [&] { bar().confirmDeletePreset (name); },
            [&]
            {
                // showSuccessMessage is given a function that builds the message from a
                // NameShortener, so each name is shortened to suit the dialog's width.
                bar().showSuccessMessage ("Success", [&] (MenuBar::NameShortener show)
                                          { return "Preset \"" + show (name) + "\" was renamed to \"" + show (name + "2") + "\"."; });
            },
        };

        for (const auto& open : openers)
        {
            open();
            auto* dialog = openDialog();
            ASSERT_NE (dialog, nullptr);
            pump (50);

            const auto message = dialogMessage (*dialog);
            EXPECT_LE (dialog->getWidth(), width) << width;
            // An ellipsis shows that a name was shortened, and the opening quote with the first
            // letters shows that its start was kept.
            EXPECT_TRUE (message.contains (ellipsis)) << message;
            EXPECT_TRUE (message.contains ("\"WWW")) << message;
            EXPECT_EQ (textAtTheEdges (*dialog), 0) << dialog->getName() << " at " << width << ": " << message;
            dismissAllDialogs();
        }
    }

    // A name that fits is shown whole.
    bar().confirmDeletePreset ("Kick Room");
    // A name that fits is shown whole, with no ellipsis.
    EXPECT_EQ (dialogMessage (*openDialog()), "Are you sure you want to delete \"Kick Room\"?");
}

TEST_F (Dialogs, SuccessMessageClosesItselfAfterThreeSeconds)
{
    // Open for three seconds, never less, then gone by itself.
    const auto shown = juce::Time::getMillisecondCounterHiRes();
    bar().showSuccessMessage ("Success", "Preset \"Kick\" has been saved.");
    // The SafePointer becomes null when the window is deleted, which is how the test sees the
    // message close by itself.
    juce::Component::SafePointer<juce::AlertWindow> message (openDialog());
    ASSERT_NE (message, nullptr);

    EXPECT_TRUE (pumpUntil ([&] { return message == nullptr; }, 6000));
    // The time is taken before the message opens, so at least 3000 ms between opening and closing
    // means it never closes early.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - shown, 3000.0);
    EXPECT_EQ (openDialog(), nullptr);
}

TEST_F (Dialogs, DialogsFitTheEditorAndAreCentredOverIt)
{
    struct Case
    {
        int editorW, editorH;
    };
    // The smaller editors are shorter than, or close to, the dialog's minimum height of 175.
    const Case cases[] = { { 1056, 656 }, { 322, 200 }, { 300, 150 } };

    for (const auto& c : cases)
    {
        editor.setSize (c.editorW, c.editorH);
        bar().showSuccessMessage ("Success", "A message");
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);

        EXPECT_LE (dialog->getWidth(), c.editorW);
        EXPECT_LE (dialog->getHeight(), c.editorH);
        // The height is at least 175 and at most the editor's height. For example, with a 150 high
        // editor, min(max(h, 175), 150) is 150, so h must be 150. With a 200 high editor, h lies
        // from 175 to 200.
        EXPECT_EQ (dialog->getHeight(), juce::jmin (juce::jmax (dialog->getHeight(), 175), c.editorH));
        EXPECT_GE (dialog->getHeight(), juce::jmin (175, c.editorH));
        // The dialog's centre lies within 1 px of the editor's centre on screen.
        EXPECT_LE ((dialog->getScreenBounds().getCentre() - editor.getScreenBounds().getCentre()).getDistanceFromOrigin(), 1);

        clickButton (*dialog, "OK");
    }
}

TEST_F (Dialogs, EveryDialogIsCentredOnScreenAfterThePresetMenuWasOpenedAndClosed)
{
    ASSERT_TRUE (processor.saveUserPreset ("Alpha"));
    editor.setTopLeftPosition (300, 120);
    // The editor gets its own desktop window at a known position, so the dialogs are placed
    // relative to a real window.
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    pump (200);

    const std::pair<const char*, std::function<void()>> openers[] = {
        { "save", [this] { bar().showSavePresetDialog(); } },
        { "rename", [this] { bar().showRenamePresetDialog ("Alpha"); } },
        { "delete", [this] { bar().confirmDeletePreset ("Alpha"); } },
        { "overwrite", [this] { bar().saveUserPresetWithOverwritePrompt ("Alpha"); } },
        { "success", [this] { bar().showSuccessMessage ("Success", "A message"); } },
    };

    // Each dialog, with the window system leaving it where it was put, and with the window
    // system moving it to the screen's corner as it maps it (as a window manager that
    // places windows itself does).
    for (const auto movedOnMapping : { false, true })
    {
        for (const auto& [what, open] : openers)
        {
            bar().showPresetMenu();
            // The open menu is the modal component, and the SafePointer shows whether it has
            // already closed.
            juce::Component::SafePointer<juce::Component> menu (juce::Component::getCurrentlyModalComponent());
            ASSERT_NE (menu, nullptr) << what;
            pump (50);

            // A menu closes itself when another program's window takes the focus, as one of
            // the other tests sharing this display may do; closed either way is what counts.
            if (menu != nullptr)
                pressKey (*menu, escapeKey);

            // The dialog opens only after no modal component remains, so the menu cannot still be
            // holding the keyboard.
            ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; })) << what;

            open();
            juce::Component::SafePointer<juce::AlertWindow> dialog (openDialog());
            ASSERT_NE (dialog, nullptr) << what;
            auto* peer = dialog->getPeer();
            ASSERT_NE (peer, nullptr);

            // Moving the peer to 0,0 without telling the component acts like a window manager that
            // places windows itself.
            if (movedOnMapping)
                peer->setBounds (dialog->getBounds().withPosition (0, 0), false);

            // The wait gives the dialog time to move back over the editor.
            pump (600);

            // Where the window really is, as the window system reports it.
            const auto centre = editor.getScreenBounds().getCentre();
            // The peer's own bounds are checked, not the component's, because they can differ
            // after the move above.
            EXPECT_LE ((peer->getBounds().getCentre() - centre).getDistanceFromOrigin(), 2)
                << what << (movedOnMapping ? " (moved)" : "") << " at " << peer->getBounds().toString() << ", editor centre "
                << centre.toString();

            dismissAllDialogs();
        }
    }
}
