/*
 * Simulates the shaper on a synthetic drum-like hit, for the response display. compute builds a
 * decaying dry envelope, runs it through slow and fast envelope followers, and turns their
 * difference into a transient share. That share sets the attack gain, the sustain blend and the
 * saturation, and soft clipping and output gain follow. Both curves are then scaled to the plot.
 * TimeAxis lays out the time labels under the plot, choosing how many to show and at what font
 * size so that they do not collide.
 */
#include "ResponseModel.h"
#include "common/Fonts.h"

#include <cmath>

namespace vantrel
{

namespace
{
    // Per-mode transient weight and follower times in seconds, selected by choice(params.mode).
    struct ModeRow
    {
        float transient;
        double slowAttack, slowRelease, fastAttack, fastRelease;
    };
    struct FocusRow
    {
        float inputScale, transient, sustain;
    };

    constexpr ModeRow modes[3] = {
        { 1.10f, 0.032, 0.24, 0.0012, 0.028 },
        { 1.25f, 0.068, 0.48, 0.0006, 0.024 },
        { 0.86f, 0.09, 0.64, 0.0024, 0.06 },
    };

    // Per-focus input scale and weights for the transient and sustain shares, selected by
    // choice(params.focus).
    constexpr FocusRow focuses[3] = {
        { 0.86f, 0.88f, 1.12f },
        { 1.0f, 1.0f, 1.0f },
        { 1.12f, 1.14f, 0.82f },
    };

    // The model runs at its own rate: one envelope step per point.
    float coefficient (double seconds) { return (float) std::exp (-1.0 / (seconds * 24000.0)); }

    // Rounds a choice parameter and clamps it to a table row, e.g. 1.6 gives 2 and -3 gives 0.
    int choice (float v) { return juce::jlimit (0, 2, (int) std::round (v)); }
}

juce::String ResponseModel::readoutText() const
{
    return "MIX " + juce::String ((double) (mixFraction * 100.0f)) + "%  CLIP " + juce::String ((double) (clipAmount * 100.0f)) + "%";
}

ResponseModel ResponseModel::compute (juce::Rectangle<float> bounds, const ResponseParameters& params)
{
    ResponseModel m;
    m.outline = bounds;
    m.powerOn = params.power >= 0.5f;

    // The plot leaves room inside the outline for the legend above and the readout and time axis
    // below.
    auto plot = bounds.reduced (18.0f, 26.0f);
    plot.removeFromTop (12.0f);
    plot.removeFromBottom (16.0f);
    m.plot = plot;
    // The baseline sits 17 % of the plot height above its bottom, and baseH is the drawable height
    // above it.
    m.baseY = (plot.getY() + plot.getHeight()) - 0.17f * plot.getHeight();
    m.baseH = m.baseY - plot.getY();

    const auto attackGain = juce::Decibels::decibelsToGain (params.attack);
    const auto sustainGain = juce::Decibels::decibelsToGain (params.sustain);
    const auto outputGain = juce::Decibels::decibelsToGain (params.output);
    // Sensitivity 0 gives 0.35 and 100 gives 1.7.
    const auto sens = params.sensitivity * 0.01f * 1.35f + 0.35f;
    const auto p = params.punch * 0.01f;
    const auto c = params.clip * 0.01f;
    const auto w = params.mix * 0.01f;
    const auto clipDrive = 1.0f + 4.0f * c;
    // Clip 0 gives a drive of 1 and a ceiling of 0.92; clip 100 gives a drive of 5 and a ceiling
    // of 0.184.
    const auto clipCeiling = juce::jlimit (0.08f, 1.15f, 0.92f / clipDrive);
    // s maps sustain from -12 dB to 12 dB onto 0 to 1; a higher s slows both decay rates (r1 from
    // 8.06 to 3.22, r2 from 19.5 to 13.1) and raises the k3 tail weight.
    const auto s = juce::jlimit (0.0f, 1.0f, (params.sustain / 12.0f + 1.0f) / 2.0f);
    const auto r1 = 5.2f * (1.55f + (0.62f - 1.55f) * s);
    const auto r2 = 16.0f * (1.22f + (0.82f - 1.22f) * s);
    const auto k3 = 0.72f + (1.22f - 0.72f) * s;
    const auto duck = 0.78f - 0.08f * p;
    const auto satWeight = 0.35f + 0.35f * p;

    const auto& mode = modes[choice (params.mode)];
    const auto& focus = focuses[choice (params.focus)];
    const auto slowAttack = coefficient (mode.slowAttack), slowRelease = coefficient (mode.slowRelease);
    const auto fastAttack = coefficient (mode.fastAttack), fastRelease = coefficient (mode.fastRelease);

    float slow = 0.0f, fast = 0.0f;
    // Starting the peak at no less than 0.72 keeps quiet curves from being stretched to the full
    // plot height.
    float peak = juce::jmax (0.72f, clipCeiling);

    for (int i = 0; i < numPoints; ++i)
    {
        // Each point advances 109/48000 s, so point 220, which the mapping below puts at the right
        // edge, falls near 500 ms.
        const auto t = 109.0f * (float) i / 48000.0f;
        // The hit is a fast 78/s decay plus two slower tails, clamped to 0 to 1.45.
        const auto x =
            juce::jlimit (0.0f, 1.45f, 1.02f * std::exp (-78.0f * t) + 0.42f * std::exp (-r2 * t) + 0.12f * k3 * std::exp (-r1 * t));
        const auto xd = x * focus.inputScale;

        // Each follower uses its attack coefficient while below the input and its release
        // coefficient otherwise.
        slow = xd + (slow - xd) * (slow < xd ? slowAttack : slowRelease);
        fast = xd + (fast - xd) * (fast < xd ? fastAttack : fastRelease);

        // T is how far the fast follower exceeds 0.88 of the slow one, relative to the fast one,
        // weighted and clamped to 0 to 1.
        const auto T =
            juce::jlimit (0.0f, 1.0f, juce::jmax (fast - 0.88f * slow, 0.0f) / (fast + 0.0001f) * sens * mode.transient * focus.transient);
        const auto xT = x * T;
        const auto drive = 1.0f + 3.2f * p * T;
        // R shrinks as the transient share grows, so sustain gain weighs less during the hit.
        const auto R = juce::jlimit (0.0f, 1.0f, (1.0f - T * duck) * focus.sustain);
        const auto bodyGain = R * sustainGain + (1.0f - R);

        // The transient part takes the attack gain, the rest the sustain blend, plus a normalised
        // tanh drive difference weighted by satWeight.
        auto y = xT * attackGain + bodyGain * (x - xT) + (std::tanh (xT * drive) / juce::jmax (std::tanh (drive), 0.001f) - xT) * satWeight;

        if (c > 0.0001f)
        {
            const auto yc = std::tanh (clipDrive * y) / juce::jmax (std::tanh (clipDrive), 0.001f);
            // The soft-clipped value is blended in by the clip fraction, so clip 0 leaves y
            // untouched.
            y = y + (yc - y) * c;
        }

        m.shaped[(size_t) i] = y * outputGain;
        m.dry[(size_t) i] = x;
        peak = juce::jmax (peak, m.shaped[(size_t) i], m.dry[(size_t) i]);
    }

    m.peak = peak;
    // The scale puts the peak at 1/1.12 of baseH, leaving headroom above the highest curve.
    m.scale = m.baseH / (peak * 1.12f);
    m.clipAmount = c;
    m.clipCeiling = clipCeiling;
    m.clipY = m.baseY - clipCeiling * m.scale;
    m.mixFraction = w;

    // Points are clamped between the plot's top and the baseline.
    auto mapY = [&m] (float v) { return juce::jlimit (m.plot.getY(), m.baseY, m.baseY - v * m.scale); };

    for (int i = 0; i < numPoints; ++i)
    {
        const auto x = plot.getX() + ((float) i / 220.0f) * plot.getWidth();
        m.dryPoints[(size_t) i] = { x, mapY (m.dry[(size_t) i]) };
        m.shapedPoints[(size_t) i] = { x, mapY (m.shaped[(size_t) i]) };
    }

    // The punch glow is 15 % stronger in mode row 1.
    m.punchGlow = juce::jlimit (0.0f, 1.0f, isExactly (std::round (params.mode), 1.0f) ? p * 1.15f : p);
    m.dryVisibility = juce::jlimit (0.0f, 1.0f, 1.0f - 0.72f * w);
    m.shapedVisibility = juce::jlimit (0.0f, 1.0f, w);
    return m;
}

const char* TimeAxis::text (int index)
{
    static const char* const texts[numLabels] = { "0 ms", "125 ms", "250 ms", "375 ms", "500 ms" };
    // Out-of-range indices are clamped to the first or last label.
    return texts[juce::jlimit (0, numLabels - 1, index)];
}

TimeAxis::Labels TimeAxis::modelLabels()
{
    Labels labels;

    for (int i = 0; i < numLabels; ++i)
        labels[(size_t) i] = text (i);

    return labels;
}

juce::Rectangle<float> TimeAxis::band (juce::Rectangle<float> plot) const
{
    return { plot.getX(), boxes[0].getY(), plot.getWidth(), boxes[0].getHeight() };
}

juce::Justification TimeAxis::justification (int index)
{
    // The end labels hug the plot's edges and the inner ones centre on their marks.
    return index == 0 ? juce::Justification::left : (index == numLabels - 1 ? juce::Justification::right : juce::Justification::centred);
}

juce::Rectangle<float> TimeAxis::textBounds (int index) const
{
    const auto& box = boxes[(size_t) index];
    const auto font = makeFont (fontHeight);
    const auto w = stringWidth (font, labels[(size_t) index]);
    // The text's measured width is placed within its box the same way the justification places it.
    const auto x = index == 0 ? box.getX() : (index == numLabels - 1 ? box.getRight() - w : box.getCentreX() - w / 2.0f);
    return { x, box.getCentreY() - font.getHeight() / 2.0f, w, font.getHeight() };
}

TimeAxis TimeAxis::compute (juce::Rectangle<float> plot, float baseY, const Labels& labels)
{
    TimeAxis axis;
    axis.labels = labels;
    const auto truncate = [] (float v) { return (int) v; };
    // The label row sits 30 px below the truncated baseline.
    const auto y = (float) (truncate (baseY) + 30);
    const auto px = (float) truncate (plot.getX());

    axis.boxes[0] = { px, y, 80.0f, 18.0f };

    for (int i = 1; i < numLabels - 1; ++i)
        axis.boxes[(size_t) i] = { px + (float) truncate (0.25f * (float) i * plot.getWidth()) - 40.0f, y, 80.0f, 18.0f };

    axis.boxes[numLabels - 1] = { (float) truncate (plot.getRight()) - 80.0f, y, 80.0f, 18.0f };

    // Shown labels, taken left to right, must each start at least labelGap past the previous one's
    // text.
    const auto fits = [&axis]
    {
        auto previousRight = -1.0e9f;

        for (int i = 0; i < numLabels; ++i)
        {
            if (! axis.shown[(size_t) i])
                continue;

            const auto t = axis.textBounds (i);

            if (t.getX() < previousRight + labelGap)
                return false;

            previousRight = t.getRight();
        }

        return true;
    };

    // All five, then every other one, then the two ends; each from the full size down.
    const std::array<std::array<bool, numLabels>, 3> choices {
        { { true, true, true, true, true }, { true, false, true, false, true }, { true, false, false, false, true } }
    };

    // Each pattern is tried at font heights from 12 down to 8 in 0.5 steps, and the first layout
    // that fits is kept.
    for (const auto& choice : choices)
    {
        axis.shown = choice;

        for (axis.fontHeight = 12.0f; axis.fontHeight >= 8.0f; axis.fontHeight -= 0.5f)
            if (fits())
                return axis;
    }

    // If nothing fits, only the two ends stay shown, at the smallest height, even if they overlap.
    axis.fontHeight = 8.0f;
    return axis;
}

} // namespace vantrel
