#pragma once

#include "Fonts.h"

namespace vantrel
{

inline juce::String ellipsis() { return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")); }

/** The text with its middle replaced by an ellipsis when it has more than maximumLength
    characters: both ends of a preset name stay readable ("Kick Drum Par…Mic Heavy"). */
inline juce::String shortenedInTheMiddle (const juce::String& text, int maximumLength)
{
    if (text.length() <= maximumLength)
        return text;

    const auto kept = juce::jmax (2, maximumLength - 1);
    const auto head = (kept + 1) / 2;
    return text.substring (0, head) + ellipsis() + text.substring (text.length() - (kept - head));
}

/** The largest length from fits up to (not including) tooLong for which shortened (length)
    fits the width in the font, where fits is taken to fit: a text's width grows with the
    characters it keeps. */
template <typename Shortening>
int longestThatFits (const juce::Font& font, float width, int fits, int tooLong, Shortening shortened)
{
    while (tooLong - fits > 1)
    {
        const auto middle = (fits + tooLong) / 2;

        if (stringWidth (font, shortened (middle)) <= width)
            fits = middle;
        else
            tooLong = middle;
    }

    return fits;
}

/** The text as it is when it fits the width in the font, else shortened in the middle as
    little as it must be to fit (down to its two ends and the ellipsis). */
inline juce::String shortenedToFit (const juce::Font& font, const juce::String& text, float width)
{
    if (stringWidth (font, text) <= width)
        return text;

    const auto inTheMiddle = [&text] (int length) { return shortenedInTheMiddle (text, length); };
    return inTheMiddle (longestThatFits (font, width, 2, text.length(), inTheMiddle));
}

/** The text, or as much of its start as fits followed by an ellipsis, such that it and the
    suffix after it fit the width in the font: "Kick Drum Paral…" + suffix. */
inline juce::String shortenedAtTheEndToFit (const juce::Font& font, const juce::String& text, const juce::String& suffix, float width)
{
    if (stringWidth (font, text + suffix) <= width)
        return text;

    const auto withStart = [&text] (int length) { return text.substring (0, length).trimEnd() + ellipsis(); };
    return withStart (longestThatFits (font, width, 0, text.length(), [&] (int length) { return withStart (length) + suffix; }));
}

} // namespace vantrel
