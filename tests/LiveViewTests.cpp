// The live view in the panel: where a known pattern of hits shows, how it fits every window
// size, what it remembers, and the switch and the time axis under the real mouse.
#include "ScreenCapture.h"
#include "TempHome.h"
#include "UiDriver.h"
#include "Xdotool.h"

#include "common/Fonts.h"
#include "common/Palette.h"
#include "common/Rounding.h"
#include "editor/PluginEditor.h"
#include "editor/WindowSizing.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace vantrel::test;

namespace
{
// Shared by playHits and by the hit times the tests expect; with the block of 480 below, each
// processBlock call covers exactly 10 ms.
constexpr double rate = 48000.0;

// Plays `seconds` of audio into the processor: silence with short hits (a burst of a 200 Hz
// tone, decaying in 30 ms) starting at the given times.
void playHits (VantrelAudioProcessor& processor, double seconds, std::initializer_list<double> hitTimes)
{
    // At 48 kHz, 2.5 s is 120000 samples, or 250 whole blocks, and 0.5 s is 50 blocks. The loop
    // always processes full blocks, so lengths used here play exactly the time asked for.
    constexpr int block = 480;
    // Prepares again on every call, so the resume step's second call also re-prepares before it
    // plays more audio.
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const auto length = (int) (seconds * rate);

    for (int offset = 0; offset < length; offset += block)
    {
        for (int i = 0; i < block; ++i)
        {
            // Time is counted from the start of this call, so hit times are relative to this call
            // and not to audio played earlier.
            const auto t = (double) (offset + i) / rate;
            auto v = 0.0;

            // A hit keeps adding to the signal once it starts, decaying with a 30 ms time
            // constant: 0.3 s after its start it is down to 0.6·e^-10, about 2.7e-5. Hits at least
            // 0.5 s apart therefore barely overlap.
            for (auto hit : hitTimes)
                if (t >= hit)
                    v += 0.6 * std::exp (-(t - hit) / 0.03) * std::sin (2.0 * juce::MathConstants<double>::pi * 200.0 * (t - hit));

            // Both channels get the same sample.
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, (float) v);
        }

        processor.processBlock (buffer, midi);
    }
}

// The image starts fully transparent. Passing true to paintEntireComponent ignores the component's
// own alpha, so the pixels are read at full strength.
juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// Sum of absolute RGB differences, from 0 to 765; alpha is ignored.
int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

// Columns of the plot where the gain lane shows a boost: the gain's colour above its 0 dB line.
std::vector<int> boostedColumns (const juce::Image& image, const vantrel::LiveViewGeometry& g)
{
    std::vector<int> columns;
    const auto gain = vantrel::palette::gainTrace();

    // Each column is recorded at most once, thanks to the break. The scan stops before the row
    // just above gainZero, so the 0 dB line and the row touching it never count as a boost.
    for (int x = (int) g.plot.getX(); x < (int) g.plot.getRight(); ++x)
        for (auto y = (int) g.gainTop; y < (int) g.gainZero - 1; ++y)
            if (colourDistance (image.getPixelAt (x, y), gain) < 60)
            {
                columns.push_back (x);
                break;
            }

    return columns;
}

// The first column of each run of neighbouring columns.
std::vector<int> runStarts (const std::vector<int>& columns)
{
    std::vector<int> starts;

    // Columns up to 2 apart join one run, so a gap of a column or two does not split a hit.
    // Example: {100, 101, 103, 150} gives starts {100, 150}, because 103 is not greater than 101 +
    // 2.
    for (size_t i = 0; i < columns.size(); ++i)
        if (i == 0 || columns[i] > columns[i - 1] + 2)
            starts.push_back (columns[i]);

    return starts;
}
}

TEST (LiveView, KnownHitsShowWhereTheirTimesAreOnTheAxis)
{
    VantrelAudioProcessor processor;
    playHits (processor, 2.5, { 0.7, 1.2, 1.8, 2.3 });

    VantrelGUI panel (processor);
    panel.setSize (1000, 600);
    panel.setLiveView (true);
    // Called directly, so the panel takes in the played slices without a running message loop.
    panel.timerCallback();

    // Both spans show all four hits: with 2 s the left edge is 0.5 s, earlier than the first hit
    // at 0.7. For 2 s, the hit at 2.3 s should start 0.2 / 2 = 10% of the plot's width left of its
    // right edge.
    for (const auto seconds : { 2, 4 })
    {
        SCOPED_TRACE (juce::String (seconds) + " s shown");
        panel.setLiveSeconds (seconds);
        const auto& g = panel.liveViewGeometry();
        const auto starts = runStarts (boostedColumns (render (panel), g));

        // Now (2.5 s) is the right edge; the left edge is `seconds` before.
        std::vector<double> expected;

        for (auto hit : { 0.7, 1.2, 1.8, 2.3 })
            if (hit > 2.5 - seconds)
                expected.push_back (g.plot.getRight() - (2.5 - hit) / seconds * g.plot.getWidth());

        ASSERT_EQ (starts.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (starts[i], expected[i], 3.0) << "hit " << i;
    }

    // The audio stops: the picture stays as it is, tick after tick.
    const auto before = render (panel);

    // No audio is played between these ticks.
    for (int tick = 0; tick < 3; ++tick)
        panel.timerCallback();

    const auto after = render (panel);
    int differing = 0;

    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            differing += before.getPixelAt (x, y) == after.getPixelAt (x, y) ? 0 : 1;

    EXPECT_EQ (differing, 0);

    // It resumes: the hits move left by the time played since.
    const auto& g = panel.liveViewGeometry();
    const auto startsBefore = runStarts (boostedColumns (after, g));
    // Plays 0.5 s with no hits, which moves "now" from 2.5 s to 3.0 s. The earliest hit at 0.7 s
    // is then 2.3 s old and still inside the 4 s span, so the run count stays the same. Each hit
    // should move 12.5% of the plot's width.
    playHits (processor, 0.5, {});
    panel.timerCallback();
    const auto startsAfter = runStarts (boostedColumns (render (panel), g));
    ASSERT_EQ (startsAfter.size(), startsBefore.size());

    for (size_t i = 0; i < startsAfter.size(); ++i)
        EXPECT_NEAR (startsBefore[i] - startsAfter[i], 0.5 / 4.0 * g.plot.getWidth(), 2.0) << "hit " << i;
}

TEST (LiveView, TheSwitchTheTracesAndTheAxisFitEveryWindowSize)
{
    VantrelAudioProcessor processor;

    // Checks 13 widths. Each height follows from the default aspect ratio, rounded by nearest,
    // with the menu bar's height then taken off, because the panel sits below the menu bar.
    for (int width = 500; width <= 1700; width += 100)
    {
        const auto height = vantrel::nearest ((double) width / (double) vantrel::WindowSizing::Settings {}.aspectRatio);
        VantrelGUI panel (processor);
        panel.setSize (width, height - vantrel::WindowSizing::menuBarHeight (height));
        panel.setLiveView (true);
        SCOPED_TRACE (juce::String (panel.getWidth()) + " x " + juce::String (panel.getHeight()));

        const auto& layout = panel.getLayout();
        const auto frame = layout.responseDisplayBounds;
        const auto switchBounds = panel.viewSwitch.getBounds().toFloat();
        // Moving the switch to the frame's top makes this check only its horizontal extent and
        // whether its height fits.
        EXPECT_TRUE (frame.contains (switchBounds.withY (frame.getY())));
        EXPECT_GE (switchBounds.getWidth(), 72.0f);
        EXPECT_GE (switchBounds.getHeight(), 17.0f);

        // The legend's three entries end left of the switch.
        const auto legendFont = vantrel::makeFont (11.0f, true);
        // The legend's right end is estimated as a 10 px start plus, for each entry, 20 + the
        // text's width + 10.
        auto legendRight = frame.getX() + 10.0f;

        for (auto text : { "SHAPED", "DRY", "GAIN" })
            legendRight += 20.0f + vantrel::stringWidth (legendFont, text) + 10.0f;

        EXPECT_LE (legendRight, switchBounds.getX()) << "legend into the switch";

        const auto& g = panel.liveViewGeometry();
        EXPECT_GE (g.levelBottom - g.levelTop, 28.0f) << "level lane";
        EXPECT_GE (g.gainBottom - g.gainTop, 12.0f) << "gain lane";
        EXPECT_GE (g.columns, 200);
        EXPECT_TRUE (frame.contains (g.plot));

        const auto axis = panel.liveTimeAxis();
        EXPECT_TRUE (axis.shown.front() && axis.shown.back()) << "the axis names both ends";
        EXPECT_GE (axis.fontHeight, 9.0f);
    }
}

TEST (LiveView, TheViewAndItsSpanOutliveTheEditorButNotTheInstance)
{
    // Held by pointer so it can be replaced by a fresh instance further down.
    auto processor = std::make_unique<VantrelAudioProcessor>();

    {
        VantrelGUI panel (*processor);
        EXPECT_FALSE (panel.isLiveView()); // the model view first
        panel.setLiveView (true);
        panel.setLiveSeconds (4);
        panel.setLiveSeconds (3); // not a span: ignored
    }

    {
        // A second editor on the same instance reads back the view and the span the first one set.
        VantrelGUI panel (*processor);
        EXPECT_TRUE (panel.isLiveView());
        EXPECT_EQ (panel.getLiveSeconds(), 4);
    }

    // Not part of the saved state: a new instance restored from it opens the model view.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    EXPECT_FALSE (state.toString().contains ("live"));
    // The old instance goes away here. Both panels were scoped, so no editor refers to it any
    // more.
    processor = std::make_unique<VantrelAudioProcessor>();
    processor->setStateInformation (state.getData(), (int) state.getSize());
    VantrelGUI panel (*processor);
    EXPECT_FALSE (panel.isLiveView());
}

TEST (LiveView, TwoEditorsOfOneInstanceBothFollowTheAudio)
{
    VantrelAudioProcessor processor;
    VantrelGUI first (processor), second (processor);

    for (auto* panel : { &first, &second })
    {
        panel->setSize (1000, 600);
        panel->setLiveView (true);
    }

    // Played after both panels are live. Each panel's timerCallback must then find the single hit
    // by itself.
    playHits (processor, 1.0, { 0.5 });
    first.timerCallback();
    second.timerCallback();

    for (auto* panel : { &first, &second })
        EXPECT_EQ (runStarts (boostedColumns (render (*panel), panel->liveViewGeometry())).size(), 1u);
}

namespace
{
// Members are built in declaration order (home, processor, editor, window) before the constructor
// body shows the editor. The destructor detaches the editor from the window before the members are
// destroyed in reverse order.
struct LiveViewWindow : ::testing::Test
{
    LiveViewWindow() { showInWindow (window, *editor); }

    ~LiveViewWindow() override { window.clearContentComponent(); }

    bool clickAt (juce::Point<int> screenPosition)
    {
        // Handed to xdotool as its waiting callback, so the message loop keeps running while it
        // waits.
        const auto pumping = [] (int milliseconds) { pump (milliseconds); };

        if (! xdotool ({ "mousemove", juce::String (screenPosition.x), juce::String (screenPosition.y) }, pumping))
            return false;

        // Pauses between the move and the click, and after the click, give the window time to take
        // each event.
        pump (100);
        const auto clicked = xdotool ({ "click", "1" }, pumping);
        pump (150);
        return clicked;
    }

    TempHome home;
    VantrelAudioProcessor processor;
    // dynamic_cast leaves this null if createEditor returns some other editor type.
    std::unique_ptr<VantrelAudioProcessorEditor> editor { dynamic_cast<VantrelAudioProcessorEditor*> (processor.createEditor()) };
    juce::DocumentWindow window { "Vantrel", juce::Colours::black, 0 };
};
}

TEST_F (LiveViewWindow, AClickOnTheSwitchChangesTheViewAndOneOnTheAxisItsSpan)
{
    auto& panel = editor->getPanel();
    const auto switchArea = panel.viewSwitch.getScreenBounds();
    // A quarter of the switch's width either side of its centre: for an 80 px switch, 20 px right
    // of centre for the live half and 20 px left of it for the model half.
    const auto liveSide = switchArea.getCentre() + juce::Point<int> (switchArea.getWidth() / 4, 0);
    const auto modelSide = switchArea.getCentre() - juce::Point<int> (switchArea.getWidth() / 4, 0);

    ASSERT_FALSE (panel.isLiveView());
    ASSERT_TRUE (clickAt (liveSide));
    EXPECT_TRUE (pumpUntil ([&] { return panel.isLiveView(); }));
    EXPECT_TRUE (processor.liveViewShown.load());

    // The time axis, under the plot.
    const auto axis = panel.liveTimeAxis().band (panel.liveViewGeometry().plot);
    // The span starts at 2 s, and one click on the axis moves it to 4.
    ASSERT_EQ (panel.getLiveSeconds(), 2);
    // Converted to screen coordinates, because xdotool moves the real pointer.
    ASSERT_TRUE (clickAt (panel.localPointToGlobal (axis.getCentre()).toInt()));
    EXPECT_TRUE (pumpUntil ([&] { return panel.getLiveSeconds() == 4; }));

    ASSERT_TRUE (clickAt (modelSide));
    EXPECT_TRUE (pumpUntil ([&] { return ! panel.isLiveView(); }));
    EXPECT_FALSE (processor.liveViewShown.load());
}
