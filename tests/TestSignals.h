/*
 * Builds test audio buffers, either the demo drum loop copied into a juce buffer or one constant
 * value on every channel. It also compares buffers, by their largest sample difference or bit for
 * bit.
 */
#pragma once

#include "DrumLoop.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace vantrel::test
{

inline juce::AudioBuffer<float> drumBuffer (double sampleRate, int numSamples, int numChannels = 2)
{
    // Holds one sample vector per channel, each copied into its channel for numSamples samples.
    const auto loop = demo::makeDrumLoop (sampleRate, numSamples, numChannels);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        buffer.copyFrom (c, 0, loop[(size_t) c].data(), numSamples);

    return buffer;
}

inline juce::AudioBuffer<float> constantBuffer (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);

    return buffer;
}

/** Largest absolute difference between two buffers of the same shape. */
inline float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Starts at 0, so identical or empty buffers give 0. The loops follow a's shape, so b must be
    // at least as large.
    float worst = 0.0f;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return worst;
}

inline bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

} // namespace vantrel::test
