#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vantrel
{

/** The number in a value a person typed, as a value label or a host's text field hands it
    over: the text is cut before the first "dB" and the first "%", spaces and tabs go, and a
    decimal comma counts as a point ("1,5" is 1.5). The number must start the text (an
    optional sign, then a digit or a point and a digit); reading stops where it cannot go on,
    so "1.2.3" is 1.2. Nothing when the text holds no such number ("", "-", ".", "db"): a stray
    keystroke must not turn into a value of 0. */
inline std::optional<double> readTypedNumber (const juce::String& text)
{
    const auto t = text.upToFirstOccurrenceOf ("dB", false, false)
                       .upToFirstOccurrenceOf ("%", false, false)
                       .removeCharacters (" \t")
                       .replaceCharacter (',', '.');

    auto start = t.getCharPointer();
    auto probe = start;

    if (*probe == '-' || *probe == '+')
        ++probe;

    if (*probe == '.')
        ++probe;

    if (! probe.isDigit())
        return std::nullopt;

    return juce::CharacterFunctions::readDoubleValue (start);
}

} // namespace vantrel
