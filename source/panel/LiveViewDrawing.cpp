// The live view in the response display's frame: what the shaper does to the audio now, drawn
// from the processor's slices, and the MODEL | LIVE switch.

#include "VantrelGUI.h"
#include "PanelDrawing.h"

#include "common/Fonts.h"
#include "common/Rounding.h"
#include "processor/PluginProcessor.h"

using namespace vantrel::panel;
using vantrel::makeFont;
using vantrel::nearest;

namespace
{
// Level lines every 12 dB from 0 dBFS down, with the texts shown beside a few.
constexpr float levelLinesDb[] = { 0.0f, -12.0f, -24.0f, -36.0f, -48.0f };
}

//==============================================================================
VantrelGUI::ViewSwitch::ViewSwitch (VantrelGUI& panel)
    : owner (panel)
{
    setName ("View");
    setTitle ("Response display view");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

VantrelGUI::ViewSwitch::~ViewSwitch() = default;

void VantrelGUI::ViewSwitch::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    const auto live = owner.isLiveView();
    const auto on = owner.isPowerOn();
    const auto half = bounds.getWidth() / 2.0f;
    const auto font = makeFont (juce::jlimit (9.0f, 11.5f, 0.56f * bounds.getHeight()), true);

    g.setColour (juce::Colour (0xff12141c));
    g.fillRoundedRectangle (bounds, 5.0f);

    const auto lit = live ? bounds.withTrimmedLeft (half) : bounds.withWidth (half);
    const auto litColour = on ? owner.accentColour.darker (0.3f) : juce::Colour (0xff2b2d34);
    g.setColour (litColour);
    g.fillRoundedRectangle (lit, 5.0f);

    g.setColour (on ? owner.accentColour.withAlpha ((juce::uint8) 0x90) : juce::Colour (0x22ffffff));
    g.drawRoundedRectangle (bounds, 5.0f, 1.0f);

    g.setFont (font);
    const std::pair<const char*, bool> segments[] = { { "MODEL", false }, { "LIVE", true } };

    for (auto [text, isLive] : segments)
    {
        const auto area = isLive ? bounds.withTrimmedLeft (half) : bounds.withWidth (half);
        const auto chosen = isLive == live;
        g.setColour (chosen ? juce::Colour (0xfff5f0ff) : juce::Colour (0xff8c90a4));
        g.drawText (text, area, juce::Justification::centred, false);
    }
}

void VantrelGUI::ViewSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        owner.setLiveView (isLiveSide (e.position));
}

//==============================================================================
void VantrelGUI::setLiveView (bool live)
{
    if (live == liveView)
        return;

    liveView = live;
    audioProcessor.liveViewShown.store (live);

    if (live)
        liveHistory.update (audioProcessor.getLiveRing());

    viewSwitch.repaint();
    repaint(); // the frame's background changes with the view
}

void VantrelGUI::setLiveSeconds (int seconds)
{
    if (! vantrel::LiveViewGeometry::isSpan (seconds) || seconds == liveSeconds)
        return;

    liveSeconds = seconds;
    audioProcessor.liveViewSeconds.store (seconds);
    updateLiveGeometry();
    repaint();
}

void VantrelGUI::mouseDown (const juce::MouseEvent& e)
{
    // A click on the live view's time axis steps its span through 1, 2 and 4 s.
    if (! liveView || ! e.mods.isLeftButtonDown())
        return;

    if (liveTimeAxis().band (liveGeometry.plot).expanded (0.0f, 4.0f).contains (e.position))
        setLiveSeconds (vantrel::LiveViewGeometry::nextSpan (liveSeconds));
}

void VantrelGUI::updateLiveGeometry()
{
    vantrel::ResponseParameters p;
    const auto m = vantrel::ResponseModel::compute (layout.responseDisplayBounds, p);
    liveGeometry = vantrel::LiveViewGeometry::compute (m.plot, m.baseY, (float) liveSeconds);
}

vantrel::TimeAxis VantrelGUI::liveTimeAxis() const
{
    vantrel::ResponseParameters p;
    const auto m = vantrel::ResponseModel::compute (layout.responseDisplayBounds, p);
    return vantrel::TimeAxis::compute (m.plot, m.baseY, vantrel::LiveViewGeometry::labels ((float) liveSeconds));
}

void VantrelGUI::drawLiveViewBackground (juce::Graphics& g, bool on)
{
    // The frame and plot as the model view has them; the live view draws in both power states,
    // since with the power off it still shows what passes.
    vantrel::ResponseParameters p;
    const auto m = vantrel::ResponseModel::compute (layout.responseDisplayBounds, p);
    const auto& B = m.outline;
    const auto& P = m.plot;
    const auto geometry = vantrel::LiveViewGeometry::compute (P, m.baseY, (float) liveSeconds);

    g.setColour (juce::Colour (on ? 0x12ffffffu : 0x0affffffu));
    g.drawRoundedRectangle (B, 10.0f, 1.0f);
    g.setColour (juce::Colour (0xff10121a));
    g.fillRoundedRectangle (P, 12.0f);

    if (P.getWidth() <= 0.0f || P.getHeight() <= 0.0f)
        return;

    // Time: quarters of the span, as the model view's grid.
    if (m.baseY > P.getY())
        for (int k = 0; k <= 4; ++k)
        {
            g.setColour (juce::Colour (k == 0 || k == 4 ? 0x12ffffffu : 0x0affffffu));
            g.drawVerticalLine (nearest (P.getX() + (float) k * P.getWidth() * 0.25f), P.getY(), m.baseY);
        }

    const auto labelFont = makeFont (10.0f);
    const auto levelLaneHigh = geometry.levelBottom - geometry.levelTop;
    g.setFont (labelFont);

    for (auto dB : levelLinesDb)
    {
        const auto y = nearest (geometry.levelY (dB));
        g.setColour (juce::Colour (dB == 0.0f ? 0x1effffffu : 0x0affffffu));
        g.drawHorizontalLine (y, P.getX(), P.getRight());

        // Texts where the lane has room for them: 0 dB always, -24 and -48 when tall enough.
        if (dB == 0.0f ? levelLaneHigh >= 24.0f : (levelLaneHigh >= 60.0f && (dB == -24.0f || dB == -48.0f)))
        {
            g.setColour (juce::Colour (0xff6c7084));
            g.drawText (dB == 0.0f ? "0 dB" : juce::String ((int) dB),
                        juce::Rectangle<float> (P.getX() + 4.0f, (float) y + 1.0f, 40.0f, 11.0f), juce::Justification::left, false);
        }
    }

    // The gain lane: its 0 dB line, and the lane's reach when there is room to say it.
    g.setColour (juce::Colour (0x2effffff));
    g.drawHorizontalLine (nearest (geometry.gainZero), P.getX(), P.getRight());

    if (geometry.gainBottom - geometry.gainTop >= 30.0f)
    {
        g.setColour (juce::Colour (0xff6c7084));
        const auto text = "+/-" + juce::String ((int) vantrel::LiveViewGeometry::gainRangeDb) + " dB";
        g.drawText (text, juce::Rectangle<float> (P.getX() + 4.0f, geometry.gainTop, 60.0f, 11.0f), juce::Justification::left, false);
    }

    g.setColour (juce::Colour (0x22ffffff));
    g.drawHorizontalLine (nearest (m.baseY), P.getX(), P.getRight());

    // Legend: the same two curves' colours as the model view, and the gain.
    const auto legendFont = makeFont (11.0f, true);
    auto x = B.getX() + 10.0f;
    const std::pair<juce::Colour, const char*> entries[] = { { vantrel::palette::shapedCurve(), "SHAPED" },
                                                             { vantrel::palette::dryCurve(), "DRY" },
                                                             { vantrel::palette::gainTrace(), "GAIN" } };

    for (auto [colour, text] : entries)
    {
        const auto width =
            juce::jmin (20.0f + vantrel::stringWidth (legendFont, text) + 10.0f, (float) layout.viewSwitch.getX() - 6.0f - x);

        if (width < 20.0f)
            break;

        drawLegendItem (g, { x, B.getY(), width, 20.0f }, colour, text);
        x += width;
    }

    g.setColour (juce::Colour (0xff8c90a4));
    const auto axis = liveTimeAxis();
    g.setFont (makeFont (axis.fontHeight));

    for (int i = 0; i < vantrel::TimeAxis::numLabels; ++i)
        if (axis.shown[(size_t) i])
            g.drawText (axis.labels[(size_t) i], axis.boxes[(size_t) i], vantrel::TimeAxis::justification (i), false);
}

juce::Rectangle<int> VantrelGUI::liveViewArea() const { return liveGeometry.tracedArea(); }

void VantrelGUI::drawLiveView (juce::Graphics& g)
{
    // The picture is kept in an image of the plot at the screen's pixels. As time passes it
    // moves left by whole columns and only the newest columns are drawn again, on their strip
    // of the background; a repaint then just copies the image.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto area = liveViewArea();

    if (area.isEmpty() || ! staticLayer.isValid())
        return;

    const auto width = juce::jmax (1, juce::roundToInt ((float) area.getWidth() * scale));
    const auto height = juce::jmax (1, juce::roundToInt ((float) area.getHeight() * scale));
    const auto geometry = liveGeometry.inImage (area.getPosition().toFloat(), scale);

    auto& cache = liveImageCache;
    const auto fresh = ! cache.image.isValid() || cache.image.getWidth() != width || cache.image.getHeight() != height
                       || ! vantrel::isExactly (cache.scale, scale) || cache.generation != staticLayerGeneration;

    if (fresh)
    {
        cache.image = juce::Image (juce::Image::RGB, width, height, false);
        cache.scale = scale;
        cache.generation = staticLayerGeneration;
        cache.newestRun = -1.0e300;
    }

    liveColumns.compute (liveHistory, geometry);
    const auto columns = geometry.columns;
    const auto perColumn = (double) geometry.slicesPerColumn();
    const auto newestRun = liveHistory.size() > 0 ? std::floor ((double) (liveHistory.end() - 1) / perColumn) : cache.newestRun;
    const auto shift = newestRun - cache.newestRun;

    // Columns from firstStale on are drawn again: all of them after a jump, else the ones new
    // since the last picture and the one that was newest then (it may have gained slices).
    auto firstStale = 0;

    if (! fresh && shift >= 0.0 && shift < (double) columns)
    {
        const auto moved = (int) shift;
        const auto left = juce::roundToInt (geometry.plot.getX());

        if (moved > 0)
            cache.image.moveImageSection (left, 0, left + moved, 0, columns - moved, height);

        firstStale = juce::jmax (0, columns - moved - 1);
    }

    cache.newestRun = newestRun;
    drawLiveColumns (firstStale, geometry);

    if (vantrel::isExactly (scale, 1.0f))
        g.drawImageAt (cache.image, area.getX(), area.getY());
    else
        g.drawImage (cache.image, area.toFloat());
}

void VantrelGUI::drawLiveColumns (int firstColumn, const vantrel::LiveViewGeometry& geometry)
{
    auto& cache = liveImageCache;
    juce::Graphics g (cache.image);
    const auto left = juce::roundToInt (geometry.plot.getX());
    const auto area = liveViewArea();

    // The background of the stale strip, from the static layer.
    {
        const juce::Graphics::ScopedSaveState state (g);
        const auto stripLeft = firstColumn == 0 ? 0 : left + firstColumn;
        g.reduceClipRegion (stripLeft, 0, cache.image.getWidth() - stripLeft, cache.image.getHeight());
        g.drawImageAt (staticLayer, -juce::roundToInt ((float) area.getX() * cache.scale),
                       -juce::roundToInt ((float) area.getY() * cache.scale));
    }

    auto& [outputArea, outputEdge, inputLine, gainBars] = liveTraces;

    for (auto* list : { &outputArea, &outputEdge, &inputLine, &gainBars })
    {
        list->clear();
        list->ensureStorageAllocated (geometry.columns);
    }

    const auto floorY = juce::roundToInt (geometry.levelBottom);
    const auto zeroY = juce::roundToInt (geometry.gainZero);
    const auto edge = juce::jmax (1, juce::roundToInt (2.0f * cache.scale));

    auto inputY = [&] (int c)
    {
        const auto y = juce::roundToInt (geometry.levelY (liveColumns.columns[(size_t) c].inputDb));
        return liveColumns.filled[(size_t) c] && y < floorY ? y : -1;
    };

    // The output's envelope as a filled area with a bright edge; the input's as a line over it,
    // joined to the previous column's height so steep rises read as a line; the gain as bars
    // up (boosts) or down (cuts) from its 0 dB line. A column is one pixel of the screen.
    for (int c = firstColumn; c < geometry.columns; ++c)
    {
        if (! liveColumns.filled[(size_t) c])
            continue;

        const auto& p = liveColumns.columns[(size_t) c];
        const auto x = left + c;
        const auto yOut = juce::roundToInt (geometry.levelY (p.outputDb));

        if (yOut < floorY)
        {
            outputArea.addWithoutMerging ({ x, yOut, 1, floorY - yOut });
            outputEdge.addWithoutMerging ({ x, yOut, 1, edge });
        }

        if (const auto yIn = inputY (c); yIn >= 0)
        {
            const auto previous = c > 0 ? inputY (c - 1) : -1;
            const auto top = previous >= 0 ? juce::jmin (yIn, previous) : yIn;
            const auto bottom = previous >= 0 ? juce::jmax (yIn, previous) : yIn;
            inputLine.addWithoutMerging ({ x, top, 1, bottom - top + edge / 2 + 1 });
        }

        const auto yHigh = juce::roundToInt (geometry.gainY (p.gainHighDb));
        const auto yLow = juce::roundToInt (geometry.gainY (p.gainLowDb));

        if (yHigh < zeroY)
            gainBars.addWithoutMerging ({ x, yHigh, 1, zeroY - yHigh });

        if (yLow > zeroY)
            gainBars.addWithoutMerging ({ x, zeroY, 1, yLow - zeroY });
    }

    const auto dim = isPowerOn() ? 1.0f : 0.55f;
    const auto shaped = vantrel::palette::shapedCurve();
    const std::pair<const juce::RectangleList<int>*, juce::Colour> traces[] = {
        { &outputArea, shaped.withAlpha (0.42f * dim) },
        { &outputEdge, shaped.withAlpha (0.95f * dim) },
        { &inputLine, vantrel::palette::dryCurve().withAlpha (0.85f * dim) },
        { &gainBars, vantrel::palette::gainTrace().withAlpha (0.9f * dim) },
    };

    for (auto [list, colour] : traces)
    {
        g.setColour (colour);
        g.fillRectList (*list);
    }
}
