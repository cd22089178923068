#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vantrel
{

/** Parses XML that comes from outside (a host project, a preset file). Documents with a
    DTD are refused: the parser would otherwise expand entities without limit and resolve
    external ones. Our own files never carry one. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** False when a parameter child's value is not a finite number once converted: NaN or
    infinity would pass the parameter ranges' clamping and reach the audio. */
bool hasUsableParameterValues (const juce::ValueTree& parameterTree);

} // namespace vantrel
