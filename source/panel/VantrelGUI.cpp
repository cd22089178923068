// The panel itself: its controls and their bindings, layout, the timer and the painting in
// layers. The knob and button looks, the value label, the response display and the meters
// have files of their own.
#include "VantrelGUI.h"
#include "MeterGeometry.h"
#include "PanelDrawing.h"

#include "common/Fonts.h"
#include "common/TypedNumber.h"
#include "processor/ExactCompare.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

using namespace vantrel::panel;
using vantrel::makeFont;

namespace
{
// These three arrays are parallel and are indexed in the order of knobs() and valueLabels(). Entry
// i of each must belong to the same knob, or a knob would bind to another knob's parameter or
// unit.
const char* const knobParameterIds[7] = { vantrel::ids::attack, vantrel::ids::sustain, vantrel::ids::sensitivity, vantrel::ids::punch,
                                          vantrel::ids::clip,   vantrel::ids::mix,     vantrel::ids::output };
// formatValue reads these names, lower-cased, to pick each value's unit.
const char* const knobNames[7] = { "Attack", "Sustain", "Sensitivity", "Punch", "Clip", "Mix", "Output" };
const char* const knobCaptions[7] = { "ATTACK", "SUSTAIN", "SENSITIVITY", "PUNCH", "CLIP", "MIX", "OUTPUT" };
}

//==============================================================================
void VantrelGUI::Knob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Each wheel step runs inside a user-edit scope tagged with this knob's wheelRun number.
    const EditableProcessor::ScopedUserEdit edit (editSession, wheelRun);
    juce::Slider::mouseWheelMove (e, wheel);
}

//==============================================================================
VantrelGUI::VantrelGUI (VantrelAudioProcessor& p)
    : audioProcessor (p)
{
    const auto allKnobs = knobs();
    const auto allLabels = valueLabels();

    // Knob i gets wheelRun i + 1, so each of the 7 knobs has its own number from 1 to 7.
    for (size_t i = 0; i < 7; ++i)
    {
        auto& knob = *allKnobs[i];
        knob.setName (knobNames[i]);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setLookAndFeel (&knobLookAndFeel);
        knob.editSession = &audioProcessor;
        knob.wheelRun = (int) i + 1;
    }

    for (auto* knob : allKnobs)
        addAndMakeVisible (*knob);

    for (size_t i = 0; i < 7; ++i)
    {
        auto* knob = allKnobs[i];
        // Each label's commit parses the typed text into the knob at the same index.
        configureValueLabel (*allLabels[i], [this, knob] (const juce::String& text) { commitValue (*knob, text); });
    }

    // Six segment buttons, three for FOCUS and three for MODE. They share one look and feel.
    const std::pair<juce::TextButton*, const char*> segments[] = {
        { &focusLowButton, "LOW" },    { &focusFullButton, "FULL" },  { &focusHighButton, "HIGH" },
        { &modeTightButton, "TIGHT" }, { &modePunchButton, "PUNCH" }, { &modeSmoothButton, "SMOOTH" },
    };

    for (auto [button, text] : segments)
    {
        button->setButtonText (text);
        // A click does not flip these buttons; their onClick sets the parameter. timerCallback
        // then lights the button that matches the parameter's value.
        button->setClickingTogglesState (false);
        button->setLookAndFeel (&toggleLookAndFeel);
    }

    for (auto [button, text] : segments)
        addAndMakeVisible (*button);

    // The power button toggles through its attachment. The attachment reports every change of
    // "power" made elsewhere (automation, a preset, a restored state) to the button as a click;
    // a click handler that toggled the parameter itself would undo each of those changes.
    powerButton.setClickingTogglesState (true);
    addAndMakeVisible (powerButton);

    // The view the user last chose in this instance, and its span.
    liveView = audioProcessor.liveViewShown.load();
    // Restores the view and span stored in the processor, and fills the history from the live ring
    // before the first paint.
    setLiveSeconds (audioProcessor.liveViewSeconds.load());
    liveHistory.update (audioProcessor.getLiveRing());
    addAndMakeVisible (viewSwitch);

    // Each knob is bound to the parameter at the same index in knobParameterIds.
    for (size_t i = 0; i < 7; ++i)
        sliderAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (audioProcessor.parameterState,
                                                                                                       knobParameterIds[i], *allKnobs[i]);

    powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (audioProcessor.parameterState,
                                                                                              vantrel::ids::power, powerButton);

    // setter builds an onClick that writes a fixed value to one parameter inside a user-edit
    // scope. Focus and mode each take 0, 1 or 2.
    auto setter = [this] (const char* id, float value)
    {
        return [this, id, value]
        {
            const EditableProcessor::ScopedUserEdit edit (&audioProcessor);
            audioProcessor.setParamValue (id, value);
        };
    };
    focusLowButton.onClick = setter (vantrel::ids::focus, 0.0f);
    focusFullButton.onClick = setter (vantrel::ids::focus, 1.0f);
    focusHighButton.onClick = setter (vantrel::ids::focus, 2.0f);
    modeTightButton.onClick = setter (vantrel::ids::mode, 0.0f);
    modePunchButton.onClick = setter (vantrel::ids::mode, 1.0f);
    modeSmoothButton.onClick = setter (vantrel::ids::mode, 2.0f);

    // Labels and their visibility are set once here, so the first paint is right before the first
    // tick. The timer then runs every 33 ms.
    refreshValueLabels();
    updatePoweredState();
    setOpaque (true);
    startTimer (33);
}

VantrelGUI::~VantrelGUI()
{
    // A drag cut short by the window closing never sends its end.
    audioProcessor.finishUserEdits();

    // Detach before the look-and-feel members go.
    for (auto* knob : knobs())
        knob->setLookAndFeel (nullptr);

    // The segment buttons drop their look and feel in the same way as the knobs.
    for (auto* button : { &focusLowButton, &focusFullButton, &focusHighButton, &modeTightButton, &modePunchButton, &modeSmoothButton })
        button->setLookAndFeel (nullptr);
}

// Reads the parameter's atomic value; an id the state does not know reads as 0.
float VantrelGUI::parameterValue (const char* id) const
{
    auto* value = audioProcessor.parameterState.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}

// Power counts as on from 0.5 upward.
bool VantrelGUI::isPowerOn() const { return parameterValue (vantrel::ids::power) >= 0.5f; }

// A snapshot of all ten parameters. timerCallback compares it with the last tick's snapshot, bit
// for bit, to decide on repaints.
vantrel::ResponseParameters VantrelGUI::responseParameters() const
{
    namespace ids = vantrel::ids;
    vantrel::ResponseParameters r;
    r.power = parameterValue (ids::power);
    r.attack = parameterValue (ids::attack);
    r.sustain = parameterValue (ids::sustain);
    r.sensitivity = parameterValue (ids::sensitivity);
    r.punch = parameterValue (ids::punch);
    r.clip = parameterValue (ids::clip);
    r.mix = parameterValue (ids::mix);
    r.output = parameterValue (ids::output);
    r.focus = parameterValue (ids::focus);
    r.mode = parameterValue (ids::mode);
    return r;
}

// Value labels show only while the power is on.
void VantrelGUI::updatePoweredState()
{
    const auto on = isPowerOn();

    for (auto* label : valueLabels())
        label->setVisible (on);
}

// Runs about 30 times a second. It syncs the segment buttons and labels with the parameters, then
// repaints only what changed since lastTick.
void VantrelGUI::timerCallback()
{
    // The focus value is rounded and lights the button with that index. A value that rounds
    // outside 0..2 lights none.
    const auto f = (int) std::round (parameterValue (vantrel::ids::focus));
    focusLowButton.setToggleState (f == 0, juce::dontSendNotification);
    focusFullButton.setToggleState (f == 1, juce::dontSendNotification);
    focusHighButton.setToggleState (f == 2, juce::dontSendNotification);

    const auto m = (int) std::round (parameterValue (vantrel::ids::mode));
    modeTightButton.setToggleState (m == 0, juce::dontSendNotification);
    modePunchButton.setToggleState (m == 1, juce::dontSendNotification);
    modeSmoothButton.setToggleState (m == 2, juce::dontSendNotification);

    refreshValueLabels();
    updatePoweredState();

    // Knobs, labels and buttons repaint themselves when they change; the panel repaints the
    // parts of its own drawing that moved: all of it when the power state flips, else the
    // response display when a parameter moved and the meters when their levels did.
    const auto on = isPowerOn();
    const auto params = responseParameters();
    // Each meter shows the mean of its left and right levels.
    const auto in = (audioProcessor.inputLevelLeft.load() + audioProcessor.inputLevelRight.load()) * 0.5f;
    const auto out = (audioProcessor.outputLevelLeft.load() + audioProcessor.outputLevelRight.load()) * 0.5f;

    // The live view moves when new slices came, and only then: when the audio stops, so does
    // the picture.
    const auto newSlices = liveView && liveHistory.update (audioProcessor.getLiveRing());

    // The first tick (lastTick not yet valid) or a flip of the power state repaints the whole
    // panel.
    if (on != lastTick.powerOn || ! lastTick.valid)
    {
        repaint();
        viewSwitch.repaint();
    }
    else
    {
        // In the live view only new slices trigger a repaint. In the response view a change of any
        // parameter does. The 2-pixel margin matches the area paint tests for.
        if (newSlices)
            repaint (liveViewArea());
        else if (! liveView && ! (params == lastTick.parameters))
            repaint (layout.responseDisplayBounds.getSmallestIntegerContainer().expanded (2));

        // A meter's picture changes only when a segment lights or goes out.
        if (litSegments (layout.inputMeterBounds, in) != litSegments (layout.inputMeterBounds, lastTick.inputLevel))
            repaint (layout.inputMeterBounds.getSmallestIntegerContainer());

        // The meter repaints only when its lit-segment count changes. Level changes within one
        // segment skip the repaint.
        if (litSegments (layout.outputMeterBounds, out) != litSegments (layout.outputMeterBounds, lastTick.outputLevel))
            repaint (layout.outputMeterBounds.getSmallestIntegerContainer());
    }

    // Stored on every tick, so the next tick compares against the values just seen.
    lastTick = { true, on, params, in, out };
}

// Counts the lit segments for a level. The meter geometry is computed anew on each call from the
// area.
int VantrelGUI::litSegments (juce::Rectangle<float> meterArea, float level)
{
    const auto m = vantrel::MeterGeometry::compute (meterArea);
    auto lit = 0;

    for (int i = 0; i < m.numSegments; ++i)
        lit += m.isLit (i, level) ? 1 : 0;

    return lit;
}

//==============================================================================
void VantrelGUI::resized()
{
    // A new layout makes both cached layers stale. They are emptied here so paint builds them
    // again at the new size.
    layout = vantrel::PanelLayout::compute ((float) getWidth(), (float) getHeight());
    staticLayer = {};
    displayLayer = {};

    const auto allKnobs = knobs();
    const auto allLabels = valueLabels();

    for (size_t i = 0; i < 7; ++i)
        allKnobs[i]->setBounds (layout.knobs[i]);

    // The slot order is HIGH, FULL, LOW, then TIGHT, PUNCH, SMOOTH. layout.segmentButtons[0]
    // therefore holds the HIGH button, not LOW.
    juce::TextButton* const buttons[6] = { &focusHighButton, &focusFullButton, &focusLowButton,
                                           &modeTightButton, &modePunchButton, &modeSmoothButton };

    for (size_t i = 0; i < 6; ++i)
        buttons[i]->setBounds (layout.segmentButtons[i]);

    powerButton.setBounds (layout.powerButton);
    viewSwitch.setBounds (layout.viewSwitch);
    // Runs after viewSwitch has its bounds.
    updateLiveGeometry();

    for (size_t i = 0; i < 7; ++i)
        layoutValueLabel (*allLabels[i], i);
}

// Blits the cached static layer, then draws only the moving parts whose areas meet the clip
// region.
void VantrelGUI::paint (juce::Graphics& g)
{
    const auto on = isPowerOn();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Everything that only changes with the size or the power state is drawn once into an
    // image; each repaint copies it and draws the moving parts over it, in the same order
    // as a full drawing would.
    if (! staticLayer.isValid() || staticLayerPowerOn != on || staticLayerLive != liveView || staticLayerSeconds != liveSeconds
        || ! vantrel::isExactly (staticLayerScale, scale) || staticLayer.getWidth() != juce::roundToInt ((float) getWidth() * scale)
        || staticLayer.getHeight() != juce::roundToInt ((float) getHeight() * scale))
    {
        // The layer is RGB, not ARGB: the background gradient fills every pixel, which fits the
        // panel being opaque.
        staticLayer = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                   juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)), false);
        juce::Graphics sg (staticLayer);
        sg.addTransform (juce::AffineTransform::scale (scale));
        paintStaticLayer (sg, on);
        staticLayerPowerOn = on;
        staticLayerLive = liveView;
        staticLayerSeconds = liveSeconds;
        staticLayerScale = scale;
        ++staticLayerGeneration;
    }

    {
        // The live picture covers its area whole: the background there would be drawn twice.
        const juce::Graphics::ScopedSaveState state (g);

        // In the live view its area is left out of the blit; the live picture then draws that area
        // alone.
        if (liveView)
            g.excludeClipRegion (liveViewArea());

        // At scale 1 the layer is blitted pixel for pixel. Otherwise it is mapped onto the logical
        // bounds.
        if (vantrel::isExactly (scale, 1.0f))
            g.drawImageAt (staticLayer, 0, 0);
        else
            g.drawImage (staticLayer, getLocalBounds().toFloat());
    }

    // Most repaints are of one moving part: the others are not drawn (the framework would clip
    // them away, but only after building their shapes).
    if (g.clipRegionIntersects (layout.responseDisplayBounds.getSmallestIntegerContainer().expanded (2)))
        drawResponseDisplay (g);

    // Meters take the same left and right mean as in timerCallback, so the picture matches the
    // lit-segment test there.
    if (g.clipRegionIntersects (layout.inputMeterBounds.getSmallestIntegerContainer()))
        drawSingleMeter (g, layout.inputMeterBounds, (audioProcessor.inputLevelLeft.load() + audioProcessor.inputLevelRight.load()) * 0.5f,
                         "IN");

    if (g.clipRegionIntersects (layout.outputMeterBounds.getSmallestIntegerContainer()))
        drawSingleMeter (g, layout.outputMeterBounds,
                         (audioProcessor.outputLevelLeft.load() + audioProcessor.outputLevelRight.load()) * 0.5f, "OUT");
}

// Draws everything that changes only with size, power state or view. paint calls it only when one
// of those changed.
void VantrelGUI::paintStaticLayer (juce::Graphics& g, bool on)
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff080a0f), 0.0f, 0.0f, juce::Colour (0xff0d0c14), 0.0f, H, false));
    g.fillAll();

    // The body is inset by 1% of the width and 2% of the height.
    const auto body = getLocalBounds().toFloat().reduced (0.01f * W, 0.02f * H);
    g.setColour (juce::Colour (0xff14161e));
    g.fillRoundedRectangle (body, 18.0f);
    g.setColour (juce::Colour (0x1effffff));
    g.drawRoundedRectangle (body, 18.0f, 1.0f);

    // The three section outlines are faint accent when on and dim grey when off.
    g.setColour (on ? accentColour.withAlpha ((juce::uint8) 0x24) : juce::Colour (0x14585866));

    for (auto r : { layout.displayPanelBounds, layout.knobStripBounds, layout.rightColumnBounds })
        g.drawRoundedRectangle (r, 16.0f, 1.0f);

    const auto header = layout.headerBounds;
    g.setColour (on ? juce::Colour (0xb0ffffff) : juce::Colour (0xff8a8a94));
    g.setFont (makeFont (0.46f * header.getHeight(), true));
    g.drawText ("VANTREL", header.toNearestInt(), juce::Justification::centredTop, false);

    // The subtitle area starts 44% of the way down the header and takes the rest. For a header 50
    // high, the title font is 23 and the subtitle box starts 22 down, 28 high, with a font of
    // 11.76.
    const auto sub = juce::Rectangle<float> (header.getX(), header.getY() + 0.44f * header.getHeight(), header.getWidth(),
                                             juce::jmax (0.0f, header.getHeight() - 0.44f * header.getHeight()));
    g.setColour (on ? accentColour : juce::Colour (0xff666672));
    g.setFont (makeFont (0.42f * sub.getHeight()));
    g.drawText ("TRANSIENT SHAPER", sub.toNearestInt(), juce::Justification::centredTop, false);

    drawResponseDisplayBackground (g, on);

    // Each meter's background is labelled IN or OUT by comparing its area with the input meter's.
    for (auto area : { layout.inputMeterBounds, layout.outputMeterBounds })
        drawMeterBackground (g, area, area == layout.inputMeterBounds ? "IN" : "OUT", on);

    // Empty side texts make drawKnobCaption return right after the title.
    for (size_t i = 0; i < 7; ++i)
        drawKnobCaption (g, layout.knobCellBounds[i], knobCaptions[i], {}, {});

    g.setColour (on ? juce::Colour (0xffd4d4dc) : juce::Colour (0xff8a8a94));
    g.setFont (makeFont (17.0f, true));
    g.drawText ("FOCUS", layout.focusCaptionBounds.toNearestInt(), juce::Justification::centred, false);
    g.drawText ("MODE", layout.modeCaptionBounds.toNearestInt(), juce::Justification::centred, false);
}

//==============================================================================
void VantrelGUI::configureValueLabel (EditableValueLabel& label, std::function<void (const juce::String&)> commit)
{
    // A single or double click starts editing. The third argument is false, so losing focus keeps
    // the typed text instead of discarding it.
    label.onCommit = std::move (commit);
    label.setEditable (true, true, false);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff16161e));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    // The outline and background show only while editing.
    label.setColour (juce::Label::outlineWhenEditingColourId, accentColour.withAlpha ((juce::uint8) 0xd9));
    label.setColour (juce::Label::textColourId, accentColour.brighter (0.05f));
    label.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xfff5f0ff));
    addAndMakeVisible (label);
}

void VantrelGUI::layoutValueLabel (EditableValueLabel& label, size_t knobIndex)
{
    // Bold 18 under its knob; a small panel may widen the label or lower the font so that the
    // widest value still shows whole.
    const auto font = makeFont (layout.valueLabelFontHeights[knobIndex], true);

    // The font is set only when it differs, so an unchanged layout leaves the label's font alone.
    if (label.getFont() != font)
        label.setFont (font);

    label.setBounds (layout.valueLabels[knobIndex]);
}

// Picks the unit from the knob name, in any case, and writes one decimal. For Attack, Sustain or
// Output, 3 gives "+3.0 dB", 0 gives "0.0 dB" and -2.5 gives "-2.5 dB". For Sensitivity, Punch,
// Clip or Mix, 100 gives "100.0%". Any other name gives a bare number.
juce::String VantrelGUI::formatValue (const juce::String& knobName, float v)
{
    const auto name = knobName.toLowerCase();
    const auto n = juce::String (v, 1);

    if (name == "attack" || name == "sustain" || name == "output")
        return (v > 0.0f ? "+" : "") + n + " dB";

    if (name == "sensitivity" || name == "punch" || name == "clip" || name == "mix")
        return n + "%";

    return n;
}

juce::String VantrelGUI::formatSliderValue (const juce::Slider& knob) const
{
    return formatValue (knob.getName(), (float) knob.getValue());
}

void VantrelGUI::refreshValueLabels()
{
    const auto allKnobs = knobs();
    const auto allLabels = valueLabels();

    // A label being typed into keeps the user's text.
    for (size_t i = 0; i < 7; ++i)
        if (allLabels[i]->getCurrentTextEditor() == nullptr) // never under the user's typing
            allLabels[i]->setText (formatSliderValue (*allKnobs[i]), juce::dontSendNotification);
}

// Returns false, leaving result unchanged, when readTypedNumber finds no number. Otherwise the
// number is limited to the knob's range: 150 in a 0..100 range gives 100.
bool VantrelGUI::parseTypedValue (const juce::String& text, double minimum, double maximum, double& result)
{
    const auto number = vantrel::readTypedNumber (text);

    if (! number.has_value())
        return false;

    result = juce::jlimit (minimum, maximum, *number);
    return true;
}

// A parsed value is set with a synchronous notification, so the change is made while the user-edit
// scope is open. The labels refresh either way, so text that failed to parse gives way to the
// current value.
void VantrelGUI::commitValue (juce::Slider& knob, juce::String text)
{
    double value = 0.0;

    if (parseTypedValue (text, knob.getMinimum(), knob.getMaximum(), value))
    {
        const EditableProcessor::ScopedUserEdit edit (&audioProcessor);
        knob.setValue (value, juce::sendNotificationSync);
    }

    refreshValueLabels();
}

//==============================================================================
void VantrelGUI::drawKnobCaption (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::String& title,
                                  const juce::String& leftText, const juce::String& rightText)
{
    // The title font is 3% of the panel height (18 at a height of 600). The title box starts 4.5%
    // of the cell height below the cell's top and is 22 high.
    const auto on = isPowerOn();
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (on ? juce::Colour (0xffe6e6ec) : juce::Colour (0xff90909c));
    const auto font = makeFont ((float) (0.03 * (double) getHeight()), true);
    g.setFont (font);
    const juce::Rectangle<int> titleBox (truncate (x), truncate ((float) truncate (y) + 0.045f * h), truncate (w), 22);

    // Where the typeface is wider than the box (a long caption such as SENSITIVITY in a small
    // panel), squeeze it rather than cut letters off.
    if (vantrel::stringWidth (font, title) <= (float) titleBox.getWidth())
        g.drawText (title, titleBox, juce::Justification::centred, false);
    else
        g.drawFittedText (title, titleBox, juce::Justification::centred, 1, 0.6f);

    // Without side texts only the title is drawn.
    if (leftText.isEmpty() && rightText.isEmpty())
        return;

    g.setColour (on ? juce::Colour (0xff828698) : juce::Colour (0xff686c7a));
    g.setFont (makeFont (13.0f));
    // Side texts sit 14 pixels below the cell's bottom, each in half the cell width minus 10.
    const auto tw = truncate (w), half = tw / 2, by = truncate (y + h) + 14;
    g.drawText (leftText, juce::Rectangle<int> (truncate (x) + 10, by, half - 10, 16), juce::Justification::left, false);
    g.drawText (rightText, juce::Rectangle<int> (truncate (x + 0.5f * w), by, half - 10, 16), juce::Justification::right, false);
}
