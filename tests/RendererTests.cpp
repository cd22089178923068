// Runs the vantrel-render program as a user would and checks its files, messages and exit codes.
#include "TestSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
    struct RunResult { int exitCode; juce::String output; };

    class Renderer : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::createTempFile ("vantrel-render-test");
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override { folder.deleteRecursively(); }

        RunResult render (juce::StringArray args)
        {
            args.insert (0, VANTREL_RENDER_BINARY);
            juce::ChildProcess process;
            EXPECT_TRUE (process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
            const auto text = process.readAllProcessOutput();
            process.waitForProcessToFinish (60000);
            return { (int) process.getExitCode(), text };
        }

        juce::File writeWav (const juce::String& name, int numChannels, int numSamples, int bits = 24)
        {
            const auto file = folder.getChildFile (name);
            const auto audio = vantrel::test::drumBuffer (44100.0, numSamples, std::min (numChannels, 2));
            juce::AudioBuffer<float> buffer (numChannels, numSamples);

            for (int c = 0; c < numChannels; ++c)
                buffer.copyFrom (c, 0, audio, std::min (c, 1), 0, numSamples);

            std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
            std::unique_ptr<juce::AudioFormatWriter> writer (
                juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, (unsigned int) numChannels, bits, {}, 0));
            EXPECT_NE (writer, nullptr);
            stream.release();
            writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
            return file;
        }

        std::unique_ptr<juce::AudioFormatReader> read (const juce::File& file)
        {
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
        }

        juce::File folder;
    };
}

TEST_F (Renderer, RendersAFileThroughTheProcessor)
{
    const auto input = writeWav ("in.wav", 2, 44100);
    const auto output = folder.getChildFile ("out.wav");
    const auto run = render ({ input.getFullPathName(), output.getFullPathName(), "--set", "attack=6",
                               "--set", "mode=Tight", "--set=focus=2", "--quiet" });

    ASSERT_EQ (run.exitCode, 0) << run.output;
    auto reader = read (output);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 44100);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);

    juce::AudioBuffer<float> rendered (2, 44100);
    reader->read (&rendered, 0, 44100, 0, true, true);
    const auto dry = vantrel::test::drumBuffer (44100.0, 44100);
    EXPECT_GT (vantrel::test::maxDifference (rendered, dry), 0.01f);
    EXPECT_GT (rendered.getRMSLevel (0, 0, 44100), 0.01f);

    // Mono in gives mono out, and the summary names the peaks.
    const auto mono = writeWav ("mono.wav", 1, 4410);
    const auto monoOut = folder.getChildFile ("mono-out.wav");
    const auto monoRun = render ({ mono.getFullPathName(), monoOut.getFullPathName(), "--bits", "24" });
    ASSERT_EQ (monoRun.exitCode, 0) << monoRun.output;
    EXPECT_TRUE (monoRun.output.contains ("peak in")) << monoRun.output;
    reader = read (monoOut);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
}

TEST_F (Renderer, ClampsOutOfRangeValuesWithAWarning)
{
    const auto input = writeWav ("in.wav", 2, 4410);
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

    struct Case { const char* name; juce::StringArray args; int exitCode; const char* message; };
    const Case cases[] = {
        { "missing file", { folder.getChildFile ("nope.wav").getFullPathName(), output.getFullPathName() }, 1, "no such file" },
        { "not audio", { text.getFullPathName(), output.getFullPathName() }, 1, "not a WAV or AIFF" },
        { "three channels", { surround.getFullPathName(), output.getFullPathName() }, 1, "3 channels" },
        { "unknown parameter", { good.getFullPathName(), output.getFullPathName(), "--set", "loudness=3" }, 2, "unknown parameter" },
        { "not a number", { good.getFullPathName(), output.getFullPathName(), "--set", "attack=loud" }, 2, "not a number" },
        { "unknown choice", { good.getFullPathName(), output.getFullPathName(), "--set", "mode=Gentle" }, 2, "Tight, Punch, Smooth" },
        { "no output", { good.getFullPathName() }, 2, "expected INPUT and OUTPUT" },
        { "output is the input", { good.getFullPathName(), good.getFullPathName() }, 1, "overwrite the input" },
        { "output folder missing", { good.getFullPathName(), folder.getChildFile ("no/out.wav").getFullPathName() }, 1, "does not exist" },
    };

    const auto goodBytes = good.loadFileAsString();

    for (const auto& c : cases)
    {
        const auto run = render (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.name << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << c.name << ": " << run.output;
        EXPECT_FALSE (output.exists()) << c.name;
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3) << c.name << ": only the inputs remain";
    }

    EXPECT_EQ (good.loadFileAsString(), goodBytes); // the input is never touched

    // A link to the input is the input too.
    const auto link = folder.getChildFile ("link.wav");
    ASSERT_TRUE (good.createSymbolicLink (link, true));
    EXPECT_EQ (render ({ good.getFullPathName(), link.getFullPathName() }).exitCode, 1);
    EXPECT_EQ (good.loadFileAsString(), goodBytes);
}
