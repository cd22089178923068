/*
 * Exercises the preset store and the processor's preset commands inside a home folder that each
 * fixture creates through TempHome. The PresetStore tests call PresetManager directly with
 * parameter trees copied from a fresh processor. They check how typed names map to files in the
 * one preset folder, and how listing, renaming and saving behave, including against committed
 * fixture bytes. The ProcessorPresets tests go through VantrelAudioProcessor, which keeps a
 * current preset identity and adds " *" to its display name once a parameter changes after a load
 * or save. Later tests feed in malformed files, non-regular file system entries and a writer on a
 * second thread.
 */
#include "Fixtures.h"
#include "SpecialFiles.h"
#include "TempHome.h"

#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Gives each test a fresh temporary home and a PresetManager; tests that also need a processor
// build their own in the test body.
class PresetStore : public ::testing::Test
{
protected:
    // Declared before store, and members are built in declaration order, so the temporary home
    // exists before the manager is constructed.
    vantrel::test::TempHome home;
    PresetManager store;

    // Builds a throwaway processor only to get a valid parameter tree, with attack set so saves
    // can be told apart by content; someState (7.0f) yields a file containing value="7.0", as a
    // later test checks.
    juce::ValueTree someState (float attack)
    {
        VantrelAudioProcessor processor;
        processor.setParamValue ("attack", attack);
        return processor.parameterState.copyState();
    }
};

// Fixture for processor-level preset tests; home again comes before processor in declaration
// order, so it is constructed first.
class ProcessorPresets : public ::testing::Test
{
protected:
    // Returns the raw parameter value in plain units, such as attack 5.5 or mix 100, rather than a
    // normalised 0 to 1 value.
    float plain (const char* id) { return processor.parameterState.getRawParameterValue (id)->load(); }

    // Serialises the whole processor state so tests can compare before and after byte for byte.
    juce::MemoryBlock state()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    vantrel::test::TempHome home;
    VantrelAudioProcessor processor;
};
}

TEST_F (PresetStore, FreshStoreIsEmptyAndTheFirstSaveCreatesTheFolders)
{
    EXPECT_TRUE (store.getUserPresetNames().isEmpty());

    // The expected folder sits under the temporary home, and asking for it only computes the path.
    const auto expected = home.get().getChildFile (".config/HolmetAudio/Vantrel/version_1.0.0/Presets");
    EXPECT_EQ (store.getPresetDirectory(), expected);
    EXPECT_EQ (store.getBaseDirectory(), expected.getParentDirectory());
    EXPECT_FALSE (expected.exists()); // asking creates nothing

    // The first save has to create the whole chain of missing parent folders itself.
    ASSERT_TRUE (store.savePreset ("First", someState (3.0f)));
    EXPECT_TRUE (expected.getChildFile ("First.xml").existsAsFile());
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "First" }));
}

TEST_F (PresetStore, FileNamesAreFilteredAndStayInsideTheFolder)
{
    // Each pair is a typed name and its expected file name. "a/b" loses the slash and becomes ab.
    // "../../etc/passwd" loses dots and slashes and becomes etcpasswd. Names left empty after
    // filtering, like "!!!" or "..", fall back to Preset. Spaces and dots at either end are
    // trimmed, so ". Kick ." becomes Kick. In the Caf case the non-ASCII bytes vanish but the
    // inner space stays.
    const std::pair<const char*, const char*> cases[] = {
        { "My Preset", "My Preset.xml" },
        { "  padded  ", "padded.xml" },
        { "   ", "Preset.xml" },
        { "", "Preset.xml" },
        { "!!!", "Preset.xml" },
        { "a/b", "ab.xml" },
        { "../../etc/passwd", "etcpasswd.xml" },
        { "..", "Preset.xml" },
        { ".hidden", "hidden.xml" },
        { "x !", "x.xml" },
        { ". Kick .", "Kick.xml" },
        { "\xe2\x98\x85 Fav", "Fav.xml" },
        { "Kick \xf0\x9f\x94\xa5", "Kick.xml" },
        { "\xe6\x97\xa5\xe6\x9c\xac", "Preset.xml" },
        { "Caf\xc3\xa9 Kick", "Caf Kick.xml" },
        { "C:\\Windows\\evil", "CWindowsevil.xml" },
        { "tab\there", "tabhere.xml" },
        { "snare_02-b", "snare_02-b.xml" },
    };

    for (auto [name, fileName] : cases)
    {
        // fromUTF8 makes the multi-byte cases reach the filter as characters rather than as
        // separate bytes.
        const auto file = store.getPresetFile (juce::String::fromUTF8 (name));
        EXPECT_EQ (file.getFileName(), fileName) << name;
        // Each result has to be a direct child of the preset folder, so no name can reach a parent
        // or a subfolder.
        EXPECT_EQ (file.getParentDirectory(), store.getPresetDirectory()) << name;
    }

    // Saving under hostile names writes only inside the folder.
    for (auto name : { "../../escape", "/absolute/path", "..", "a/../../b" })
        ASSERT_TRUE (store.savePreset (name, someState (1.0f))) << name;

    // These four names filter to escape, absolutepath, Preset and ab, all distinct. The count of
    // four over the whole home tree therefore also shows that no file landed elsewhere and no
    // temporary file was left behind.
    EXPECT_EQ (home.get().findChildFiles (juce::File::findFiles, true).size(), 4);

    // The recursive search confirms that every file found sits directly in the preset folder.
    for (const auto& f : home.get().findChildFiles (juce::File::findFiles, true))
        EXPECT_EQ (f.getParentDirectory(), store.getPresetDirectory()) << f.getFullPathName();
}

TEST_F (PresetStore, SavingTwiceReplacesAndNamesThatDifferInDroppedCharactersShareAFile)
{
    ASSERT_TRUE (store.savePreset ("Kick", someState (1.0f)));
    // "Kick!" filters to Kick.xml, so this save replaces the first file rather than adding a
    // second one.
    ASSERT_TRUE (store.savePreset ("Kick!", someState (7.0f)));
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Kick" }));
    // The file now holds the second save's attack, written with one decimal as value="7.0".
    EXPECT_TRUE (store.getPresetFile ("Kick").loadFileAsString().contains ("value=\"7.0\""));
    // An invalid, empty ValueTree is refused rather than written.
    EXPECT_FALSE (store.savePreset ("Invalid", juce::ValueTree()));
}

TEST_F (PresetStore, NamesAddressTheirFileWhateverTheLetterCase)
{
    ASSERT_TRUE (store.savePreset ("Kick", someState (1.0f)));
    // A lookup in other letters resolves to the existing file's own spelling, so names are matched
    // against the disk without regard to case.
    EXPECT_EQ (store.getPresetFile ("KICK"), store.getPresetDirectory().getChildFile ("Kick.xml"));

    ASSERT_TRUE (store.savePreset ("kick", someState (7.0f))); // replaces, no second file
    // The listing keeps the spelling from the first save, Kick, although the later save was typed
    // kick.
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Kick" }));
    EXPECT_TRUE (store.getPresetFile ("Kick").loadFileAsString().contains ("value=\"7.0\""));

    ASSERT_TRUE (store.savePreset ("Snare", someState (2.0f)));
    // Rename refuses a target that matches an existing file in any letter case.
    EXPECT_FALSE (store.renamePreset ("Kick", "SNARE")); // taken, in other letters
    // The source name is also found whatever its letter case.
    EXPECT_TRUE (store.renamePreset ("KICK", "Tom"));
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Snare", "Tom" }));

    // A name new to the folder keeps the letters it was given.
    EXPECT_EQ (store.getPresetFile ("HiHat").getFileName(), "HiHat.xml");
}

TEST_F (PresetStore, ListingIsSortedIgnoringCaseAndSkipsOtherFiles)
{
    for (auto name : { "beta", "Alpha", "gamma" })
        ASSERT_TRUE (store.savePreset (name, someState (1.0f)));

    const auto folder = store.getPresetDirectory();
    // Three distractors: a non-xml file, a directory whose name ends in .xml, and an xml file with
    // a # in its name.
    folder.getChildFile ("notes.txt").replaceWithText ("x");
    folder.getChildFile ("sub.xml").createDirectory();
    folder.getChildFile ("Odd#Name.xml").replaceWithText ("<PARAMETERS/>");

    // Only regular .xml files are listed, sorted without regard to case so Alpha comes before
    // beta, and Odd#Name is listed exactly as its file is named.
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Alpha", "beta", "gamma", "Odd#Name" }));

    // A hand-placed file is listed under its own name, and that name reaches it.
    VantrelAudioProcessor processor;
    // Loading and deleting by the listed name must reach that exact file on disk.
    EXPECT_TRUE (processor.loadUserPreset ("Odd#Name"));
    EXPECT_TRUE (processor.deleteUserPreset ("Odd#Name"));
    EXPECT_FALSE (folder.getChildFile ("Odd#Name.xml").exists());
}

TEST_F (PresetStore, RenameNeverOverwrites)
{
    ASSERT_TRUE (store.savePreset ("One", someState (1.0f)));
    ASSERT_TRUE (store.savePreset ("Two", someState (2.0f)));
    const auto one = store.getPresetFile ("One").loadFileAsString();
    const auto two = store.getPresetFile ("Two").loadFileAsString();

    EXPECT_FALSE (store.renamePreset ("One", "Two"));
    EXPECT_FALSE (store.renamePreset ("One", "Two!")); // same file once filtered
    // Names that filter to nothing are refused as rename targets, although getPresetFile maps them
    // to Preset.xml.
    EXPECT_FALSE (store.renamePreset ("One", ""));
    EXPECT_FALSE (store.renamePreset ("One", "   "));
    // A source name with no file fails as well.
    EXPECT_FALSE (store.renamePreset ("Missing", "Three"));
    // After every refusal both files are unchanged, byte for byte.
    EXPECT_EQ (store.getPresetFile ("One").loadFileAsString(), one);
    EXPECT_EQ (store.getPresetFile ("Two").loadFileAsString(), two);

    EXPECT_TRUE (store.renamePreset ("One", "Three"));
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Three", "Two" }));
    // The rename moves the content untouched under the new name.
    EXPECT_EQ (store.getPresetFile ("Three").loadFileAsString(), one);
}

TEST_F (PresetStore, SavedTextMatchesTheCommittedFixtures)
{
    struct Case
    {
        const char* preset;
        const char* fixture;
    };
    // A null preset means the processor's default state; otherwise the named factory preset is
    // applied before saving.
    const Case cases[] = { { nullptr, "preset_default.xml" }, { "Bass Knock", "preset_bass_knock.xml" } };

    for (const auto& c : cases)
    {
        VantrelAudioProcessor processor;

        if (c.preset != nullptr)
            processor.applyFactoryPreset (c.preset);

        ASSERT_TRUE (store.savePreset ("Saved", processor.parameterState.copyState()));
        juce::MemoryBlock written;
        ASSERT_TRUE (store.getPresetFile ("Saved").loadFileAsData (written));
        // Compares the saved bytes with a committed fixture, so any change in attribute order,
        // number formatting or line endings fails here.
        vantrel::test::expectSameBytesAsFixture (written, c.fixture);

        const auto text = written.toString();
        // The file begins with a UTF-8 declaration and a blank line and uses CRLF line endings.
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS>\r\n"));
        EXPECT_TRUE (text.endsWith ("</PARAMETERS>\r\n"));
    }
}

TEST_F (PresetStore, AFolderThatCannotBeCreatedFailsTheSave)
{
    // "Presets" is taken by a file, so the folder cannot be made.
    ASSERT_TRUE (store.getBaseDirectory().createDirectory());
    // A plain file is written at the preset folder's own path after its parent is made, so the
    // folder cannot be created.
    ASSERT_TRUE (store.getPresetDirectory().replaceWithText ("in the way"));

    EXPECT_FALSE (store.savePreset ("Kick", someState (1.0f)));
    // The failed save leaves the blocking file's text as it was.
    EXPECT_EQ (store.getPresetDirectory().loadFileAsString(), "in the way");
    EXPECT_TRUE (store.getUserPresetNames().isEmpty());
}

TEST_F (PresetStore, AReadOnlyFolderFailsTheSaveAndKeepsTheOldFile)
{
    ASSERT_TRUE (store.savePreset ("Kick", someState (1.0f)));
    const auto before = store.getPresetFile ("Kick").loadFileAsString();
    const auto kick = someState (9.0f), fresh = someState (9.0f);
    // With the folder read-only, both replacing Kick and creating New are expected to fail.
    ASSERT_TRUE (store.getPresetDirectory().setReadOnly (true));

    {
        // Scoped to this block, so both saves run while user is alive and it is gone before the
        // folder is made writable again.
        const vantrel::test::AsOrdinaryUser user;
        EXPECT_FALSE (store.savePreset ("Kick", kick));
        // describeLastFailure gives the reason for the latest failed save as a sentence.
        EXPECT_EQ (store.describeLastFailure(), "The preset folder cannot be written.");
        EXPECT_FALSE (store.savePreset ("New", fresh));
    }

    // The folder is made writable again before the old file is read back to show the failed
    // replace left it unchanged.
    store.getPresetDirectory().setReadOnly (false);
    EXPECT_EQ (store.getPresetFile ("Kick").loadFileAsString(), before);
}

TEST_F (ProcessorPresets, FactoryPresetsApplyAndTrackTheModifiedMarker)
{
    // With no preset applied, the display name is the placeholder Presets and the identity is not
    // a user one.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_EQ (processor.getFactoryPresetNames(), juce::StringArray ({ "Punchy Kicks", "Snare Snap", "Loop Tightener", "Bass Knock",
                                                                       "Smooth Rooms", "Aggro Parallel", "Tame Pokey", "Guitar Push" }));

    // power is turned off first, so the check below shows the preset sets it back to 1 rather than
    // keeping the earlier value.
    processor.setParamValue ("power", 0.0f);
    processor.applyFactoryPreset ("Bass Knock");

    const std::pair<const char*, float> expected[] = {
        { "power", 1 }, { "mode", 0 },   { "attack", 5.5f }, { "sustain", 1 }, { "sensitivity", 68 },
        { "focus", 0 }, { "punch", 30 }, { "clip", 12 },     { "mix", 100 },   { "output", 0.8f },
    };

    for (auto [id, value] : expected)
        EXPECT_EQ (plain (id), value) << id;

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass Knock");

    processor.setParamValue ("clip", 40.0f);
    // Any parameter change after applying a preset appends " *" to the display name.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass Knock *");

    processor.applyFactoryPreset ("Bass Knock");
    // Applying the same preset again clears the marker, since the values match it once more.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass Knock");
}

TEST_F (ProcessorPresets, UnknownFactoryNamesApplyTheDefaults)
{
    // Factory names match with case: "bass knock" differs from Bass Knock only in case, yet it
    // falls through to the defaults like a made-up name.
    for (auto name : { "bass knock", "Nonexistent" })
    {
        // Aggro Parallel is applied first so the checks below show a reset to defaults rather than
        // untouched values.
        processor.applyFactoryPreset ("Aggro Parallel");
        processor.applyFactoryPreset (name);
        // The unknown name is still kept as the current preset name.
        EXPECT_EQ (processor.getCurrentPresetName(), name);
        EXPECT_EQ (plain ("attack"), 5.0f);
        EXPECT_EQ (plain ("mix"), 100.0f);
        EXPECT_EQ (plain ("mode"), 1.0f);
    }
}

TEST_F (ProcessorPresets, SaveLoadDeleteAndRenameFollowTheCurrentPreset)
{
    processor.setParamValue ("attack", -3.0f);
    // The typed name keeps its slash as the identity while the file is named DrumsRoom.xml.
    ASSERT_TRUE (processor.saveUserPreset ("Drums/Room"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drums/Room"); // keeps the slash
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "DrumsRoom" }));

    // The listed name addresses the file the current name does: deleting it ends the identity.
    ASSERT_TRUE (processor.deleteUserPreset ("DrumsRoom"));
    // Deleting the file behind the current identity resets the display to Presets.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");

    ASSERT_TRUE (processor.saveUserPreset ("Kit"));
    processor.setParamValue ("attack", 9.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Kit *");

    // Reloading restores the saved -3 and clears the marker.
    ASSERT_TRUE (processor.loadUserPreset ("Kit"));
    EXPECT_EQ (plain ("attack"), -3.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Kit");
    // The load must not leave processing suspended afterwards.
    EXPECT_FALSE (processor.isSuspended());

    processor.setParamValue ("punch", 70.0f);
    ASSERT_TRUE (processor.renameUserPreset ("Kit", "Kit 2"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Kit 2 *"); // the change is still unsaved

    // And the project stores it so.
    {
        // A fresh processor restored from the saved state shows the same name and marker, so both
        // are part of the stored state.
        VantrelAudioProcessor restored;
        const auto blob = state();
        ASSERT_TRUE (restored.restoreState (blob.getData(), (int) blob.getSize()));
        EXPECT_EQ (restored.getCurrentPresetDisplayName(), "Kit 2 *");
    }

    ASSERT_TRUE (processor.loadUserPreset ("Kit 2"));
    EXPECT_EQ (plain ("punch"), 30.0f) << "the file kept what it held";
    ASSERT_TRUE (processor.renameUserPreset ("Kit 2", "Kit 3"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Kit 3"); // unchanged stays unmarked
    ASSERT_TRUE (processor.renameUserPreset ("Kit 3", "Kit 2"));

    ASSERT_TRUE (processor.saveUserPreset ("Other"));
    ASSERT_TRUE (processor.deleteUserPreset ("Kit 2"));
    EXPECT_EQ (processor.getCurrentPresetName(), "Other"); // another preset: identity stays

    ASSERT_TRUE (processor.deleteUserPreset ("OTHER")); // letter case ignored, on every file system

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    // Once the file is deleted the name reaches nothing, so delete and rename both fail.
    EXPECT_FALSE (processor.deleteUserPreset ("Other"));
    EXPECT_FALSE (processor.renameUserPreset ("Other", "Again"));
}

TEST_F (ProcessorPresets, ANameTheFileNameCleanedUpIsTheListedPresetForRenameDeleteAndSave)
{
    // Each typed name is stored and listed as the second one.
    const std::pair<const char*, const char*> cases[] = { { "Kick!", "Kick" }, { "KICK", "Kick" }, { "!!!", "Preset" } };

    // attack is raised every round so the current preset differs from its file and carries the
    // marker.
    float attack = 0.0f;

    for (auto [typed, listed] : cases)
    {
        // For KICK a Kick file is saved first, so the typed KICK replaces it and stays listed as
        // Kick.
        if (juce::String (typed) == "KICK")
        {
            ASSERT_TRUE (processor.saveUserPreset ("Kick")); // KICK then saves over it
        }

        ASSERT_TRUE (processor.saveUserPreset (typed)) << typed;
        ASSERT_TRUE (processor.getUserPresetNames().contains (listed)) << typed;
        processor.setParamValue ("attack", ++attack);

        // Renaming the listed preset renames the current one, changes and all.
        ASSERT_TRUE (processor.renameUserPreset (listed, "Snare")) << typed;
        // Renaming by the listed name moves the current identity, although it was set by the typed
        // name, and keeps the unsaved marker.
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Snare *") << typed;
        EXPECT_TRUE (processor.isCurrentPresetUser());

        // Saved again, it updates Snare and nothing else.
        ASSERT_TRUE (processor.saveUserPreset (processor.getCurrentPresetName())) << typed;
        // Saving under the current name wrote into Snare.xml, so exactly one file remains.
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Snare")) << typed;

        // Back under the typed name, deleting the listed one ends the identity.
        ASSERT_TRUE (processor.renameUserPreset ("Snare", typed)) << typed;
        // Deleting by the listed name matches the identity stored under the typed name, so the
        // identity ends.
        ASSERT_TRUE (processor.deleteUserPreset (listed)) << typed;
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets") << typed;
        EXPECT_TRUE (processor.getUserPresetNames().isEmpty()) << typed;
    }
}

TEST_F (ProcessorPresets, ALoadedTreeOfAnotherRootStillAppliesAndMissingParametersTakeDefaults)
{
    processor.getPresetManager().getPresetDirectory().createDirectory();
    // The file has an unexpected root element and an unknown parameter id; the known attack is
    // applied and bogus is ignored.
    processor.getPresetManager().getPresetFile ("Foreign").replaceWithText (
        "<?xml version=\"1.0\"?>\n<SOMETHING><PARAM id=\"attack\" value=\"-7\"/><PARAM id=\"bogus\" value=\"3\"/></SOMETHING>");

    // mix is moved off its default so the check below shows that parameters absent from the file
    // revert to defaults rather than keep their value.
    processor.setParamValue ("mix", 20.0f);
    ASSERT_TRUE (processor.loadUserPreset ("Foreign"));
    EXPECT_EQ (plain ("attack"), -7.0f);
    EXPECT_EQ (plain ("mix"), 100.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Foreign");
}

TEST_F (ProcessorPresets, BrokenPresetFilesChangeNothing)
{
    const auto& store = processor.getPresetManager();
    store.getPresetDirectory().createDirectory();

    juce::MemoryOutputStream hugeText;
    hugeText << "<PARAMETERS>";
    // Repeats a valid entry until the text passes 2 << 20 bytes, that is 2 MiB.
    while (hugeText.getDataSize() < (2 << 20))
        hugeText << "<PARAM id=\"attack\" value=\"1\"/>";
    hugeText << "</PARAMETERS>";
    const auto huge = hugeText.toString();

    juce::MemoryOutputStream deepText;
    deepText << "<PARAMETERS>";
    // Opens 200000 nested elements that are never closed.
    for (int i = 0; i < 200000; ++i)
        deepText << "<a>";
    const auto deep = deepText.toString();

    const std::pair<const char*, juce::String> cases[] = {
        { "Empty", "" },
        { "Text", "this is not xml" },
        { "Truncated", "<?xml version=\"1.0\"?>\n<PARAMETERS><PARAM id=\"attack\" val" },
        { "Huge", huge },
        { "Deep", deep },
        { "NotANumber", "<PARAMETERS><PARAM id=\"attack\" value=\"nan\"/></PARAMETERS>" },
        { "Infinite", "<PARAMETERS><PARAM id=\"output\" value=\"-inf\"/></PARAMETERS>" },
        { "HugeExponent", "<PARAMETERS><PARAM id=\"attack\" value=\" +2.5E+002222222222\"/></PARAMETERS>" },
        { "Laughs", "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                    "<PARAMETERS uiCurrentPresetName=\"&d;&d;&d;&d;&d;&d;&d;&d;\"/>" },
        { "External",
          "<?xml version=\"1.0\"?><!DOCTYPE p SYSTEM \"/etc/passwd\"><PARAMETERS><PARAM id=\"attack\" value=\"&x;\"/></PARAMETERS>" },
        { "SecondDeclaration",
          "<?xml version=\"1.0\"?>\n<?xml version=\"1.0\"?><PARAMETERS><PARAM id=\"attack\" value=\"1\"/></PARAMETERS>" },
        { "Instruction", "<PARAMETERS><?pi x?>text<PARAM id=\"attack\" value=\"1\"/></PARAMETERS>" },
        { "CData", "<PARAMETERS><![CDATA[<PARAM id=\"attack\" value=\"1\"/>]]></PARAMETERS>" },
        { "OpenComment", "<PARAMETERS><!-- never closed <PARAM id=\"attack\" value=\"1\"/></PARAMETERS>" },
    };

    // Each case is written under its own name in the preset folder.
    for (const auto& [name, text] : cases)
        ASSERT_TRUE (store.getPresetFile (name).replaceWithText (text)) << name;

    // A directory that takes the place of a preset file.
    store.getPresetFile ("Folder").createDirectory();

    // A factory preset plus one change gives a marked state, so any partial apply or change of
    // identity would show below.
    processor.applyFactoryPreset ("Snare Snap");
    processor.setParamValue ("punch", 12.0f);
    const auto before = state();

    for (auto name : { "Empty", "Text", "Truncated", "Huge", "Deep", "NotANumber", "Infinite", "HugeExponent", "Laughs", "External",
                       "SecondDeclaration", "Instruction", "CData", "OpenComment", "Folder", "Missing" })
    {
        // Each failed load has to leave the state bytes and the display name exactly as they were.
        EXPECT_FALSE (processor.loadUserPreset (name)) << name;
        EXPECT_EQ (state(), before) << name;
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Snare Snap *") << name;
    }
}

TEST_F (ProcessorPresets, AByteOrderMarkAndCommentsAreRead)
{
    // As a text editor saves a preset the user annotated.
    const auto& store = processor.getPresetManager();
    store.getPresetDirectory().createDirectory();
    // Starts with a UTF-8 byte order mark and has comments before, inside and after the root, with
    // CRLF endings.
    const std::string text = "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<!-- my kick, for the live set -->\r\n"
                             "<PARAMETERS>\r\n  <!-- louder than the factory one -->\r\n"
                             "  <PARAM id=\"attack\" value=\"-7.0\"/>\r\n</PARAMETERS>\r\n<!-- end -->\r\n";
    // replaceWithData writes the bytes as given, so the mark reaches the file.
    ASSERT_TRUE (store.getPresetFile ("Annotated").replaceWithData (text.data(), text.size()));

    ASSERT_TRUE (processor.loadUserPreset ("Annotated"));
    EXPECT_EQ (plain ("attack"), -7.0f);
}

TEST_F (ProcessorPresets, FixturePresetWrittenByThisVersionLoads)
{
    const auto fixture = vantrel::test::fixtureFile ("preset_bass_knock_restored.xml");
    ASSERT_TRUE (fixture.existsAsFile());
    processor.getPresetManager().getPresetDirectory().createDirectory();
    // Copied in under a different name, so the check below shows that the identity comes from the
    // requested name.
    ASSERT_TRUE (fixture.copyFileTo (processor.getPresetManager().getPresetFile ("Fixture")));

    ASSERT_TRUE (processor.loadUserPreset ("Fixture"));
    // EXPECT_FLOAT_EQ allows a few units of rounding in the last place.
    EXPECT_FLOAT_EQ (plain ("attack"), 5.5f);
    // Written when the grid was placed in single precision, as 0.7999992; read as 0.8.
    EXPECT_EQ (plain ("output"), 0.8f);
    EXPECT_EQ (plain ("clip"), 12.0f);
    // The identity comes from the name asked for, not from the attributes inside the file.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Fixture");
    EXPECT_TRUE (processor.isCurrentPresetUser());
}

TEST_F (PresetStore, EveryKindOfNameIsSavedListedLoadedRenamedAndDeleted)
{
    // A name exactly maximumNameLength characters long.
    const auto longest = juce::String::repeatedString ("a", PresetManager::maximumNameLength);

    // Typed name, and the name it is listed and reached under.
    const std::pair<juce::String, juce::String> cases[] = {
        { "x !", "x" }, // dropped at the end
        { juce::CharPointer_UTF8 ("\xe2\x98\x85 Fav"), "Fav" }, // at the start
        { ". Kick .", "Kick" }, // at both ends
        { juce::CharPointer_UTF8 ("Kick \xf0\x9f\x94\xa5"), "Kick" }, // emoji
        { juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"), "Preset" }, // all dropped
        { juce::CharPointer_UTF8 ("\xd0\x91\xd0\xb0\xd1\x81 \xce\x92"), "Preset" }, // Cyrillic, Greek
        { longest, longest }, // the longest name
        { "!" + longest + "!", longest },
    };

    for (const auto& [typed, listed] : cases)
    {
        store.getPresetDirectory().deleteRecursively();
        VantrelAudioProcessor processor;
        processor.setParamValue ("attack", -6.0f);

        ASSERT_TRUE (processor.saveUserPreset (typed)) << typed;
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray (listed)) << typed;
        // findUserPresetReplacedBy names the listed preset that a save under the typed name would
        // overwrite; just after saving, that is the listed name itself.
        EXPECT_EQ (processor.findUserPresetReplacedBy (typed), listed) << typed;

        processor.setParamValue ("attack", 6.0f);
        // A second save under the same typed name replaces the file without adding one.
        ASSERT_TRUE (processor.saveUserPreset (typed)) << "saved over again: " << typed;
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray (listed)) << typed;

        processor.setParamValue ("attack", 0.0f);
        // The listed name reaches the file written by the second save, so attack reads 6.
        ASSERT_TRUE (processor.loadUserPreset (listed)) << typed;
        EXPECT_EQ (processor.parameterState.getRawParameterValue ("attack")->load(), 6.0f) << typed;

        ASSERT_TRUE (processor.renameUserPreset (listed, "Renamed")) << typed;
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Renamed")) << typed;
        // Renaming back to the typed name filters it again to the same listed name.
        ASSERT_TRUE (processor.renameUserPreset ("Renamed", typed)) << "renamed back: " << typed;
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray (listed)) << typed;

        ASSERT_TRUE (processor.deleteUserPreset (listed)) << typed;
        EXPECT_TRUE (processor.getUserPresetNames().isEmpty()) << typed;
    }

    // One character more than a file name can keep, with its temporary file, is refused.
    const auto tooLong = longest + "b";
    // tooLong is maximumNameLength plus one characters; both save and rename refuse it, and only
    // Short remains listed.
    EXPECT_FALSE (store.savePreset (tooLong, someState (1.0f)));
    ASSERT_TRUE (store.savePreset ("Short", someState (1.0f)));
    EXPECT_FALSE (store.renamePreset ("Short", tooLong));
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ("Short"));
}

TEST_F (PresetStore, FilesThatEarlierVersionsSavedWithABlankAtAnEndStayReachable)
{
    // Saved as "Aaa Kick !" and "x !" by an earlier version, beside a preset named "Aaa Kick".
    const auto folder = store.getPresetDirectory();
    ASSERT_TRUE (store.savePreset ("Aaa Kick", someState (1.0f)));

    // Kick's file is copied under names with a blank at one end, which a typed name never produces
    // because typed names are trimmed.
    for (auto fileName : { "Aaa Kick .xml", "x .xml", " Fav.xml" })
        ASSERT_TRUE (store.getPresetFile ("Aaa Kick").copyFileTo (folder.getChildFile (fileName)));

    // The listing keeps the blanks and sorts without regard to case, so " Fav" comes first.
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ " Fav", "Aaa Kick", "Aaa Kick ", "x " }));

    VantrelAudioProcessor processor;

    for (auto name : { " Fav", "Aaa Kick ", "x " })
        EXPECT_TRUE (processor.loadUserPreset (name)) << "'" << name << "'";

    // Deleting the one with the blank deletes that one, not its neighbour.
    ASSERT_TRUE (processor.deleteUserPreset ("Aaa Kick "));
    // Only the exact file name with the blank was deleted; Aaa Kick survives beside it.
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ " Fav", "Aaa Kick", "x " }));

    // Renamed, into files without the blanks, and saved over, under their listed names or the
    // names the save prompt proposes for them (trimmed, as every typed name is).
    ASSERT_TRUE (processor.renameUserPreset ("x ", "Snare"));
    // The rename target is typed, so it is filtered and the new file has no blank.
    EXPECT_TRUE (folder.getChildFile ("Snare.xml").existsAsFile());
    ASSERT_TRUE (processor.saveUserPreset (" Fav"));
    // A save typed Fav would overwrite the listed " Fav" file, so the trimmed name still finds it.
    EXPECT_EQ (processor.findUserPresetReplacedBy ("Fav"), " Fav");
    ASSERT_TRUE (processor.saveUserPreset ("Fav"));
    // After that save the listing still holds " Fav" and no separate Fav file was added.
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ " Fav", "Aaa Kick", "Snare" }));
}

TEST_F (PresetStore, NamesInOtherLetterCasesFindTheSameFileWhateverTheFolderOrder)
{
    // Two folders with Kick.xml and KICK.xml, made in opposite orders.
    for (bool kickFirst : { true, false })
    {
        store.getPresetDirectory().deleteRecursively();

        for (auto name : kickFirst ? std::vector<const char*> { "Kick", "KICK" } : std::vector<const char*> { "KICK", "Kick" })
        {
            store.getPresetDirectory().createDirectory();
            ASSERT_TRUE (store.getPresetDirectory().getChildFile (juce::String (name) + ".xml").replaceWithText ("<PARAMETERS/>"));
        }

        // An exact spelling wins when it exists. kick matches neither file exactly and resolves to
        // KICK.xml in both creation orders, so the choice does not depend on directory order.
        EXPECT_EQ (store.getPresetFile ("Kick").getFileName(), "Kick.xml");
        EXPECT_EQ (store.getPresetFile ("KICK").getFileName(), "KICK.xml");
        EXPECT_EQ (store.getPresetFile ("kick").getFileName(), "KICK.xml") << "kick first: " << kickFirst;
    }
}

TEST_F (PresetStore, PipesDevicesSocketsAndBrokenLinksAreNeitherListedNorWaitedOn)
{
    ASSERT_TRUE (store.savePreset ("Real", someState (-5.0f)));
    const auto folder = store.getPresetDirectory();
    const auto path = [&] (const char* fileName) { return folder.getChildFile (fileName).getFullPathName().toStdString(); };

    // A named pipe; opening one for reading blocks until a writer appears.
    ASSERT_EQ (::mkfifo (path ("Pipe.xml").c_str(), 0600), 0);
    // Next come a link to a device, two links that point at each other, a link to nothing, and a
    // link to a real preset.
    ASSERT_EQ (::symlink ("/dev/zero", path ("Zero.xml").c_str()), 0);
    ASSERT_EQ (::symlink (path ("Loop2.xml").c_str(), path ("Loop.xml").c_str()), 0);
    ASSERT_EQ (::symlink (path ("Loop.xml").c_str(), path ("Loop2.xml").c_str()), 0);
    ASSERT_EQ (::symlink (path ("Nowhere.xml").c_str(), path ("Gone.xml").c_str()), 0);
    ASSERT_EQ (::symlink (path ("Real.xml").c_str(), path ("Alias.xml").c_str()), 0); // a link to a preset is one

    // A socket entry that carries a preset-like name.
    const auto socket = vantrel::test::bindUnixSocket (path ("Socket.xml"));
    ASSERT_GE (socket, 0);

    // Only Alias and Real are listed: a link to a regular file counts, and the other entries are
    // skipped.
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Alias", "Real" }));

    VantrelAudioProcessor processor;
    processor.applyFactoryPreset ("Snare Snap");
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    using Load = VantrelAudioProcessor::UserPresetLoad;
    const std::pair<const char*, Load> cases[] = {
        { "Pipe", Load::notARegularFile }, { "Zero", Load::notARegularFile },   { "Loop", Load::notARegularFile },
        { "Gone", Load::notARegularFile }, { "Socket", Load::notARegularFile }, { "Missing", Load::notFound },
    };

    for (auto [name, expected] : cases)
    {
        // loadUserPresetExplained tells an entry that exists but is not a regular file from one
        // that is absent.
        EXPECT_EQ (processor.loadUserPresetExplained (name), expected) << name;
        EXPECT_FALSE (processor.deleteUserPreset (name)) << name;
        juce::MemoryBlock after;
        processor.getStateInformation (after);
        // No failed load changes the serialised state.
        EXPECT_EQ (after, before) << name;
    }

    EXPECT_TRUE (processor.loadUserPreset ("Alias"));
    // Loading through the link reads the linked preset's attack of -5.
    EXPECT_EQ (processor.parameterState.getRawParameterValue ("attack")->load(), -5.0f);

    // Nothing is renamed onto them either.
    EXPECT_FALSE (processor.renameUserPreset ("Real", "Pipe"));
    // Rename refuses targets held by such entries, even a dangling link.
    EXPECT_FALSE (processor.renameUserPreset ("Real", "Gone"));

    // Nor saved over them: none of them is a preset that a save would replace, and each is
    // named as what is in the way. A link to a device stays that link.
    ASSERT_EQ (::symlink ("/dev/null", path ("Null.xml").c_str()), 0);

    for (auto* name : { "Pipe", "Zero", "Null", "Loop", "Gone", "Socket" })
    {
        const auto file = folder.getChildFile (juce::String (name) + ".xml");
        struct stat was
        {
        };
        // lstat records the entry itself, not a link's target, so mode and inode show whether the
        // entry was replaced.
        ASSERT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &was), 0) << name;

        EXPECT_FALSE (processor.saveUserPreset (name)) << name;
        // A non-preset entry is never offered as a preset that a save would replace.
        EXPECT_EQ (processor.findUserPresetReplacedBy (name), "") << name;
        // findNonPresetInTheWay returns the full path of the blocking entry.
        EXPECT_EQ (processor.findNonPresetInTheWay (name), file.getFullPathName()) << name;

        struct stat now
        {
        };
        ASSERT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &now), 0) << name;
        // The same mode and inode mean the entry was neither replaced nor turned into a regular
        // file.
        EXPECT_EQ (now.st_mode, was.st_mode) << name;
        EXPECT_EQ (now.st_ino, was.st_ino) << name;
    }

    // A real preset, or a name with no entry, has nothing in the way.
    EXPECT_EQ (processor.findNonPresetInTheWay ("Real"), "");
    EXPECT_EQ (processor.findNonPresetInTheWay ("Missing"), "");
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Alias", "Real" }));
    ::close (socket);
}

TEST_F (PresetStore, AListingNeverShowsASavesTemporaryFile)
{
    ASSERT_TRUE (store.savePreset ("Kick", someState (1.0f)));

    // Another instance saving over and over while this one lists the folder.
    std::atomic<bool> stop { false };
    // A second PresetManager on another thread saves Kick over and over.
    std::thread writer (
        [&]
        {
            PresetManager other;
            const auto state = someState (2.0f);

            while (! stop.load())
                other.savePreset ("Kick", state);
        });

    int strangers = 0;

    // Each of 2000 listings must show only Kick; any other name, such as a temporary file seen
    // mid-save, is counted here.
    for (int i = 0; i < 2000; ++i)
        strangers += store.getUserPresetNames() == juce::StringArray ("Kick") ? 0 : 1;

    stop.store (true);
    writer.join();
    EXPECT_EQ (strangers, 0);

    // Nor one a save cut short left behind.
    ASSERT_TRUE (store.getPresetDirectory().getChildFile (".Kick.xml.0badf00d.tmp").replaceWithText ("<PARAM"));
    // A leftover hidden .tmp file beside the presets is kept out of the listing as well.
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ("Kick"));
}
