/*
 * Draws and writes the render tool's PNG comparing input and output level over time.
 * PeakEnvelopes::add folds blocks of any size into per-bin peaks of the dry input and the shaped
 * output, a partial bin carrying over between calls through filled. drawPlot then lays out a
 * title, a legend and two panels, each drawn by drawPanel with its own dB and time axes: the whole
 * file on top and, below, the span around the input's loudest bin. writePlot renders the image and
 * writes it through a temporary file.
 */
#include "Plot.h"

#include "common/Drawing.h"
#include "common/Fonts.h"
#include "common/Palette.h"

#include <algorithm>
#include <cmath>

namespace vantrel::render
{

// Each bin holds the largest absolute sample over samplesPerBin samples and all channels; with
// samplesPerBin 100 and a first block of 256, bins 0 and 1 are full and bin 2 holds 56 samples,
// and the next call goes on filling bin 2.
void PeakEnvelopes::add (const float* const* in, const float* const* out, int numChannels, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        // filled at 0 means the last bin is complete, so a new one starts at zero in both
        // envelopes.
        if (filled == 0)
        {
            dry.push_back (0.0f);
            shaped.push_back (0.0f);
        }

        for (int c = 0; c < numChannels; ++c)
        {
            dry.back() = std::max (dry.back(), std::abs (in[c][i]));
            shaped.back() = std::max (shaped.back(), std::abs (out[c][i]));
        }

        filled = (filled + 1) % samplesPerBin;
    }
}

namespace
{
    // The level axis runs from +6 dBFS at the top to -60 dBFS at the bottom.
    constexpr float topDb = 6.0f, bottomDb = -60.0f;

    // 1.0 gives 0 dB and 2.0 gives 6 dB; the 1e-6 floor keeps log10 away from zero, and anything
    // under -60 dB is pinned to the bottom.
    float toDb (float magnitude) { return juce::jlimit (bottomDb, topDb, 20.0f * std::log10 (std::max (magnitude, 1.0e-6f))); }

    // 0.05 s in milliseconds gives "50 ms"; otherwise 2.54 gives "2.5 s" and 12.3 gives "12 s".
    juce::String timeText (double seconds, bool inMilliseconds)
    {
        return inMilliseconds ? juce::String (juce::roundToInt (seconds * 1000.0)) + " ms"
                              : juce::String (seconds, seconds < 10.0 ? 1 : 0) + " s";
    }

    // One plot: the bins [first, last) of both envelopes over the area, with axes.
    void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const PeakEnvelopes& e, size_t first, size_t last,
                    const juce::String& caption, bool inMilliseconds)
    {
        // The margins hold the dB labels on the left, time labels below and the caption above.
        const auto plot = area.withTrimmedLeft (54.0f).withTrimmedBottom (26.0f).withTrimmedTop (22.0f).withTrimmedRight (12.0f);
        g.setColour (juce::Colour (0xff10121a));
        g.fillRoundedRectangle (plot, 6.0f);

        g.setFont (makeFont (13.0f, true));
        g.setColour (juce::Colour (0xffd2d2dc));
        g.drawText (caption, area.withHeight (20.0f).withTrimmedLeft (54.0f), juce::Justification::centredLeft, false);

        // -27 dB, midway between +6 and -60, lands at the middle of the plot.
        const auto yOf = [&] (float db) { return plot.getBottom() - (db - bottomDb) / (topDb - bottomDb) * plot.getHeight(); };
        // An empty span still counts as one bin, so the time axis and the column mapping keep a
        // length.
        const auto count = std::max<size_t> (1, last - first);

        // Level axis every 12 dB, with the 0 dBFS line brighter.
        g.setFont (makeFont (11.0f));

        for (int db = 0; db >= (int) bottomDb; db -= 12)
        {
            const auto y = yOf ((float) db);
            g.setColour (juce::Colour (db == 0 ? 0x40ffffffu : 0x14ffffffu));
            g.drawHorizontalLine (juce::roundToInt (y), plot.getX(), plot.getRight());
            g.setColour (juce::Colour (0xff8c90a4));
            g.drawText (juce::String (db) + " dB", juce::Rectangle<float> (area.getX(), y - 8.0f, 48.0f, 16.0f),
                        juce::Justification::centredRight, false);
        }

        // Time axis: five ticks across the span.
        const auto seconds = (double) count * e.samplesPerBin / e.sampleRate;
        // The span's start in seconds, so the zoomed panel's labels give times within the file.
        const auto startSeconds = (double) first * e.samplesPerBin / e.sampleRate;

        for (int k = 0; k <= 4; ++k)
        {
            const auto x = plot.getX() + plot.getWidth() * (float) k / 4.0f;
            g.setColour (juce::Colour (0x14ffffff));
            g.drawVerticalLine (juce::roundToInt (x), plot.getY(), plot.getBottom());
            g.setColour (juce::Colour (0xff8c90a4));
            const auto justification = k == 0   ? juce::Justification::centredLeft
                                       : k == 4 ? juce::Justification::centredRight
                                                : juce::Justification::centred;
            // The first and last labels sit inside the plot's edges; the others are centred on
            // their ticks.
            const auto box = juce::Rectangle<float> (k == 0 ? x : (k == 4 ? x - 80.0f : x - 40.0f), plot.getBottom() + 4.0f, 80.0f, 18.0f);
            g.drawText (timeText (startSeconds + seconds * k / 4.0, inMilliseconds), box, justification, false);
        }

        // The curves: a column per pixel holds the loudest bin under it.
        const auto columns = std::max (1, (int) plot.getWidth());
        juce::Path dryLine, shapedLine, shapedArea;
        shapedArea.startNewSubPath (plot.getX(), plot.getBottom());

        for (int x = 0; x < columns; ++x)
        {
            // Column x covers bins [from, to) in proportion; with 250 bins over 1000 columns each
            // bin spans four columns, and to = from + 1 keeps every column showing at least one
            // bin.
            const auto from = first + (size_t) ((double) x / columns * (double) count);
            const auto to = std::max (from + 1, first + (size_t) ((double) (x + 1) / columns * (double) count));
            float dryPeak = 0.0f, shapedPeak = 0.0f;

            for (auto b = from; b < std::min (to, last); ++b)
            {
                dryPeak = std::max (dryPeak, e.dry[b]);
                shapedPeak = std::max (shapedPeak, e.shaped[b]);
            }

            const auto px = plot.getX() + (float) x + 0.5f;
            const juce::Point<float> d (px, yOf (toDb (dryPeak))), s (px, yOf (toDb (shapedPeak)));

            // The first column starts both lines; the filled area already starts at the
            // bottom-left corner.
            if (x == 0)
            {
                dryLine.startNewSubPath (d);
                shapedLine.startNewSubPath (s);
            }
            else
            {
                dryLine.lineTo (d);
                shapedLine.lineTo (s);
            }

            shapedArea.lineTo (s);
        }

        // The area returns to the bottom edge and closes, so the fill lies under the shaped curve.
        shapedArea.lineTo (plot.getRight(), plot.getBottom());
        shapedArea.closeSubPath();

        // The clip keeps the strokes inside the plot; saving and restoring the state keeps it from
        // reaching later drawing.
        g.saveState();
        g.reduceClipRegion (plot.toNearestInt());
        g.setColour (palette::shapedCurve().withAlpha (0.35f));
        g.fillPath (shapedArea);
        g.setColour (palette::shapedCurve());
        g.strokePath (shapedLine, vantrel::roundStroke (2.0f));
        g.setColour (palette::dryCurve());
        g.strokePath (dryLine, vantrel::roundStroke (1.4f));
        g.restoreState();
    }

    void drawLegend (juce::Graphics& g, juce::Point<float> at)
    {
        g.setFont (makeFont (12.0f, true));
        const std::pair<juce::Colour, const char*> entries[] = { { palette::shapedCurve(), "SHAPED" }, { palette::dryCurve(), "DRY" } };

        for (auto [colour, text] : entries)
        {
            g.setColour (colour);
            g.fillRoundedRectangle (at.x, at.y + 8.0f, 16.0f, 4.0f, 2.0f);
            g.setColour (juce::Colour (0xffd2d2dc));
            g.drawText (text, juce::Rectangle<float> (at.x + 22.0f, at.y, 70.0f, 20.0f), juce::Justification::centredLeft, false);
            at.x += 92.0f;
        }
    }
}

juce::Image drawPlot (const PeakEnvelopes& e, const juce::String& title, int width, int height)
{
    juce::Image image (juce::Image::RGB, std::max (1, width), std::max (1, height), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff14161e));

    auto area = image.getBounds().toFloat().reduced (12.0f);
    g.setColour (juce::Colour (0xb0ffffff));
    g.setFont (makeFont (16.0f, true));
    g.drawText (title, area.removeFromTop (24.0f), juce::Justification::centredLeft, false);
    // The legend sits at the right of the title row, which removeFromTop has just taken off the
    // area.
    drawLegend (g, { area.getRight() - 190.0f, area.getY() - 22.0f });

    // With no bins only the title and legend are drawn.
    if (e.dry.empty())
        return image;

    // The loudest hit: from 50 ms before the input's highest bin to 450 ms after it.
    const auto loudest = (size_t) std::distance (e.dry.begin(), std::max_element (e.dry.begin(), e.dry.end()));
    const auto binsPerSecond = e.sampleRate / e.samplesPerBin;
    // min keeps the start from going below bin 0 when the peak is within 50 ms of the start: at
    // 1000 bins per second with the peak in bin 20, the zoom starts at bin 0.
    const auto zoomFirst = loudest - std::min (loudest, (size_t) (0.05 * binsPerSecond));
    const auto zoomLast = std::min (e.dry.size(), loudest + (size_t) (0.45 * binsPerSecond));

    const auto top = area.removeFromTop (area.getHeight() * 0.5f);
    drawPanel (g, top, e, 0, e.dry.size(), "Whole file", false);
    drawPanel (g, area, e, zoomFirst, zoomLast, "Loudest hit", true);
    return image;
}

bool writePlot (const juce::File& file, const PeakEnvelopes& envelopes, const juce::String& title, int width, int height,
                juce::String& error)
{
    const auto image = drawPlot (envelopes, title, width, height);
    // The picture goes to a temporary file beside the target, so the target is replaced only once
    // the PNG is written in full.
    juce::TemporaryFile temp (file);

    {
        // The inner scope closes the stream before the temporary file is moved over the target.
        juce::FileOutputStream out (temp.getFile());

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        {
            error = "cannot write the picture " + file.getFullPathName();
            return false;
        }
    }

    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot write the picture " + file.getFullPathName();
        return false;
    }

    return true;
}

} // namespace vantrel::render
