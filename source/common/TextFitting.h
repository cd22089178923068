#pragma once

#include "Fonts.h"

namespace vantrel
{

/** The text with its middle replaced by an ellipsis when it has more than maximumLength
    characters: both ends of a preset name stay readable ("Kick Drum Par…Mic Heavy"). */
inline juce::String shortenedInTheMiddle (const juce::String& text, int maximumLength)
{
    if (text.length() <= maximumLength)
        return text;

    const auto kept = juce::jmax (2, maximumLength - 1);
    const auto head = (kept + 1) / 2;
    return text.substring (0, head) + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"))
           + text.substring (text.length() - (kept - head));
}

/** The text as it is when it fits the width in the font, else shortened in the middle as
    little as it must be to fit (down to its two ends and the ellipsis). */
inline juce::String shortenedToFit (const juce::Font& font, const juce::String& text, float width)
{
    if (stringWidth (font, text) <= width)
        return text;

    // The longest shortening that fits: widths grow with the number of characters kept.
    int fits = 2, tooLong = text.length();

    while (tooLong - fits > 1)
    {
        const auto middle = (fits + tooLong) / 2;

        if (stringWidth (font, shortenedInTheMiddle (text, middle)) <= width)
            fits = middle;
        else
            tooLong = middle;
    }

    return shortenedInTheMiddle (text, fits);
}

/** The text, or as much of its start as fits followed by an ellipsis, such that it and the
    suffix after it fit the width in the font: "Kick Drum Paral…" + suffix. */
inline juce::String shortenedAtTheEndToFit (const juce::Font& font, const juce::String& text, const juce::String& suffix, float width)
{
    if (stringWidth (font, text + suffix) <= width)
        return text;

    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    const auto withStart = [&] (int length) { return text.substring (0, length).trimEnd() + ellipsis; };
    int fits = 0, tooLong = text.length();

    while (tooLong - fits > 1)
    {
        const auto middle = (fits + tooLong) / 2;

        if (stringWidth (font, withStart (middle) + suffix) <= width)
            fits = middle;
        else
            tooLong = middle;
    }

    return withStart (fits);
}

} // namespace vantrel
