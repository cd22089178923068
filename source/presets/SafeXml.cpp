#include "SafeXml.h"

#include <cmath>

namespace vantrel
{

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    return juce::XmlDocument::parse (text);
}

bool hasUsableParameterValues (const juce::ValueTree& parameterTree)
{
    for (const auto& child : parameterTree)
    {
        // The parameter state matches children by their "id", whatever their type.
        if (! child.hasProperty ("id") || ! child.hasProperty ("value"))
            continue;

        // The same conversion the parameter state applies when it reads the value.
        const auto value = static_cast<float> (child.getProperty ("value"));

        if (! std::isfinite (value))
            return false;
    }

    return true;
}

} // namespace vantrel
