// Runs the vantrel-render program as a user would and checks its files, messages and exit codes.
#include "TempHome.h"
#include "TestSignals.h"
#include "WavWriter.h"

#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What one run of the renderer left behind: its exit code and everything it printed, with standard
// output and standard error together in one string.
struct RunResult
{
    int exitCode;
    juce::String output;
};

// Each test gets a fresh folder for its inputs and outputs. SetUp makes it and TearDown deletes it
// with everything inside, so files left by one test cannot meet another test's checks or folder
// counts.
class Renderer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile gives an unused name in the temp folder, and the directory is made under
        // that name.
        folder = juce::File::createTempFile ("vantrel-render-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Puts VANTREL_RENDER_BINARY in front of the arguments, starts it, and reads its combined
    // output until it closes. Only then does it wait up to 60 seconds and fetch the exit code.
    // Reading before waiting keeps a child with much to print from stalling on a full pipe.
    RunResult render (juce::StringArray args)
    {
        args.insert (0, VANTREL_RENDER_BINARY);
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return { (int) process.getExitCode(), text };
    }

    // Writes a drum signal of numSamples frames at 44100 Hz as a WAV of the given bit depth.
    // Channels past the second repeat the second, so a three-channel file holds source channels 0,
    // 1 and 1.
    juce::File writeWav (const juce::String& name, int numChannels, int numSamples, int bits = 24)
    {
        const auto file = folder.getChildFile (name);
        const auto audio = vantrel::test::drumBuffer (44100.0, numSamples, std::min (numChannels, 2));
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            buffer.copyFrom (c, 0, audio, std::min (c, 1), 0, numSamples);

        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        const auto writer = vantrel::tools::createWavWriter (stream, 44100.0, numChannels, bits);
        EXPECT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
        return file;
    }

    // Returns null when none of the basic formats recognises the file. The tests use that to tell
    // a written audio file from a missing or unreadable one.
    std::unique_ptr<juce::AudioFormatReader> read (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
    }

    // The per-test folder that writeWav writes into and that TearDown removes.
    juce::File folder;
};
}

TEST_F (Renderer, RendersAFileThroughTheProcessor)
{
    const auto input = writeWav ("in.wav", 2, 44100);
    const auto output = folder.getChildFile ("out.wav");
    // Uses all three spellings the renderer takes: --set NAME=VALUE, --set=NAME=VALUE, and a
    // choice given by name (Tight) or by index (focus=2).
    const auto run = render (
        { input.getFullPathName(), output.getFullPathName(), "--set", "attack=6", "--set", "mode=Tight", "--set=focus=2", "--quiet" });

    ASSERT_EQ (run.exitCode, 0) << run.output;
    auto reader = read (output);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 44100);
    // With no --bits the WAV output is 32-bit float.
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);

    juce::AudioBuffer<float> rendered (2, 44100);
    reader->read (&rendered, 0, 44100, 0, true, true);
    const auto dry = vantrel::test::drumBuffer (44100.0, 44100);
    // A difference of more than 0.01 from the dry signal shows that the shaping changed the audio.
    // The RMS check shows that it did not silence it.
    EXPECT_GT (vantrel::test::maxDifference (rendered, dry), 0.01f);
    EXPECT_GT (rendered.getRMSLevel (0, 0, 44100), 0.01f);

    // Mono in gives mono out, and the summary names the peaks.
    const auto mono = writeWav ("mono.wav", 1, 4410);
    const auto monoOut = folder.getChildFile ("mono-out.wav");
    // Without --quiet the renderer prints a summary, which must mention the peaks.
    const auto monoRun = render ({ mono.getFullPathName(), monoOut.getFullPathName(), "--bits", "24" });
    ASSERT_EQ (monoRun.exitCode, 0) << monoRun.output;
    EXPECT_TRUE (monoRun.output.contains ("peak in")) << monoRun.output;
    reader = read (monoOut);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
}

// The latency of the oversampling is taken out: with the power off the file comes back as it
// went in, sample for sample, and shaped it keeps its length and its place.
TEST_F (Renderer, OversampledOutputLinesUpWithTheInput)
{
    // The input is 32-bit float, so the dry reference read back here is exactly what the renderer
    // reads.
    const auto input = writeWav ("in.wav", 2, 9000, 32);
    auto original = read (input);
    juce::AudioBuffer<float> dry (2, 9000);
    original->read (&dry, 0, 9000, 0, true, true);

    // Each factor, including 1, must give all 9000 samples back bit for bit with power off. Delay
    // left in the output would shift the audio or change its length.
    for (const char* factor : { "1", "2", "4", "8" })
    {
        const auto output = folder.getChildFile (juce::String ("off-") + factor + ".wav");
        const auto run =
            render ({ input.getFullPathName(), output.getFullPathName(), "--oversampling", factor, "--set", "power=0", "--quiet" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        auto reader = read (output);
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, 9000) << factor;
        juce::AudioBuffer<float> rendered (2, 9000);
        reader->read (&rendered, 0, 9000, 0, true, true);
        EXPECT_TRUE (vantrel::test::bitIdentical (rendered, dry)) << factor;
    }

    // 3 is not an accepted factor, so the run exits with a non-zero code.
    EXPECT_NE (render ({ input.getFullPathName(), folder.getChildFile ("x.wav").getFullPathName(), "--oversampling", "3" }).exitCode, 0);
}

TEST_F (Renderer, ClampsOutOfRangeValuesWithAWarning)
{
    const auto input = writeWav ("in.wav", 2, 4410);
    // attack=20 is past the range the warning gives, -12 to 12. The run still exits with 0 and
    // writes its file.
    const auto run = render ({ input.getFullPathName(), folder.getChildFile ("out.wav").getFullPathName(), "--set", "attack=20" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("-12 to 12")) << run.output;
    EXPECT_TRUE (folder.getChildFile ("out.wav").existsAsFile());
}

TEST_F (Renderer, BadInputGivesAMessageAnExitCodeAndNoFile)
{
    const auto good = writeWav ("in.wav", 2, 4410);
    const auto surround = writeWav ("surround.wav", 3, 4410);
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("not audio at all");
    const auto output = folder.getChildFile ("out.wav");

    // Its header promises two seconds; 100 bytes of frames (16 frames of 24-bit stereo) are there.
    const auto cut = writeWav ("cut.wav", 2, 88200);
    // 24-bit stereo takes 6 bytes per frame, so the data starts 88200*6 bytes before the end.
    // Keeping 100 data bytes leaves 16 whole frames (96 bytes) and 4 stray bytes.
    const auto dataStart = cut.getSize() - 88200 * 6;
    ASSERT_EQ (::truncate (cut.getFullPathName().toRawUTF8(), (off_t) (dataStart + 100)), 0);
    const auto subfolder = folder.getChildFile ("takes.wav");
    ASSERT_TRUE (subfolder.createDirectory());
    // Counted once every input exists, including the takes.wav folder, so each failing case can be
    // checked for leaving no new entry behind.
    const auto inputs = folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    struct Case
    {
        const char* name;
        juce::StringArray args;
        int exitCode;
        const char* message;
    };
    // In this table, exit code 1 goes with files that cannot be read or written and 2 with a
    // command line that cannot be parsed. Each message must appear somewhere in the combined
    // output.
    const Case cases[] = {
        { "missing file", { folder.getChildFile ("nope.wav").getFullPathName(), output.getFullPathName() }, 1, "no such file" },
        { "not audio", { text.getFullPathName(), output.getFullPathName() }, 1, "not a WAV, AIFF, FLAC or Ogg Vorbis file" },
        { "three channels", { surround.getFullPathName(), output.getFullPathName() }, 1, "3 channels" },
        { "cut short", { cut.getFullPathName(), output.getFullPathName() }, 1, "cut.wav is damaged: it ends after 16 of 88200 frames" },
        { "a folder", { subfolder.getFullPathName(), output.getFullPathName() }, 1, "takes.wav: it is a folder" },
        { "unknown parameter", { good.getFullPathName(), output.getFullPathName(), "--set", "loudness=3" }, 2, "unknown parameter" },
        { "not a number", { good.getFullPathName(), output.getFullPathName(), "--set", "attack=loud" }, 2, "not a number" },
        { "unknown choice", { good.getFullPathName(), output.getFullPathName(), "--set", "mode=Gentle" }, 2, "Tight, Punch, Smooth" },
        { "no output", { good.getFullPathName() }, 2, "expected INPUT and OUTPUT" },
        { "missing value", { good.getFullPathName(), output.getFullPathName(), "--bits" }, 2, "--bits: 1 required" },
        { "unknown option", { good.getFullPathName(), output.getFullPathName(), "--loudness" }, 2, "not expected: --loudness" },
        { "bad number", { good.getFullPathName(), output.getFullPathName(), "--bits", "twenty" }, 2, "--bits: twenty not in {16,24,32}" },
        { "bad size",
          { good.getFullPathName(), output.getFullPathName(), "--plot-size", "100x100" },
          2,
          "--plot-size: takes WIDTHxHEIGHT" },
        { "plot dir alone", { good.getFullPathName(), output.getFullPathName(), "--plot-dir", "x" }, 2, "--plot-dir requires --out-dir" },
        { "output is the input", { good.getFullPathName(), good.getFullPathName() }, 1, "overwrite the input" },
        { "output folder missing", { good.getFullPathName(), folder.getChildFile ("no/out.wav").getFullPathName() }, 1, "does not exist" },
    };

    juce::MemoryBlock goodBytes, now;
    // A snapshot of the good input, to show afterwards that no case wrote into it.
    good.loadFileAsData (goodBytes);

    for (const auto& c : cases)
    {
        const auto run = render (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.name << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << c.name << ": " << run.output;
        // Neither the named output nor any other new file may appear, whichever check stopped the
        // run.
        EXPECT_FALSE (output.exists()) << c.name;
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), inputs) << c.name << ": only the inputs remain";
    }

    good.loadFileAsData (now);
    EXPECT_EQ (now, goodBytes); // the input is never touched

    // A link to the input is the input too.
    const auto link = folder.getChildFile ("link.wav");
    // A symbolic link to the input, used as the output, must be refused like the input's own path.
    // The bytes behind the link must stay as they were.
    ASSERT_TRUE (good.createSymbolicLink (link, true));
    EXPECT_EQ (render ({ good.getFullPathName(), link.getFullPathName() }).exitCode, 1);
    now.reset();
    good.loadFileAsData (now);
    EXPECT_EQ (now, goodBytes);
}

TEST_F (Renderer, TakesEveryFormOfTheCommandLineItAlwaysTook)
{
    // The help is generated from the declarations: every option and every parameter ID is in it.
    const auto help = render ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);

    // Every option, and a few parameter IDs, must each appear somewhere in the --help text.
    for (auto* option : { "--state", "--preset", "--set", "--bits", "--quiet", "--plot", "--plot-size", "--out-dir", "--format",
                          "--plot-dir", "--version", "--oversampling", "attack", "sensitivity", "output" })
        EXPECT_TRUE (help.output.contains (option)) << option << "\n" << help.output;

    // --version wins over everything else on the line, even an unknown option and a missing output
    // file.
    EXPECT_TRUE (render ({ "in.wav", "--version", "--loudness" }).output.startsWith ("vantrel-render "));

    // --set VALUE and --set=VALUE, negative values, a repeated option (the last one counts),
    // options between the files, a file and a preset name that start with a dash.
    const auto input = writeWav ("-take1.wav", 2, 4410);
    const juce::String cwd = juce::File::getCurrentWorkingDirectory().getFullPathName();
    // Relative file names resolve against the working directory, so the test moves into its
    // folder. It moves back before any ASSERT can return early and leave the directory changed.
    ASSERT_TRUE (folder.setAsCurrentWorkingDirectory());
    // Mixes --set=, negative values, --bits given twice (the last one, 24, must count), options
    // placed between the two file names, and a doubled --quiet.
    const auto spelled = render (
        { "-take1.wav", "--set=sustain=-4", "--bits", "16", "--bits", "24", "spelled.wav", "--set", "attack=-6", "--quiet", "--quiet" });
    const auto dashedPreset = render ({ "-take1.wav", "x.wav", "--preset", "-Missing" });
    juce::File (cwd).setAsCurrentWorkingDirectory();

    ASSERT_EQ (spelled.exitCode, 0) << spelled.output;
    // --quiet leaves nothing at all in the combined output.
    EXPECT_TRUE (spelled.output.isEmpty()) << spelled.output;
    // -Missing must reach the preset lookup as a name, so the run fails on the missing preset
    // rather than on an unknown option.
    EXPECT_EQ (dashedPreset.exitCode, 1);
    EXPECT_TRUE (dashedPreset.output.contains ("no factory or user preset named '-Missing'")) << dashedPreset.output;

    // The same settings in the plain spelling with full paths, rendered for byte comparison with
    // spelled.wav.
    ASSERT_EQ (render ({ input.getFullPathName(), folder.getChildFile ("plain.wav").getFullPathName(), "--quiet", "--bits", "24", "--set",
                         "attack=-6", "--set", "sustain=-4" })
                   .exitCode,
               0);
    const auto spelledReader = read (folder.getChildFile ("spelled.wav"));
    ASSERT_NE (spelledReader, nullptr);
    EXPECT_EQ (spelledReader->bitsPerSample, 24u);

    juce::MemoryBlock a, b;
    folder.getChildFile ("spelled.wav").loadFileAsData (a);
    folder.getChildFile ("plain.wav").loadFileAsData (b);
    // Byte equality also shows that neither the file names nor the order of the arguments changes
    // the written file.
    EXPECT_EQ (a, b);
}

TEST_F (Renderer, TakesPresetsAndSavedStates)
{
    const auto input = writeWav ("in.wav", 2, 22050);
    auto file = [this] (const char* name) { return folder.getChildFile (name).getFullPathName(); };
    auto bytes = [this] (const char* name)
    {
        juce::MemoryBlock block;
        folder.getChildFile (name).loadFileAsData (block);
        return block;
    };

    // A factory preset sounds exactly like its values set one by one.
    ASSERT_EQ (render ({ input.getFullPathName(), file ("preset.wav"), "--preset", "Bass Knock", "--quiet" }).exitCode, 0);
    ASSERT_EQ (
        render ({ input.getFullPathName(), file ("set.wav"), "--quiet", "--set", "mode=Tight", "--set", "attack=5.5", "--set", "sustain=1",
                  "--set", "sensitivity=68", "--set", "focus=Low", "--set", "punch=30", "--set", "clip=12", "--set", "output=0.8" })
            .exitCode,
        0);
    ASSERT_EQ (render ({ input.getFullPathName(), file ("default.wav"), "--quiet" }).exitCode, 0);
    EXPECT_EQ (bytes ("preset.wav"), bytes ("set.wav"));
    // The preset must also differ from the default settings; otherwise the equality above would
    // prove nothing.
    EXPECT_NE (bytes ("preset.wav"), bytes ("default.wav"));

    // The committed state has power off, so the render is the input itself.
    const auto state = juce::File (VANTREL_FIXTURES_DIR).getChildFile ("state_user_modified.bin");
    // A maximum difference of exactly 0 means the saved state was loaded and its power setting was
    // obeyed.
    ASSERT_EQ (render ({ input.getFullPathName(), file ("state.wav"), "--state", state.getFullPathName(), "--quiet" }).exitCode, 0);
    auto reader = read (folder.getChildFile ("state.wav"));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> rendered (2, 22050), dry (2, 22050);
    reader->read (&rendered, 0, 22050, 0, true, true);
    read (input)->read (&dry, 0, 22050, 0, true, true);
    EXPECT_EQ (vantrel::test::maxDifference (rendered, dry), 0.0f);

    // A user preset, from the user's own folder.
    vantrel::test::TempHome home;
    {
        // The processor sits in its own scope, so it is destroyed before the renderer runs and
        // reads the saved preset.
        VantrelAudioProcessor processor;
        processor.applyFactoryPreset ("Bass Knock");
        ASSERT_TRUE (processor.saveUserPreset ("My Knock"));
    }
    ASSERT_EQ (render ({ input.getFullPathName(), file ("user.wav"), "--preset", "My Knock", "--quiet" }).exitCode, 0);
    // A user preset copied from Bass Knock must render byte for byte like the factory preset.
    EXPECT_EQ (bytes ("user.wav"), bytes ("preset.wav"));

    const auto notState = folder.getChildFile ("not-a-state.bin");
    notState.replaceWithText ("hello");
    // Each failure must exit with 1, name the cause, and leave x.wav uncreated.
    const struct
    {
        const char* name;
        juce::StringArray args;
        const char* message;
    } failures[] = {
        { "unknown preset", { input.getFullPathName(), file ("x.wav"), "--preset", "Nope" }, "no factory or user preset named 'Nope'" },
        { "missing state", { input.getFullPathName(), file ("x.wav"), "--state", file ("missing.bin") }, "cannot read the state file" },
        { "not a state", { input.getFullPathName(), file ("x.wav"), "--state", notState.getFullPathName() }, "is not a Vantrel state" },
    };

    for (const auto& f : failures)
    {
        const auto run = render (f.args);
        EXPECT_EQ (run.exitCode, 1) << f.name;
        EXPECT_TRUE (run.output.contains (f.message)) << f.name << ": " << run.output;
        EXPECT_FALSE (folder.getChildFile ("x.wav").exists()) << f.name;
    }
}

TEST_F (Renderer, TellsAMissingUserPresetFromOneThatCannotBeUsed)
{
    const auto input = writeWav ("in.wav", 2, 4410);
    const auto output = folder.getChildFile ("out.wav");

    vantrel::test::TempHome home;
    PresetManager store;
    // The preset directory may not exist yet, so it is made before files are put into it.
    ASSERT_TRUE (store.getPresetDirectory().createDirectory());
    const auto presetFile = [&] (const char* name) { return store.getPresetDirectory().getChildFile (juce::String (name) + ".xml"); };

    juce::MemoryBlock huge;
    // Zero-filled and ten bytes past maximumFileSize, so the only thing wrong with it is its size.
    huge.setSize ((size_t) PresetManager::maximumFileSize + 10, true);
    ASSERT_TRUE (presetFile ("Huge").replaceWithData (huge.getData(), huge.getSize()));
    ASSERT_TRUE (presetFile ("Broken").replaceWithText ("not a preset at all"));
    // A named pipe with a preset's name: opening it for reading would wait for a writer, so it has
    // to be refused as not a regular file.
    ASSERT_EQ (::mkfifo (presetFile ("Pipe").getFullPathName().toRawUTF8(), 0600), 0);
    // A dangling link, whose target does not exist, must get the same not-a-regular-file message
    // as the pipe.
    ASSERT_EQ (::symlink ("/nowhere/at/all.xml", presetFile ("Gone").getFullPathName().toRawUTF8()), 0);

    // Huge appears twice so that both fixed parts of its message are checked, on either side of
    // the size printed between them.
    const std::pair<const char*, const char*> cases[] = {
        { "Missing", "no factory or user preset named 'Missing'" },
        { "Huge", "'Huge' (" },
        { "Huge", ") was found but cannot be used: it is larger than a preset file can be (1 MiB)" },
        { "Pipe", "was found but cannot be used: it is not a regular file" },
        { "Gone", "was found but cannot be used: it is not a regular file" },
        { "Broken", "was found but cannot be used: it is not a Vantrel preset" },
    };

    for (auto [name, message] : cases)
    {
        // Every case must fail with exit code 1 and write no output; only the message tells a
        // missing preset from an unusable one.
        const auto run = render ({ input.getFullPathName(), output.getFullPathName(), "--preset", name });
        EXPECT_EQ (run.exitCode, 1) << name;
        EXPECT_TRUE (run.output.contains (message)) << name << ": " << run.output;
        EXPECT_FALSE (output.exists()) << name;
    }
}

TEST_F (Renderer, WritesTheFormatOfTheOutputsExtension)
{
    // With power off the processor passes the input through, so each file must hold the input
    // within its format's precision.
    const auto input = writeWav ("in.wav", 2, 4410, 32);
    const auto source = read (input);
    ASSERT_NE (source, nullptr);
    juce::AudioBuffer<float> expected (2, 4410);
    source->read (&expected, 0, 4410, 0, true, true);

    struct Case
    {
        const char* name;
        const char* bits;
        const char* format;
        int expectedBits;
        bool floating;
        float tolerance;
    };
    // Each tolerance is one step of the target format: 1/32768 for 16 bits, 1/8388608 for 24 bits,
    // 0 for float. Without --bits, WAV comes out as 32-bit float, while AIFF and FLAC come out as
    // 24-bit.
    const Case cases[] = {
        { "out.wav", nullptr, "WAV file", 32, true, 0.0f },
        { "out16.wav", "16", "WAV file", 16, false, 1.0f / 32768.0f },
        { "out24.wav", "24", "WAV file", 24, false, 1.0f / 8388608.0f },
        { "out.aiff", nullptr, "AIFF file", 24, false, 1.0f / 8388608.0f },
        { "out16.aif", "16", "AIFF file", 16, false, 1.0f / 32768.0f },
        { "out.flac", nullptr, "FLAC file", 24, false, 1.0f / 8388608.0f },
        { "out16.flac", "16", "FLAC file", 16, false, 1.0f / 32768.0f },
    };

    for (const auto& c : cases)
    {
        juce::StringArray args { input.getFullPathName(), folder.getChildFile (c.name).getFullPathName(), "--set", "power=off", "--quiet" };

        if (c.bits != nullptr)
            args.addArray ({ "--bits", c.bits });

        const auto run = render (args);
        ASSERT_EQ (run.exitCode, 0) << c.name << ": " << run.output;
        auto file = folder.getChildFile (c.name);

        if (juce::String (c.format) == "FLAC file")
        {
            // This test program has no FLAC codec (only the renderer has): check the stream's
            // header, then let the renderer read it back into a float WAV file.
            juce::MemoryBlock data;
            ASSERT_TRUE (file.loadFileAsData (data));
            const auto* bytes = static_cast<const juce::uint8*> (data.getData());
            // 42 bytes is the "fLaC" marker (4), the metadata block header (4) and the 34-byte
            // STREAMINFO block that holds the bit depth.
            ASSERT_GT (data.getSize(), 42u);
            EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "fLaC") << c.name;
            // STREAMINFO starts at byte 8. Bits per sample, minus one, is a 5-bit field made of
            // the low bit of its byte 12 and the top four bits of byte 13. For 24 bits the stored
            // 23 is 1 and 0111, and (1<<4)|7 plus 1 gives 24.
            EXPECT_EQ ((((bytes[8 + 12] & 0x01) << 4) | (bytes[8 + 13] >> 4)) + 1, c.expectedBits) << c.name;

            const auto back = folder.getChildFile (juce::String (c.name) + ".wav");
            // The round trip writes a 32-bit float WAV, which adds no rounding of its own, so the
            // tolerance below still measures the FLAC file.
            ASSERT_EQ (render ({ file.getFullPathName(), back.getFullPathName(), "--set", "power=off", "--quiet" }).exitCode, 0);
            file = back;
        }

        const auto written = read (file);
        ASSERT_NE (written, nullptr) << c.name;

        // For FLAC the file read here is that WAV, so its format fields are skipped; only the
        // length and the samples are checked.
        if (juce::String (c.format) != "FLAC file")
        {
            EXPECT_EQ (written->getFormatName(), c.format) << c.name;
            EXPECT_EQ ((int) written->bitsPerSample, c.expectedBits) << c.name;
            EXPECT_EQ (written->usesFloatingPointData, c.floating) << c.name;
        }

        EXPECT_EQ (written->lengthInSamples, 4410) << c.name;

        juce::AudioBuffer<float> got (2, 4410);
        written->read (&got, 0, 4410, 0, true, true);
        EXPECT_LE (vantrel::test::maxDifference (got, expected), c.tolerance) << c.name;
    }

    // Ogg Vorbis is read (and only read): a file made by sox goes through, lossy but close.
    const auto ogg = folder.getChildFile ("in.ogg");
    juce::ChildProcess sox;
    // sox has to be on the PATH; it picks Ogg Vorbis from the .ogg extension of its output name.
    ASSERT_TRUE (sox.start (juce::StringArray { "sox", input.getFullPathName(), ogg.getFullPathName() }));
    sox.waitForProcessToFinish (30000);
    ASSERT_TRUE (ogg.existsAsFile());
    const auto fromOgg = folder.getChildFile ("from-ogg.wav");
    const auto run = render ({ ogg.getFullPathName(), fromOgg.getFullPathName(), "--set", "power=off", "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The if/else reports a missing WAV as a failure instead of reading through a null reader.
    if (const auto decoded = read (fromOgg))
    {
        EXPECT_EQ ((int) decoded->numChannels, 2);
        // A lossy codec may pad or trim a few samples, so the length is allowed two samples either
        // way.
        EXPECT_NEAR ((double) decoded->lengthInSamples, 4410.0, 2.0);
        juce::AudioBuffer<float> got (2, 4410);
        decoded->read (&got, 0, 4410, 0, true, true);
        EXPECT_LT (vantrel::test::maxDifference (got, expected), 0.1f);
    }
    else
    {
        ADD_FAILURE() << "no WAV from the Ogg input";
    }
}

TEST_F (Renderer, RefusesOutputsItCannotWriteAndWritesNothing)
{
    const auto input = writeWav ("in.wav", 2, 4410);
    // Ogg and MP3 are not written, and a name with no extension names no format; AIFF and FLAC are
    // also refused with --bits 32.
    const std::pair<const char*, const char*> cases[] = {
        { "out.ogg", nullptr }, { "out.mp3", nullptr }, { "out", nullptr }, { "out.aiff", "32" }, { "out.flac", "32" }
    };

    for (auto [name, bits] : cases)
    {
        juce::StringArray args { input.getFullPathName(), folder.getChildFile (name).getFullPathName() };

        if (bits != nullptr)
            args.addArray ({ "--bits", bits });

        const auto run = render (args);
        EXPECT_NE (run.exitCode, 0) << name;
        // Unknown formats and refused bit depths each have their own message.
        EXPECT_TRUE (run.output.contains (bits == nullptr ? "unknown output format" : "files take --bits 16 or 24")) << run.output;
        // Each refusal must leave the folder holding nothing but the input.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << name; // the input alone
    }
}

TEST_F (Renderer, SaysWhenTheOutputPeaksAboveFullScale)
{
    const auto input = writeWav ("in.wav", 2, 44100);

    struct Case
    {
        const char* output;
        const char* bits;
        bool warns;
        const char* detail;
    };
    // +12 dB of output gain pushes the drum over full scale: 24-bit output clips and says so,
    // while 32-bit float keeps the overs and says that instead. At -12 dB no warning is printed.
    const Case cases[] = {
        { "12", "24", true, "samples were clipped in the 24-bit file" },
        { "12", "32", true, "kept in the float file" },
        { "-12", "24", false, "" },
    };

    for (const auto& c : cases)
    {
        // Every run passes --quiet, so the peak warning must still be printed when the summary is
        // not.
        const auto run = render ({ input.getFullPathName(), folder.getChildFile ("out.wav").getFullPathName(), "--set",
                                   juce::String ("output=") + c.output, "--bits", c.bits, "--quiet" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run.output.contains ("the output peaks at +"), c.warns) << run.output;
        EXPECT_TRUE (run.output.contains (c.detail)) << run.output;

        if (c.warns)
        {
            // The advice to lower output or raise clip comes only with the warning.
            EXPECT_TRUE (run.output.contains ("Lower \"output\" or raise \"clip\"")) << run.output;
        }
    }
}

TEST_F (Renderer, BatchRendersEveryInputAndReportsTheOnesThatFail)
{
    const auto good1 = writeWav ("kick.wav", 2, 4410);
    const auto good2 = writeWav ("snare.wav", 1, 4410);
    const auto surround = writeWav ("room.wav", 3, 4410);
    const auto broken = folder.getChildFile ("broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("not audio"));
    const auto outDir = folder.getChildFile ("out");

    // Two good inputs with two bad ones between them, a three-channel file and a text file. The
    // batch goes on past each failure and lists the failures in input order.
    const auto run = render ({ good1.getFullPathName(), surround.getFullPathName(), broken.getFullPathName(), good2.getFullPathName(),
                               "--out-dir", outDir.getFullPathName(), "--format", "aiff" });
    // Any failure makes the exit code non-zero, even though the other files were written.
    EXPECT_NE (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("2 of 4 files failed: room.wav, broken.wav")) << run.output;
    // --format aiff replaces each input's extension in its output name, and each written file gets
    // a line of its own.
    EXPECT_TRUE (run.output.contains ("kick.aiff: ")) << run.output;
    EXPECT_TRUE (run.output.contains ("snare.aiff: ")) << run.output;

    for (auto [name, channels] : { std::pair { "kick.aiff", 2 }, { "snare.aiff", 1 } })
    {
        const auto written = read (outDir.getChildFile (name));
        ASSERT_NE (written, nullptr) << name;
        EXPECT_EQ ((int) written->numChannels, channels) << name;
        EXPECT_EQ (written->lengthInSamples, 4410) << name;
    }

    // Only the two successes appear in the output folder; the failed inputs leave nothing there.
    EXPECT_EQ (outDir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (Renderer, BatchRefusesCollidingOutputsAndNeverOverwritesAnInput)
{
    ASSERT_TRUE (folder.getChildFile ("a").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("b").createDirectory());
    const auto first = writeWav ("a/kick.wav", 2, 4410);
    const auto second = writeWav ("b/kick.wav", 2, 4410);
    // A text snapshot of the first input, to show after both cases that nothing overwrote it.
    const auto before = first.loadFileAsString();

    struct Case
    {
        juce::StringArray inputs;
        juce::File outDir;
        const char* message;
    };
    // Two kick.wav files from different folders would map to one output name. An output folder
    // equal to an input's folder would overwrite that input.
    const Case cases[] = {
        { { first.getFullPathName(), second.getFullPathName() }, folder.getChildFile ("out"), "would both be written to" },
        { { first.getFullPathName() }, folder.getChildFile ("a"), "is an input and would be overwritten" },
    };

    for (const auto& c : cases)
    {
        auto args = c.inputs;
        args.addArray ({ "--out-dir", c.outDir.getFullPathName() });
        const auto run = render (args);
        EXPECT_NE (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        // Both conflicts are found before any rendering starts, so the run reports that nothing
        // was written.
        EXPECT_TRUE (run.output.contains ("nothing was written")) << run.output;
    }

    // The out folder does not exist, which shows the collision check ran before the folder was
    // made.
    EXPECT_FALSE (folder.getChildFile ("out").exists());
    EXPECT_EQ (folder.getChildFile ("a").getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (first.loadFileAsString(), before);
}

TEST_F (Renderer, DrawsAPictureOfWhatTheRenderDid)
{
    const auto input = writeWav ("kick.wav", 2, 44100);
    const auto picture = folder.getChildFile ("kick.png");
    // Asks for a 900 by 500 PNG of the render next to the shaped audio.
    const auto run = render ({ input.getFullPathName(), folder.getChildFile ("shaped.wav").getFullPathName(), "--plot",
                               picture.getFullPathName(), "--plot-size", "900x500", "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 900);
    EXPECT_EQ (image.getHeight(), 500);

    // Both curves are there, in the editor's colours for "DRY" and "SHAPED".
    int dry = 0, shaped = 0;

    // Only exact colour matches are counted, so anti-aliased edges do not count; each curve needs
    // more than 200 pixels drawn in its solid colour.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            dry += pixel == juce::Colour (0xfffff0cd) ? 1 : 0;
            // The shaped curve's colour is the first colour moved 20% toward the second.
            shaped += pixel == juce::Colour (0xff9650ff).interpolatedWith (juce::Colour (0xff3a84ff), 0.2f) ? 1 : 0;
        }

    EXPECT_GT (dry, 200);
    EXPECT_GT (shaped, 200);

    // In a batch, one picture per file.
    const auto batch = render ({ input.getFullPathName(), writeWav ("snare.wav", 1, 4410).getFullPathName(), "--out-dir",
                                 folder.getChildFile ("out").getFullPathName(), "--plot-dir",
                                 folder.getChildFile ("pictures").getFullPathName(), "--quiet" });
    ASSERT_EQ (batch.exitCode, 0) << batch.output;

    for (auto name : { "kick.png", "snare.png" })
        EXPECT_TRUE (juce::ImageFileFormat::loadFrom (folder.getChildFile ("pictures").getChildFile (name)).isValid()) << name;
}
