#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace vantrel::tools
{

/** A writer of the format on the stream (for WAV, 32 bits are IEEE float, fewer are PCM). On
    success the writer owns the stream and `stream` is empty; on failure the stream stays with
    the caller. */
inline std::unique_ptr<juce::AudioFormatWriter> createAudioWriter (juce::AudioFormat& format, std::unique_ptr<juce::OutputStream>& stream,
                                                                   double sampleRate, int numChannels, int bitsPerSample)
{
    if (stream == nullptr)
        return {};

#if JUCE_MAJOR_VERSION >= 8
    return format.createWriterFor (
        stream,
        juce::AudioFormatWriterOptions {}.withSampleRate (sampleRate).withNumChannels (numChannels).withBitsPerSample (bitsPerSample));
#else
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));

    if (writer != nullptr)
        stream.release();

    return writer;
#endif
}

inline std::unique_ptr<juce::AudioFormatWriter> createWavWriter (std::unique_ptr<juce::OutputStream>& stream, double sampleRate,
                                                                 int numChannels, int bitsPerSample)
{
    juce::WavAudioFormat wav;
    return createAudioWriter (wav, stream, sampleRate, numChannels, bitsPerSample);
}

} // namespace vantrel::tools
