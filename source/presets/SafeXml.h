#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vantrel
{

/** Parses XML bytes that come from outside (a host project, a preset file). A leading byte
    order mark and comments are passed over. Refused, with nullptr: text that is not valid
    UTF-8 (the framework's parser reads past the end of malformed sequences), and anything but
    elements, attributes and comments after the leading declaration: DTDs, CDATA, further
    declarations and processing instructions, which the framework's parser expands without
    limit or loops on. Our own files never carry any of these. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* utf8, size_t numBytes);

/** False when a parameter child's value is not a finite number once converted: NaN or
    infinity would pass the parameter ranges' clamping and reach the audio. */
bool hasUsableParameterValues (const juce::ValueTree& parameterTree);

} // namespace vantrel
