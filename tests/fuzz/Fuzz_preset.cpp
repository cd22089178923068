// libFuzzer target: arbitrary bytes as a user preset file. Loading either succeeds or
// returns false with the parameters and the preset identity untouched.
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***);

#define VANTREL_FUZZ_CHECK(condition) \
    if (! (condition)) { std::fprintf (stderr, "check failed: %s\n", #condition); __builtin_trap(); }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
    VantrelAudioProcessor& processor()
    {
        static VantrelAudioProcessor instance;
        return instance;
    }

    juce::MemoryBlock currentState()
    {
        juce::MemoryBlock block;
        processor().getStateInformation (block);
        return block;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Preset files live under the home folder: use a private one.
    static const auto home = juce::File::createTempFile ("vantrel-fuzz-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    juce::MessageManager::getInstance();
    processor().getPresetManager().getPresetDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = processor();
    const auto file = p.getPresetManager().getPresetFile ("Fuzz");

    VANTREL_FUZZ_CHECK (file.replaceWithData (data, size))

    p.applyFactoryPreset ("Snare Snap");
    const auto before = currentState();

    if (p.loadUserPreset ("Fuzz"))
    {
        VANTREL_FUZZ_CHECK (p.getCurrentPresetDisplayName() == "Fuzz" && p.isCurrentPresetUser())
    }
    else
    {
        VANTREL_FUZZ_CHECK (currentState() == before) // a refused file changes nothing
    }

    for (auto* parameter : p.getParameters())
    {
        const auto v = parameter->getValue();

        VANTREL_FUZZ_CHECK (std::isfinite (v) && v >= 0.0f && v <= 1.0f)
    }

    return 0;
}
