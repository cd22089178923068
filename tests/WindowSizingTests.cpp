#include "editor/WindowSizing.h"

#include <gtest/gtest.h>

TEST (WindowSizing, OpensFromTheUsableScreenArea)
{
    struct Case
    {
        int areaW, areaH, w, h, minW, minH, maxW, maxH;
    };
    const Case cases[] = {
        { 1440, 875, 1056, 656, 500, 311, 1440, 894 },    { 1920, 1055, 1274, 791, 500, 311, 1700, 1056 },
        { 2560, 1415, 1700, 1056, 500, 311, 1700, 1056 }, { 1280, 775, 935, 581, 500, 311, 1280, 795 },
        { 400, 300, 400, 248, 400, 248, 400, 248 }, // narrower than the minimum: one fixed size
        { 600, 200, 322, 200, 500, 311, 600, 373 }, // too short: full height, narrower than the minimum
    };

    for (const auto& c : cases)
    {
        const auto s = vantrel::WindowSizing::compute (c.areaW, c.areaH);
        EXPECT_EQ (s.width, c.w) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.height, c.h) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.minWidth, c.minW) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.minHeight, c.minH) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.maxWidth, c.maxW) << c.areaW << "x" << c.areaH;
        EXPECT_EQ (s.maxHeight, c.maxH) << c.areaW << "x" << c.areaH;
        EXPECT_DOUBLE_EQ (s.aspectRatio, (double) 1.61f);
    }
}

TEST (WindowSizing, MenuBarTakesNinePercent)
{
    EXPECT_EQ (vantrel::WindowSizing::menuBarHeight (656), 59); // panel 1056 x 597 below it
    EXPECT_EQ (656 - vantrel::WindowSizing::menuBarHeight (656), 597);
    EXPECT_EQ (vantrel::WindowSizing::menuBarHeight (1), 0);
}

TEST (WindowSizing, DegenerateAreasStayAtLeastOnePixel)
{
    const auto s = vantrel::WindowSizing::compute (0, 0);
    EXPECT_GE (s.width, 1);
    EXPECT_GE (s.minWidth, 1);
    EXPECT_GE (s.minHeight, 1);
    EXPECT_GE (s.maxHeight, s.minHeight);
}
