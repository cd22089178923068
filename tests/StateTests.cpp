/*
 * Tests how the processor's state blob is written and read. They cover its byte layout and
 * byte-exact round trips that keep the preset identity. They also check that damaged blobs leave
 * everything as it was, while odd but readable ones still apply. The helpers build blobs by hand
 * in the frame the processor writes: a magic int, a length field, the text and one trailing zero
 * byte. That way the length field and the payload can be set independently. Each test makes its
 * own processor, and those that save user presets first point the home folder at a temporary one.
 */
#include "Fixtures.h"
#include "TempHome.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The blob a host would store for the processor's current state, so tests can compare whole byte
// blocks.
juce::MemoryBlock stateOf (VantrelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Frames the text with any length field, so the length can disagree with the data, for example 0,
// negative or past the end. The text is followed by one zero byte.
juce::MemoryBlock blobWithText (const juce::String& text, int lengthField)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (lengthField);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Frames raw bytes the same way, putting them in exactly as written without passing them through a
// juce::String, for payloads that are not valid UTF-8.
juce::MemoryBlock blobWithBytes (const std::string& bytes)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) bytes.size());
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Sets the length field to the text's UTF-8 byte count, which matches the frame the processor
// writes itself.
juce::MemoryBlock blobWithText (const juce::String& text) { return blobWithText (text, (int) text.getNumBytesAsUTF8()); }

// Reads the parameter's plain value in its own units, e.g. 5.0 for a default attack, not a
// normalised 0..1 one.
float plain (VantrelAudioProcessor& p, const char* id) { return p.parameterState.getRawParameterValue (id)->load(); }
}

// With defaults the blob is 4 header bytes, then a 4-byte little-endian length equal to size − 9
// (4 + 4 + the final zero), then one line of XML and a zero byte. The preset identity is written
// as attributes of the root.
TEST (PluginState, BlobLayoutIsByteExact)
{
    VantrelAudioProcessor processor;
    const auto blob = stateOf (processor);
    const auto* bytes = static_cast<const unsigned char*> (blob.getData());

    // More than 9 bytes, so the header, some text and the final zero exist before they are
    // indexed.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    // The text lies between the 8 header bytes and the final zero byte.
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) blob.getSize() - 9);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS "));
    EXPECT_TRUE (text.contains ("uiCurrentPresetName=\"Presets\" uiCurrentPresetIsUser=\"0\" uiCurrentPresetModified=\"0\""));
    EXPECT_TRUE (text.contains ("<PARAM id=\"attack\" value=\"5.0\"/>"));

    // Saving leaves the live tree alone.
    EXPECT_FALSE (processor.parameterState.state.hasProperty ("uiCurrentPresetName"));
}

// Restores a user preset saved from a factory one plus an edit made after the save. The result
// must give the same bytes, the user name marked " *" as modified, and both values.
TEST (PluginState, RoundTripGivesIdenticalBytesAndIdentity)
{
    vantrel::test::TempHome home;
    VantrelAudioProcessor first;
    first.applyFactoryPreset ("Snare Snap");
    first.setParamValue ("attack", -3.25f);
    ASSERT_TRUE (first.saveUserPreset ("Mine"));
    first.setParamValue ("mix", 55.0f);
    const auto saved = stateOf (first);

    VantrelAudioProcessor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (stateOf (second), saved);
    EXPECT_EQ (second.getCurrentPresetDisplayName(), "Mine *");
    EXPECT_TRUE (second.isCurrentPresetUser());
    EXPECT_EQ (plain (second, "attack"), -3.25f);
    EXPECT_EQ (plain (second, "mix"), 55.0f);

    // Restoring an unmodified state does not mark it modified.
    second.applyFactoryPreset ("Tame Pokey");
    // Applying a factory preset leaves the identity unmodified, so this blob carries
    // uiCurrentPresetModified="0".
    const auto clean = stateOf (second);
    VantrelAudioProcessor third;
    third.setStateInformation (clean.getData(), (int) clean.getSize());
    EXPECT_FALSE (third.isCurrentPresetModified());
    EXPECT_EQ (third.getCurrentPresetDisplayName(), "Tame Pokey");
}

// Attributes already on a restored root keep their order when the identity is rewritten. The order
// stays modified, name, user as in this blob, rather than the name, user, modified order the
// processor writes by itself.
TEST (PluginState, AttributeOrderOfARestoredTreeIsKept)
{
    const auto blob =
        blobWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS uiCurrentPresetModified=\"1\" "
                      "uiCurrentPresetName=\"Old\" uiCurrentPresetIsUser=\"1\"><PARAM id=\"attack\" value=\"2.0\"/></PARAMETERS>");
    VantrelAudioProcessor processor;
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    processor.applyFactoryPreset ("Guitar Push");

    const auto blobOut = stateOf (processor);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (blobOut.getData()) + 8, (int) blobOut.getSize() - 9);
    EXPECT_TRUE (
        text.contains ("<PARAMETERS uiCurrentPresetModified=\"0\" uiCurrentPresetName=\"Guitar Push\" uiCurrentPresetIsUser=\"0\">"))
        << text;
}

// A root with no identity and one with an empty name both show "Presets", whatever preset was
// current before, while their PARAM children still apply.
TEST (PluginState, MissingOrEmptyIdentityFallsBackToPresets)
{
    for (auto root : { "<PARAMETERS>", "<PARAMETERS uiCurrentPresetName=\"\" uiCurrentPresetIsUser=\"1\">" })
    {
        VantrelAudioProcessor processor;
        processor.applyFactoryPreset ("Snare Snap");
        const auto blob =
            blobWithText (juce::String ("<?xml version=\"1.0\"?> ") + root + "<PARAM id=\"punch\" value=\"77\"/></PARAMETERS>");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets") << root;
        EXPECT_EQ (plain (processor, "punch"), 77.0f);
        EXPECT_EQ (plain (processor, "attack"), 5.0f); // no PARAM child: the default
    }
}

// Each damaged blob must be refused and must leave the processor's bytes exactly as they were. The
// start state is a factory preset plus an edit, so either a partial apply or a reset to defaults
// would show up.
TEST (PluginState, DamagedBlobsChangeNothing)
{
    const juce::String good = "<?xml version=\"1.0\"?> <PARAMETERS><PARAM id=\"attack\" value=\"-9\"/></PARAMETERS>";

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;

    // Every prefix of 0 to 8 bytes: nothing, part of the header, or at 8 the header alone with no
    // text or zero byte.
    for (int size = 0; size <= 8; ++size)
        cases.push_back ({ "size " + std::to_string (size), juce::MemoryBlock (blobWithText (good).getData(), (size_t) size) });

    auto wrongMagic = blobWithText (good);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    cases.push_back ({ "wrong magic", wrongMagic });
    // A length field of 0 or below is refused even though text follows, whereas one past the end
    // still applies.
    cases.push_back ({ "zero length", blobWithText (good, 0) });
    cases.push_back ({ "negative length", blobWithText (good, -20) });
    cases.push_back ({ "not xml", blobWithText ("definitely not xml") });
    cases.push_back ({ "truncated xml", blobWithText ("<PARAMETERS><PARAM id=\"attack\" val") });
    cases.push_back ({ "nan value", blobWithText ("<PARAMETERS><PARAM id=\"attack\" value=\"nan\"/></PARAMETERS>") });
    cases.push_back ({ "inf value", blobWithText ("<PARAMETERS><PARAM id=\"mix\" value=\"inf\"/></PARAMETERS>") });
    // The exponent's digits overflow an int.
    cases.push_back ({ "exponent past an int", blobWithText ("<PARAMETERS><PARAM id=\"attack\" value=\"2E2222222222\"/></PARAMETERS>") });
    cases.push_back (
        { "doctype", blobWithText ("<!DOCTYPE x [<!ENTITY a \"1\">]><PARAMETERS><PARAM id=\"attack\" value=\"&a;\"/></PARAMETERS>") });
    cases.push_back ({ "comment never closed", blobWithText ("<PARAMETERS><!-- x <PARAM id=\"attack\" value=\"1\"/></PARAMETERS>") });
    cases.push_back (
        { "comment holding --", blobWithText ("<PARAMETERS><!-- x -- y -->text<PARAM id=\"attack\" value=\"1\"/></PARAMETERS>") });
    cases.push_back ({ "cdata", blobWithText ("<PARAMETERS><![CDATA[x]]><PARAM id=\"attack\" value=\"1\"/></PARAMETERS>") });
    cases.push_back (
        { "a second declaration",
          blobWithText ("<?xml version=\"1.0\"?><PARAMETERS><?xml version=\"1.0\"?><PARAM id=\"attack\" value=\"1\"/></PARAMETERS>") });
    cases.push_back ({ "processing instruction", blobWithText ("<PARAMETERS><?pi x?>'<PARAM id=\"attack\" value=\"1\"/></PARAMETERS>") });
    cases.push_back ({ "repeated attribute", blobWithText ("<PARAMETERS><PARAM id=\"attack\" value=\"1\" value=\"2\"/></PARAMETERS>") });
    cases.push_back ({ "invalid utf-8",
                       blobWithBytes ("<PARAMETERS uiCurrentPresetName=\"\xff\xff\"><PARAM id=\"attack\" value=\"1\"/></PARAMETERS>") });
    cases.push_back ({ "overlong utf-8", blobWithBytes ("<PARAMETERS><PARAM\xc1\xb2 id=\"attack\" value=\"1\"/></PARAMETERS>") });
    cases.push_back (
        { "utf-16 surrogate",
          blobWithBytes ("<PARAMETERS uiCurrentPresetName=\"\xed\xa0\x80\"><PARAM id=\"attack\" value=\"1\"/></PARAMETERS>") });
    // 100000 nested elements, never closed.
    cases.push_back ({ "nested too deep", blobWithText ("<PARAMETERS>" + juce::String::repeatedString ("<a>", 100000)) });
    // Bare XML without the binary frame is refused as well.
    cases.push_back ({ "plain xml without header", juce::MemoryBlock (good.toRawUTF8(), good.getNumBytesAsUTF8()) });

    for (const auto& [name, blob] : cases)
    {
        VantrelAudioProcessor processor;
        processor.applyFactoryPreset ("Loop Tightener");
        processor.setParamValue ("clip", 3.0f);
        const auto before = stateOf (processor);

        // restoreState reports the refusal. setStateInformation, which returns nothing, then gets
        // the same blob and must not change anything either.
        EXPECT_FALSE (processor.restoreState (blob.getData(), (int) blob.getSize())) << name;
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (stateOf (processor), before) << name;
    }
}

// Readable but unusual blobs are taken. A value of 40 is clamped to the top of attack's range
// (12), "loud" reads as 0, and unknown roots, children and PARAM ids are passed over. A restore
// never marks the preset modified.
TEST (PluginState, OddButReadableBlobsApply)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
        float attack;
    };
    const auto text = juce::String ("<?xml version=\"1.0\"?> <OTHER uiCurrentPresetName=\"X\"><PARAM id=\"attack\" value=\"-9\"/>"
                                    "<PARAM id=\"attack2\" value=\"1\"/><JUNK/></OTHER>");

    const Case cases[] = {
        { "another root name, extra children", blobWithText (text), -9.0f },
        { "length larger than the data", blobWithText (text, 100000), -9.0f },
        { "out of range", blobWithText ("<PARAMETERS><PARAM id=\"attack\" value=\"40\"/></PARAMETERS>"), 12.0f },
        { "not a number", blobWithText ("<PARAMETERS><PARAM id=\"attack\" value=\"loud\"/></PARAMETERS>"), 0.0f },
        { "comments, one followed by text",
          blobWithText ("<?xml version=\"1.0\"?> <!-- saved by hand --><PARAMETERS><!-- x -->text"
                        "<PARAM id=\"attack\" value=\"-9\"/><!--y--></PARAMETERS>"),
          -9.0f },
        { "byte order mark", blobWithBytes ("\xef\xbb\xbf<PARAMETERS><PARAM id=\"attack\" value=\"-9\"/></PARAMETERS>"), -9.0f },
    };

    for (const auto& c : cases)
    {
        VantrelAudioProcessor processor;
        EXPECT_TRUE (processor.restoreState (c.blob.getData(), (int) c.blob.getSize())) << c.name;
        EXPECT_EQ (plain (processor, "attack"), c.attack) << c.name;
        EXPECT_FALSE (processor.isCurrentPresetModified()) << c.name;
    }
}

// A stored fixture blob must restore to a modified user preset with its values and be written back
// byte for byte.
TEST (PluginState, FixtureBlobWrittenByThisVersionRestores)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (vantrel::test::fixtureFile ("state_user_modified.bin").loadFileAsData (blob));

    VantrelAudioProcessor processor;
    ASSERT_TRUE (processor.restoreState (blob.getData(), (int) blob.getSize()));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Room Kit *");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (plain (processor, "mode"), 2.0f);
    EXPECT_EQ (plain (processor, "attack"), -4.5f);
    EXPECT_EQ (plain (processor, "power"), 0.0f);
    EXPECT_EQ (stateOf (processor), blob); // and writes the same bytes again
}

// Compares default and edited factory states with stored blobs, which pins every byte, including
// how 87.65 is written.
TEST (PluginState, BlobsOfDefaultsAndAFactoryPresetMatchTheirFixtures)
{
    VantrelAudioProcessor processor;
    vantrel::test::expectSameBytesAsFixture (stateOf (processor), "state_default.bin");

    processor.applyFactoryPreset ("Punchy Kicks");
    processor.setParamValue ("mix", 87.65f);
    vantrel::test::expectSameBytesAsFixture (stateOf (processor), "state_punchy_kicks_modified.bin");
}
