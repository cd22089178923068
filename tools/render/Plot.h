#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vantrel::render
{

/** What a render did, for a picture: the peak magnitude of the input and of the output in
    short bins (the largest over the channels). */
struct PeakEnvelopes
{
    double sampleRate = 48000.0;
    int samplesPerBin = 48;
    std::vector<float> dry, shaped;

    /** Adds a block of input and output samples (channels side by side). */
    void add (const float* const* in, const float* const* out, int numChannels, int numSamples);

private:
    int filled = 0;
};

/** Input and output over time in dB: the whole file above, a zoom on its loudest hit below,
    with time and level axes. Drawn in memory; no display is needed. */
juce::Image drawPlot (const PeakEnvelopes& envelopes, const juce::String& title, int width, int height);

bool writePlot (const juce::File& file, const PeakEnvelopes& envelopes, const juce::String& title, int width, int height,
                juce::String& error);

} // namespace vantrel::render
