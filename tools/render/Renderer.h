#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

class VantrelAudioProcessor;

namespace vantrel::render
{

struct ParameterSetting
{
    juce::String id;
    float value = 0.0f;
};

struct Options
{
    juce::File input, output;
    std::vector<ParameterSetting> settings;
    juce::String preset; // a factory preset, or else a user preset, applied before the settings
    juce::File stateFile; // a saved state blob, restored before the preset
    int bitsPerSample = 0; // 16, 24 (integer) or 32 (float, WAV only); 0: the format's default
    int blockSize = 512;
    int oversampling = 0; // 1, 2, 4 or 8; 0: what the state says, else 1
    bool quiet = false;

    // A picture of what the render did (PNG), and its size.
    juce::File plotFile, plotDir;
    int plotWidth = 1200, plotHeight = 640;

    // Batch form: every input into outDir under its own name, as the given format.
    juce::Array<juce::File> inputs;
    juce::File outDir;
    juce::String format = "wav";
    bool isBatch() const { return outDir != juce::File(); }
};

struct BatchJob
{
    juce::File input, output;
};

/** The output of every input of a batch. Refuses (false, with a message) when two inputs
    would land on one output name or an output would be one of the inputs, before anything
    is written. */
bool planBatch (const Options& options, std::vector<BatchJob>& jobs, juce::String& error);

/** Turns "ID=VALUE" into a setting in plain units, clamped to the range of that parameter
    of the reference processor. */
bool parseSetting (const juce::String& text, VantrelAudioProcessor& reference, ParameterSetting& setting, juce::String& error,
                   juce::StringArray& warnings);

/** An output format, chosen by the output file's extension. */
struct OutputFormat
{
    juce::String name; // "WAV", "AIFF", "FLAC"
    int defaultBits = 0;
    juce::Array<int> bitDepths;
    bool floatAt32 = false; // 32 bits are IEEE float samples

    /** The format for a file name, or none (empty name) for an extension it cannot write. */
    static OutputFormat forFile (const juce::File& file);
};

struct Summary
{
    double seconds = 0.0;
    int numChannels = 0;
    double sampleRate = 0.0;
    float peakIn = 0.0f, peakOut = 0.0f;
    juce::int64 samplesOverFullScale = 0; // output samples beyond 0 dBFS, over all channels
    int bitsPerSample = 0;
    bool floatSamples = false;
    double elapsedSeconds = 0.0;
};

/** After a render: a warning when the output peaks above 0 dBFS (with how many samples an
    integer file clipped), or nothing. The sound itself is never changed. */
juce::String clippingWarning (const Summary& summary);

/** Renders the input file through the processor into the output file, via a temporary
    file next to it, so an interrupted or failed render leaves nothing under the output name.
    progress is called with 0..1 now and then; cancel is polled between blocks. */
bool render (const Options& options, Summary& summary, juce::String& error, const std::function<void (double)>& progress = {},
             const std::atomic<bool>* cancel = nullptr);

} // namespace vantrel::render
