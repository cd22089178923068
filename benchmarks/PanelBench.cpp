// A full repaint of the main panel into an image, at the size it has in the editor's default
// window on a 1440 x 875 screen, with meter levels moving as they do with audio.
#include "panel/VantrelGUI.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void paintPanel (benchmark::State& state, bool turnAKnob)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    VantrelAudioProcessor processor;
    VantrelGUI panel (processor);
    panel.setSize (1056, 597);

    // RGB, as the window that shows the editor on Linux is opaque.
    juce::Image image (juce::Image::RGB, 1056, 597, true);
    int frame = 0;

    for (auto _ : state)
    {
        const auto phase = (float) (frame++ % 30) / 30.0f;
        processor.inputLevelLeft = 0.55f + 0.4f * phase;
        processor.inputLevelRight = 0.5f + 0.3f * phase;
        processor.outputLevelLeft = 0.7f - 0.3f * phase;
        processor.outputLevelRight = 0.65f;

        if (turnAKnob) // a knob being dragged: the response curves change every frame
            processor.setParamValue ("attack", -12.0f + 24.0f * phase);

        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (500, 300));
    }

    state.counters["ms_per_frame"] =
        benchmark::Counter ((double) state.iterations() * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PanelFullRepaint (benchmark::State& state) { paintPanel (state, false); }
void BM_PanelFullRepaintTurningAKnob (benchmark::State& state) { paintPanel (state, true); }
}

BENCHMARK (BM_PanelFullRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PanelFullRepaintTurningAKnob)->Unit (benchmark::kMillisecond);
