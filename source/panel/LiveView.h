#pragma once

#include "ResponseModel.h"

#include "processor/LiveFeed.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace vantrel
{

/** One slice of the live view as it is drawn: levels and gains in dB. */
struct LivePoint
{
    float inputDb = -120.0f, outputDb = -120.0f, gainHighDb = 0.0f, gainLowDb = 0.0f;

    static LivePoint from (const LiveSlice& slice) noexcept;
};

/** The recent past an editor keeps of the processor's slices: up to 4 s, in dB, read from the
    ring at each timer tick with a cursor of its own. Message thread only. */
class LiveHistory
{
public:
    static constexpr int capacity = 2048; // 4.096 s of 2 ms slices

    LiveHistory();

    /** Reads what is new in the ring; true when anything was. */
    bool update (const LiveRing& ring);

    /** How many slices are kept (the newest ones). */
    int size() const noexcept { return (int) std::min<std::uint64_t> (stored, (std::uint64_t) capacity); }

    /** The ring's number of the newest slice plus one: slices keep their numbers, so the
        picture's columns stay put as it scrolls. */
    std::uint64_t end() const noexcept { return cursor; }

    /** The slice numbered index, which must be one of the kept ones. */
    const LivePoint& at (std::uint64_t index) const noexcept { return points[(size_t) (index % capacity)]; }

private:
    std::vector<LivePoint> points;
    std::vector<LiveSlice> scratch;
    std::uint64_t cursor = 0, stored = 0;
};

/** Where the live view draws inside the response display's plot: the input and output levels
    from -60 to +6 dBFS in the upper lane, the gain from -12 to +12 dB around a 0 dB line in
    the lower one, and the time from `seconds` ago (left edge) to now (right edge) in whole
    columns of pixels. A pure function of the plot, so tests can find things in the picture. */
struct LiveViewGeometry
{
    static constexpr float lowestLevelDb = -60.0f, highestLevelDb = 6.0f, gainRangeDb = 12.0f;

    juce::Rectangle<float> plot;
    float levelTop = 0.0f, levelBottom = 0.0f; // the level lane
    float gainTop = 0.0f, gainZero = 0.0f, gainBottom = 0.0f; // the gain lane
    int columns = 0;
    float seconds = 2.0f;

    static LiveViewGeometry compute (juce::Rectangle<float> plot, float baseY, float seconds);

    /** The same places in an image of the area from origin on, at scale pixels per unit. */
    LiveViewGeometry inImage (juce::Point<float> origin, float scale) const;

    /** The part of the plot the traces use (the lanes), in whole pixels. */
    juce::Rectangle<int> tracedArea() const;

    float levelY (float dB) const noexcept;
    float gainY (float dB) const noexcept;
    /** The left edge of column c (0 is the oldest, columns - 1 ends at now). */
    float columnX (int c) const noexcept { return plot.getX() + (float) c; }
    /** Slices per column (may be below 1 on a wide plot showing 1 s). */
    float slicesPerColumn() const noexcept;

    /** The time axis texts for a span of 1, 2 or 4 s: "-2 s" ... "now". */
    static TimeAxis::Labels labels (float seconds);

    /** The spans a click on the time axis steps through, and the next one after a span. */
    static int nextSpan (int seconds) noexcept { return seconds == 1 ? 2 : (seconds == 2 ? 4 : 1); }
    static bool isSpan (int seconds) noexcept { return seconds == 1 || seconds == 2 || seconds == 4; }
};

/** The extremes of the slices that fall in each column of the picture, newest at the right. */
struct LiveColumns
{
    std::vector<LivePoint> columns;
    std::vector<bool> filled;

    void compute (const LiveHistory& history, const LiveViewGeometry& geometry);
};

} // namespace vantrel
