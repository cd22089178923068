// The plug-in as hosts load it: the built VST3 (through JUCE's VST3 hosting) and the built CLAP
// (through the tests' CLAP host), processing a drum loop at 48 kHz stereo in blocks of 16 to 4096
// samples. What the two formats cost besides the processor itself.
// Run: build/benchmarks/vantrel_format_benchmarks_artefacts/Release/vantrel_format_benchmarks
#include "DrumLoop.h"
#include "host/ClapHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;

// Four seconds of the drum loop, read block by block from position.
struct Loop
{
    const int length = (int) sampleRate * 4;
    const std::vector<std::vector<float>> samples = vantrel::demo::makeDrumLoop (sampleRate, length);
    int position = 0;

    void fill (juce::AudioBuffer<float>& buffer)
    {
        const auto n = buffer.getNumSamples();

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, samples[(size_t) c].data() + position, n);

        // Wrapping modulo length - n keeps position below length - n, so the next copy of n
        // samples never runs past the end; with n 4096 the start wraps at 187904 of 192000.
        position = (position + n) % (length - n);
    }
};

void report (benchmark::State& state, int blockSize)
{
    const auto frames = (double) state.iterations() * blockSize;
    // As a rate, frames times 1e-9 divided by the elapsed seconds is frames per nanosecond;
    // inverted, it is nanoseconds per frame.
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Vst3 (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // The path handed to the format is the directory three levels above the built binary.
    format.findAllTypesForFile (
        types, juce::File (VANTREL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName());
    juce::String error;
    // Only exactly one type found counts as loaded; none or several leave the instance null and
    // skip the benchmark.
    auto instance = types.size() == 1 ? format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error) : nullptr;

    if (instance == nullptr)
    {
        state.SkipWithError ("the VST3 did not load");
        return;
    }

    // The rate and block size are set before prepareToPlay, as a host does.
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    Loop loop;

    for (auto _ : state)
    {
        loop.fill (buffer);
        instance->processBlock (buffer, midi);
        // Reading the output keeps the compiler from dropping the processing.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    instance->releaseResources();
    report (state, blockSize);
}

void BM_Clap (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    vantrel::test::ClapLibrary library (juce::File (VANTREL_CLAP_BINARY));
    vantrel::test::ClapHost host (library);

    // Each step runs only if the previous one succeeded; the first failure skips the benchmark.
    if (! host.create ("com.holmetaudio.vantrel") || ! host.activate (sampleRate, (uint32_t) blockSize) || ! host.startProcessingHere())
    {
        state.SkipWithError ("the CLAP did not load");
        return;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    Loop loop;

    for (auto _ : state)
    {
        loop.fill (buffer);
        // The plug-in processes the two channels in place.
        host.processHere (buffer.getArrayOfWritePointers(), 2, (uint32_t) blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Teardown runs in the reverse order of setup.
    host.stopProcessingHere();
    host.deactivate();
    report (state, blockSize);
}
}

BENCHMARK (BM_Vst3)->Arg (16)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (BM_Clap)->Arg (16)->Arg (64)->Arg (512)->Arg (4096);

int main (int argc, char** argv)
{
    // JUCE stays initialised for the whole run, which the VST3 hosting needs.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
