#pragma once

// What both fuzz targets share: the one processor they drive, its state as bytes, and a
// check that stops the run with a message.
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

#define VANTREL_FUZZ_CHECK(condition)                            \
    if (! (condition))                                           \
    {                                                            \
        std::fprintf (stderr, "check failed: %s\n", #condition); \
        __builtin_trap();                                        \
    }

namespace vantrel::fuzz
{

inline VantrelAudioProcessor& processor()
{
    static VantrelAudioProcessor instance;
    return instance;
}

inline juce::MemoryBlock currentState()
{
    juce::MemoryBlock block;
    processor().getStateInformation (block);
    return block;
}

/** Every parameter holds a finite normalised value in 0..1. */
inline void checkParametersAreUsable()
{
    for (auto* parameter : processor().getParameters())
    {
        const auto v = parameter->getValue();
        VANTREL_FUZZ_CHECK (std::isfinite (v) && v >= 0.0f && v <= 1.0f)
    }
}

} // namespace vantrel::fuzz
