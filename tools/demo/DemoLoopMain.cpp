// Writes the synthetic demo drum loop as a 24-bit stereo WAV file.
#include "DrumLoop.h"
#include "WavWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: vantrel-demo-loop OUTPUT.wav [SECONDS]\n";
        return 2;
    }

    const double sampleRate = 48000.0;
    // Text that is not a number reads as 0, which the range check below turns away, as it does a
    // NaN.
    const auto seconds = argc == 3 ? juce::String (argv[2]).getDoubleValue() : 8.0;

    if (! (seconds > 0.0 && seconds <= 600.0))
    {
        std::cerr << "vantrel-demo-loop: SECONDS must be between 0 and 600\n";
        return 2;
    }

    // Eight seconds at 48 kHz is 384000 samples; the loop comes back with two channels, which the
    // two-channel write below relies on.
    const auto loop = vantrel::demo::makeDrumLoop (sampleRate, (int) (seconds * sampleRate));
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    file.getParentDirectory().createDirectory();
    // JUCE opens an existing file at its end, so an old file is removed first.
    file.deleteFile();

    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    // On success the writer owns the stream and stream is left empty, so only the writer is used
    // from here; the samples are written as 24-bit PCM.
    const auto writer = vantrel::tools::createWavWriter (stream, sampleRate, 2, 24);

    if (writer == nullptr)
    {
        std::cerr << "vantrel-demo-loop: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    const float* channels[] = { loop[0].data(), loop[1].data() };

    if (! writer->writeFromFloatArrays (channels, 2, (int) loop[0].size()))
    {
        std::cerr << "vantrel-demo-loop: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << file.getFullPathName() << "\n";
    return 0;
}
