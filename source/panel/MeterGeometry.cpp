/*
 * Splits a meter's area into a caption band on top and a padded body below, then stacks the lit
 * segments inside the body from the bottom up. Every size is a share of the area's width or height
 * clamped to fixed pixel limits, so the layout keeps usable proportions from tiny to large areas.
 */
#include "MeterGeometry.h"

namespace vantrel
{

MeterGeometry MeterGeometry::compute (juce::Rectangle<float> area)
{
    MeterGeometry m;
    const auto w = area.getWidth(), h = area.getHeight();

    const auto capH = juce::jlimit (18.0f, 30.0f, 0.11f * h);
    m.fontHeight = juce::jlimit (13.0f, 18.0f, 0.62f * capH);
    m.captionBand = area.removeFromTop (capH);
    const auto column = area;

    const auto padX = juce::jlimit (2.0f, 8.0f, 0.18f * w);
    const auto padY = juce::jlimit (1.0f, 6.0f, 0.02f * column.getHeight());
    m.body = column.reduced (padX, padY);

    const auto bx = m.body.getX(), by = m.body.getY(), bw = m.body.getWidth(), bh = m.body.getHeight();
    const auto inset = juce::jlimit (2.0f, 6.0f, 0.11f * juce::jmin (bw, bh));
    const auto innerW = juce::jmax (bw - 2.0f * inset, 0.0f);
    const auto innerH = juce::jmax (bh - 2.0f * inset, 0.0f);
    // One segment per 17 px of inner height, capped at maxSegments; fewer than five always becomes
    // four, e.g. innerH 80 gives floor(4.7) = 4, innerH 200 gives 11 capped to 10.
    const auto n = juce::jmin ((int) std::floor (innerH / 17.0f), maxSegments);
    m.numSegments = n >= 5 ? n : 4;

    const auto gap = juce::jlimit (1.0f, 3.0f, 0.012f * innerH);
    const auto segH = juce::jmax (2.0f, (innerH - (float) (m.numSegments - 1) * gap) / (float) m.numSegments);
    m.corner = juce::jlimit (1.0f, 2.5f, 0.22f * segH);
    const auto bottomY = by + inset + innerH;

    for (int i = 0; i < m.numSegments; ++i)
        m.segments[(size_t) i] = { bx + inset, bottomY - (float) (i + 1) * segH - (float) i * gap, innerW, segH };

    return m;
}

} // namespace vantrel
