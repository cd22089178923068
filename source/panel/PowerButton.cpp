// The power button with its ring-and-bar symbol.

#include "VantrelGUI.h"
#include "PanelDrawing.h"

using namespace vantrel::panel;

VantrelGUI::PowerButton::~PowerButton() = default;

void VantrelGUI::PowerButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The 1 px inset keeps the 1 px outline stroke inside the component's bounds.
    const juce::Rectangle<float> r (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
    const auto on = getToggleState();

    g.setColour (juce::Colour (0xff14121c));
    g.fillRoundedRectangle (r, 10.0f);

    auto k = juce::Colour (on ? 0xffb45affu : 0xff62626cu);

    if (highlighted)
        k = k.brighter (0.15f);

    // Hover and press brighten cumulatively, so a pressed, hovered button gets both boosts.
    if (down)
        k = k.brighter (0.22f);

    g.setColour (k);
    g.drawRoundedRectangle (r, 10.0f, 1.0f);

    const auto cx = r.getCentreX(), cy = r.getCentreY(), rho = 0.22f * r.getWidth();
    juce::Path icon;
    // The arc spans 0.24π to 1.76π around from twelve o'clock, leaving a gap at the top that the
    // bar drawn next passes through.
    icon.addCentredArc (cx, cy, rho, rho, 0.0f, 0.24f * pi, 1.76f * pi, true);
    icon.startNewSubPath (cx, cy - rho - 0.04f * r.getHeight());
    icon.lineTo (cx, cy - 0.06f * r.getHeight());

    // The wide halo stroke gets alpha 0x33 when on and zero when off, so only the thin stroke
    // shows while off.
    g.setColour (k.withAlpha ((juce::uint8) (on ? 0x33 : 0x00)));
    g.strokePath (icon, roundStroke (4.8f));
    g.setColour (k);
    g.strokePath (icon, roundStroke (2.0f));
}
