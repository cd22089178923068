// The standalone app's audio path on JACK: JUCE's JACK device type, opened against a running
// server (the dummy driver in the test command), drives the processor through the same
// player the standalone app uses.
#include "../TestSignals.h"

#include "processor/PluginProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Sits between the device and the player: feeds a drum hit into the processor in place of
// the dummy driver's silent capture ports, and measures what comes out.
class Tap : public juce::AudioIODeviceCallback
{
public:
    explicit Tap (juce::AudioProcessorPlayer& p)
        : player (p)
    {
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        player.audioDeviceAboutToStart (device);
        input = vantrel::test::drumBuffer (device->getCurrentSampleRate(), 1 << 16, 2);
    }

    void audioDeviceStopped() override { player.audioDeviceStopped(); }

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        const float* in[2];

        for (int c = 0; c < 2; ++c)
            in[c] = input.getReadPointer (c, position);

        player.audioDeviceIOCallbackWithContext (in, 2, outputs, numOutputs, numSamples, context);
        position = (position + numSamples) % (input.getNumSamples() - 4096);

        for (int c = 0; c < numOutputs; ++c)
            for (int i = 0; i < numSamples; ++i)
                if (std::abs (outputs[c][i]) > peak.load())
                    peak.store (std::abs (outputs[c][i]));

        blocks.fetch_add (1);
    }

    std::atomic<int> blocks { 0 };
    std::atomic<float> peak { 0.0f };

private:
    juce::AudioProcessorPlayer& player;
    juce::AudioBuffer<float> input;
    int position = 0;
};
}

TEST (StandaloneOnJack, AudioFlowsThroughTheProcessor)
{
    juce::AudioDeviceManager manager;
    manager.getAvailableDeviceTypes(); // creates them
    manager.setCurrentAudioDeviceType ("JACK", true);
    auto* type = manager.getCurrentDeviceTypeObject();
    ASSERT_NE (type, nullptr);
    ASSERT_EQ (type->getTypeName(), "JACK");

    type->scanForDevices();
    ASSERT_FALSE (type->getDeviceNames (false).isEmpty()) << "no JACK server to connect to";

    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = type->getDeviceNames (false)[0];
    setup.inputDeviceName = type->getDeviceNames (true)[0];
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
    setup.inputChannels.setRange (0, 2, true);
    setup.outputChannels.setRange (0, 2, true);
    const auto error = manager.setAudioDeviceSetup (setup, true);
    ASSERT_TRUE (error.isEmpty()) << error;

    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_TRUE (device->isPlaying());

    VantrelAudioProcessor processor;
    juce::AudioProcessorPlayer player;
    player.setProcessor (&processor);
    Tap tap (player);
    manager.addAudioCallback (&tap);

    // Ends as soon as enough has come through; the margin is for a machine busy with other work.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;

    while ((tap.blocks.load() < 100 || processor.outputLevelLeft.load() <= 0.0f) && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);

    manager.removeAudioCallback (&tap);
    player.setProcessor (nullptr);
    manager.closeAudioDevice();

    EXPECT_GE (tap.blocks.load(), 100);
    EXPECT_GT (tap.peak.load(), 0.05f); // the shaped hit came out
    EXPECT_GT (processor.outputLevelLeft.load(), 0.0f); // and the processor metered it
}
