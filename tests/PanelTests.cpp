/*
 * Checks the plugin panel end to end: layout maths at a worked size and across every window size,
 * value formatting and typed entry, timer-driven syncing of buttons and labels with parameters,
 * and the response display and meter geometry. The fixture builds a processor and a panel on it,
 * sized 1000x600. Tests move the panel along by calling timerCallback directly, and read
 * parameters back through the processor's parameter state. Pixel tests render the whole component
 * into an image. They compare colours by summed channel distance, both against expected colours
 * and against a stored reference image.
 */
#include "processor/PluginProcessor.h"
#include "editor/WindowSizing.h"
#include "common/Fonts.h"
#include "panel/MeterGeometry.h"
#include "common/Rounding.h"
#include "panel/PanelLayout.h"
#include "panel/ResponseModel.h"
#include "panel/VantrelGUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<float>;
using RI = juce::Rectangle<int>;

// Compares all four edges within a tolerance, so float layouts can be checked against hand-worked
// figures given to three decimals; the label names which rectangle failed.
void expectRect (R actual, R expected, const char* what, float tolerance = 0.001f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

// The processor is declared before the panel, so it is fully constructed when the panel is built
// on it, and it outlives the panel on destruction.
struct PanelFixture : ::testing::Test
{
    // 1000x600 is the size of the worked layout example and of the stored reference image.
    PanelFixture() { panel.setSize (1000, 600); }

    // Reads the parameter's atomic raw value, in the parameter's own units (for example -12 for
    // attack, 50 for mix), not its normalised 0..1 value.
    float value (const char* id) { return processor.parameterState.getRawParameterValue (id)->load(); }

    juce::Image render()
    {
        // The image is cleared first, so anything the panel leaves unpainted stays transparent
        // black.
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        // paintEntireComponent also paints the child components, so buttons, labels and knobs
        // appear in the image.
        panel.paintEntireComponent (g, true);
        return image;
    }

    VantrelAudioProcessor processor;
    VantrelGUI panel { processor };
};

// Sum of absolute red, green and blue differences, alpha ignored, in the range 0..765; the
// thresholds used below (6, 40, 60, 100, 200) are on this scale.
int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}
}

TEST (PanelLayoutMaths, WorkedExampleAt1000x600)
{
    const auto l = vantrel::PanelLayout::compute (1000.0f, 600.0f);

    expectRect (l.headerBounds, { 30, 21, 940, 55.8f }, "header");
    expectRect (l.bottomBand, { 30, 528.78f, 940, 50.22f }, "bottom band");
    expectRect (l.rightColumnBounds, { 777.3f, 76.8f, 192.7f, 451.98f }, "right column");
    expectRect (l.leftColumn, { 30, 76.8f, 134.514f, 451.98f }, "left column");
    expectRect (l.displayPanelBounds, { 164.514f, 76.8f, 612.786f, 338.985f }, "display panel");
    expectRect (l.knobStripBounds, { 164.514f, 415.785f, 612.786f, 112.995f }, "knob strip");
    expectRect (l.responseDisplayBounds, { 192.089f, 98.834f, 557.635f, 294.917f }, "response display");
    expectRect (l.knobCellBounds[0], { 46.142f, 94.608f, 102.231f, 133.123f }, "cell 0");
    expectRect (l.knobCellBounds[1], { 46.142f, 237.645f, 102.231f, 130.291f }, "cell 1");
    expectRect (l.knobCellBounds[2], { 46.142f, 379.265f, 102.231f, 130.291f }, "cell 2");

    // Strip cells are evenly spaced, 128.685 apart, all at the same top and size.
    const float stripX[] = { 226.405f, 355.09f, 483.776f, 612.461f };

    for (size_t i = 0; i < 4; ++i)
        expectRect (l.knobCellBounds[3 + i], { stripX[i], 416.915f, 102.948f, 110.735f }, "strip cell");

    // Knob rectangles are integer and square; the left column's first knob is 92 pixels and the
    // other two are 91, while the strip knobs are 82.
    const RI knobs[] = { { 51, 122, 92, 92 },  { 52, 264, 91, 91 },  { 52, 405, 91, 91 }, { 237, 434, 82, 82 },
                         { 366, 434, 82, 82 }, { 494, 434, 82, 82 }, { 623, 434, 82, 82 } };

    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ (l.knobs[i], knobs[i]) << "knob " << i;

    expectRect (l.focusCaptionBounds, { 796.57f, 103.919f, 154.16f, 15.592f }, "focus caption");
    expectRect (l.modeCaptionBounds, { 796.57f, 219.264f, 154.16f, 15.592f }, "mode caption");

    // The first three buttons sit under the focus caption and the last three under the mode
    // caption, hence the jump from 180 to 241.
    const int buttonY[] = { 125, 153, 180, 241, 268, 295 };

    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (l.segmentButtons[i], RI (800, buttonY[i], 148, 21)) << "button " << i;

    expectRect (l.inputMeterBounds, { 796.57f, 334.609f, 67.83f, 167.052f }, "input meter");
    expectRect (l.outputMeterBounds, { 882.9f, 334.609f, 67.83f, 167.052f }, "output meter");
    // The power button is square and starts at the header's top edge, y 21.
    EXPECT_EQ (l.powerButton, RI (855, 21, 40, 40));

    // Value label under the attack knob (51, 122, 92, 92): 16 % wider, 24 high.
    EXPECT_EQ (l.valueLabels[0], RI (44, 212, 107, 24));
}

// A very wide, short panel, the worked size and a small one: knobs stay square, and each sits in
// its cell grown by one pixel, which allows for rounding float cells to integer knobs.
TEST (PanelLayoutMaths, WideShortPanelKeepsKnobsRoundAndInTheirCells)
{
    for (auto [w, h] : { std::pair { 2400.0f, 300.0f }, { 1000.0f, 600.0f }, { 500.0f, 310.0f } })
    {
        const auto l = vantrel::PanelLayout::compute (w, h);

        for (size_t i = 0; i < 7; ++i)
        {
            EXPECT_EQ (l.knobs[i].getWidth(), l.knobs[i].getHeight()) << w << "x" << h << " knob " << i;
            EXPECT_TRUE (l.knobCellBounds[i].expanded (1.0f).contains (l.knobs[i].toFloat())) << w << "x" << h << " knob " << i;
        }

        EXPECT_EQ (l.powerButton.getWidth(), l.powerButton.getHeight());
    }
}

namespace
{
// The main panel of an editor window of this width, at the window's fixed proportions.
juce::Point<int> panelSizeForWindowWidth (int width)
{
    // The window height is rounded before the menu bar height is subtracted, so the menu bar
    // height is derived from the whole window's height.
    const auto height = vantrel::nearest ((double) width / (double) vantrel::WindowSizing::Settings {}.aspectRatio);
    return { width, height - vantrel::WindowSizing::menuBarHeight (height) };
}

std::vector<juce::Point<int>> panelSizesOfEveryWindow()
{
    // One 400x248 window below the sweep, then widths 500 to 1700 in steps of 25 (49 widths),
    // giving 50 panel sizes in all.
    std::vector<juce::Point<int>> sizes { { 400, 248 - vantrel::WindowSizing::menuBarHeight (248) } }; // one fixed size below 500

    for (int width = 500; width <= 1700; width += 25)
        sizes.push_back (panelSizeForWindowWidth (width));

    return sizes;
}
}

// For each of the 50 panel sizes, every control and text must be usable and complete, with nothing
// overlapping.
TEST (PanelLayoutMaths, EverySizeOfTheWindowKeepsEveryControlReachableAndEveryTextWhole)
{
    for (const auto size : panelSizesOfEveryWindow())
    {
        const auto l = vantrel::PanelLayout::compute ((float) size.x, (float) size.y);
        const RI panel (0, 0, size.x, size.y);
        const auto at = juce::String (size.x) + "x" + juce::String (size.y) + " ";

        // Buttons and knobs: there, inside the panel, and clear of one another.
        std::vector<std::pair<RI, juce::String>> controls;

        for (size_t i = 0; i < 6; ++i)
            controls.push_back ({ l.segmentButtons[i], "button " + juce::String ((int) i) });

        for (size_t i = 0; i < 7; ++i)
            controls.push_back ({ l.knobs[i], "knob " + juce::String ((int) i) });

        controls.push_back ({ l.powerButton, "power" });

        // Fourteen controls: each must be at least 12 pixels both ways and inside the panel, and
        // each of the 91 pairs is tested once for overlap, because b starts after a.
        for (size_t a = 0; a < controls.size(); ++a)
        {
            EXPECT_GE (controls[a].first.getHeight(), 12) << at << controls[a].second;
            EXPECT_GE (controls[a].first.getWidth(), 12) << at << controls[a].second;
            EXPECT_TRUE (panel.contains (controls[a].first)) << at << controls[a].second;

            for (size_t b = a + 1; b < controls.size(); ++b)
                EXPECT_FALSE (controls[a].first.intersects (controls[b].first))
                    << at << controls[a].second << " and " << controls[b].second;
        }

        for (size_t i = 0; i < 7; ++i)
        {
            // The widest value of the knob's parameter shows whole, in a legible font, inside the
            // label's border of 5 pixels each side; labels stay clear of each other.
            const auto font = vantrel::makeFont (l.valueLabelFontHeights[i], true);
            // No label's font may shrink below 9 pixels, however small the panel.
            EXPECT_GE (l.valueLabelFontHeights[i], 9.0f) << at << "label " << i;

            // Knobs 0, 1 and 6 show decibel values and the rest show percentages; the widest text
            // each can show must fit the label width less 10 pixels.
            for (auto text : i <= 1 || i == 6 ? juce::StringArray { "+12.0 dB", "-12.0 dB" } : juce::StringArray { "100.0%" })
                EXPECT_LE (vantrel::stringWidth (font, text), (float) (l.valueLabels[i].getWidth() - 10)) << at << text;

            EXPECT_TRUE (panel.contains (l.valueLabels[i])) << at << "label " << i;

            for (size_t j = i + 1; j < 7; ++j)
                EXPECT_FALSE (l.valueLabels[i].intersects (l.valueLabels[j])) << at << "labels " << i << " " << j;

            // A caption's capitals end on their baseline, above the knob's body (which starts 8 %
            // of the knob's width below its top).
            const auto bodyTop = (float) l.knobs[i].getY() + 0.08f * (float) l.knobs[i].getWidth();
            // Strictly less than: a baseline exactly on the body's top would already touch it.
            EXPECT_LT (vantrel::PanelLayout::captionBaseline (l.captionBoxes[i], l.captionFontHeight), bodyTop) << at << "caption " << i;
        }

        // The time axis: its labels never run into each other, and both ends are always there.
        const auto display = vantrel::ResponseModel::compute (l.responseDisplayBounds, {});
        const auto axis = vantrel::TimeAxis::compute (display.plot, display.baseY);
        EXPECT_TRUE (axis.shown[0] && axis.shown[4]) << at;
        EXPECT_GE (axis.fontHeight, 8.0f) << at;
        // Starts far to the left so the first shown label always passes; each next shown label
        // must start strictly right of the previous shown one's right edge.
        auto previousRight = -1.0e9f;

        for (int i = 0; i < vantrel::TimeAxis::numLabels; ++i)
        {
            if (! axis.shown[(size_t) i])
                continue;

            const auto text = axis.textBounds (i);
            EXPECT_GT (text.getX(), previousRight) << at << vantrel::TimeAxis::text (i);
            previousRight = text.getRight();
        }
    }
}

// Every size from a window width of 1025 upward keeps each value label at exactly its knob's
// standard bounds, with an 18-pixel font, and the time axis at 12 pixels; only smaller sizes may
// be refitted.
TEST (PanelLayoutMaths, LargerPanelsKeepTheirLayout)
{
    // From here up nothing overflowed: the fitting leaves bounds and fonts exactly as they were.
    for (int width = 1025; width <= 1700; width += 25)
    {
        const auto size = panelSizeForWindowWidth (width);
        const auto l = vantrel::PanelLayout::compute ((float) size.x, (float) size.y);

        for (size_t i = 0; i < 7; ++i)
        {
            EXPECT_EQ (l.valueLabels[i], vantrel::PanelLayout::valueLabelBounds (l.knobs[i].toFloat())) << width;
            EXPECT_EQ (l.valueLabelFontHeights[i], 18.0f) << width;
        }

        const auto display = vantrel::ResponseModel::compute (l.responseDisplayBounds, {});
        const auto axis = vantrel::TimeAxis::compute (display.plot, display.baseY);
        EXPECT_EQ (axis.fontHeight, 12.0f) << width;
    }
}

// Decibel values carry a sign from the unrounded value, so 0.04 shows +0.0 and -0.04 shows -0.0,
// while an exact zero has none. Percentages have no space before the sign, and an unknown name
// gets a bare number with one decimal.
TEST (ValueLabels, FormatsValuesWithTheirUnits)
{
    const std::tuple<const char*, float, const char*> cases[] = {
        { "Attack", 5.0f, "+5.0 dB" },   { "Sustain", 0.0f, "0.0 dB" },     { "Output", -2.5f, "-2.5 dB" }, { "Attack", 0.04f, "+0.0 dB" },
        { "Attack", -0.04f, "-0.0 dB" }, { "Sensitivity", 60.0f, "60.0%" }, { "Mix", 100.0f, "100.0%" },    { "Other", 7.0f, "7.0" },
    };

    for (auto [name, v, text] : cases)
        EXPECT_EQ (VantrelGUI::formatValue (name, v), text) << name << " " << v;
}

// commitValue sets the parameter and the label text in the same call, with no timer tick.
// Out-of-range input is clamped: -20 becomes -12 dB, 150 becomes 100%, and -0,5 % becomes 0%. A
// second point ends the number, so 1.2.3 reads as 1.2; a space after the point is skipped, so . 5
// reads as 0.5.
TEST_F (PanelFixture, TypedValuesCommitToTheKnobs)
{
    struct Case
    {
        juce::Slider* knob;
        const char* id;
        const char* typed;
        float expected;
        const char* shown;
    };
    const Case cases[] = {
        { &panel.attackSlider, "attack", "+3 dB", 3.0f, "+3.0 dB" },
        { &panel.attackSlider, "attack", "3db", 3.0f, "+3.0 dB" }, // "db" is not cut, but 'd' ends the number
        { &panel.attackSlider, "attack", "-20", -12.0f, "-12.0 dB" },
        { &panel.mixSlider, "mix", "50%", 50.0f, "50.0%" },
        { &panel.mixSlider, "mix", "150", 100.0f, "100.0%" },
        { &panel.attackSlider, "attack", "1.2.3", 1.2f, "+1.2 dB" },
        { &panel.attackSlider, "attack", ". 5", 0.5f, "+0.5 dB" },
        { &panel.attackSlider, "attack", "1,5", 1.5f, "+1.5 dB" }, // a decimal comma
        { &panel.mixSlider, "mix", "-0,5 %", 0.0f, "0.0%" },
        { &panel.attackSlider, "attack", "-.4", -0.4f, "-0.4 dB" },
    };

    for (const auto& c : cases)
    {
        panel.commitValue (*c.knob, c.typed);
        EXPECT_NEAR (value (c.id), c.expected, 1e-4f) << c.typed;
        // Only attack and mix are typed into here, so the label is chosen between those two.
        const auto& label = c.knob == &panel.mixSlider ? panel.mixValueLabel : panel.attackValueLabel;
        EXPECT_EQ (label.getText(), c.shown) << c.typed;
    }

    // Text with no number (a unit alone, a sign, a point, a stray letter, nothing) changes
    // nothing and shows the current value again.
    processor.setParamValue ("attack", 4.0f);

    for (auto typed : { "dB", "%", "", "  ", "-", "+", ".", "d", "db", "B", "-.", "+ dB", ",", "-%" })
    {
        // The label is first set to the rejected text, so the check proves that commitValue writes
        // the current value back rather than leaving it.
        panel.attackValueLabel.setText (typed, juce::dontSendNotification);
        panel.commitValue (panel.attackSlider, typed);
        EXPECT_FLOAT_EQ (value ("attack"), 4.0f) << "'" << typed << "'";
        EXPECT_EQ (panel.attackValueLabel.getText(), "+4.0 dB");
    }
}

TEST_F (PanelFixture, LabelEditorFiltersInputAndIsNotOverwrittenWhileEditing)
{
    // Opening the editor selects the whole current text (the default +5.0 dB), so the first typed
    // text replaces it.
    panel.attackValueLabel.showEditor();
    auto* editor = panel.attackValueLabel.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getHighlightedText(), "+5.0 dB"); // all selected, typing replaces it

    // Letters other than those of a unit are dropped as typed: e and x vanish, while digits, sign,
    // point, comma, space, d and B stay.
    editor->insertTextAtCaret ("e1,5x");
    EXPECT_EQ (editor->getText(), "1,5");
    editor->selectAll();
    editor->insertTextAtCaret ("e-7.5x dB");
    EXPECT_EQ (editor->getText(), "-7.5 dB");

    // A parameter change while the editor is open, followed by a tick, must not overwrite what is
    // being typed.
    processor.setParamValue ("attack", 9.0f);
    panel.timerCallback();
    EXPECT_EQ (editor->getText(), "-7.5 dB");

    // Passing false keeps the typed text, which is then committed as if Return were pressed.
    panel.attackValueLabel.hideEditor (false); // Return: commit
    EXPECT_FLOAT_EQ (value ("attack"), -7.5f);
    EXPECT_EQ (panel.attackValueLabel.getText(), "-7.5 dB");
}

TEST_F (PanelFixture, SegmentButtonsSetTheirParameterAndLightAtTheNextTick)
{
    // The first tick lights FULL, the button for the default focus value.
    panel.timerCallback();
    EXPECT_TRUE (panel.focusFullButton.getToggleState());

    // onClick only writes the parameter (2 selects HIGH); the lit state waits for the next tick.
    panel.focusHighButton.onClick(); // what a click runs; the timer is not given a chance here
    EXPECT_EQ (value ("focus"), 2.0f);
    EXPECT_FALSE (panel.focusHighButton.getToggleState()); // not yet: the timer lights it
    EXPECT_TRUE (panel.focusFullButton.getToggleState());

    // After the tick exactly one button of the focus group is lit.
    panel.timerCallback();
    EXPECT_TRUE (panel.focusHighButton.getToggleState());
    EXPECT_FALSE (panel.focusFullButton.getToggleState());
    EXPECT_FALSE (panel.focusLowButton.getToggleState());

    // Automation (or a preset) moves the lit button of its group too.
    processor.setParamValue ("mode", 2.0f);
    // A mode value of 2 lights SMOOTH and unlights PUNCH, though no button was clicked.
    panel.timerCallback();
    EXPECT_TRUE (panel.modeSmoothButton.getToggleState());
    EXPECT_FALSE (panel.modePunchButton.getToggleState());
}

TEST_F (PanelFixture, PowerButtonTogglesAndPowerOffHidesTheLabels)
{
    EXPECT_TRUE (panel.attackValueLabel.isVisible());
    EXPECT_TRUE (panel.powerButton.getToggleState());

    // triggerClick is delivered through the message loop, so the loop is run briefly before the
    // parameter is read.
    panel.powerButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (value ("power"), 0.0f);
    EXPECT_FALSE (panel.powerButton.getToggleState()); // through its attachment, at once

    // The labels hide only at the next tick, and the knobs stay enabled while the power is off.
    panel.timerCallback();
    EXPECT_FALSE (panel.attackValueLabel.isVisible());
    EXPECT_FALSE (panel.outputValueLabel.isVisible());
    EXPECT_TRUE (panel.attackSlider.isEnabled());

    // Power back on: the labels return at the next tick.
    panel.powerButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (value ("power"), 1.0f);
    panel.timerCallback();
    EXPECT_TRUE (panel.mixValueLabel.isVisible());
}

TEST_F (PanelFixture, PowerChangedElsewhereStaysAsSetWhileThePanelIsOpen)
{
    // Automation, presets and restored states change "power" under the open panel; the
    // button must follow, not answer with a toggle of its own.
    for (auto v : { 0.0f, 1.0f, 0.0f })
    {
        // Each change is followed by a short message loop so that the button's update can arrive;
        // the parameter must keep the set value and the button must show it (on from 0.5 up).
        processor.setParamValue ("power", v);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (value ("power"), v);
        EXPECT_EQ (panel.powerButton.getToggleState(), v >= 0.5f);
    }

    // Loading this factory preset leaves the power on.
    processor.applyFactoryPreset ("Bass Knock");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (value ("power"), 1.0f);

    // A host that sends power a value that is not a number changes nothing, and the button,
    // told of that value, still shows the power on.
    processor.parameterState.getParameter ("power")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    panel.timerCallback();
    EXPECT_EQ (value ("power"), 1.0f);
    EXPECT_TRUE (panel.powerButton.getToggleState());
}

// Display bounds 20,60,640,300 give a plot inset 18 on each side, 38 above and 42 below, ending at
// 642,318. Points are spread evenly over its width: index 220 lands on the right edge, so each
// step is 604/220 ≈ 2.745 pixels.
TEST (ResponseDisplayModel, WorkedExampleWithDefaults)
{
    const auto m = vantrel::ResponseModel::compute ({ 20, 60, 640, 300 }, {});

    expectRect (m.plot, { 38, 98, 604, 220 }, "plot");
    EXPECT_NEAR (m.baseY, 280.6f, 1e-3f);
    EXPECT_NEAR (m.peak, 2.05102f, 1e-4f);
    EXPECT_NEAR (m.scale, 79.49016f, 1e-3f);
    EXPECT_NEAR (m.clipY, 244.0345f, 1e-3f);

    const std::pair<size_t, juce::Point<float>> dry[] = {
        { 0, { 38, 165.339f } }, { 1, { 40.745f, 171.924f } }, { 2, { 43.491f, 184.284f } }, { 220, { 642, 280.187f } }
    };
    const std::pair<size_t, juce::Point<float>> shaped[] = {
        { 0, { 38, 117.564f } }, { 1, { 40.745f, 124.174f } }, { 2, { 43.491f, 136.667f } }, { 220, { 642, 279.42f } }
    };

    for (auto [i, p] : dry)
    {
        EXPECT_NEAR (m.dryPoints[i].x, p.x, 2e-3f) << i;
        EXPECT_NEAR (m.dryPoints[i].y, p.y, 2e-3f) << i;
    }

    for (auto [i, p] : shaped)
    {
        EXPECT_NEAR (m.shapedPoints[i].x, p.x, 2e-3f) << i;
        EXPECT_NEAR (m.shapedPoints[i].y, p.y, 2e-3f) << i;
    }

    // The dry curve's first point is pinned at 1.45, exactly.
    EXPECT_EQ (m.dry[0], 1.45f); // always clipped at the top
    EXPECT_EQ (m.readoutText(), "MIX 100%  CLIP 25%");

    const juce::Colour dryColour (0xfffff0cd), shapedColour (0xff835aff);
    // The expected alphas fix the default dry and shaped visibilities, the punch glow and the clip
    // amount as they reach the paint code, through the colour factors it uses.
    EXPECT_EQ (dryColour.withAlpha (0.18f * m.dryVisibility).getAlpha(), 0x0d);
    EXPECT_EQ (dryColour.withAlpha (0.86f * m.dryVisibility).getAlpha(), 0x3d);
    EXPECT_EQ (shapedColour.withAlpha (0.82f * m.shapedVisibility).getAlpha(), 0xd1);
    EXPECT_EQ (shapedColour.withAlpha (0.82f * 0.42f * m.shapedVisibility).getAlpha(), 0x58);
    EXPECT_EQ (shapedColour.withAlpha (0.6f * m.shapedVisibility * m.punchGlow).getAlpha(), 0x35);
    EXPECT_EQ (shapedColour.withAlpha (0.54f * m.shapedVisibility).getAlpha(), 0x8a);
    EXPECT_EQ (dryColour.withAlpha (0.24f + 0.36f * m.clipAmount).getAlpha(), 0x54);
}

// Edge cases, each with one changed parameter on top of the defaults.
TEST (ResponseDisplayModel, EdgeCases)
{
    vantrel::ResponseParameters p;

    // With no mix the shaped curve is hidden and the dry curve is fully visible.
    p.mix = 0.0f;
    auto m = vantrel::ResponseModel::compute ({ 20, 60, 640, 300 }, p);
    EXPECT_FALSE (m.showsShapedCurve());
    EXPECT_FLOAT_EQ (m.dryVisibility, 1.0f);

    p.mix = 100.0f;
    // The clip line appears between a clip of 4 and 4.5.
    for (auto [clip, shows] : { std::pair { 0.0f, false }, { 4.0f, false }, { 4.5f, true }, { 100.0f, true } })
    {
        p.clip = clip;
        EXPECT_EQ (vantrel::ResponseModel::compute ({ 20, 60, 640, 300 }, p).showsClipLine(), shows) << clip;
    }

    // At a clip of 100 the ceiling is 0.184.
    EXPECT_NEAR (vantrel::ResponseModel::compute ({ 20, 60, 640, 300 }, p).clipCeiling, 0.184f, 1e-6f);

    p.punch = 100.0f;
    p.mode = 1.0f;
    // The glow follows punch: mode 1 with punch 100 gives full glow, and mode 0 with punch 50
    // gives 0.5.
    EXPECT_FLOAT_EQ (vantrel::ResponseModel::compute ({ 20, 60, 640, 300 }, p).punchGlow, 1.0f);
    p.mode = 0.0f;
    p.punch = 50.0f;
    EXPECT_FLOAT_EQ (vantrel::ResponseModel::compute ({ 20, 60, 640, 300 }, p).punchGlow, 0.5f);

    // A display too small for its margins collapses the plot, and nothing fails.
    m = vantrel::ResponseModel::compute ({ 0, 0, 30, 70 }, p);
    EXPECT_EQ (m.plot.getWidth(), 0.0f);
    EXPECT_EQ (m.plot.getHeight(), 0.0f);
    EXPECT_TRUE (std::isfinite (m.scale));
}

TEST (MeterDrawing, WorkedExamples)
{
    // For a 40x260 meter the caption band is 0.11 of the height (28.6, rounded to 29). The body
    // starts 7.2 pixels in, at 0.18 of the width, and is 25.6 wide, 0.64 of the width.
    auto m = vantrel::MeterGeometry::compute ({ 700, 80, 40, 260 });
    EXPECT_NEAR (m.captionBand.getHeight(), 28.6f, 1e-4f);
    EXPECT_EQ (m.captionBand.toNearestInt(), RI (700, 80, 40, 29));
    EXPECT_NEAR (m.fontHeight, 17.732f, 1e-4f);
    expectRect (m.body, { 707.2f, 113.228f, 25.6f, 222.144f }, "body");
    ASSERT_EQ (m.numSegments, 10);
    expectRect (m.segments[0], { 710.016f, 313.2431f, 19.968f, 19.31287f }, "bottom segment");
    EXPECT_NEAR (m.segments[9].getY(), 116.044f, 1e-3f);

    // Level 0.55 lights segments 0 to 5, six of the ten, counted from the bottom.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (m.isLit (i, 0.55f), i <= 5) << i;

    // At 22x90 the caption band is held at 18 rather than 0.11 of the height (9.9), and the font
    // at 13; there are only four segments, and 0.18 lights just the bottom one.
    m = vantrel::MeterGeometry::compute ({ 10, 10, 22, 90 });
    EXPECT_EQ (m.captionBand.getHeight(), 18.0f);
    EXPECT_EQ (m.fontHeight, 13.0f);
    expectRect (m.body, { 13.96f, 29.44f, 14.08f, 69.12f }, "small body");
    ASSERT_EQ (m.numSegments, 4);
    EXPECT_NEAR (m.segments[0].getWidth(), 10.08f, 1e-3f);
    EXPECT_NEAR (m.segments[0].getHeight(), 15.53f, 1e-2f);
    EXPECT_TRUE (m.isLit (0, 0.18f));
    EXPECT_FALSE (m.isLit (1, 0.18f));
}

TEST_F (PanelFixture, PaintedPixelsShowMetersButtonsAndPowerState)
{
    panel.timerCallback();
    processor.inputLevelLeft = 1.0f; // mean of 1 and 0: 0.5
    processor.inputLevelRight = 0.0f;
    processor.outputLevelLeft = 1.0f;
    processor.outputLevelRight = 1.0f;

    // The output's two channels are both 1, so every output segment is lit.
    auto image = render();
    const auto inputMeter = vantrel::MeterGeometry::compute (panel.getLayout().inputMeterBounds);
    const auto outputMeter = vantrel::MeterGeometry::compute (panel.getLayout().outputMeterBounds);
    ASSERT_GE (inputMeter.numSegments, 5);

    // Samples the pixel at the truncated centre of a segment.
    auto centreColour = [&] (const juce::Rectangle<float>& r) { return image.getPixelAt ((int) r.getCentreX(), (int) r.getCentreY()); };
    const auto n = inputMeter.numSegments;

    for (int i = 0; i < n; ++i)
    {
        const auto lit = vantrel::MeterGeometry::litColour (i);
        // A lit segment is within 6 of its lit colour; an unlit input segment must be over 100
        // away from it.
        EXPECT_LE (colourDistance (centreColour (outputMeter.segments[(size_t) i]), lit), 6) << "output segment " << i;

        if (inputMeter.isLit (i, 0.5f))
            EXPECT_LE (colourDistance (centreColour (inputMeter.segments[(size_t) i]), lit), 6) << "input segment " << i;
        else
            EXPECT_GT (colourDistance (centreColour (inputMeter.segments[(size_t) i]), lit), 100) << "input segment " << i;
    }

    // The lit FULL button's body is the darkened accent.
    const auto full = panel.getLayout().segmentButtons[1];
    // Sampled 40 pixels left of the centre, to stay off the button's text.
    EXPECT_LE (colourDistance (image.getPixelAt (full.getCentreX() - 40, full.getCentreY()), juce::Colour (0xff733dc4)), 40);

    // Power off: frames dim, meters grey, the display shows only its outline and plot.
    const auto& l = panel.getLayout();
    // frameY is floored because the frame's one-pixel line sits at a fractional y.
    const auto frameX = (int) l.rightColumnBounds.getCentreX(),
               frameY = (int) std::floor (l.rightColumnBounds.getY()); // the row the 1-pixel line covers most
    const auto frameOn = image.getPixelAt (frameX, frameY);
    const auto plot = vantrel::ResponseModel::compute (l.responseDisplayBounds, {}).plot;
    const juce::Point<int> inShapedArea ((int) (plot.getX() + 0.05f * plot.getWidth()),
                                         (int) (plot.getBottom() - 0.25f * plot.getHeight()));
    // With power on, the lower-left of the plot is drawn over, well away from the plain background
    // colour.
    EXPECT_GT (colourDistance (image.getPixelAt (inShapedArea.x, inShapedArea.y), juce::Colour (0xff10121a)), 60);

    // Power off takes effect at the next tick, then the panel is drawn again.
    processor.setParamValue ("power", 0.0f);
    panel.timerCallback();
    image = render();

    const auto frameOff = image.getPixelAt (frameX, frameY);
    // The accent frame leans to red over green; the dimmed grey one does not.
    EXPECT_GE (frameOn.getRed() - frameOn.getGreen(), 3) << frameOn.toDisplayString (false);
    EXPECT_LE (frameOff.getRed() - frameOff.getGreen(), 0) << frameOff.toDisplayString (false);
    // With power off, the same pixel is exactly the plot background, and so is the plot's centre,
    // where a grid line would be.
    EXPECT_EQ (image.getPixelAt (inShapedArea.x, inShapedArea.y), juce::Colour (0xff10121a));
    const auto gridX = (int) std::round (plot.getX() + 0.5f * plot.getWidth());
    EXPECT_EQ (image.getPixelAt (gridX, (int) plot.getCentreY()), juce::Colour (0xff10121a)); // no grid either

    // An unlit segment with power off is the meter body overlaid with grey at alpha 0x33, and far
    // from the accent colour.
    const auto dimSegment = juce::Colour (0xff0e0e14).overlaidWith (juce::Colour (0x33585866));
    EXPECT_LE (colourDistance (centreColour (outputMeter.segments[0]), dimSegment), 6)
        << centreColour (outputMeter.segments[0]).toDisplayString (true) << " vs " << dimSegment.toDisplayString (true);
    EXPECT_GT (colourDistance (centreColour (outputMeter.segments[0]), juce::Colour (0xff7c4cff)), 200);
}

// For the 400 and the 500 window, focus 0 lights LOW and mode 2 lights SMOOTH, while attack and
// sustain at their limits give the widest decibel texts.
TEST_F (PanelFixture, TheSmallestWindowsShowTheLowestButtonsAndWholeLabels)
{
    // The two choices that used to get no height at the small end, lit so that they show.
    processor.setParamValue ("focus", 0.0f);
    processor.setParamValue ("mode", 2.0f);
    processor.setParamValue ("attack", 12.0f);
    processor.setParamValue ("sustain", -12.0f);

    for (auto width : { 400, 500 })
    {
        const auto size =
            width == 400 ? juce::Point<int> (400, 248 - vantrel::WindowSizing::menuBarHeight (248)) : panelSizeForWindowWidth (width);
        // Resizing relays out the panel; the tick then syncs lit states and labels at the new
        // size.
        panel.setSize (size.x, size.y);
        panel.timerCallback();
        const auto image = render();
        const auto& l = panel.getLayout();

        // LOW and SMOOTH: lit bodies (the darkened accent) fill most of their buttons, whose
        // text may take most of the width at this size.
        for (size_t button : { 2u, 5u })
        {
            const auto b = l.segmentButtons[button];
            int lit = 0;

            for (int y = b.getY(); y < b.getBottom(); ++y)
                for (int x = b.getX(); x < b.getRight(); ++x)
                    lit += colourDistance (image.getPixelAt (x, y), juce::Colour (0xff733dc4)) <= 40 ? 1 : 0;

            // More than a third of each button's pixels must be within 40 of the darkened accent,
            // the rest being text and edges.
            EXPECT_GT (lit, b.getWidth() * b.getHeight() / 3) << width << " button " << button;
        }

        // Each label's letters span the whole text: not squeezed, not cut short.
        const std::pair<juce::Label*, const char*> labels[] = { { &panel.attackValueLabel, "+12.0 dB" },
                                                                { &panel.sustainValueLabel, "-12.0 dB" },
                                                                { &panel.mixValueLabel, "100.0%" } };

        // The letters' horizontal extent in an image area: first and last column with text colour.
        const auto inkColumns = [] (const juce::Image& img, juce::Rectangle<int> area)
        {
            // Starts empty and grows to span every column with a pixel within 90 of the text
            // colour; it stays empty if none is found.
            juce::Range<int> columns;

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (colourDistance (img.getPixelAt (x, y), juce::Colour (0xff9b58ff)) < 90)
                        columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith ({ x, x + 1 });

            return columns;
        };

        for (auto [label, text] : labels)
        {
            ASSERT_EQ (label->getText(), text);
            const auto bounds = label->getBounds();
            const auto shown = inkColumns (image, bounds);

            // The same text drawn alone with the label's font, on the same background, with all
            // the room it wants.
            juce::Image alone (juce::Image::RGB, 400, 40, true);
            {
                juce::Graphics g (alone);
                g.fillAll (image.getPixelAt (bounds.getX(), bounds.getY()));
                g.setColour (juce::Colour (0xff9b58ff));
                g.setFont (label->getFont());
                g.drawText (text, alone.getBounds(), juce::Justification::centred, false);
            }

            // The ink width in the panel must match the unconstrained width within 2 pixels, and
            // the ink must stop short of both label edges.
            EXPECT_NEAR (shown.getLength(), inkColumns (alone, alone.getBounds()).getLength(), 2) << width << " " << text;
            EXPECT_GT (shown.getStart(), bounds.getX()) << width << " " << text;
            EXPECT_LT (shown.getEnd(), bounds.getRight()) << width << " " << text;
        }
    }
}

TEST_F (PanelFixture, MeterWorkedExamplePaintsSixLitSegments)
{
    // Draws one meter straight onto a blank image, at the same bounds and level as the meter
    // worked example.
    juce::Image image (juce::Image::RGB, 800, 400, true);
    juce::Graphics g (image);
    const juce::Rectangle<float> area (700, 80, 40, 260);
    panel.drawMeterBackground (g, area, "IN", true);
    panel.drawSingleMeter (g, area, 0.55f, "IN");

    const auto m = vantrel::MeterGeometry::compute (area);
    const juce::Colour body (0xff0e0e14);

    for (int i = 0; i < 10; ++i)
    {
        const auto centre = m.segments[(size_t) i].getCentre().toInt();
        const auto lit = vantrel::MeterGeometry::litColour (i);
        // Segments 0 to 5 are lit; each unlit one is the body colour under its lit colour at alpha
        // 0x33.
        const auto expected = i <= 5 ? lit : body.overlaidWith (lit.withAlpha ((juce::uint8) 0x33));
        EXPECT_LE (colourDistance (image.getPixelAt (centre.x, centre.y), expected), 6)
            << "segment " << i << ": " << image.getPixelAt (centre.x, centre.y).toDisplayString (false);
    }
}

TEST_F (PanelFixture, WholePanelMatchesTheReferenceImage)
{
    panel.timerCallback();
    const auto image = render();
    // Text is drawn differently by each framework version, so each has its own reference.
    const auto reference =
        juce::File (VANTREL_FIXTURES_DIR).getChildFile ("panel_1000x600_default_juce" + juce::String (JUCE_MAJOR_VERSION) + ".png");

    // When the variable is 1, the reference is rewritten from this render and the test is skipped.
    // The old file is deleted first because a file output stream writes at the end of an existing
    // file.
    if (juce::SystemStats::getEnvironmentVariable ("VANTREL_REGENERATE_REFERENCE", {}) == "1")
    {
        reference.deleteFile();
        juce::FileOutputStream out (reference);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        GTEST_SKIP() << "reference rewritten: " << reference.getFullPathName();
    }

    const auto expected = juce::ImageFileFormat::loadFrom (reference);
    ASSERT_TRUE (expected.isValid()) << reference.getFullPathName();
    // A reference of another size fails here, before any pixel is compared.
    ASSERT_EQ (expected.getBounds(), image.getBounds());

    // Text rendering may differ by a shade between font builds; shapes must not move.
    double total = 0.0;
    int badPixels = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto d = colourDistance (image.getPixelAt (x, y), expected.getPixelAt (x, y));
            total += d;
            badPixels += d > 60 ? 1 : 0;
        }

    // The mean distance over all 600,000 pixels must stay under 1, and fewer than 200 pixels may
    // differ by more than 60.
    EXPECT_LT (total / (image.getWidth() * image.getHeight()), 1.0);
    EXPECT_LT (badPixels, 200);
}
