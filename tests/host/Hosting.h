#pragma once

// What the host tests share: where the plug-ins under test are, and loading one through JUCE's
// own hosting.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace vantrel::test::hosting
{

// The plug-ins of this build, unless VANTREL_VST3_BUNDLE / VANTREL_LV2_BUNDLE / VANTREL_CLAP_FILE
// name installed ones.
inline juce::File bundleFromEnvironment (const char* variable, const juce::File& built)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});
    return path.isNotEmpty() ? juce::File (path) : built;
}

inline juce::File vst3Bundle()
{
    // The target file is Vantrel.vst3/Contents/<arch>/Vantrel.so.
    return bundleFromEnvironment ("VANTREL_VST3_BUNDLE",
                                  juce::File (VANTREL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory());
}

inline juce::File lv2Bundle() { return bundleFromEnvironment ("VANTREL_LV2_BUNDLE", juce::File (VANTREL_LV2_BINARY).getParentDirectory()); }

#ifdef VANTREL_CLAP_BINARY
inline juce::File clapFile() { return bundleFromEnvironment ("VANTREL_CLAP_FILE", juce::File (VANTREL_CLAP_BINARY)); }
#endif

struct Loaded
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

inline Loaded load (juce::AudioPluginFormat& format, const juce::String& fileOrIdentifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, fileOrIdentifier);
    Loaded loaded;

    if (types.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in " << fileOrIdentifier << ", found " << types.size();
        return loaded;
    }

    loaded.description = *types[0];
    juce::String error;
    loaded.instance = format.createInstanceFromDescription (loaded.description, 48000.0, 512, error);
    EXPECT_NE (loaded.instance, nullptr) << error;
    return loaded;
}

inline juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// The oversampling's latency as a host sees it: a state at 8x with the power off (so the output
// is the input, delayed), a click to find in the output, and where it came out.
constexpr int oversamplingForLatency = 8, clickPosition = 300;

/** An impulse in every channel at clickPosition. */
inline juce::AudioBuffer<float> clickBuffer (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();

    for (int c = 0; c < numChannels; ++c)
        buffer.setSample (c, clickPosition, 0.5f);

    return buffer;
}

/** How many samples after clickPosition the click came out in channel c: where the largest
    magnitude is (-1 when the output is silent). */
inline int clickDelay (const juce::AudioBuffer<float>& output, int c)
{
    auto where = -1;
    auto largest = 0.0f;

    for (int i = 0; i < output.getNumSamples(); ++i)
        if (std::abs (output.getSample (c, i)) > largest)
            largest = std::abs (output.getSample (c, i)), where = i;

    return where < 0 ? -1 : where - clickPosition;
}

} // namespace vantrel::test::hosting
