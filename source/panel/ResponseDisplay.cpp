// The response display: background layer, the DRY and SHAPED curves, legend and readout.

#include "VantrelGUI.h"
#include "PanelDrawing.h"

#include "common/Fonts.h"
#include "common/Rounding.h"
#include "processor/ExactCompare.h"

using namespace vantrel::panel;
using vantrel::makeFont;
using vantrel::nearest;

void VantrelGUI::drawLegendItem (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, const juce::String& text)
{
    const auto x = area.getX(), y = area.getY(), wd = area.getWidth(), h = area.getHeight();
    // The swatch column is at most 20 px wide; the 16×4 swatch is centred in it and the text takes
    // the rest of the width.
    const auto sw = juce::jmin (wd, 20.0f);

    g.setColour (colour);
    g.fillRoundedRectangle (x + (sw - 16.0f) / 2.0f, y + (h - 4.0f) / 2.0f, 16.0f, 4.0f, 2.0f);

    g.setColour (juce::Colour (0xffd2d2dc));
    g.setFont (makeFont (11.0f, true));
    g.drawText (text,
                juce::Rectangle<int> (juce::roundToInt (x + sw), juce::roundToInt (y), juce::roundToInt (wd - sw), juce::roundToInt (h)),
                juce::Justification::centredLeft, false);
}

void VantrelGUI::drawResponseDisplay (juce::Graphics& g)
{
    if (liveView)
    {
        drawLiveView (g);
        return;
    }

    const auto params = responseParameters();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The cached region is the display's bounds grown by 2 px, cut to the component, so strokes
    // running just past the bounds are kept in the image.
    const auto region = layout.responseDisplayBounds.getSmallestIntegerContainer().expanded (2).getIntersection (getLocalBounds());

    // Without the static layer there is no background to copy, so nothing is drawn this frame.
    if (region.isEmpty() || ! staticLayer.isValid())
        return;

    // The curves change only with the parameters: the display's region, background and
    // curves together, is kept as an image until one of them moves.
    if (! displayLayer.isValid() || ! (displayLayerParameters == params) || ! vantrel::isExactly (displayLayerScale, scale)
        || displayLayerArea != region || displayLayerGeneration != staticLayerGeneration)
    {
        // The image holds physical pixels, at least 1×1 even for a tiny region at a small scale.
        displayLayer = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) region.getWidth() * scale)),
                                    juce::jmax (1, juce::roundToInt ((float) region.getHeight() * scale)), false);
        juce::Graphics dg (displayLayer);
        // The static layer is offset by the region's origin in physical pixels, so only the
        // region's part of it lands in the image.
        dg.drawImageAt (staticLayer, -juce::roundToInt ((float) region.getX() * scale), -juce::roundToInt ((float) region.getY() * scale));
        // After this transform the curves can be drawn in component coordinates, the same ones the
        // model's points use.
        dg.addTransform (juce::AffineTransform::translation ((float) -region.getX(), (float) -region.getY()).scaled (scale));
        drawResponseDisplayCurves (dg, vantrel::ResponseModel::compute (layout.responseDisplayBounds, params));

        displayLayerParameters = params;
        displayLayerScale = scale;
        displayLayerArea = region;
        displayLayerGeneration = staticLayerGeneration;
    }

    // At scale 1 the image is blitted pixel for pixel; otherwise it is drawn into the region's
    // logical rectangle.
    if (vantrel::isExactly (scale, 1.0f))
        g.drawImageAt (displayLayer, region.getX(), region.getY());
    else
        g.drawImage (displayLayer, region.toFloat());
}

void VantrelGUI::drawResponseDisplayBackground (juce::Graphics& g, bool on)
{
    if (liveView)
    {
        drawLiveViewBackground (g, on);
        return;
    }

    // The parts that depend only on the bounds and the power state: frame, plot, grid,
    // legend and time axis. Curves never reach the legend or the axis labels.
    vantrel::ResponseParameters p;
    // Only power is set; the other parameters keep their defaults, since the background uses just
    // the model's geometry and power state.
    p.power = on ? 1.0f : 0.0f;
    const auto m = vantrel::ResponseModel::compute (layout.responseDisplayBounds, p);
    const auto& B = m.outline;
    const auto& P = m.plot;
    const auto Pr = P.getRight();

    g.setColour (juce::Colour (m.powerOn ? 0x12ffffffu : 0x0affffffu));
    g.drawRoundedRectangle (B, 10.0f, 1.0f);

    g.setColour (juce::Colour (0xff10121a));
    g.fillRoundedRectangle (P, 12.0f);

    // With power off only the frame and the empty plot are drawn.
    if (! m.powerOn)
        return;

    // Grid: 0, 125, 250, 375 and 500 ms; five level lines; the baseline.
    if (m.baseY > P.getY())
        for (int k = 0; k <= 4; ++k)
        {
            // Five vertical lines at quarters of the plot width; the outermost pair is drawn
            // brighter.
            g.setColour (juce::Colour (k == 0 || k == 4 ? 0x12ffffffu : 0x0affffffu));
            g.drawVerticalLine (nearest (P.getX() + (float) k * P.getWidth() * 0.25f), P.getY(), m.baseY);
        }

    if (Pr > P.getX())
    {
        g.setColour (juce::Colour (0x0affffff));

        // Level lines at one to five sixths of baseH, all between the plot's top and the baseline.
        for (int k = 1; k <= 5; ++k)
            g.drawHorizontalLine (nearest (P.getY() + (float) k * m.baseH / 6.0f), P.getX(), Pr);

        g.setColour (juce::Colour (0x22ffffff));
        g.drawHorizontalLine (nearest (m.baseY), P.getX(), Pr);
    }

    const auto shapedColour = vantrel::palette::shapedCurve();
    const auto legendWidth = juce::jmax (0.0f, B.getWidth() - 20.0f);
    // SHAPED gets up to 104 px and DRY the remainder, up to 76 px; e.g. an outline 150 wide gives
    // 130, so SHAPED 104 and DRY 26.
    const auto firstWidth = juce::jmin (legendWidth, 104.0f);
    drawLegendItem (g, { B.getX() + 10.0f, B.getY(), firstWidth, 20.0f }, shapedColour, "SHAPED");
    drawLegendItem (g, { B.getX() + 10.0f + firstWidth, B.getY(), juce::jmin (legendWidth - firstWidth, 76.0f), 20.0f },
                    vantrel::palette::dryCurve(), "DRY");

    g.setColour (juce::Colour (0xff8c90a4));
    const auto axis = vantrel::TimeAxis::compute (P, m.baseY);
    g.setFont (makeFont (axis.fontHeight));

    // Only the labels the axis chose to show are drawn, each with its own justification.
    for (int i = 0; i < vantrel::TimeAxis::numLabels; ++i)
        if (axis.shown[(size_t) i])
            g.drawText (axis.labels[(size_t) i], axis.boxes[(size_t) i], vantrel::TimeAxis::justification (i), false);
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

    // All three paths start at the plot's left edge on the baseline, so each curve rises from the
    // axis.
    for (auto* path : { &dryPath, &shapedLine, &shapedArea })
        path->startNewSubPath (P.getX(), m.baseY);

    for (size_t i = 0; i < (size_t) vantrel::ResponseModel::numPoints; ++i)
    {
        dryPath.lineTo (m.dryPoints[i]);
        shapedLine.lineTo (m.shapedPoints[i]);
        shapedArea.lineTo (m.shapedPoints[i]);
    }

    // Closing along the baseline to the right edge turns the shaped curve into a fillable area.
    shapedArea.lineTo (Pr, m.baseY);
    shapedArea.closeSubPath();

    const auto dryColour = vantrel::palette::dryCurve();
    const auto shapedColour = vantrel::palette::shapedCurve();

    // The dry curve is drawn as a wide faint halo under a thin line, both fading as dryVisibility
    // drops with a higher mix.
    g.setColour (dryColour.withAlpha (0.18f * m.dryVisibility));
    g.strokePath (dryPath, roundStroke (5.2f));
    g.setColour (dryColour.withAlpha (0.86f * m.dryVisibility));
    g.strokePath (dryPath, roundStroke (1.7f));

    // The fill fades from the shaped colour at the plot's top left to the secondary accent at the
    // baseline's right.
    if (m.showsShapedCurve())
    {
        g.setGradientFill (juce::ColourGradient (shapedColour.withAlpha (0.82f * m.shapedVisibility), P.getX(), P.getY(),
                                                 secondaryAccentColour.withAlpha (0.82f * 0.42f * m.shapedVisibility), Pr, m.baseY, false));
        g.fillPath (shapedArea);

        g.setColour (shapedColour.withAlpha (0.6f * m.shapedVisibility * m.punchGlow));
        // The glow stroke widens from 2 px to 7 px and brightens as punchGlow goes from 0 to 1.
        g.strokePath (shapedLine, roundStroke (2.0f + 5.0f * m.punchGlow));
        g.setColour (shapedColour.withAlpha (0.54f * m.shapedVisibility));
        g.strokePath (shapedLine, roundStroke (2.0f));
    }

    if (m.showsClipLine())
    {
        // The dashed line at the clip ceiling grows more opaque as clipAmount rises, from alpha
        // 0.24 to 0.6.
        const auto clipColour = juce::Colour (0xffffb268).withAlpha (0.24f + 0.36f * m.clipAmount);
        g.setColour (clipColour);
        const float dashes[] = { 5.0f, 5.0f };
        g.drawDashedLine ({ P.getX(), m.clipY, Pr, m.clipY }, dashes, 2, 1.2f);
        g.setFont (makeFont (11.0f, true));
        // The label sits right-aligned just above the dashed line, ending 6 px short of the plot's
        // right edge.
        g.drawText ("CLIP ONSET", juce::Rectangle<float> ((float) (truncate (Pr) - 94), (float) (truncate (m.clipY) - 18), 88.0f, 16.0f),
                    juce::Justification::right, false);
    }

    g.setColour (juce::Colour (0xff8c90a4));
    g.setFont (makeFont (12.0f));
    // The readout is right-aligned in a 184 px box 8 px below the baseline, 10 px in from the
    // plot's right edge.
    g.drawText (m.readoutText(),
                juce::Rectangle<float> ((float) juce::roundToInt (Pr - 194.0f), (float) juce::roundToInt (m.baseY + 8.0f), 184.0f, 18.0f),
                juce::Justification::right, false);
}
