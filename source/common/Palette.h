#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours that the editor, its menu bar and the renderer's pictures have in common, so a
// hit drawn anywhere looks the same.
namespace vantrel::palette
{

inline juce::Colour accent() { return juce::Colour (0xff9650ff); }
inline juce::Colour secondaryAccent() { return juce::Colour (0xff3a84ff); }

/** The unprocessed signal: warm white. */
inline juce::Colour dryCurve() { return juce::Colour (0xfffff0cd); }
/** The shaped signal: the accent, leaning a fifth of the way to the secondary accent. */
inline juce::Colour shapedCurve() { return accent().interpolatedWith (secondaryAccent(), 0.2f); }

/** The gain the shaper applies, in the live view: the warm orange of the clip onset marker,
    far from the two curves' colours. */
inline juce::Colour gainTrace() { return juce::Colour (0xffffb268); }

} // namespace vantrel::palette
