#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantrel::test
{

/** What the X server shows in an area of the screen, read back from the root window: the
    pixels a user sees, whatever the framework believes it painted. Invalid when there is no
    display to read. */
juce::Image captureScreen (juce::Rectangle<int> area);

} // namespace vantrel::test
