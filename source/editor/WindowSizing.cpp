/*
 * Computes the editor window's opening size and resize limits from a screen's usable area. The
 * height starts at a fraction of the area's height, the width follows from the aspect ratio and is
 * clamped to the width limits, and the height is then derived again from that width. For example,
 * a 1920x1080 area with the default settings gives a height of 810 and a width of about 1304.
 */
#include "WindowSizing.h"

#include "common/Rounding.h"

#include <algorithm>

namespace vantrel
{

WindowSizing WindowSizing::compute (int areaW, int areaH, const Settings& s)
{
    WindowSizing result;

    const auto fraction = std::clamp (s.initialHeightFraction, 0.1f, 1.0f);
    const auto h0 = std::max (1, nearest ((float) areaH * fraction));
    const auto r = std::max (0.1, (double) s.aspectRatio);
    const auto w0 = std::max (1, nearest ((double) h0 * r));

    // maxW is capped by the area's width and minW by maxW, so the clamp below stays ordered even
    // on a narrow screen.
    const auto maxW = std::max (1, std::min (areaW, nearest (s.maximumWidth)));
    const auto minW = std::max (1, std::min (maxW, nearest (s.minimumWidth)));

    auto w = w0 < minW ? minW : std::min (w0, maxW);
    auto h = std::max (1, nearest ((double) w / r));

    // Too tall for the screen: the full height, and the width that goes with it.
    if (h > areaH)
    {
        h = areaH;
        w = std::max (1, std::min (areaW, nearest ((double) areaH * r)));
    }

    result.width = w;
    result.height = h;
    result.minWidth = minW;
    result.maxWidth = maxW;
    result.minHeight = std::max (1, nearest ((double) minW / r));
    // The height limits follow from the width limits through the ratio, and maxHeight is never
    // below minHeight.
    result.maxHeight = std::max (result.minHeight, nearest ((double) maxW / r));
    result.aspectRatio = r;
    return result;
}

int WindowSizing::menuBarHeight (int windowHeight, float menuBarHeightFraction)
{
    return nearest ((float) windowHeight * menuBarHeightFraction);
}

} // namespace vantrel
