#include "LiveFeed.h"
#include "SplitGains.h"
#include "VectorClones.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

namespace
{
    // One pass over a stretch of both channels for the peaks and the range of transient
    // amounts; the louder channel stands for both, so a hit panned hard to one side still
    // shows at its full height. Its file is built with finite-math flags, under which these
    // reductions vectorise: every value here is finite (the engine clears non-finite input) and
    // the sign of a zero does not matter.
    VANTREL_VECTOR_CLONES
    void widenSlice (const float* __restrict in, const float* __restrict out0, const float* __restrict out1, const float* __restrict t0,
                     const float* __restrict t1, int n, LiveSummariser::Partial& s) noexcept
    {
        auto inPeak = s.inputPeak, outPeak = s.outputPeak, low = s.transientLow, high = s.transientHigh;

        for (int i = 0; i < n; ++i)
        {
            inPeak = std::max (inPeak, in[i]);
            outPeak = std::max (outPeak, std::max (std::abs (out0[i]), std::abs (out1[i])));
            low = std::min (low, std::min (t0[i], t1[i]));
            high = std::max (high, std::max (t0[i], t1[i]));
        }

        s = { inPeak, outPeak, low, high };
    }
}

float GainLaw::gainAt (float t) const noexcept
{
    // The punch stage adds saturationMix * (tanh (d * x) / tanh (d) - x) to the transient part
    // x; for a quiet x that is x times saturationMix * (d / tanh (d) - 1).
    const auto drive = 1.0f + 3.2f * t * punch;
    const auto lift = saturationMix * t * (drive / fastmath::tanh (drive) - 1.0f);
    return 1.0f + share * (SplitGains::at (t, attackDb, sustainDb, bodyDuck).combined (t) + lift - 1.0f);
}

std::pair<float, float> LiveSlice::gainRange() const noexcept
{
    // The gain is a smooth function of the transient amount; its extremes over the slice's
    // range of amounts lie at the ends or, where the settings pull different ways, near one
    // of a few points between them, close enough to draw.
    auto least = law.gainAt (transientLow), most = least;

    for (int k = 1; k <= 4; ++k)
    {
        const auto g = law.gainAt (transientLow + (transientHigh - transientLow) * (float) k / 4.0f);
        least = std::min (least, g);
        most = std::max (most, g);
    }

    return { least, most };
}

void LiveSummariser::add (const float* inputMagnitude, const float* const* output, const float* const* transient, int numChannels, int n,
                          const GainLaw& law, LiveRing& ring) noexcept
{
    if (numChannels < 1)
        return;

    for (int offset = 0; offset < n;)
    {
        const auto length = std::min (remaining, n - offset);

        const auto second = numChannels > 1 ? 1 : 0;
        widenSlice (inputMagnitude + offset, output[0] + offset, output[second] + offset, transient[0] + offset, transient[second] + offset,
                    length, current);

        offset += length;
        remaining -= length;

        if (remaining == 0)
        {
            ring.push ({ current.inputPeak, current.outputPeak, current.transientLow, current.transientHigh, law });
            current = {};
            remaining = nextSliceLength();
        }
    }
}

} // namespace vantrel
