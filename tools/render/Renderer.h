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
    juce::String preset;      // a factory preset, or else a user preset, applied before the settings
    juce::File stateFile;     // a saved state blob, restored before the preset
    int bitsPerSample = 32;   // 24 (integer) or 32 (float)
    int blockSize = 512;
    bool quiet = false;
};

/** Parses the command line. On failure returns false with a message in error; warnings
    (such as a clamped value) are appended to warnings. */
bool parseArguments (const juce::StringArray& args, Options& options,
                     juce::String& error, juce::StringArray& warnings);

/** Turns "ID=VALUE" into a setting in plain units, clamped to the range of that parameter
    of the reference processor. */
bool parseSetting (const juce::String& text, VantrelAudioProcessor& reference, ParameterSetting& setting,
                   juce::String& error, juce::StringArray& warnings);

struct Summary
{
    double seconds = 0.0;
    int numChannels = 0;
    double sampleRate = 0.0;
    float peakIn = 0.0f, peakOut = 0.0f;
    double elapsedSeconds = 0.0;
};

/** Renders the input file through the processor into the output file, via a temporary
    file next to it, so an interrupted or failed render leaves nothing under the output name.
    progress is called with 0..1 now and then; cancel is polled between blocks. */
bool render (const Options& options, Summary& summary, juce::String& error,
             const std::function<void (double)>& progress = {},
             const std::atomic<bool>* cancel = nullptr);

juce::String usage();

} // namespace vantrel::render
