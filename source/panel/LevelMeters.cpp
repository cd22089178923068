// The input and output level meters.

#include "VantrelGUI.h"

#include "common/Fonts.h"
#include "MeterGeometry.h"

using vantrel::makeFont;

void VantrelGUI::drawSingleMeter (juce::Graphics& g, juce::Rectangle<float> area, float level, const juce::String&)
{
    // Caption and body come with the static layer; the segments move.
    const auto on = isPowerOn();
    // The geometry is derived from the area alone, so the segments line up with the body that
    // drawMeterBackground draws for the same area.
    const auto m = vantrel::MeterGeometry::compute (area);

    for (int i = 0; i < m.numSegments; ++i)
    {
        // With the power off, every segment gets the same dim colour whatever the level is.
        if (! on)
            g.setColour (juce::Colour (0x33585866));
        else
        {
            const auto lit = vantrel::MeterGeometry::litColour (i);
            // Unlit segments keep their own hue at a low alpha, so the scale stays visible.
            g.setColour (m.isLit (i, level) ? lit : lit.withAlpha ((juce::uint8) 0x33));
        }

        g.fillRoundedRectangle (m.segments[(size_t) i], m.corner);
    }
}

// The caption and the dark body are drawn here, and drawSingleMeter paints the moving segments
// over them.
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
