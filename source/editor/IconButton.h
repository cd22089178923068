#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu bar's button: a rounded pill with a text label, or, with an empty label, a round
    hover halo with an optional drawn icon. */
class IconButton : public juce::Button
{
public:
    enum class IconKind
    {
        none = 0,
        settings = 1
    };

    explicit IconButton (const juce::String& buttonName)
        : juce::Button (buttonName)
    {
    }
    ~IconButton() override;

    void setLabel (const juce::String& newLabel);
    void setIconKind (IconKind newKind);
    void setMaxIconSize (float width, float height);

    const juce::String& getLabel() const noexcept { return label; }
    IconKind getIconKind() const noexcept { return iconKind; }

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    /** Geometry of the two styles for a button of w x h, kept apart from the drawing so that
        it can be checked on its own. */
    static juce::Rectangle<float> labelFaceBounds (int w, int h);
    static float labelFontHeight (int h);
    /** The box the label is fitted into, for a label that measures textWidth pixels: centred
        between the margins, or, for a label wider than that, from the left margin to as far
        from the right edge, where it is squeezed a little and then cut with an ellipsis, so
        the start of a long preset name always shows. */
    static juce::Rectangle<int> labelTextBox (int w, int h, float textWidth);
    /** The width a label can take without being squeezed: the face less its margins. */
    static float labelRoom (int w, int h);
    /** The area icon style draws in: the button less 3 % on each side. */
    static juce::Rectangle<float> iconArea (int w, int h);
    static juce::Rectangle<float> haloBounds (int w, int h);

    struct Gear
    {
        juce::Point<float> centre;
        float radius;
    };
    Gear gearGeometry() const;

    /** Face colours shared with the dialog buttons. */
    static juce::Colour faceColour (bool isHighlighted, bool isDown);
    static constexpr juce::uint32 outlineColour = 0xff384452;
    static constexpr juce::uint32 labelColour = 0xffdce6f0;
    static constexpr float cornerSize = 5.0f;

private:
    void paintLabel (juce::Graphics&, bool isHighlighted, bool isDown);
    void paintIcon (juce::Graphics&, bool isHighlighted, bool isDown);

    juce::String label;
    IconKind iconKind = IconKind::none;
    bool limitIconSize = false;
    float maxIconWidth = 0.0f, maxIconHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
