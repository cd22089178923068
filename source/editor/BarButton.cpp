/*
 * Paints the menu bar's small pill buttons with IconButton's face bounds, colours and corner size,
 * so they match the bar's other buttons. paintButton fills and outlines the face, with the
 * highlighted and pressed looks and a dimmed outline applying only while enabled. The compare
 * glyph goes to paintSlots, which tints the half for activeSlot; every other glyph goes to
 * paintGlyph, which draws paths scaled to a square in the face's middle. setActiveSlot repaints
 * only on an actual change.
 */
#include "BarButton.h"
#include "IconButton.h"

#include "common/Drawing.h"
#include "common/Fonts.h"
#include "common/Palette.h"

namespace
{
// The alpha applied to glyphs and letters while disabled; the outline dims less, to 0.6.
constexpr float disabledAlpha = 0.3f;

// A curved arrow turning back to the left (undo); mirrored for redo.
juce::Path curvedArrow (juce::Rectangle<float> box, float stroke, bool mirrored)
{
    const auto w = box.getWidth(), h = box.getHeight();
    juce::Path p;
    // The bow's radius and centre scale with the box: in a 20 px square, r is 6.8 and the centre
    // sits at (11.6, 11.2) from the box's corner.
    const auto r = 0.34f * h;
    const auto cx = box.getX() + 0.58f * w, cy = box.getY() + 0.56f * h;

    // The bow: from the arrow's tip at the upper left, round the right and down to the
    // bottom of the bow.
    p.startNewSubPath (box.getX() + 0.2f * w, cy - r);
    p.lineTo (cx, cy - r);
    // JUCE measures arc angles clockwise from twelve o'clock, so 0 to pi runs from the top of the
    // circle round the right side to the bottom, continuing the line (false keeps it in the same
    // sub-path).
    p.addCentredArc (cx, cy, r, r, 0.0f, 0.0f, juce::MathConstants<float>::pi, false);

    // The head at the tip.
    const auto head = 0.2f * h + 0.5f * stroke;
    // Two arms of equal length leave the tip at 45 degrees, up-right and down-right. Their length
    // grows with half the stroke width.
    p.startNewSubPath (box.getX() + 0.2f * w + head, cy - r - head);
    p.lineTo (box.getX() + 0.2f * w, cy - r);
    p.lineTo (box.getX() + 0.2f * w + head, cy - r + head);

    if (mirrored)
        p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, box.getCentreX(), box.getCentreY()));

    return p;
}
}

BarButton::BarButton (const juce::String& buttonName, Glyph g, const juce::String& tooltip)
    : juce::Button (buttonName),
      glyph (g)
{
    setTooltip (tooltip);
}

BarButton::~BarButton() = default;

void BarButton::setActiveSlot (int slot)
{
    // An unchanged slot returns early and costs no repaint.
    if (slot == activeSlot)
        return;

    activeSlot = slot;
    repaint();
}

float BarButton::letterHeight (int buttonHeight) { return IconButton::labelFontHeight (buttonHeight); }

void BarButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto enabled = isEnabled();
    const auto face = IconButton::labelFaceBounds (getWidth(), getHeight());

    const auto faceColour = IconButton::faceColour (enabled && isHighlighted, enabled && isDown);
    g.setColour (faceColour);
    g.fillRoundedRectangle (face, IconButton::cornerSize);
    g.setColour (juce::Colour (IconButton::outlineColour).withMultipliedAlpha (enabled ? 1.0f : 0.6f));
    g.drawRoundedRectangle (face, IconButton::cornerSize, 1.0f);

    const auto alpha = enabled ? 1.0f : disabledAlpha;

    if (glyph == Glyph::compare)
        paintSlots (g, face, alpha);
    else
        paintGlyph (g, face, faceColour, juce::Colour (IconButton::labelColour).withMultipliedAlpha (alpha));
}

void BarButton::paintSlots (juce::Graphics& g, juce::Rectangle<float> face, float alpha)
{
    const auto font = vantrel::makeFont (letterHeight (getHeight()), true);
    g.setFont (font);

    const auto inner = face.reduced (2.0f);
    // The face, inset by 2 px, is split into two equal halves: A on the left (slot 0), B on the
    // right (slot 1).
    const auto halfWidth = inner.getWidth() / 2.0f;
    const char* const letters[] = { "A", "B" };

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto half = inner.withWidth (halfWidth).translated ((float) slot * halfWidth, 0.0f);
        const auto lit = slot == activeSlot;

        if (lit)
        {
            g.setColour (vantrel::palette::accent().withAlpha (0.32f * alpha));
            g.fillRoundedRectangle (half, IconButton::cornerSize - 1.5f);
        }

        // The unlit letter takes a muted grey; both letters share the disabled alpha.
        g.setColour (juce::Colour (lit ? IconButton::labelColour : 0xff6c7884u).withMultipliedAlpha (alpha));
        g.drawText (letters[slot], half, juce::Justification::centred, false);
    }
}

void BarButton::paintGlyph (juce::Graphics& g, juce::Rectangle<float> face, juce::Colour faceColour, juce::Colour colour)
{
    // The glyph's box: a square in the middle of the face, about half its height.
    const auto side = 0.56f * juce::jmin (face.getWidth(), face.getHeight());
    const auto box = juce::Rectangle<float> (side, side).withCentre (face.getCentre());
    // The stroke follows the face height with a 1.2 px floor: a 24 px face gives 2.04 px, a 12 px
    // face 1.2.
    const auto stroke = juce::jmax (1.2f, 0.085f * face.getHeight());

    g.setColour (colour);

    switch (glyph)
    {
        case Glyph::undo:
        case Glyph::redo: g.strokePath (curvedArrow (box, stroke, glyph == Glyph::redo), vantrel::roundStroke (stroke)); break;

        case Glyph::previous:
        case Glyph::next:
        {
            // The triangle is half the square wide and 0.78 of it tall, centred; next points
            // right, previous points left.
            const auto w = 0.5f * side, h = 0.78f * side;
            const auto left = box.getCentreX() - 0.5f * w, top = box.getCentreY() - 0.5f * h;
            juce::Path triangle;

            if (glyph == Glyph::next)
                triangle.addTriangle (left, top, left + w, box.getCentreY(), left, top + h);
            else
                triangle.addTriangle (left + w, top, left, box.getCentreY(), left + w, top + h);

            g.fillPath (triangle);
            break;
        }

        case Glyph::copy:
        {
            // Two overlapping sheets.
            const auto sheet = box.getWidth() * 0.66f;
            const auto back = juce::Rectangle<float> (box.getX(), box.getY(), sheet, sheet);
            // Both sheets are 0.66 of the square, the front pushed to its lower right, so they
            // overlap in the middle.
            const auto front = back.translated (box.getWidth() - sheet, box.getHeight() - sheet);
            g.drawRoundedRectangle (back, 1.5f, stroke * 0.8f);
            g.setColour (faceColour); // the front sheet hides the back one
            g.fillRoundedRectangle (front, 1.5f);
            g.setColour (colour);
            g.drawRoundedRectangle (front, 1.5f, stroke * 0.8f);
            break;
        }

        // Unreachable here: paintButton sends compare to paintSlots.
        case Glyph::compare: break;
    }
}
