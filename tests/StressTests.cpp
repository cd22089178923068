// Many threads on one processor, as in a host: the audio thread processing, host automation
// from another thread, and the message thread applying presets, restoring states and reading
// the live view's slices. Built and run under ThreadSanitizer, which fails the test on any data
// race; a deadlock would hang it into its timeout.
#include "TempHome.h"
#include "TestSignals.h"

#include "panel/LiveView.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

TEST (Stress, AudioAutomationAndPresetsTogether)
{
    vantrel::test::TempHome home;
    VantrelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    for (auto [name, factory] : { std::pair { "Kick A", "Punchy Kicks" }, { "Kick B", "Tame Pokey" } })
    {
        processor.applyFactoryPreset (factory);
        ASSERT_TRUE (processor.saveUserPreset (name));
    }

    juce::MemoryBlock savedState;
    processor.getStateInformation (savedState);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, nonFinite { 0 };

    std::thread audio (
        [&]
        {
            auto source = vantrel::test::drumBuffer (48000.0, 48000);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            int position = 0;

            while (running.load())
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, source, c, position, 256);

                processor.processBlock (buffer, midi);
                position = (position + 256) % (48000 - 256);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        if (! std::isfinite (buffer.getSample (c, i)))
                            nonFinite.fetch_add (1);

                blocks.fetch_add (1);
                (void) processor.inputLevelLeft.load(); // what the editor reads
            }
        });

    std::thread automation (
        [&]
        {
            std::mt19937 rng (99);
            std::uniform_real_distribution<float> u (0.0f, 1.0f);
            const auto& params = processor.getParameters();

            while (running.load())
            {
                params[(int) (u (rng) * 10.0f) % 10]->setValueNotifyingHost (u (rng));
                std::this_thread::yield();
            }
        });

    // The message thread's side, with a live view's reader.
    vantrel::LiveHistory liveView;
    const auto names = processor.getFactoryPresetNames();
    const auto until = juce::Time::getMillisecondCounter() + 3000;

    for (int round = 0; juce::Time::getMillisecondCounter() < until; ++round)
    {
        switch (round % 5)
        {
            case 0: processor.applyFactoryPreset (names[round % names.size()]); break;
            case 1: processor.loadUserPreset (round % 2 == 0 ? "Kick A" : "Kick B"); break;
            case 2: processor.setStateInformation (savedState.getData(), (int) savedState.getSize()); break;
            case 3:
            {
                juce::MemoryBlock b;
                processor.getStateInformation (b);
                break;
            }
            default:
                (void) processor.getCurrentPresetDisplayName();
                (void) processor.outputLevelRight.load();
                break;
        }

        liveView.update (processor.getLiveRing());

        // Let the framework's timers (the parameter tree flush) run on this thread too.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    running.store (false);
    audio.join();
    automation.join();

    EXPECT_GT (blocks.load(), 10);
    EXPECT_GT (liveView.size(), 0);
    EXPECT_EQ (nonFinite.load(), 0);
}
