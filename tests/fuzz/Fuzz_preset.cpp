// libFuzzer target: arbitrary bytes as a user preset file. Loading either succeeds or
// returns false with the parameters and the preset identity untouched.
#include "FuzzSupport.h"

#include <cstdlib>
#include <vector>

using vantrel::fuzz::currentState;
using vantrel::fuzz::processor;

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

    vantrel::fuzz::checkParametersAreUsable();

    return 0;
}
