#pragma once

namespace vantrel
{

/** The editor window's opening size and resize limits for a screen's usable area. A pure
    function of the area, so the arithmetic can be checked apart from any display. */
struct WindowSizing
{
    int width = 1, height = 1;
    int minWidth = 1, minHeight = 1, maxWidth = 1, maxHeight = 1;
    double aspectRatio = 1.0;

    struct Settings
    {
        float initialHeightFraction = 0.75f;
        float aspectRatio = 1.61f;
        float minimumWidth = 500.0f;
        float maximumWidth = 1700.0f;
    };

    static WindowSizing compute (int areaWidth, int areaHeight, const Settings& settings);
    static WindowSizing compute (int areaWidth, int areaHeight) { return compute (areaWidth, areaHeight, Settings {}); }

    /** The menu bar's share of a window height; the main panel takes the rest. */
    static int menuBarHeight (int windowHeight, float menuBarHeightFraction = 0.09f);
};

} // namespace vantrel
