#include "PanelLayout.h"
#include "common/Fonts.h"

#include <algorithm>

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
        return R (c.getX() + (c.getWidth() - s) / 2.0f, c.getY() + (c.getHeight() - s) / 2.0f + drop * c.getHeight(), s, s).toNearestInt();
    }
}

juce::Rectangle<int> PanelLayout::valueLabelBounds (juce::Rectangle<float> k)
{
    return { roundAway (k.getX() - 0.08f * k.getWidth()), roundAway (k.getY() + k.getHeight() - 2.0f), roundAway (1.16f * k.getWidth()),
             24 };
}

juce::String PanelLayout::widestValueText (size_t knobIndex)
{
    // Attack, sustain and output are dB values from -12 to 12; the rest percentages.
    return knobIndex <= 1 || knobIndex == 6 ? "+12.0 dB" : "100.0%";
}

float PanelLayout::captionBaseline (juce::Rectangle<int> box, float fontHeight)
{
    // Centred text stands in a line box of the font's height in the middle of the box.
    const auto font = makeFont (fontHeight, true);
    return (float) box.getY() + ((float) box.getHeight() - font.getHeight()) / 2.0f + font.getAscent();
}

namespace
{
    // In a small panel a caption's letters can reach into its knob; the knob then gives up
    // height at the top (keeping its bottom edge and centre line) until its body starts a
    // pixel below the letters. The body starts 8 % of the knob's width below its top.
    juce::Rectangle<int> clearOfCaption (juce::Rectangle<int> knob, float captionBaseline)
    {
        const auto bodyTop = (float) knob.getY() + 0.08f * (float) knob.getWidth();
        const auto clearLine = captionBaseline + 1.0f;

        if (bodyTop >= clearLine)
            return knob;

        const auto bottom = knob.getBottom();
        const auto top = juce::jmin (bottom, (int) std::ceil ((clearLine - 0.08f * (float) bottom) / 0.92f));
        const auto side = bottom - top;
        return { knob.getX() + (knob.getWidth() - side) / 2, top, side, side };
    }

    // A value label whose widest text does not fit grows sideways, centred under its knob, up
    // to the room its knob has; past that its font gets smaller.
    void fitValueLabel (juce::Rectangle<int>& bounds, float& fontHeight, const juce::String& widest, juce::Rectangle<int> knob, float room)
    {
        fontHeight = PanelLayout::valueLabelFontHeight;
        const auto margin = PanelLayout::valueLabelTextMargin;
        const auto needed = stringWidth (makeFont (fontHeight, true), widest) + margin;

        if (needed <= (float) bounds.getWidth())
            return;

        const auto w = juce::jmax (bounds.getWidth(), juce::jmin ((int) std::ceil (needed), (int) std::floor (room)));
        bounds.setX (knob.getCentreX() - w / 2);
        bounds.setWidth (w);

        while (fontHeight > PanelLayout::minimumValueLabelFontHeight
               && stringWidth (makeFont (fontHeight, true), widest) + margin > (float) w)
            fontHeight -= 0.25f;
    }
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
    l.responseDisplayBounds =
        l.displayPanelBounds.reduced (0.045f * l.displayPanelBounds.getWidth(), 0.065f * l.displayPanelBounds.getHeight());

    // Left column: three rows.
    {
        auto lc = l.leftColumn.reduced (0.0f, 0.03f * l.leftColumn.getHeight());
        const auto rowH = lc.getHeight() / 3.0f;
        const auto cell0 = lc.removeFromTop (rowH).reduced (0.12f * l.leftColumn.getWidth(), 0.03f * rowH);
        l.knobCellBounds[0] = cell0;

        auto lower = [&] (R r)
        { return R (cell0.getX(), r.getY() + 0.04f * rowH, cell0.getWidth(), juce::jmax (0.0f, r.getHeight() - 0.08f * rowH)); };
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

    // Captions: bold at 3 % of the panel's height, in a box 22 high just inside the cell's top.
    l.captionFontHeight = (float) (0.03 * (double) H);

    for (size_t i = 0; i < 7; ++i)
    {
        const auto& c = l.knobCellBounds[i];
        l.captionBoxes[i] = { (int) c.getX(), (int) ((float) (int) c.getY() + 0.045f * c.getHeight()), (int) c.getWidth(), 22 };

        const auto knob = i < 3 ? knobInCell (c, 0.7f, 0.05f) : knobInCell (c, 0.74f, 0.02f);
        l.knobs[i] = clearOfCaption (knob, captionBaseline (l.captionBoxes[i], l.captionFontHeight));

        // A label may take the width of the left column, or of its knob's quarter of the strip.
        const auto room =
            i < 3 ? l.leftColumn.getWidth() : 0.25f * l.knobStripBounds.reduced (0.08f * l.knobStripBounds.getWidth(), 0.0f).getWidth();
        l.valueLabels[i] = valueLabelBounds (l.knobs[i].toFloat());
        fitValueLabel (l.valueLabels[i], l.valueLabelFontHeights[i], widestValueText (i), l.knobs[i], room);
    }

    // Labels side by side (the strip) or stacked (the left column) share one font height.
    for (auto [first, last] : { std::pair<size_t, size_t> { 0, 3 }, { 3, 7 } })
    {
        const auto smallest =
            *std::min_element (l.valueLabelFontHeights.begin() + (long) first, l.valueLabelFontHeights.begin() + (long) last);
        std::fill (l.valueLabelFontHeights.begin() + (long) first, l.valueLabelFontHeights.begin() + (long) last, smallest);
    }

    // Right column: the two button groups, then the meters.
    {
        auto rc = l.rightColumnBounds.reduced (0.1f * l.rightColumnBounds.getWidth(), 0.06f * l.rightColumnBounds.getHeight());
        const auto blockH = 0.245f * rc.getHeight();
        const auto blockGap = 0.045f * rc.getHeight();

        // The caption, gap and button minimums of a block; where they add up to more than the
        // block's share (small panels), the block takes what they need from the meters below.
        const auto captionH = juce::jmax (14.0f, 0.16f * blockH);
        const auto buttonGap = juce::jmax (2.0f, 0.06f * blockH);
        auto buttonH = blockH - captionH - 3.0f * buttonGap;
        buttonH = juce::jmax (12.0f, buttonH > 0.0f ? buttonH / 3.0f : 0.0f);
        const auto blockNeeds = juce::jmax (blockH, captionH + 3.0f * (buttonGap + buttonH));

        auto focusBlock = rc.removeFromTop (blockNeeds);
        rc.removeFromTop (blockGap);
        auto modeBlock = rc.removeFromTop (blockNeeds);
        rc.removeFromTop (blockGap);
        auto meterArea = rc;

        auto layoutBlock = [&] (R block, R& caption, size_t firstButton)
        {
            caption = block.removeFromTop (captionH);

            for (size_t b = 0; b < 3; ++b)
            {
                block.removeFromTop (buttonGap);
                const auto row = block.removeFromTop (buttonH);
                l.segmentButtons[firstButton + b] =
                    R (rc.getX() + 0.02f * rc.getWidth(), row.getY(), juce::jmax (0.0f, rc.getWidth() - 0.04f * rc.getWidth()),
                       juce::jmax (0.0f, row.getHeight()))
                        .toNearestInt();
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

    l.powerButton = { juce::roundToInt (0.855f * W), juce::roundToInt (0.035f * H), juce::roundToInt (0.04f * W),
                      juce::roundToInt (0.04f * W) };

    {
        const auto& b = l.responseDisplayBounds;
        const auto width = juce::jlimit (72.0f, 124.0f, 0.2f * b.getWidth());
        const auto height = juce::jlimit (17.0f, 22.0f, 0.07f * b.getHeight());
        l.viewSwitch = R (b.getRight() - 10.0f - width, b.getY() + 10.0f - 0.5f * height, width, height).toNearestInt();
    }

    return l;
}

} // namespace vantrel
