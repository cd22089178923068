// vantrel-docs: draws the pictures of the manual that show the plug-in itself, offscreen: the
// editor at 1000 x 600, the response display for each factory preset, and the live view of the
// demo drum loop at the default settings.
#include "DrumLoop.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::String slug (const juce::String& name)
{
    return name.toLowerCase().replaceCharacter (' ', '-').retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789-");
}
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vantrel-docs FOLDER\n  writes editor.png, response-<preset>.png and live-view.png into FOLDER\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        std::cerr << "vantrel-docs: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    VantrelAudioProcessor processor;
    // Meters as they look with a drum loop playing.
    processor.inputLevelLeft = processor.inputLevelRight = 0.78f;
    processor.outputLevelLeft = processor.outputLevelRight = 0.86f;

    auto editor = std::make_unique<VantrelAudioProcessorEditor> (processor);
    editor->setSize (1000, 600);
    auto& panel = editor->getPanel();
    panel.timerCallback();

    int failures = 0;
    auto save = [&] (const juce::Image& image, const juce::String& name)
    {
        const auto file = folder.getChildFile (name);

        if (writePng (image, file))
            std::cout << file.getFullPathName() << "\n";
        else
            ++failures, std::cerr << "vantrel-docs: cannot write " << file.getFullPathName() << "\n";
    };

    save (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), "editor.png");

    for (const auto& name : processor.getFactoryPresetNames())
    {
        processor.applyFactoryPreset (name);
        panel.timerCallback();
        const auto display = panel.getLayout().responseDisplayBounds.getSmallestIntegerContainer().expanded (4);
        save (panel.createComponentSnapshot (display, true, 1.0f), "response-" + slug (name) + ".png");
    }

    // The live view after three seconds of the demo loop, at the default settings.
    {
        processor.applyFactoryPreset ("Default");
        constexpr double rate = 48000.0;
        constexpr int block = 512, length = 3 * 48000;
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
        const auto loop = vantrel::demo::makeDrumLoop (rate, length);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        for (int offset = 0; offset + block <= length; offset += block)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, loop[(size_t) c].data() + offset, block);

            processor.processBlock (buffer, midi);
        }

        panel.setLiveView (true);
        panel.timerCallback();
        const auto display = panel.getLayout().responseDisplayBounds.getSmallestIntegerContainer().expanded (4);
        save (panel.createComponentSnapshot (display, true, 1.0f), "live-view.png");
        panel.setLiveView (false);
    }

    editor.reset();
    return failures == 0 ? 0 : 1;
}
