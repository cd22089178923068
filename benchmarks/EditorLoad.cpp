// How much CPU the open editor costs while audio runs: the editor in a window, an audio
// thread feeding the processor a drum loop in real time, for a number of seconds (default 20).
// Prints the process's CPU share of one core, and the audio thread's part of it.
//   vantrel_editor_load [SECONDS] [model|live|minimal]
// model: the editor as it opens (the modelled hit); live: with the live view; minimal: a
// minimal JUCE editor of the same size in the same harness (a filled background that repaints
// nothing), the floor any editor starts from.
// Needs an X display (run under xvfb-run with a window manager).
#include "DrumLoop.h"

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

#include <iostream>
#include <thread>

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
           + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1e-6;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}
}

struct MinimalEditor : juce::AudioProcessorEditor
{
    explicit MinimalEditor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff14161e)); }
};

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? juce::String (argv[1]).getIntValue() : 20;
    const juce::String view = argc > 2 ? argv[2] : "model";

    if (view != "model" && view != "live" && view != "minimal")
    {
        std::cerr << "usage: vantrel_editor_load [SECONDS] [model|live|minimal]\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    VantrelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    // The editor is a window of its own, as a host embeds one: no frame of ours around it that
    // would paint under every repaint.
    processor.liveViewShown = view == "live";
    std::unique_ptr<juce::AudioProcessorEditor> editor (view == "minimal" ? new MinimalEditor (processor)
                                                                          : processor.createEditorIfNeeded());
    editor->setSize (1000, 600);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);

    // A window manager may hand a freshly mapped window a size of its own first.
    for (int attempt = 0; attempt < 10 && editor->getWidth() != 1000; ++attempt)
    {
        editor->setSize (1000, 600);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    }

    std::atomic<bool> running { true };
    std::atomic<double> audioCpu { 0.0 };

    std::thread audio (
        [&]
        {
            const auto loop = vantrel::demo::makeDrumLoop (48000.0, 48000 * 4);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            int position = 0;
            auto next = std::chrono::steady_clock::now();

            while (running.load())
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, loop[(size_t) c].data() + position, 512);

                processor.processBlock (buffer, midi);
                position = (position + 512) % (48000 * 4 - 512);
                next += std::chrono::microseconds (10667); // 512 samples at 48 kHz
                std::this_thread::sleep_until (next);
            }

            audioCpu = threadCpuSeconds();
        });

    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000); // let the window settle
    const auto startCpu = processCpuSeconds();
    const auto startTime = juce::Time::getMillisecondCounterHiRes();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (seconds * 1000);

    const auto cpu = processCpuSeconds() - startCpu;
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    running = false;
    audio.join();

    std::cout << view << " editor (" << editor->getWidth() << " x " << editor->getHeight() << ") open with audio running for "
              << juce::String (wall, 1) << " s: " << juce::String (100.0 * cpu / wall, 2)
              << " % of one core (audio thread in all: " << juce::String (audioCpu.load(), 3) << " s of CPU)\n";

    editor.reset();
    return 0;
}
