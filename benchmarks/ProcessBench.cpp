// processBlock at 48 kHz stereo on a drum loop, at host block sizes from 16 to 4096 samples:
// small blocks show what each block costs besides its samples.
// Run: build/benchmarks/vantrel_benchmarks
#include "DrumLoop.h"

#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;

void processDrums (benchmark::State& state, std::initializer_list<std::pair<const char*, float>> settings, int oversampling = 1,
                   bool liveFeed = true)
{
    const auto blockSize = (int) state.range (0);
    VantrelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.setOversampling (oversampling);
    processor.setLiveFeedEnabled (liveFeed);

    for (auto [id, value] : settings)
        processor.setParamValue (id, value);

    processor.prepareToPlay (sampleRate, blockSize);

    const int loopLength = (int) sampleRate * 4;
    const auto loop = vantrel::demo::makeDrumLoop (sampleRate, loopLength);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, loop[(size_t) c].data() + position, blockSize);

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position = (position + blockSize) % (loopLength - blockSize);
    }

    const auto frames = (double) state.iterations() * blockSize;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void BM_ProcessDefault (benchmark::State& state) { processDrums (state, {}); }

void BM_ProcessBusy (benchmark::State& state) { processDrums (state, { { "focus", 1.0f }, { "punch", 100.0f }, { "clip", 100.0f } }); }

// The second argument is the oversampling factor.
void BM_ProcessOversampled (benchmark::State& state) { processDrums (state, {}, (int) state.range (1)); }

// The same with the live view's slices written (1, as always in the plug-in) or not (0).
void BM_ProcessLiveFeed (benchmark::State& state) { processDrums (state, {}, 1, state.range (1) != 0); }
}

BENCHMARK (BM_ProcessDefault)->Arg (16)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (BM_ProcessBusy)->Arg (16)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (BM_ProcessLiveFeed)->Args ({ 512, 0 })->Args ({ 512, 1 });
BENCHMARK (BM_ProcessOversampled)->Args ({ 512, 1 })->Args ({ 512, 2 })->Args ({ 512, 4 })->Args ({ 512, 8 });
BENCHMARK_MAIN();
