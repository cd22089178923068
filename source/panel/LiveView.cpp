// The live view's data on the editor's side: the history read from the processor's ring, its
// geometry in the display and the columns of the picture.
#include "LiveView.h"

#include <cmath>

namespace vantrel
{

namespace
{
    float toDb (float gain) noexcept { return gain > 1.0e-6f ? 20.0f * std::log10 (gain) : -120.0f; }
}

LivePoint LivePoint::from (const LiveSlice& slice) noexcept
{
    const auto [low, high] = slice.gainRange();
    return { toDb (slice.inputPeak), toDb (slice.outputPeak), toDb (high), toDb (low) };
}

LiveHistory::LiveHistory()
    : points ((size_t) capacity),
      scratch ((size_t) capacity)
{
}

bool LiveHistory::update (const LiveRing& ring)
{
    std::uint64_t skipped = 0;
    const auto n = ring.read (cursor, scratch.data(), capacity, &skipped);

    // Slices lost between two looks (an editor that did not tick for seconds) would leave a
    // hole: start afresh from what was read.
    if (skipped > 0)
        stored = 0;

    const auto first = cursor - (std::uint64_t) n;

    for (int i = 0; i < n; ++i)
        points[(size_t) ((first + (std::uint64_t) i) % capacity)] = LivePoint::from (scratch[(size_t) i]);

    stored += (std::uint64_t) n;
    return n > 0;
}

LiveViewGeometry LiveViewGeometry::compute (juce::Rectangle<float> plot, float baseY, float seconds)
{
    LiveViewGeometry g;
    g.plot = plot;
    g.seconds = seconds;
    g.columns = std::max (0, (int) plot.getWidth());

    // The levels take the upper three fifths of the height above the baseline, the gain the
    // rest but a gap.
    const auto top = plot.getY() + 2.0f;
    const auto height = std::max (0.0f, baseY - top);
    g.levelTop = top;
    g.levelBottom = top + 0.6f * height;
    g.gainTop = top + 0.66f * height;
    g.gainBottom = top + height;
    g.gainZero = 0.5f * (g.gainTop + g.gainBottom);
    return g;
}

LiveViewGeometry LiveViewGeometry::inImage (juce::Point<float> origin, float scale) const
{
    auto g = *this;
    const auto y = [&] (float v) { return (v - origin.y) * scale; };
    g.plot = (plot - origin) * scale;
    g.levelTop = y (levelTop);
    g.levelBottom = y (levelBottom);
    g.gainTop = y (gainTop);
    g.gainZero = y (gainZero);
    g.gainBottom = y (gainBottom);
    g.columns = std::max (0, (int) g.plot.getWidth());
    return g;
}

juce::Rectangle<int> LiveViewGeometry::tracedArea() const
{
    return juce::Rectangle<float>::leftTopRightBottom (plot.getX(), plot.getY(), plot.getRight(), gainBottom + 1.0f)
        .getSmallestIntegerContainer();
}

float LiveViewGeometry::levelY (float dB) const noexcept
{
    const auto v = juce::jlimit (lowestLevelDb, highestLevelDb, dB);
    return levelBottom - (v - lowestLevelDb) / (highestLevelDb - lowestLevelDb) * (levelBottom - levelTop);
}

float LiveViewGeometry::gainY (float dB) const noexcept
{
    const auto v = juce::jlimit (-gainRangeDb, gainRangeDb, dB);
    return gainZero - v / gainRangeDb * (gainZero - gainTop);
}

float LiveViewGeometry::slicesPerColumn() const noexcept
{
    return columns > 0 ? seconds / (float) LiveSummariser::sliceSeconds / (float) columns : 1.0f;
}

TimeAxis::Labels LiveViewGeometry::labels (float seconds)
{
    TimeAxis::Labels texts;

    for (int i = 0; i < TimeAxis::numLabels - 1; ++i)
    {
        const auto ago = seconds * (float) (TimeAxis::numLabels - 1 - i) / (float) (TimeAxis::numLabels - 1);
        const auto decimals = ago == std::floor (ago) ? 0 : (2.0f * ago == std::floor (2.0f * ago) ? 1 : 2);
        texts[(size_t) i] = "-" + juce::String (ago, decimals) + " s";
    }

    texts[TimeAxis::numLabels - 1] = "now";
    return texts;
}

void LiveColumns::compute (const LiveHistory& history, const LiveViewGeometry& geometry)
{
    const auto n = (size_t) geometry.columns;
    columns.assign (n, {});
    filled.assign (n, false);

    if (n == 0 || history.size() == 0)
        return;

    // Columns cover fixed runs of slice numbers, the newest run at the right edge, so that a
    // slice stays in its column's run as the picture scrolls and nothing flickers.
    const auto perColumn = (double) geometry.slicesPerColumn();
    const auto newest = history.end() - 1;
    const auto newestRun = std::floor ((double) newest / perColumn);
    const auto oldestKept = history.end() - (std::uint64_t) history.size();

    for (size_t c = 0; c < n; ++c)
    {
        const auto run = newestRun - (double) (n - 1 - c);

        if (run < 0.0)
            continue;

        auto from = (std::uint64_t) std::ceil (run * perColumn);
        auto to = (std::uint64_t) std::ceil ((run + 1.0) * perColumn); // one past the last

        if (to <= from) // a column narrower than a slice shows the slice it lies in
            to = (from = (std::uint64_t) std::floor (run * perColumn)) + 1;

        from = std::max (from, oldestKept);
        to = std::min (to, history.end());

        if (from >= to)
            continue;

        auto point = history.at (from);

        for (auto s = from + 1; s < to; ++s)
        {
            const auto& p = history.at (s);
            point.inputDb = std::max (point.inputDb, p.inputDb);
            point.outputDb = std::max (point.outputDb, p.outputDb);
            point.gainHighDb = std::max (point.gainHighDb, p.gainHighDb);
            point.gainLowDb = std::min (point.gainLowDb, p.gainLowDb);
        }

        columns[c] = point;
        filled[c] = true;
    }
}

} // namespace vantrel
