// The knobs: a cached body image per size and a cached face per knob.

#include "VantrelGUI.h"
#include "PanelDrawing.h"

#include "processor/ExactCompare.h"

#include <algorithm>

using namespace vantrel::panel;

// The destructor holds no steps of its own; the image caches and the owner reference go with the
// object's members.
VantrelGUI::RotaryKnobLookAndFeel::~RotaryKnobLookAndFeel() = default;

namespace
{
// Lays a knob out as a circle of diameter D, centred in the component and inset by 8% of the width
// on each side. For width 100 and height 120: s = 100, D = 84, L = 8, T = 18, the centre is (50,
// 60), the radius is 40.32, and the cap is inset by 10.92 on every side.
struct KnobGeometry
{
    float D, L, T, cx, cy, radius;
    juce::Rectangle<float> cap;

    // Relative to the knob component's own top-left corner.
    KnobGeometry (int width, int height)
    {
        const auto fw = (float) width;
        const auto s = (float) juce::jmin (width, height);
        // The jmax calls keep D and the cap size from going negative when the short side is under
        // 16% of the width. With width 100 and height 10, D is 0, so the knob draws nothing.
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
    // The shadow is the body's circle moved down by 5% of D, so it shows only below the body.
    g.setColour (juce::Colour (0x4c000000));
    g.fillEllipse (k.L, k.T + 0.05f * k.D, k.D, k.D);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4258), k.L, k.T, juce::Colour (0xff121219), k.L + k.D, k.T + k.D, false));
    g.fillEllipse (k.L, k.T, k.D, k.D);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2936), k.cap.getX(), k.cap.getY(), juce::Colour (0xff0a0b10), k.cap.getX(),
                                             k.cap.getBottom(), false));
    g.fillEllipse (k.cap);

    juce::Path track;
    // The track runs from 1.2π to 2.8π, a 1.6π sweep. drawKnobFace maps slider positions 0 to 1
    // onto this same range.
    track.addCentredArc (k.cx, k.cy, k.radius, k.radius, 0.0f, 1.2f * pi, 2.8f * pi, true);
    g.setColour (juce::Colour (0xff3a3a48));
    g.strokePath (track, roundStroke (0.034f * k.D));
}
}

// Looks up a body image by width, height and scale compared bit for bit. It draws one only on a
// miss. The returned reference points into bodyCache, and drawKnobFace uses it at once, before
// anything can change the cache again.
const juce::Image& VantrelGUI::RotaryKnobLookAndFeel::bodyImage (int width, int height, float scale)
{
    for (const auto& entry : bodyCache)
        if (entry.width == width && entry.height == height && vantrel::isExactly (entry.scale, scale))
            return entry.image;

    // Past 8 entries, the oldest (front) entry is dropped before the new one is added, so the
    // cache never holds more than 8 sizes.
    if (bodyCache.size() >= 8) // a few sizes at a time: left column, knob strip
        bodyCache.erase (bodyCache.begin());

    // The image is sized in physical pixels, at least 1 by 1, and is cleared to transparent so the
    // corners around the circle stay see-through.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * scale)),
                       juce::jmax (1, juce::roundToInt ((float) height * scale)), true);
    {
        juce::Graphics g (image);
        // With the scale transform, drawKnobBody keeps working in the component's logical units
        // while filling every physical pixel.
        g.addTransform (juce::AffineTransform::scale (scale));
        drawKnobBody (g, KnobGeometry (width, height));
    }

    bodyCache.push_back ({ width, height, scale, image });
    return bodyCache.back().image;
}

// Called by drawRotarySlider with a Graphics that is already scaled. The body image, which is in
// physical pixels, is therefore drawn into the logical width × height rectangle.
void VantrelGUI::RotaryKnobLookAndFeel::drawKnobFace (juce::Graphics& g, int width, int height, float sliderPos, bool powerOn, float scale)
{
    const KnobGeometry k (width, height);
    const auto& body = bodyImage (width, height, scale);

    // At scale 1 the image is blitted as it is. Otherwise it is stretched over the logical
    // rectangle, and the context's scale turns that back into one image pixel per device pixel.
    if (vantrel::isExactly (scale, 1.0f))
        g.drawImageAt (body, 0, 0);
    else
        g.drawImage (body, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height));

    // Maps sliderPos from 0..1 onto 1.2π..2.8π. At 0.5 the angle is 2π, so the pointer stands
    // straight up.
    const auto angle = 1.2f * pi + sliderPos * 1.6f * pi;
    juce::Path value;
    value.addCentredArc (k.cx, k.cy, k.radius, k.radius, 0.0f, 1.2f * pi, angle, true);
    // Two strokes of the same arc: a wide one with alpha 0x38 for the glow, then a thin solid one
    // over it. When the power is off, both are grey.
    const auto v = powerOn ? owner.accentColour : juce::Colour (0xff5c5c68);
    g.setColour (v.withAlpha ((juce::uint8) 0x38));
    g.strokePath (value, roundStroke (0.075f * k.D));
    g.setColour (v);
    g.strokePath (value, roundStroke (0.03f * k.D));

    const auto pointerLength = 0.34f * k.cap.getWidth();
    juce::Path pointer;
    // Before rotation the pointer runs from y = -pointerLength up to 0. Rotating it about the
    // origin and then moving it to the cap centre swings it around that centre.
    pointer.addRoundedRectangle (-1.8f, -pointerLength, 3.6f, pointerLength, 1.4f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (k.cap.getCentreX(), k.cap.getCentreY()));
    g.setColour (juce::Colour (0xffececf0));
    g.fillPath (pointer);
}

// Each slider's face is drawn into its own image. The body comes from the per-size cache, and the
// arc and pointer are drawn over it.
void VantrelGUI::RotaryKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                                          float, juce::Slider& slider)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto on = owner.isPowerOn();

    // A knob looks the same until its value, size or the power state changes: each knob's
    // last face is kept as an image.
    faces.erase (std::remove_if (faces.begin(), faces.end(), [] (const KnobFace& f) { return f.slider == nullptr; }), faces.end());
    // Finds this slider's entry by address. The null entries were removed just above, so they can
    // no longer match.
    auto face = std::find_if (faces.begin(), faces.end(), [&slider] (const KnobFace& f) { return f.slider == &slider; });

    // A new entry has zero size and an invalid image, so the test below always draws it the first
    // time.
    if (face == faces.end())
        face = faces.insert (faces.end(), KnobFace { &slider, 0, 0, 0.0f, false, 0.0f, {} });

    // The face is redrawn when the size, the scale, the power state or the position changes;
    // position and scale are compared exactly. Otherwise the stored image is used as it is.
    if (! face->image.isValid() || face->width != width || face->height != height || ! vantrel::isExactly (face->sliderPos, sliderPos)
        || face->powerOn != on || ! vantrel::isExactly (face->scale, scale))
    {
        face->image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * scale)),
                                   juce::jmax (1, juce::roundToInt ((float) height * scale)), true);
        juce::Graphics fg (face->image);
        fg.addTransform (juce::AffineTransform::scale (scale));
        // fg is already scaled, so drawKnobFace lays the body and value arc out in logical units.
        drawKnobFace (fg, width, height, sliderPos, on, scale);
        *face = { &slider, width, height, sliderPos, on, scale, face->image };
    }

    // The same blit rule as the body's, but placed at the slider's x and y.
    if (vantrel::isExactly (scale, 1.0f))
        g.drawImageAt (face->image, x, y);
    else
        g.drawImage (face->image, juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height));
}
