#pragma once

#include "FastMath.h"

namespace vantrel
{

/** The gains of the transient and of the body for a transient amount t (0..1), an attack and a
    sustain in dB and the body's duck factor: the shaper multiplies the transient part of a
    sample (t of it) by the first and the rest by the second. */
struct SplitGains
{
    float transient, body;

    static SplitGains at (float t, float attackDb, float sustainDb, float bodyDuck) noexcept
    {
        const auto w = fastmath::clamp01 (1.0f - t * bodyDuck);
        return { fastmath::decibelsToGainAboveFloor (t * attackDb), fastmath::decibelsToGainAboveFloor (w * sustainDb) };
    }

    /** The two combined: what the whole sample is multiplied by. */
    float combined (float t) const noexcept { return body + t * (transient - body); }
};

} // namespace vantrel
