#include "PanelLayout.h"

namespace vantrel
{

namespace
{
    using R = juce::Rectangle<float>;

    // Halves away from zero (std::round), unlike juce::roundToInt.
    int roundAway (float v) { return (int) std::round (v); }

    juce::Rectangle<int> knobInCell (R c, float heightShare, float drop)
    {
        const auto s = juce::jmin (0.9f * c.getWidth(), heightShare * c.getHeight());
        return R (c.getX() + (c.getWidth() - s) / 2.0f,
                  c.getY() + (c.getHeight() - s) / 2.0f + drop * c.getHeight(), s, s).toNearestInt();
    }
}

juce::Rectangle<int> PanelLayout::valueLabelBounds (juce::Rectangle<float> k)
{
    return { roundAway (k.getX() - 0.08f * k.getWidth()), roundAway (k.getY() + k.getHeight() - 2.0f),
             roundAway (1.16f * k.getWidth()), 24 };
}

PanelLayout PanelLayout::compute (float W, float H)
{
    PanelLayout l;

    auto area = R (0.0f, 0.0f, W, H).reduced (0.03f * W, 0.035f * H);
    l.headerBounds = area.removeFromTop (0.1f * area.getHeight());
    l.bottomBand = area.removeFromBottom (0.1f * area.getHeight());
    l.rightColumnBounds = area.removeFromRight (0.205f * area.getWidth());
    l.leftColumn = area.removeFromLeft (0.18f * area.getWidth());
    l.knobStripBounds = area.removeFromBottom (0.25f * area.getHeight());
    l.displayPanelBounds = area;
    l.responseDisplayBounds = l.displayPanelBounds.reduced (0.045f * l.displayPanelBounds.getWidth(), 0.065f * l.displayPanelBounds.getHeight());

    // Left column: three rows.
    {
        auto lc = l.leftColumn.reduced (0.0f, 0.03f * l.leftColumn.getHeight());
        const auto rowH = lc.getHeight() / 3.0f;
        const auto cell0 = lc.removeFromTop (rowH).reduced (0.12f * l.leftColumn.getWidth(), 0.03f * rowH);
        l.knobCellBounds[0] = cell0;

        auto lower = [&] (R r) { return R (cell0.getX(), r.getY() + 0.04f * rowH, cell0.getWidth(),
                                           juce::jmax (0.0f, r.getHeight() - 0.08f * rowH)); };
        l.knobCellBounds[1] = lower (lc.removeFromTop (rowH));
        l.knobCellBounds[2] = lower (lc);
    }

    // Knob strip: four cells.
    {
        auto inner = l.knobStripBounds.reduced (0.08f * l.knobStripBounds.getWidth(), 0.0f);
        const auto cw = 0.25f * inner.getWidth();

        for (int i = 3; i < 7; ++i)
        {
            const auto cell = i < 6 ? inner.removeFromLeft (cw) : inner;
            l.knobCellBounds[(size_t) i] = cell.reduced (0.1f * cw, 0.01f * l.knobStripBounds.getHeight());
        }
    }

    for (size_t i = 0; i < 7; ++i)
    {
        l.knobs[i] = i < 3 ? knobInCell (l.knobCellBounds[i], 0.7f, 0.05f) : knobInCell (l.knobCellBounds[i], 0.74f, 0.02f);
        l.valueLabels[i] = valueLabelBounds (l.knobs[i].toFloat());
    }

    // Right column: the two button groups, then the meters.
    {
        auto rc = l.rightColumnBounds.reduced (0.1f * l.rightColumnBounds.getWidth(), 0.06f * l.rightColumnBounds.getHeight());
        const auto blockH = 0.245f * rc.getHeight();
        const auto blockGap = 0.045f * rc.getHeight();

        auto focusBlock = rc.removeFromTop (blockH);
        rc.removeFromTop (blockGap);
        auto modeBlock = rc.removeFromTop (blockH);
        rc.removeFromTop (blockGap);
        auto meterArea = rc;

        auto layoutBlock = [&] (R block, R& caption, size_t firstButton)
        {
            const auto bh = block.getHeight();
            const auto captionH = juce::jmax (14.0f, 0.16f * bh);
            const auto buttonGap = juce::jmax (2.0f, 0.06f * bh);
            auto buttonH = bh - captionH - 3.0f * buttonGap;
            buttonH = juce::jmax (12.0f, buttonH > 0.0f ? buttonH / 3.0f : 0.0f);

            caption = block.removeFromTop (captionH);

            for (size_t b = 0; b < 3; ++b)
            {
                block.removeFromTop (buttonGap);
                const auto row = block.removeFromTop (buttonH);
                l.segmentButtons[firstButton + b] = R (rc.getX() + 0.02f * rc.getWidth(), row.getY(),
                                                       juce::jmax (0.0f, rc.getWidth() - 0.04f * rc.getWidth()),
                                                       juce::jmax (0.0f, row.getHeight())).toNearestInt();
            }
        };

        layoutBlock (focusBlock, l.focusCaptionBounds, 0);
        layoutBlock (modeBlock, l.modeCaptionBounds, 3);

        const auto gap = juce::jlimit (8.0f, 26.0f, 0.12f * rc.getWidth());
        const auto mw = juce::jmax (24.0f, (rc.getWidth() - gap) / 2.0f);
        l.inputMeterBounds = meterArea.removeFromLeft (mw);
        meterArea.removeFromLeft (gap);
        l.outputMeterBounds = meterArea.removeFromLeft (mw);
    }

    l.powerButton = { juce::roundToInt (0.855f * W), juce::roundToInt (0.035f * H),
                      juce::roundToInt (0.04f * W), juce::roundToInt (0.04f * W) };
    return l;
}

} // namespace vantrel
