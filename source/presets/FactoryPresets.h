#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vantrel
{

/** One factory preset in plain parameter units; "power" is always set to on. */
struct FactoryPreset
{
    const char* name;
    float mode, attack, sustain, sensitivity, focus, punch, clip, mix, output;
};

/** The eight factory presets, in menu order. */
const std::array<FactoryPreset, 8>& factoryPresets();

/** The preset of that exact name (case-sensitive), or the row of parameter defaults. */
const FactoryPreset& findFactoryPreset (const juce::String& name);

} // namespace vantrel
