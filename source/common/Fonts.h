#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantrel
{

/** A font of the default typeface at a height in pixels: FontOptions where the framework
    has it (JUCE 8), the equivalent Font constructor before. */
inline juce::Font makeFont (float height, bool bold = false)
{
    const auto style = bold ? juce::Font::bold : juce::Font::plain;
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height, style));
#else
    return juce::Font (height, style);
#endif
}

/** The width of a text in a font, in pixels (JUCE 8 measures through GlyphArrangement). */
inline float stringWidth (const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth (font, text);
#else
    return font.getStringWidthFloat (text);
#endif
}

} // namespace vantrel
