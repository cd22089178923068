#include "VantrelGUI.h"

#include "Fonts.h"
#include "MeterGeometry.h"
#include "Rounding.h"

#include "processor/ExactCompare.h"

#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

using vantrel::makeFont;
using vantrel::nearest;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    const char* const knobParameterIds[7] = { vantrel::ids::attack, vantrel::ids::sustain, vantrel::ids::sensitivity,
                                              vantrel::ids::punch, vantrel::ids::clip, vantrel::ids::mix, vantrel::ids::output };
    const char* const knobNames[7] = { "Attack", "Sustain", "Sensitivity", "Punch", "Clip", "Mix", "Output" };
    const char* const knobCaptions[7] = { "ATTACK", "SUSTAIN", "SENSITIVITY", "PUNCH", "CLIP", "MIX", "OUTPUT" };

    int truncate (float v) { return (int) v; }

    juce::PathStrokeType roundStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }
}

//==============================================================================
VantrelGUI::EditableValueLabel::~EditableValueLabel() = default;

void VantrelGUI::EditableValueLabel::textWasEdited()
{
    if (onCommit)
        onCommit (getText());
}

void VantrelGUI::EditableValueLabel::editorShown (juce::TextEditor* textEditor)
{
    juce::Label::editorShown (textEditor);

    if (textEditor == nullptr)
        return;

    textEditor->setJustification (juce::Justification::centred);
    textEditor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (-1, allowedCharacters), true);
    textEditor->selectAll();
}

//==============================================================================
VantrelGUI::VantrelGUI (VantrelAudioProcessor& p)
    : audioProcessor (p)
{
    const auto allKnobs = knobs();
    const auto allLabels = valueLabels();

    for (size_t i = 0; i < 7; ++i)
    {
        auto& knob = *allKnobs[i];
        knob.setName (knobNames[i]);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setLookAndFeel (&knobLookAndFeel);
    }

    for (auto* knob : allKnobs)
        addAndMakeVisible (*knob);

    for (size_t i = 0; i < 7; ++i)
    {
        auto* knob = allKnobs[i];
        configureValueLabel (*allLabels[i], [this, knob] (const juce::String& text) { commitValue (*knob, text); });
    }

    const std::pair<juce::TextButton*, const char*> segments[] = {
        { &focusLowButton, "LOW" }, { &focusFullButton, "FULL" }, { &focusHighButton, "HIGH" },
        { &modeTightButton, "TIGHT" }, { &modePunchButton, "PUNCH" }, { &modeSmoothButton, "SMOOTH" },
    };

    for (auto [button, text] : segments)
    {
        button->setButtonText (text);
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

    for (size_t i = 0; i < 7; ++i)
        sliderAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            audioProcessor.parameterState, knobParameterIds[i], *allKnobs[i]);

    powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        audioProcessor.parameterState, vantrel::ids::power, powerButton);

    auto setter = [this] (const char* id, float value) { return [this, id, value] { audioProcessor.setParamValue (id, value); }; };
    focusLowButton.onClick = setter (vantrel::ids::focus, 0.0f);
    focusFullButton.onClick = setter (vantrel::ids::focus, 1.0f);
    focusHighButton.onClick = setter (vantrel::ids::focus, 2.0f);
    modeTightButton.onClick = setter (vantrel::ids::mode, 0.0f);
    modePunchButton.onClick = setter (vantrel::ids::mode, 1.0f);
    modeSmoothButton.onClick = setter (vantrel::ids::mode, 2.0f);

    refreshValueLabels();
    updatePoweredState();
    setOpaque (true);
    startTimer (33);
}

VantrelGUI::~VantrelGUI()
{
    // Detach before the look-and-feel members go.
    for (auto* knob : knobs())
        knob->setLookAndFeel (nullptr);

    for (auto* button : { &focusLowButton, &focusFullButton, &focusHighButton, &modeTightButton, &modePunchButton, &modeSmoothButton })
        button->setLookAndFeel (nullptr);
}

float VantrelGUI::parameterValue (const char* id) const
{
    auto* value = audioProcessor.parameterState.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}

bool VantrelGUI::isPowerOn() const
{
    return parameterValue (vantrel::ids::power) >= 0.5f;
}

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

void VantrelGUI::updatePoweredState()
{
    const auto on = isPowerOn();

    for (auto* label : valueLabels())
        label->setVisible (on);
}

void VantrelGUI::timerCallback()
{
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
    const auto in = (audioProcessor.inputLevelLeft.load() + audioProcessor.inputLevelRight.load()) * 0.5f;
    const auto out = (audioProcessor.outputLevelLeft.load() + audioProcessor.outputLevelRight.load()) * 0.5f;

    if (on != lastTick.powerOn || ! lastTick.valid)
    {
        repaint();
    }
    else
    {
        if (! (params == lastTick.parameters))
            repaint (layout.responseDisplayBounds.getSmallestIntegerContainer().expanded (2));

        if (! vantrel::isExactly (in, lastTick.inputLevel))
            repaint (layout.inputMeterBounds.getSmallestIntegerContainer());

        if (! vantrel::isExactly (out, lastTick.outputLevel))
            repaint (layout.outputMeterBounds.getSmallestIntegerContainer());
    }

    lastTick = { true, on, params, in, out };
}

//==============================================================================
void VantrelGUI::resized()
{
    layout = vantrel::PanelLayout::compute ((float) getWidth(), (float) getHeight());
    staticLayer = {};
    displayLayer = {};

    const auto allKnobs = knobs();
    const auto allLabels = valueLabels();

    for (size_t i = 0; i < 7; ++i)
        allKnobs[i]->setBounds (layout.knobs[i]);

    juce::TextButton* const buttons[6] = { &focusHighButton, &focusFullButton, &focusLowButton,
                                           &modeTightButton, &modePunchButton, &modeSmoothButton };

    for (size_t i = 0; i < 6; ++i)
        buttons[i]->setBounds (layout.segmentButtons[i]);

    powerButton.setBounds (layout.powerButton);

    for (size_t i = 0; i < 7; ++i)
        layoutValueLabel (*allLabels[i], i);
}

void VantrelGUI::paint (juce::Graphics& g)
{
    const auto on = isPowerOn();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Everything that only changes with the size or the power state is drawn once into an
    // image; each repaint copies it and draws the moving parts over it, in the same order
    // as a full drawing would.
    if (! staticLayer.isValid() || staticLayerPowerOn != on || ! vantrel::isExactly (staticLayerScale, scale)
        || staticLayer.getWidth() != juce::roundToInt ((float) getWidth() * scale)
        || staticLayer.getHeight() != juce::roundToInt ((float) getHeight() * scale))
    {
        staticLayer = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                   juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)), false);
        juce::Graphics sg (staticLayer);
        sg.addTransform (juce::AffineTransform::scale (scale));
        paintStaticLayer (sg, on);
        staticLayerPowerOn = on;
        staticLayerScale = scale;
        ++staticLayerGeneration;
    }

    if (vantrel::isExactly (scale, 1.0f))
        g.drawImageAt (staticLayer, 0, 0);
    else
        g.drawImage (staticLayer, getLocalBounds().toFloat());

    drawResponseDisplay (g);

    drawSingleMeter (g, layout.inputMeterBounds,
                     (audioProcessor.inputLevelLeft.load() + audioProcessor.inputLevelRight.load()) * 0.5f, "IN");
    drawSingleMeter (g, layout.outputMeterBounds,
                     (audioProcessor.outputLevelLeft.load() + audioProcessor.outputLevelRight.load()) * 0.5f, "OUT");
}

void VantrelGUI::paintStaticLayer (juce::Graphics& g, bool on)
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff080a0f), 0.0f, 0.0f, juce::Colour (0xff0d0c14), 0.0f, H, false));
    g.fillAll();

    const auto body = getLocalBounds().toFloat().reduced (0.01f * W, 0.02f * H);
    g.setColour (juce::Colour (0xff14161e));
    g.fillRoundedRectangle (body, 18.0f);
    g.setColour (juce::Colour (0x1effffff));
    g.drawRoundedRectangle (body, 18.0f, 1.0f);

    g.setColour (on ? accentColour.withAlpha ((juce::uint8) 0x24) : juce::Colour (0x14585866));

    for (auto r : { layout.displayPanelBounds, layout.knobStripBounds, layout.rightColumnBounds })
        g.drawRoundedRectangle (r, 16.0f, 1.0f);

    const auto header = layout.headerBounds;
    g.setColour (on ? juce::Colour (0xb0ffffff) : juce::Colour (0xff8a8a94));
    g.setFont (makeFont (0.46f * header.getHeight(), true));
    g.drawText ("VANTREL", header.toNearestInt(), juce::Justification::centredTop, false);

    const auto sub = juce::Rectangle<float> (header.getX(), header.getY() + 0.44f * header.getHeight(), header.getWidth(),
                                             juce::jmax (0.0f, header.getHeight() - 0.44f * header.getHeight()));
    g.setColour (on ? accentColour : juce::Colour (0xff666672));
    g.setFont (makeFont (0.42f * sub.getHeight()));
    g.drawText ("TRANSIENT SHAPER", sub.toNearestInt(), juce::Justification::centredTop, false);

    drawResponseDisplayBackground (g, on);

    for (auto area : { layout.inputMeterBounds, layout.outputMeterBounds })
        drawMeterBackground (g, area, area == layout.inputMeterBounds ? "IN" : "OUT", on);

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
    label.onCommit = std::move (commit);
    label.setEditable (true, true, false);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff16161e));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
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

    if (label.getFont() != font)
        label.setFont (font);

    label.setBounds (layout.valueLabels[knobIndex]);
}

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

    for (size_t i = 0; i < 7; ++i)
        if (allLabels[i]->getCurrentTextEditor() == nullptr) // never under the user's typing
            allLabels[i]->setText (formatSliderValue (*allKnobs[i]), juce::dontSendNotification);
}

bool VantrelGUI::parseTypedValue (const juce::String& text, double minimum, double maximum, double& result)
{
    auto t = text.upToFirstOccurrenceOf ("dB", false, false)
                 .upToFirstOccurrenceOf ("%", false, false)
                 .removeCharacters (" \t");

    if (t.isEmpty())
        return false;

    auto p = t.getCharPointer();
    result = juce::jlimit (minimum, maximum, juce::CharacterFunctions::readDoubleValue (p));
    return true;
}

void VantrelGUI::commitValue (juce::Slider& knob, juce::String text)
{
    double value = 0.0;

    if (parseTypedValue (text, knob.getMinimum(), knob.getMaximum(), value))
        knob.setValue (value, juce::sendNotificationSync);

    refreshValueLabels();
}

//==============================================================================
void VantrelGUI::drawKnobCaption (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::String& title,
                                  const juce::String& leftText, const juce::String& rightText)
{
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

    if (leftText.isEmpty() && rightText.isEmpty())
        return;

    g.setColour (on ? juce::Colour (0xff828698) : juce::Colour (0xff686c7a));
    g.setFont (makeFont (13.0f));
    const auto tw = truncate (w), half = tw / 2, by = truncate (y + h) + 14;
    g.drawText (leftText, juce::Rectangle<int> (truncate (x) + 10, by, half - 10, 16), juce::Justification::left, false);
    g.drawText (rightText, juce::Rectangle<int> (truncate (x + 0.5f * w), by, half - 10, 16), juce::Justification::right, false);
}

void VantrelGUI::drawLegendItem (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, const juce::String& text)
{
    const auto x = area.getX(), y = area.getY(), wd = area.getWidth(), h = area.getHeight();
    const auto sw = juce::jmin (wd, 20.0f);

    g.setColour (colour);
    g.fillRoundedRectangle (x + (sw - 16.0f) / 2.0f, y + (h - 4.0f) / 2.0f, 16.0f, 4.0f, 2.0f);

    g.setColour (juce::Colour (0xffd2d2dc));
    g.setFont (makeFont (11.0f, true));
    g.drawText (text, juce::Rectangle<int> (juce::roundToInt (x + sw), juce::roundToInt (y), juce::roundToInt (wd - sw), juce::roundToInt (h)),
                juce::Justification::centredLeft, false);
}

void VantrelGUI::drawResponseDisplay (juce::Graphics& g)
{
    const auto params = responseParameters();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto region = layout.responseDisplayBounds.getSmallestIntegerContainer().expanded (2).getIntersection (getLocalBounds());

    if (region.isEmpty() || ! staticLayer.isValid())
        return;

    // The curves change only with the parameters: the display's region, background and
    // curves together, is kept as an image until one of them moves.
    if (! displayLayer.isValid() || ! (displayLayerParameters == params) || ! vantrel::isExactly (displayLayerScale, scale)
        || displayLayerArea != region || displayLayerGeneration != staticLayerGeneration)
    {
        displayLayer = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) region.getWidth() * scale)),
                                    juce::jmax (1, juce::roundToInt ((float) region.getHeight() * scale)), false);
        juce::Graphics dg (displayLayer);
        dg.drawImageAt (staticLayer, -juce::roundToInt ((float) region.getX() * scale), -juce::roundToInt ((float) region.getY() * scale));
        dg.addTransform (juce::AffineTransform::translation ((float) -region.getX(), (float) -region.getY()).scaled (scale));
        drawResponseDisplayCurves (dg, vantrel::ResponseModel::compute (layout.responseDisplayBounds, params));

        displayLayerParameters = params;
        displayLayerScale = scale;
        displayLayerArea = region;
        displayLayerGeneration = staticLayerGeneration;
    }

    if (vantrel::isExactly (scale, 1.0f))
        g.drawImageAt (displayLayer, region.getX(), region.getY());
    else
        g.drawImage (displayLayer, region.toFloat());
}

void VantrelGUI::drawResponseDisplayBackground (juce::Graphics& g, bool on)
{
    // The parts that depend only on the bounds and the power state: frame, plot, grid,
    // legend and time axis. Curves never reach the legend or the axis labels.
    vantrel::ResponseParameters p;
    p.power = on ? 1.0f : 0.0f;
    const auto m = vantrel::ResponseModel::compute (layout.responseDisplayBounds, p);
    const auto& B = m.outline;
    const auto& P = m.plot;
    const auto Pr = P.getRight();

    g.setColour (juce::Colour (m.powerOn ? 0x12ffffffu : 0x0affffffu));
    g.drawRoundedRectangle (B, 10.0f, 1.0f);

    g.setColour (juce::Colour (0xff10121a));
    g.fillRoundedRectangle (P, 12.0f);

    if (! m.powerOn)
        return;

    // Grid: 0, 125, 250, 375 and 500 ms; five level lines; the baseline.
    if (m.baseY > P.getY())
        for (int k = 0; k <= 4; ++k)
        {
            g.setColour (juce::Colour (k == 0 || k == 4 ? 0x12ffffffu : 0x0affffffu));
            g.drawVerticalLine (nearest (P.getX() + (float) k * P.getWidth() * 0.25f), P.getY(), m.baseY);
        }

    if (Pr > P.getX())
    {
        g.setColour (juce::Colour (0x0affffff));

        for (int k = 1; k <= 5; ++k)
            g.drawHorizontalLine (nearest (P.getY() + (float) k * m.baseH / 6.0f), P.getX(), Pr);

        g.setColour (juce::Colour (0x22ffffff));
        g.drawHorizontalLine (nearest (m.baseY), P.getX(), Pr);
    }

    const auto shapedColour = accentColour.interpolatedWith (secondaryAccentColour, 0.2f);
    const auto legendWidth = juce::jmax (0.0f, B.getWidth() - 20.0f);
    const auto firstWidth = juce::jmin (legendWidth, 104.0f);
    drawLegendItem (g, { B.getX() + 10.0f, B.getY(), firstWidth, 20.0f }, shapedColour, "SHAPED");
    drawLegendItem (g, { B.getX() + 10.0f + firstWidth, B.getY(), juce::jmin (legendWidth - firstWidth, 76.0f), 20.0f },
                    juce::Colour (0xfffff0cd), "DRY");

    g.setColour (juce::Colour (0xff8c90a4));
    const auto axis = vantrel::TimeAxis::compute (P, m.baseY);
    g.setFont (makeFont (axis.fontHeight));

    for (int i = 0; i < vantrel::TimeAxis::numLabels; ++i)
        if (axis.shown[(size_t) i])
            g.drawText (vantrel::TimeAxis::text (i), axis.boxes[(size_t) i], vantrel::TimeAxis::justification (i), false);
}

void VantrelGUI::drawResponseDisplayCurves (juce::Graphics& g, const vantrel::ResponseModel& m)
{
    if (! m.powerOn)
        return;

    const auto& P = m.plot;
    const auto Pr = P.getRight();

    juce::Path dryPath, shapedLine, shapedArea;
    dryPath.preallocateSpace (3 * vantrel::ResponseModel::numPoints + 8);
    shapedLine.preallocateSpace (3 * vantrel::ResponseModel::numPoints + 8);
    shapedArea.preallocateSpace (3 * vantrel::ResponseModel::numPoints + 16);

    for (auto* path : { &dryPath, &shapedLine, &shapedArea })
        path->startNewSubPath (P.getX(), m.baseY);

    for (size_t i = 0; i < (size_t) vantrel::ResponseModel::numPoints; ++i)
    {
        dryPath.lineTo (m.dryPoints[i]);
        shapedLine.lineTo (m.shapedPoints[i]);
        shapedArea.lineTo (m.shapedPoints[i]);
    }

    shapedArea.lineTo (Pr, m.baseY);
    shapedArea.closeSubPath();

    const juce::Colour dryColour (0xfffff0cd);
    const auto shapedColour = accentColour.interpolatedWith (secondaryAccentColour, 0.2f);

    g.setColour (dryColour.withAlpha (0.18f * m.dryVisibility));
    g.strokePath (dryPath, roundStroke (5.2f));
    g.setColour (dryColour.withAlpha (0.86f * m.dryVisibility));
    g.strokePath (dryPath, roundStroke (1.7f));

    if (m.showsShapedCurve())
    {
        g.setGradientFill (juce::ColourGradient (shapedColour.withAlpha (0.82f * m.shapedVisibility), P.getX(), P.getY(),
                                                 secondaryAccentColour.withAlpha (0.82f * 0.42f * m.shapedVisibility), Pr, m.baseY, false));
        g.fillPath (shapedArea);

        g.setColour (shapedColour.withAlpha (0.6f * m.shapedVisibility * m.punchGlow));
        g.strokePath (shapedLine, roundStroke (2.0f + 5.0f * m.punchGlow));
        g.setColour (shapedColour.withAlpha (0.54f * m.shapedVisibility));
        g.strokePath (shapedLine, roundStroke (2.0f));
    }

    if (m.showsClipLine())
    {
        const auto clipColour = juce::Colour (0xffffb268).withAlpha (0.24f + 0.36f * m.clipAmount);
        g.setColour (clipColour);
        const float dashes[] = { 5.0f, 5.0f };
        g.drawDashedLine ({ P.getX(), m.clipY, Pr, m.clipY }, dashes, 2, 1.2f);
        g.setFont (makeFont (11.0f, true));
        g.drawText ("CLIP ONSET", juce::Rectangle<float> ((float) (truncate (Pr) - 94), (float) (truncate (m.clipY) - 18), 88.0f, 16.0f),
                    juce::Justification::right, false);
    }

    g.setColour (juce::Colour (0xff8c90a4));
    g.setFont (makeFont (12.0f));
    g.drawText (m.readoutText(), juce::Rectangle<float> ((float) juce::roundToInt (Pr - 194.0f), (float) juce::roundToInt (m.baseY + 8.0f), 184.0f, 18.0f),
                juce::Justification::right, false);
}

void VantrelGUI::drawSingleMeter (juce::Graphics& g, juce::Rectangle<float> area, float level, const juce::String&)
{
    // Caption and body come with the static layer; the segments move.
    const auto on = isPowerOn();
    const auto m = vantrel::MeterGeometry::compute (area);

    for (int i = 0; i < m.numSegments; ++i)
    {
        if (! on)
            g.setColour (juce::Colour (0x33585866));
        else
        {
            const auto lit = vantrel::MeterGeometry::litColour (i);
            g.setColour (m.isLit (i, level) ? lit : lit.withAlpha ((juce::uint8) 0x33));
        }

        g.fillRoundedRectangle (m.segments[(size_t) i], m.corner);
    }
}

void VantrelGUI::drawMeterBackground (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label, bool on)
{
    const auto m = vantrel::MeterGeometry::compute (area);

    g.setColour (on ? juce::Colour (0xffdcdce4) : juce::Colour (0xff868692));
    g.setFont (makeFont (m.fontHeight, true));
    g.drawText (label, m.captionBand.toNearestInt(), juce::Justification::centred, false);

    g.setColour (juce::Colour (0xff0e0e14));
    g.fillRoundedRectangle (m.body, 6.0f);
    g.setColour (juce::Colour (0x18ffffff));
    g.drawRoundedRectangle (m.body, 6.0f, 1.0f);
}

//==============================================================================
VantrelGUI::RotaryKnobLookAndFeel::~RotaryKnobLookAndFeel() = default;

namespace
{
    struct KnobGeometry
    {
        float D, L, T, cx, cy, radius;
        juce::Rectangle<float> cap;

        // Relative to the knob component's own top-left corner.
        KnobGeometry (int width, int height)
        {
            const auto fw = (float) width;
            const auto s = (float) juce::jmin (width, height);
            D = juce::jmax (0.0f, s - 0.16f * fw);
            L = ((float) width - s) / 2.0f + 0.08f * fw;
            T = ((float) height - s) / 2.0f + 0.08f * fw;
            cx = L + D / 2.0f;
            cy = T + D / 2.0f;
            radius = 0.48f * D;
            const auto c = 0.13f * D;
            cap = { L + c, T + c, juce::jmax (0.0f, D - 2.0f * c), juce::jmax (0.0f, D - 2.0f * c) };
        }
    };

    // Shadow, body, cap and track: everything of a knob that does not move with its value.
    void drawKnobBody (juce::Graphics& g, const KnobGeometry& k)
    {
        g.setColour (juce::Colour (0x4c000000));
        g.fillEllipse (k.L, k.T + 0.05f * k.D, k.D, k.D);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4258), k.L, k.T, juce::Colour (0xff121219), k.L + k.D, k.T + k.D, false));
        g.fillEllipse (k.L, k.T, k.D, k.D);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2936), k.cap.getX(), k.cap.getY(),
                                                 juce::Colour (0xff0a0b10), k.cap.getX(), k.cap.getBottom(), false));
        g.fillEllipse (k.cap);

        juce::Path track;
        track.addCentredArc (k.cx, k.cy, k.radius, k.radius, 0.0f, 1.2f * pi, 2.8f * pi, true);
        g.setColour (juce::Colour (0xff3a3a48));
        g.strokePath (track, roundStroke (0.034f * k.D));
    }
}

const juce::Image& VantrelGUI::RotaryKnobLookAndFeel::bodyImage (int width, int height, float scale)
{
    for (const auto& entry : bodyCache)
        if (entry.width == width && entry.height == height && vantrel::isExactly (entry.scale, scale))
            return entry.image;

    if (bodyCache.size() >= 8) // a few sizes at a time: left column, knob strip
        bodyCache.erase (bodyCache.begin());

    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * scale)),
                       juce::jmax (1, juce::roundToInt ((float) height * scale)), true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        drawKnobBody (g, KnobGeometry (width, height));
    }

    bodyCache.push_back ({ width, height, scale, image });
    return bodyCache.back().image;
}

void VantrelGUI::RotaryKnobLookAndFeel::drawKnobFace (juce::Graphics& g, int width, int height, float sliderPos, bool powerOn, float scale)
{
    const KnobGeometry k (width, height);
    const auto& body = bodyImage (width, height, scale);

    if (vantrel::isExactly (scale, 1.0f))
        g.drawImageAt (body, 0, 0);
    else
        g.drawImage (body, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height));

    const auto angle = 1.2f * pi + sliderPos * 1.6f * pi;
    juce::Path value;
    value.addCentredArc (k.cx, k.cy, k.radius, k.radius, 0.0f, 1.2f * pi, angle, true);
    const auto v = powerOn ? owner.accentColour : juce::Colour (0xff5c5c68);
    g.setColour (v.withAlpha ((juce::uint8) 0x38));
    g.strokePath (value, roundStroke (0.075f * k.D));
    g.setColour (v);
    g.strokePath (value, roundStroke (0.03f * k.D));

    const auto pointerLength = 0.34f * k.cap.getWidth();
    juce::Path pointer;
    pointer.addRoundedRectangle (-1.8f, -pointerLength, 3.6f, pointerLength, 1.4f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (k.cap.getCentreX(), k.cap.getCentreY()));
    g.setColour (juce::Colour (0xffececf0));
    g.fillPath (pointer);
}

void VantrelGUI::RotaryKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                          float, float, juce::Slider& slider)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto on = owner.isPowerOn();

    // A knob looks the same until its value, size or the power state changes: each knob's
    // last face is kept as an image.
    faces.erase (std::remove_if (faces.begin(), faces.end(), [] (const KnobFace& f) { return f.slider == nullptr; }), faces.end());
    auto face = std::find_if (faces.begin(), faces.end(), [&slider] (const KnobFace& f) { return f.slider == &slider; });

    if (face == faces.end())
        face = faces.insert (faces.end(), KnobFace { &slider, 0, 0, 0.0f, false, 0.0f, {} });

    if (! face->image.isValid() || face->width != width || face->height != height || ! vantrel::isExactly (face->sliderPos, sliderPos)
        || face->powerOn != on || ! vantrel::isExactly (face->scale, scale))
    {
        face->image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * scale)),
                                   juce::jmax (1, juce::roundToInt ((float) height * scale)), true);
        juce::Graphics fg (face->image);
        fg.addTransform (juce::AffineTransform::scale (scale));
        drawKnobFace (fg, width, height, sliderPos, on, scale);
        *face = { &slider, width, height, sliderPos, on, scale, face->image };
    }

    if (vantrel::isExactly (scale, 1.0f))
        g.drawImageAt (face->image, x, y);
    else
        g.drawImage (face->image, juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height));
}

//==============================================================================
VantrelGUI::ToggleButtonLookAndFeel::~ToggleButtonLookAndFeel() = default;

void VantrelGUI::ToggleButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                                bool isMouseOverButton, bool isButtonDown)
{
    const auto litAndOn = owner.isPowerOn() && button.getToggleState();
    const auto base = litAndOn ? owner.accentColour.darker (0.3f)
                    : isButtonDown ? juce::Colour (0xff2b2d34)
                    : isMouseOverButton ? juce::Colour (0xff1f2128)
                    : juce::Colour (0xff12141c);

    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    g.setGradientFill (juce::ColourGradient (base.brighter (0.12f), 0.5f, 0.5f, base.darker (0.15f), 0.5f, h - 0.5f, false));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (litAndOn ? owner.accentColour : juce::Colour (0x22ffffff));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}

void VantrelGUI::ToggleButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto lit = button.getToggleState();
    const auto h = button.getHeight(), w = button.getWidth();

    g.setColour (owner.isPowerOn() && lit ? owner.accentColour.brighter (0.2f) : juce::Colour (0xffc6c6d0));
    g.setFont (makeFont (juce::jlimit (9.5f, 18.0f, 0.42f * (float) h), lit));
    g.drawFittedText (button.getButtonText(), juce::Rectangle<int> (4, 0, juce::jmax (0, w - 8), juce::jmax (0, h)),
                      juce::Justification::centred, 1, 0.0f);
}

//==============================================================================
VantrelGUI::PowerButton::~PowerButton() = default;

void VantrelGUI::PowerButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> r (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
    const auto on = getToggleState();

    g.setColour (juce::Colour (0xff14121c));
    g.fillRoundedRectangle (r, 10.0f);

    auto k = juce::Colour (on ? 0xffb45affu : 0xff62626cu);

    if (highlighted)
        k = k.brighter (0.15f);

    if (down)
        k = k.brighter (0.22f);

    g.setColour (k);
    g.drawRoundedRectangle (r, 10.0f, 1.0f);

    const auto cx = r.getCentreX(), cy = r.getCentreY(), rho = 0.22f * r.getWidth();
    juce::Path icon;
    icon.addCentredArc (cx, cy, rho, rho, 0.0f, 0.24f * pi, 1.76f * pi, true);
    icon.startNewSubPath (cx, cy - rho - 0.04f * r.getHeight());
    icon.lineTo (cx, cy - 0.06f * r.getHeight());

    g.setColour (k.withAlpha ((juce::uint8) (on ? 0x33 : 0x00)));
    g.strokePath (icon, roundStroke (4.8f));
    g.setColour (k);
    g.strokePath (icon, roundStroke (2.0f));
}
