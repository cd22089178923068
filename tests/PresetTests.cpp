#include "Fixtures.h"
#include "TempHome.h"

#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    class PresetStore : public ::testing::Test
    {
    protected:
        vantrel::test::TempHome home;
        PresetManager store;

        juce::ValueTree someState (float attack)
        {
            VantrelAudioProcessor processor;
            processor.setParamValue ("attack", attack);
            return processor.parameterState.copyState();
        }
    };

    class ProcessorPresets : public ::testing::Test
    {
    protected:
        float plain (const char* id) { return processor.parameterState.getRawParameterValue (id)->load(); }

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

    const auto expected = home.get().getChildFile (".config/HolmetAudio/Vantrel/version_1.0.0/Presets");
    EXPECT_EQ (store.getPresetDirectory(), expected);
    EXPECT_EQ (store.getBaseDirectory(), expected.getParentDirectory());
    EXPECT_FALSE (expected.exists()); // asking creates nothing

    ASSERT_TRUE (store.savePreset ("First", someState (3.0f)));
    EXPECT_TRUE (expected.getChildFile ("First.xml").existsAsFile());
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "First" }));
}

TEST_F (PresetStore, FileNamesAreFilteredAndStayInsideTheFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        { "My Preset", "My Preset.xml" },        { "  padded  ", "padded.xml" },
        { "   ", "Preset.xml" },                 { "", "Preset.xml" },
        { "!!!", "Preset.xml" },                 { "a/b", "ab.xml" },
        { "../../etc/passwd", "etcpasswd.xml" }, { "..", "Preset.xml" },
        { ".hidden", "hidden.xml" },             { "x !", "x.xml" },
        { ". Kick .", "Kick.xml" },              { "\xe2\x98\x85 Fav", "Fav.xml" },
        { "Kick \xf0\x9f\x94\xa5", "Kick.xml" },   { "\xe6\x97\xa5\xe6\x9c\xac", "Preset.xml" },
        { "Caf\xc3\xa9 Kick", "Caf Kick.xml" },  { "C:\\Windows\\evil", "CWindowsevil.xml" },
        { "tab\there", "tabhere.xml" },          { "snare_02-b", "snare_02-b.xml" },
    };

    for (auto [name, fileName] : cases)
    {
        const auto file = store.getPresetFile (juce::String::fromUTF8 (name));
        EXPECT_EQ (file.getFileName(), fileName) << name;
        EXPECT_EQ (file.getParentDirectory(), store.getPresetDirectory()) << name;
    }

    // Saving under hostile names writes only inside the folder.
    for (auto name : { "../../escape", "/absolute/path", "..", "a/../../b" })
        ASSERT_TRUE (store.savePreset (name, someState (1.0f))) << name;

    EXPECT_EQ (home.get().findChildFiles (juce::File::findFiles, true).size(), 4);

    for (const auto& f : home.get().findChildFiles (juce::File::findFiles, true))
        EXPECT_EQ (f.getParentDirectory(), store.getPresetDirectory()) << f.getFullPathName();
}

TEST_F (PresetStore, SavingTwiceReplacesAndNamesThatDifferInDroppedCharactersShareAFile)
{
    ASSERT_TRUE (store.savePreset ("Kick", someState (1.0f)));
    ASSERT_TRUE (store.savePreset ("Kick!", someState (7.0f)));
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Kick" }));
    EXPECT_TRUE (store.getPresetFile ("Kick").loadFileAsString().contains ("value=\"7.0\""));
    EXPECT_FALSE (store.savePreset ("Invalid", juce::ValueTree()));
}

TEST_F (PresetStore, NamesAddressTheirFileWhateverTheLetterCase)
{
    ASSERT_TRUE (store.savePreset ("Kick", someState (1.0f)));
    EXPECT_EQ (store.getPresetFile ("KICK"), store.getPresetDirectory().getChildFile ("Kick.xml"));

    ASSERT_TRUE (store.savePreset ("kick", someState (7.0f))); // replaces, no second file
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Kick" }));
    EXPECT_TRUE (store.getPresetFile ("Kick").loadFileAsString().contains ("value=\"7.0\""));

    ASSERT_TRUE (store.savePreset ("Snare", someState (2.0f)));
    EXPECT_FALSE (store.renamePreset ("Kick", "SNARE")); // taken, in other letters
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
    folder.getChildFile ("notes.txt").replaceWithText ("x");
    folder.getChildFile ("sub.xml").createDirectory();
    folder.getChildFile ("Odd#Name.xml").replaceWithText ("<PARAMETERS/>");

    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Alpha", "beta", "gamma", "Odd#Name" }));

    // A hand-placed file is listed under its own name, and that name reaches it.
    VantrelAudioProcessor processor;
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
    EXPECT_FALSE (store.renamePreset ("One", ""));
    EXPECT_FALSE (store.renamePreset ("One", "   "));
    EXPECT_FALSE (store.renamePreset ("Missing", "Three"));
    EXPECT_EQ (store.getPresetFile ("One").loadFileAsString(), one);
    EXPECT_EQ (store.getPresetFile ("Two").loadFileAsString(), two);

    EXPECT_TRUE (store.renamePreset ("One", "Three"));
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ({ "Three", "Two" }));
    EXPECT_EQ (store.getPresetFile ("Three").loadFileAsString(), one);
}

TEST_F (PresetStore, SavedTextMatchesTheCommittedFixtures)
{
    struct Case { const char* preset; const char* fixture; };
    const Case cases[] = { { nullptr, "preset_default.xml" }, { "Bass Knock", "preset_bass_knock.xml" } };

    for (const auto& c : cases)
    {
        VantrelAudioProcessor processor;

        if (c.preset != nullptr)
            processor.applyFactoryPreset (c.preset);

        ASSERT_TRUE (store.savePreset ("Saved", processor.parameterState.copyState()));
        juce::MemoryBlock written;
        ASSERT_TRUE (store.getPresetFile ("Saved").loadFileAsData (written));
        vantrel::test::expectSameBytesAsFixture (written, c.fixture);

        const auto text = written.toString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS>\r\n"));
        EXPECT_TRUE (text.endsWith ("</PARAMETERS>\r\n"));
    }
}

TEST_F (PresetStore, AFolderThatCannotBeCreatedFailsTheSave)
{
    // "Presets" is taken by a file, so the folder cannot be made.
    ASSERT_TRUE (store.getBaseDirectory().createDirectory());
    ASSERT_TRUE (store.getPresetDirectory().replaceWithText ("in the way"));

    EXPECT_FALSE (store.savePreset ("Kick", someState (1.0f)));
    EXPECT_EQ (store.getPresetDirectory().loadFileAsString(), "in the way");
    EXPECT_TRUE (store.getUserPresetNames().isEmpty());
}

TEST_F (PresetStore, AReadOnlyFolderFailsTheSaveAndKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";

    ASSERT_TRUE (store.savePreset ("Kick", someState (1.0f)));
    const auto before = store.getPresetFile ("Kick").loadFileAsString();
    ASSERT_TRUE (store.getPresetDirectory().setReadOnly (true));

    EXPECT_FALSE (store.savePreset ("Kick", someState (9.0f)));
    EXPECT_FALSE (store.savePreset ("New", someState (9.0f)));
    store.getPresetDirectory().setReadOnly (false);
    EXPECT_EQ (store.getPresetFile ("Kick").loadFileAsString(), before);
}

TEST_F (ProcessorPresets, FactoryPresetsApplyAndTrackTheModifiedMarker)
{
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_EQ (processor.getFactoryPresetNames(),
               juce::StringArray ({ "Punchy Kicks", "Snare Snap", "Loop Tightener", "Bass Knock",
                                    "Smooth Rooms", "Aggro Parallel", "Tame Pokey", "Guitar Push" }));

    processor.setParamValue ("power", 0.0f);
    processor.applyFactoryPreset ("Bass Knock");

    const std::pair<const char*, float> expected[] = {
        { "power", 1 }, { "mode", 0 }, { "attack", 5.5f }, { "sustain", 1 }, { "sensitivity", 68 },
        { "focus", 0 }, { "punch", 30 }, { "clip", 12 }, { "mix", 100 }, { "output", 0.8f },
    };

    for (auto [id, value] : expected)
        EXPECT_EQ (plain (id), value) << id;

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass Knock");

    processor.setParamValue ("clip", 40.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass Knock *");

    processor.applyFactoryPreset ("Bass Knock");
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass Knock");
}

TEST_F (ProcessorPresets, UnknownFactoryNamesApplyTheDefaults)
{
    for (auto name : { "bass knock", "Nonexistent" })
    {
        processor.applyFactoryPreset ("Aggro Parallel");
        processor.applyFactoryPreset (name);
        EXPECT_EQ (processor.getCurrentPresetName(), name);
        EXPECT_EQ (plain ("attack"), 5.0f);
        EXPECT_EQ (plain ("mix"), 100.0f);
        EXPECT_EQ (plain ("mode"), 1.0f);
    }
}

TEST_F (ProcessorPresets, SaveLoadDeleteAndRenameFollowTheCurrentPreset)
{
    processor.setParamValue ("attack", -3.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Drums/Room"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drums/Room"); // keeps the slash
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "DrumsRoom" }));

    // The listed name does not match the current one, so deleting it leaves the identity.
    ASSERT_TRUE (processor.deleteUserPreset ("DrumsRoom"));
    EXPECT_EQ (processor.getCurrentPresetName(), "Drums/Room");

    ASSERT_TRUE (processor.saveUserPreset ("Kit"));
    processor.setParamValue ("attack", 9.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Kit *");

    ASSERT_TRUE (processor.loadUserPreset ("Kit"));
    EXPECT_EQ (plain ("attack"), -3.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Kit");
    EXPECT_FALSE (processor.isSuspended());

    processor.setParamValue ("punch", 70.0f);
    ASSERT_TRUE (processor.renameUserPreset ("Kit", "Kit 2"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Kit 2"); // marker cleared

    ASSERT_TRUE (processor.saveUserPreset ("Other"));
    ASSERT_TRUE (processor.deleteUserPreset ("Kit 2"));
    EXPECT_EQ (processor.getCurrentPresetName(), "Other"); // another preset: identity stays

    ASSERT_TRUE (processor.deleteUserPreset ("OTHER")); // letter case ignored, on every file system

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.deleteUserPreset ("Other"));
    EXPECT_FALSE (processor.renameUserPreset ("Other", "Again"));
}

TEST_F (ProcessorPresets, ALoadedTreeOfAnotherRootStillAppliesAndMissingParametersTakeDefaults)
{
    processor.getPresetManager().getPresetDirectory().createDirectory();
    processor.getPresetManager().getPresetFile ("Foreign").replaceWithText (
        "<?xml version=\"1.0\"?>\n<SOMETHING><PARAM id=\"attack\" value=\"-7\"/><PARAM id=\"bogus\" value=\"3\"/></SOMETHING>");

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
    while (hugeText.getDataSize() < (2 << 20))
        hugeText << "<PARAM id=\"attack\" value=\"1\"/>";
    hugeText << "</PARAMETERS>";
    const auto huge = hugeText.toString();

    juce::MemoryOutputStream deepText;
    deepText << "<PARAMETERS>";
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
        { "External", "<?xml version=\"1.0\"?><!DOCTYPE p SYSTEM \"/etc/passwd\"><PARAMETERS><PARAM id=\"attack\" value=\"&x;\"/></PARAMETERS>" },
    };

    for (const auto& [name, text] : cases)
        ASSERT_TRUE (store.getPresetFile (name).replaceWithText (text)) << name;

    store.getPresetFile ("Folder").createDirectory();

    processor.applyFactoryPreset ("Snare Snap");
    processor.setParamValue ("punch", 12.0f);
    const auto before = state();

    for (auto name : { "Empty", "Text", "Truncated", "Huge", "Deep", "NotANumber", "Infinite", "HugeExponent", "Laughs", "External", "Folder", "Missing" })
    {
        EXPECT_FALSE (processor.loadUserPreset (name)) << name;
        EXPECT_EQ (state(), before) << name;
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Snare Snap *") << name;
    }
}

TEST_F (ProcessorPresets, FixturePresetWrittenByThisVersionLoads)
{
    const auto fixture = vantrel::test::fixtureFile ("preset_bass_knock_restored.xml");
    ASSERT_TRUE (fixture.existsAsFile());
    processor.getPresetManager().getPresetDirectory().createDirectory();
    ASSERT_TRUE (fixture.copyFileTo (processor.getPresetManager().getPresetFile ("Fixture")));

    ASSERT_TRUE (processor.loadUserPreset ("Fixture"));
    EXPECT_FLOAT_EQ (plain ("attack"), 5.5f);
    // Written when the grid was placed in single precision, as 0.7999992; read as 0.8.
    EXPECT_EQ (plain ("output"), 0.8f);
    EXPECT_EQ (plain ("clip"), 12.0f);
    // The identity comes from the name asked for, not from the attributes inside the file.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Fixture");
    EXPECT_TRUE (processor.isCurrentPresetUser());
}
