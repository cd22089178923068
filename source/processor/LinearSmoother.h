#pragma once

#include "ExactCompare.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel
{

/** A per-sample linear ramp towards a target.

    Kept separate from juce::SmoothedValue because its "same target" test and its
    arrival rule must not change between framework versions: the engine's output is
    compared bit for bit across block sizes and releases.
*/
class LinearSmoother
{
public:
    /** The ramp length becomes floor (seconds * sampleRate) steps (no more than an int holds,
        whatever rate a host announces). */
    void reset (double sampleRate, double rampSeconds) noexcept
    {
        const auto steps = std::floor (rampSeconds * sampleRate);
        rampLength = steps < (double) maximumRampLength ? (int) steps : maximumRampLength;
    }

    static constexpr int maximumRampLength = 1 << 30;

    /** Jumps to a value with no ramp in progress. */
    void setCurrentAndTarget (float value) noexcept
    {
        current = target = value;
        countdown = 0;
        step = 0.0f;
    }

    void setTarget (float newTarget) noexcept
    {
        if (isSameValue (newTarget, target))
            return;

        if (rampLength <= 0)
        {
            setCurrentAndTarget (newTarget);
            return;
        }

        target = newTarget;
        countdown = rampLength;
        step = (target - current) / (float) rampLength;
    }

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        --countdown;

        if (countdown == 0)
            current = target;
        else
            current += step;

        return current;
    }

    /** Fills dest with the next n values, as n calls of getNextValue() would. */
    void fill (float* dest, int n) noexcept
    {
        int i = 0;

        for (; i < n && countdown > 0; ++i)
            dest[i] = getNextValue();

        for (; i < n; ++i)
            dest[i] = target;
    }

    bool isRamping() const noexcept { return countdown > 0; }
    float getCurrent() const noexcept { return countdown > 0 ? current : target; }
    float getTarget() const noexcept { return target; }
    int getRampLength() const noexcept { return rampLength; }
    int getCountdown() const noexcept { return countdown; }

    /** Equal, or within a rounding step of each other; only exact equality counts for non-finite values. */
    static bool isSameValue (float a, float b) noexcept
    {
        if (isExactly (a, b))
            return true;

        if (! std::isfinite (a) || ! std::isfinite (b))
            return false;

        const auto diff = std::abs (a - b);
        return diff <= std::numeric_limits<float>::min()
               || diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
    }

private:
    float current = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, rampLength = 0;
};

} // namespace vantrel
