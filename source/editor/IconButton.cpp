/*
 * Draws a menu-bar button in one of two styles: a rounded pill with a text label, or, when the
 * label is empty, a round halo on hover or press with an optional gear icon. The static geometry
 * helpers derive every rectangle and size from the button's width and height alone, so callers can
 * measure with them before painting. Each setter stores its value and asks for a repaint.
 * paintButton picks the style on every paint.
 */
#include "IconButton.h"

#include "common/Fonts.h"
#include "common/Rounding.h"

using vantrel::nearest;

IconButton::~IconButton() = default;

void IconButton::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    repaint();
}

void IconButton::setIconKind (IconKind newKind)
{
    iconKind = newKind;
    repaint();
}

void IconButton::setMaxIconSize (float width, float height)
{
    maxIconWidth = width;
    maxIconHeight = height;
    limitIconSize = true;
    repaint();
}

juce::Colour IconButton::faceColour (bool isHighlighted, bool isDown)
{
    // A press wins over hover, so a held button always shows the pressed face.
    if (isDown)
        return juce::Colour (0xff3b4045);

    return juce::Colour (isHighlighted ? 0xff30363bu : 0xff181e24u);
}

juce::Rectangle<float> IconButton::labelFaceBounds (int w, int h)
{
    // Inset by half a pixel so the 1-pixel outline drawn along this rectangle stays inside the
    // button; each side is clamped at zero for tiny buttons.
    return { 0.5f, 0.5f, juce::jmax ((float) w - 1.0f, 0.0f), juce::jmax ((float) h - 1.0f, 0.0f) };
}

// Half the face height, with a floor of 11: h = 30 gives a face 29 high and a font of 14.5; h = 16
// gives 11.
float IconButton::labelFontHeight (int h) { return juce::jmax (0.5f * labelFaceBounds (1, h).getHeight(), 11.0f); }

float IconButton::labelRoom (int w, int h)
{
    const auto rw = labelFaceBounds (w, h).getWidth();
    // A tenth of the face width is kept free on each side: w = 200 gives a face 199 wide and 159.2
    // of room.
    return juce::jmax (rw - 2.0f * 0.1f * rw, 0.0f);
}

juce::Rectangle<int> IconButton::labelTextBox (int w, int h, float textWidth)
{
    const auto pad = 0.1f * labelFaceBounds (w, h).getWidth();
    const auto innerWidth = labelRoom (w, h);
    const auto xl = nearest (0.5f + pad + innerWidth / 2.0f - textWidth / 2.0f);
    const auto margin = nearest (0.5f + pad);

    // For w = 200, h = 30 and a text 100 wide, xl = 50 and margin = 20, so the box is centred. A
    // text 200 wide gives xl = 0, below the margin, so the box runs from 20 to 180.
    if (xl < margin)
        return { margin, 0, juce::jmax (w - 2 * margin, 0), h };

    return { xl, 0, w - xl - 6, h };
}

juce::Rectangle<float> IconButton::iconArea (int w, int h)
{
    const auto fw = (float) w, fh = (float) h;
    return { 0.03f * fw, 0.03f * fh, juce::jmax (fw - 0.06f * fw, 0.0f), juce::jmax (fh - 0.06f * fh, 0.0f) };
}

juce::Rectangle<float> IconButton::haloBounds (int w, int h)
{
    const auto area = iconArea (w, h);
    const auto fw = area.getWidth(), fh = area.getHeight();
    return { area.getX() + 0.08f * fw, area.getY() + 0.08f * fh, juce::jmax (fw - 0.16f * fw, 0.0f), juce::jmax (fh - 0.16f * fh, 0.0f) };
}

IconButton::Gear IconButton::gearGeometry() const
{
    const auto area = iconArea (getWidth(), getHeight());
    const auto fw = area.getWidth(), fh = area.getHeight();
    const auto centre = area.getCentre();

    float boxW, boxH;

    // A set maximum bounds the gear box; otherwise the box is 64 % of the icon area's shorter
    // side.
    if (limitIconSize)
    {
        boxW = juce::jmin (fw, maxIconWidth);
        boxH = juce::jmin (fh, maxIconHeight);
    }
    else
    {
        boxW = boxH = 0.64f * juce::jmin (fw, fh);
    }

    return { centre, 0.42f * juce::jmin (boxW, boxH) };
}

void IconButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    if (label.isNotEmpty())
        paintLabel (g, isHighlighted, isDown);
    else
        paintIcon (g, isHighlighted, isDown);
}

void IconButton::paintLabel (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto w = getWidth(), h = getHeight();
    const auto face = labelFaceBounds (w, h);

    g.setColour (faceColour (isHighlighted, isDown));
    g.fillRoundedRectangle (face, cornerSize);
    g.setColour (juce::Colour (outlineColour));
    g.drawRoundedRectangle (face, cornerSize, 1.0f);

    const auto font = vantrel::makeFont (labelFontHeight (h), true);
    g.setFont (font);
    g.setColour (juce::Colour (labelColour));
    g.drawFittedText (label, labelTextBox (w, h, vantrel::stringWidth (font, label)), juce::Justification::centredLeft, 1);
}

void IconButton::paintIcon (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto h = (float) getHeight();

    // The halo appears only on hover or press, brighter while pressed.
    if (isHighlighted || isDown)
    {
        const auto halo = haloBounds (getWidth(), getHeight());
        g.setColour (juce::Colour (isDown ? 0x3cffffffu : 0x28ffffffu));
        g.fillEllipse (halo);
        g.setColour (juce::Colour (isDown ? 0x788296afu : 0x528296afu));
        g.drawEllipse (halo, juce::jmax (0.03f * h, 1.0f));
    }

    // IconKind::none draws nothing beyond the halo.
    if (iconKind != IconKind::settings)
        return;

    const auto gear = gearGeometry();
    const auto c = gear.centre;
    const auto radius = gear.radius;

    g.setColour (juce::Colour (labelColour));
    g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, 1.6f);

    const auto hub = 0.46f * radius;
    g.fillEllipse (c.x - hub, c.y - hub, 2.0f * hub, 2.0f * hub);

    // Eight teeth at 45-degree steps. Each runs from 0.76 to 1.12 of the radius, so it crosses the
    // ring.
    for (int tooth = 0; tooth < 8; ++tooth)
    {
        const auto angle = (float) tooth * juce::MathConstants<float>::pi / 4.0f;
        const juce::Point<float> d (std::cos (angle), std::sin (angle));
        g.drawLine ({ c + d * (0.76f * radius), c + d * (1.12f * radius) }, 1.5f);
    }
}
