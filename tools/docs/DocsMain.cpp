// vantrel-docs: draws the pictures of the manual that show the plug-in itself, offscreen: the
// editor at 1000 x 600, the response display for each factory preset, the live view of the
// demo drum loop at the default settings, and the spectrum of a saturated tone without and with
// oversampling.
#include "DrumLoop.h"
#include "ToneAnalysis.h"

#include "common/Fonts.h"
#include "common/Palette.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// False when the file cannot be opened or the PNG encoder fails; any old file is removed first, as
// the stream would otherwise append to it.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// The spectrum of a 9 kHz sine at -6 dBFS through Punch and Clip at 100, at 48 kHz, at 1x and
// at 8x, one above the other: the true harmonics (9 and 18 kHz) in the dry colour, every other
// line (what folded back) in the gain colour, in dB re the fundamental. 9 kHz repeats every 16
// samples, so over 32768 samples every line falls on an analysis frequency: no window needed.
juce::Image drawOversamplingSpectra()
{
    constexpr int order = 15, size = 1 << order;
    constexpr double rate = 48000.0, tone = 9000.0, floorDb = -140.0;
    constexpr int width = 900, panelHeight = 250;
    juce::Image image (juce::Image::RGB, width, 2 * panelHeight, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff10121a));

    vantrel::EngineParameters busy;
    busy.punch = 100.0f;
    busy.clip = 100.0f;
    juce::dsp::FFT fft (order);

    for (int panel = 0; panel < 2; ++panel)
    {
        // The top panel runs the engine without oversampling, the bottom one at 8x.
        const auto factor = panel == 0 ? 1 : 8;
        const auto output = vantrel::analysis::renderTone (tone, -6.0, busy, factor, size, rate);
        // The frequency-only transform works in place on an array twice the FFT size; the upper
        // half starts as zeros.
        std::vector<float> data (2 * (size_t) size, 0.0f);
        std::copy (output.begin(), output.end(), data.begin());
        fft.performFrequencyOnlyForwardTransform (data.data());

        // 48000 / 32768 is about 1.465 Hz per bin, so 9 kHz lands exactly on bin 6144 and 18 kHz
        // on bin 12288.
        const auto binHz = rate / size;
        // Every magnitude is divided by this bin, so the fundamental sits at 0 dB.
        const auto fundamental = data[(size_t) std::lround (tone / binHz)];
        const juce::Rectangle<float> plot (60.0f, (float) (panel * panelHeight) + 34.0f, (float) width - 80.0f,
                                           (float) panelHeight - 70.0f);
        // 0 Hz at the plot's left edge, 24 kHz (half the rate) at its right.
        const auto xOf = [&] (double hz) { return plot.getX() + (float) (hz / (rate / 2.0)) * plot.getWidth(); };
        // dB is clamped to [-140, 0] and grows downward: 0 dB at the top, -70 dB half way, -140 dB
        // at the bottom.
        const auto yOf = [&] (double dB) { return plot.getY() + (float) (juce::jlimit (floorDb, 0.0, dB) / floorDb) * plot.getHeight(); };

        g.setFont (vantrel::makeFont (11.0f));

        for (int dB = 0; dB >= (int) floorDb; dB -= 20)
        {
            g.setColour (juce::Colour (0x14ffffff));
            g.drawHorizontalLine ((int) yOf (dB), plot.getX(), plot.getRight());
            g.setColour (juce::Colour (0xff8c90a4));
            g.drawText (juce::String (dB) + " dB", juce::Rectangle<float> (4.0f, yOf (dB) - 7.0f, 52.0f, 14.0f),
                        juce::Justification::right);
        }

        for (int kHz = 0; kHz <= 24; kHz += 3)
        {
            g.setColour (juce::Colour (0x0cffffff));
            g.drawVerticalLine ((int) xOf (kHz * 1000.0), plot.getY(), plot.getBottom());
            g.setColour (juce::Colour (0xff8c90a4));
            g.drawText (juce::String (kHz) + " kHz",
                        juce::Rectangle<float> (xOf (kHz * 1000.0) - 30.0f, plot.getBottom() + 4.0f, 60.0f, 14.0f),
                        juce::Justification::centred);
        }

        // Every bin with something in it, as a line up from the floor.
        for (int bin = 1; bin < size / 2; ++bin)
        {
            // Amplitude ratio in dB; the 1e-30 floor keeps an empty bin out of log10 of zero, and
            // such a bin then falls below the floor and is skipped.
            const auto dB = 20.0 * std::log10 (std::max (1.0e-30, (double) data[(size_t) bin] / (double) fundamental));

            if (dB <= floorDb)
                continue;

            const auto hz = bin * binHz;
            // A bin counts as a harmonic when its frequency is a whole multiple of the tone: bin
            // 12288 gives 18000 Hz, ratio exactly 2, while bin 6145 is off by about 1.6e-4 and is
            // drawn as folded back.
            const auto harmonic = std::abs (hz / tone - std::round (hz / tone)) < 1.0e-6;
            g.setColour (harmonic ? vantrel::palette::dryCurve() : vantrel::palette::gainTrace());
            g.fillRect (juce::Rectangle<float> (xOf (hz) - 1.0f, yOf (dB), 2.0f, plot.getBottom() - yOf (dB)));
        }

        g.setColour (juce::Colour (0xffd2d2dc));
        g.setFont (vantrel::makeFont (13.0f, true));
        g.drawText (panel == 0 ? juce::String::fromUTF8 ("1\xc3\x97 (no oversampling): 9 kHz at -6 dBFS, Punch and Clip 100")
                               : juce::String::fromUTF8 ("8\xc3\x97 oversampling, the same tone and settings"),
                    juce::Rectangle<float> (plot.getX(), (float) (panel * panelHeight) + 8.0f, plot.getWidth(), 18.0f),
                    juce::Justification::left);
        g.setFont (vantrel::makeFont (11.0f));
        g.setColour (vantrel::palette::dryCurve());
        g.drawText ("harmonics", juce::Rectangle<float> (plot.getRight() - 190.0f, (float) (panel * panelHeight) + 10.0f, 80.0f, 14.0f),
                    juce::Justification::right);
        g.setColour (vantrel::palette::gainTrace());
        g.drawText ("folded back", juce::Rectangle<float> (plot.getRight() - 100.0f, (float) (panel * panelHeight) + 10.0f, 100.0f, 14.0f),
                    juce::Justification::right);
    }

    return image;
}

// Lower-cases, turns spaces into hyphens and drops every character outside a-z, 0-9 and '-', so a
// name such as "Big Room 2" becomes "big-room-2".
juce::String slug (const juce::String& name)
{
    return name.toLowerCase().replaceCharacter (' ', '-').retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789-");
}
}

int main (int argc, char** argv)
{
    // Exactly one argument, the output folder, which may be relative to the working directory.
    if (argc != 2)
    {
        std::cerr << "usage: vantrel-docs FOLDER\n  writes editor.png, response-<preset>.png, live-view.png and oversampling-spectrum.png "
                     "into FOLDER\n";
        return 2;
    }

    // Sets up JUCE's GUI support for the rest of main, before any component, font or image is
    // made.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // An existing folder is used as it is; otherwise it is created, and failure ends the run with
    // 1.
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
    // Called directly so the panel takes in the processor's state now, as no message loop runs
    // here to fire the timer; the same call follows each change below.
    panel.timerCallback();

    // Each failed save is counted and reported but the run goes on; any failure makes the exit
    // code 1.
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
        // The preset goes to the processor, and the panel is refreshed before its snapshot so the
        // picture shows that preset.
        processor.applyFactoryPreset (name);
        panel.timerCallback();
        // Only the response display is captured, with 4 pixels of margin on every side.
        const auto display = panel.getLayout().responseDisplayBounds.getSmallestIntegerContainer().expanded (4);
        save (panel.createComponentSnapshot (display, true, 1.0f), "response-" + slug (name) + ".png");
    }

    // The live view after three seconds of the demo loop, at the default settings.
    {
        // Undoes the last preset from the loop above, so the live view shows the defaults.
        processor.applyFactoryPreset ("Default");
        constexpr double rate = 48000.0;
        constexpr int block = 512, length = 3 * 48000;
        // The processor is told the rate and block size and prepared before any block is
        // processed.
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
        const auto loop = vantrel::demo::makeDrumLoop (rate, length);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        // Only whole blocks are run: 144000 samples make 281 blocks of 512, and the last 128
        // samples are left out.
        for (int offset = 0; offset + block <= length; offset += block)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, loop[(size_t) c].data() + offset, block);

            processor.processBlock (buffer, midi);
        }

        // Live view is on only for this picture and is switched off again afterwards.
        panel.setLiveView (true);
        panel.timerCallback();
        const auto display = panel.getLayout().responseDisplayBounds.getSmallestIntegerContainer().expanded (4);
        save (panel.createComponentSnapshot (display, true, 1.0f), "live-view.png");
        panel.setLiveView (false);
    }

    editor.reset();
    save (drawOversamplingSpectra(), "oversampling-spectrum.png");
    // 0 only when every picture was written.
    return failures == 0 ? 0 : 1;
}
