/*
 * Tests TransientEngine against fixed filter and envelope coefficients, its smoother ramps, the
 * written shaping formulas (inline and through ReferenceEngine), and its handling of non-finite,
 * extreme or oddly blocked input. Each test prepares a fresh engine with a sample rate and a set
 * of EngineParameters, then feeds buffers through process, mostly by way of runInBlocks. Where the
 * behaviour must be exact, results are compared bit for bit with a dry copy, a second engine or a
 * reference; where it follows a formula, they are compared within stated tolerances. Input signals
 * come from the drumBuffer and constantBuffer helpers.
 */
#include "ReferenceEngine.h"
#include "TestSignals.h"

#include "processor/TransientEngine.h"

#include <gtest/gtest.h>

#include <random>

using vantrel::EngineParameters;
using vantrel::TransientEngine;

namespace
{
// Runs the whole buffer through the engine in blocks of the given sizes, cycling through them.
void runInBlocks (TransientEngine& engine, juce::AudioBuffer<float>& buffer, const EngineParameters& p, std::initializer_list<int> sizes)
{
    // The sizes are copied into a vector so they can be indexed; next++ % size cycles through
    // them, so sizes { 2, 5 } over 10 samples give blocks of 2, 5, 2 and a final 1.
    std::vector<int> pattern (sizes);
    size_t next = 0;

    for (int pos = 0; pos < buffer.getNumSamples();)
    {
        // The last block is cut to the samples left over; a size of 0 is passed on as a
        // zero-length call to process.
        const auto n = std::min (pattern[next++ % pattern.size()], buffer.getNumSamples() - pos);
        // The second pointer is taken from the last channel, so a one-channel buffer passes
        // channel 0 twice, and the channel count given to process says how many the engine uses.
        float* channels[2] = { buffer.getWritePointer (0) + pos, buffer.getWritePointer (buffer.getNumChannels() - 1) + pos };
        engine.process (channels, buffer.getNumChannels(), n, p);
        pos += n;
    }
}

/** Every sample finite, and with power off the dry signal itself. */
void expectFiniteAndDryWhenOff (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& dry, bool powerOn,
                                const std::string& where)
{
    // The ASSERT stops this helper at the first non-finite sample; the calling test still goes on.
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << where << ", sample " << i;

    if (! powerOn)
    {
        // With power off, the output must equal the dry input exactly, not merely come close.
        EXPECT_EQ (vantrel::test::maxDifference (out, dry), 0.0f) << where;
    }
}

// Neutral means 0 dB attack, sustain and output, no punch or clip, fully wet and powered;
// sensitivity, mode and focus keep their defaults.
EngineParameters neutral()
{
    EngineParameters p;
    p.attack = 0.0f;
    p.sustain = 0.0f;
    p.punch = 0.0f;
    p.clip = 0.0f;
    p.mix = 100.0f;
    p.output = 0.0f;
    p.power = 1.0f;
    return p;
}
}

TEST (EngineCoefficients, FiltersAt48kHzMatchTheButterworthDesign)
{
    TransientEngine engine;
    engine.prepare (48000.0, {});

    // Each coefficient block holds five values, in the order given below.
    const auto* lp = engine.getLowPassCoefficients().coefficients.begin();
    const auto* hp = engine.getHighPassCoefficients().coefficients.begin();

    // JUCE stores b0, b1, b2, a1, a2 (a0 normalised to 1).
    const float lpExpected[] = { 0.00020318f, 0.00040636f, 0.00020318f, -1.9592791f, 0.9600918f };
    const float hpExpected[] = { 0.8005923f, -1.6011846f, 0.8005923f, -1.5610179f, 0.6413515f };

    // The low-pass b coefficients are about 2e-4, so its tolerance is relative (about 2e-9 here);
    // a fixed 1e-6 like the high-pass one would let them be off by about half a percent.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (lp[i], lpExpected[i], std::abs (lpExpected[i]) * 1e-5f) << "low-pass " << i;
        EXPECT_NEAR (hp[i], hpExpected[i], 1e-6f) << "high-pass " << i;
    }
}

TEST (EngineCoefficients, PunchEnvelopeCoefficientsAt48kHz)
{
    // Mode index 1 is Punch; the four time constants are turned into per-sample coefficients at 48
    // kHz.
    const auto& punch = TransientEngine::modeConstants (1);
    EXPECT_NEAR (TransientEngine::envelopeCoefficient (punch.fastAttack, 48000.0), 0.9329120f, 1e-6f);
    EXPECT_NEAR (TransientEngine::envelopeCoefficient (punch.fastRelease, 48000.0), 0.9982654f, 1e-6f);
    EXPECT_NEAR (TransientEngine::envelopeCoefficient (punch.slowAttack, 48000.0), 0.9993874f, 1e-6f);
    EXPECT_NEAR (TransientEngine::envelopeCoefficient (punch.slowRelease, 48000.0), 0.9999132f, 1e-6f);

    // A time constant shorter than one sample gives exp (-1).
    EXPECT_FLOAT_EQ (TransientEngine::envelopeCoefficient (0.0003f, 1000.0), (float) std::exp (-1.0));
}

TEST (EngineCoefficients, ChoiceIndexRoundsHalvesAwayAndClamps)
{
    // 0.49 gives 0, 0.5 gives 1 and 1.5 gives 2, since halves round away from zero; 2.4 rounds to
    // 2, while −3 and 7 are clamped to 0 and 2.
    const std::pair<float, int> cases[] = { { -3.0f, 0 }, { 0.49f, 0 }, { 0.5f, 1 }, { 1.5f, 2 }, { 2.4f, 2 }, { 7.0f, 2 } };

    for (auto [value, expected] : cases)
        EXPECT_EQ (TransientEngine::choiceIndex (value), expected) << value;
}

TEST (EngineSmoothers, RampLengthsAfterPrepare)
{
    TransientEngine engine;
    engine.prepare (48000.0, {});

    // At 48 kHz, 960 steps are 20 ms and 1440 steps are 30 ms.
    const std::pair<TransientEngine::SmootherIndex, int> cases[] = {
        { TransientEngine::attackSmoother, 960 },       { TransientEngine::sustainSmoother, 960 },
        { TransientEngine::sensitivitySmoother, 1440 }, { TransientEngine::punchSmoother, 1440 },
        { TransientEngine::clipSmoother, 1440 },        { TransientEngine::mixSmoother, 1440 },
        { TransientEngine::outputGainSmoother, 960 },   { TransientEngine::powerSmoother, 960 },
    };

    for (auto [index, steps] : cases)
    {
        EXPECT_EQ (engine.getSmoother (index).getRampLength(), steps) << index;
        // Right after prepare no smoother is still moving.
        EXPECT_FALSE (engine.getSmoother (index).isRamping()) << index;
    }
}

TEST (EngineSmoothers, PrepareJumpsToCurrentValues)
{
    EngineParameters p;
    // An output of −12 dB is a gain of 10^(−12 / 20) = 10^−0.6 ≈ 0.251, which prepare must reach
    // at once, without a ramp.
    p.output = -12.0f;
    p.power = 0.0f;

    TransientEngine engine;
    engine.prepare (48000.0, p);

    EXPECT_FLOAT_EQ (engine.getSmoother (TransientEngine::outputGainSmoother).getCurrent(), std::pow (10.0f, -0.6f));
    EXPECT_EQ (engine.getSmoother (TransientEngine::powerSmoother).getCurrent(), 0.0f);
    EXPECT_FALSE (engine.getSmoother (TransientEngine::outputGainSmoother).isRamping());
}

TEST (EngineSmoothers, LinearRampHasConstantSlopeAndArrivesExactly)
{
    vantrel::LinearSmoother s;
    // 20 ms at 48 kHz gives a ramp of 960 steps.
    s.reset (48000.0, 0.02);
    s.setCurrentAndTarget (0.0f);
    s.setTarget (1.0f / 3.0f);

    std::vector<float> values (960);
    s.fill (values.data(), 960);

    // The first value filled is already one step along from 0.
    const auto step = (1.0f / 3.0f) / 960.0f;
    EXPECT_FLOAT_EQ (values[0], step);

    for (size_t i = 1; i < 959; ++i)
        EXPECT_NEAR (values[i] - values[i - 1], step, 1e-6f) << i;

    // This is an exact compare: adding up 960 rounded steps need not land on 1/3, yet the last
    // value must.
    EXPECT_EQ (values[959], 1.0f / 3.0f); // exactly the target at the ramp's end
    EXPECT_EQ (s.getNextValue(), 1.0f / 3.0f);
    EXPECT_FALSE (s.isRamping());
}

TEST (EngineSmoothers, SameTargetRuleAndZeroLengthRamp)
{
    vantrel::LinearSmoother s;
    s.reset (48000.0, 0.02);
    s.setCurrentAndTarget (1.0f);

    // Near 1.0 the spacing between floats is about 1.2e-7, so 1.0f + 1e-8f is 1.0f itself.
    s.setTarget (1.0f + 1e-8f); // within a rounding step: nothing happens
    EXPECT_FALSE (s.isRamping());

    s.setTarget (1.001f);
    EXPECT_TRUE (s.isRamping());

    vantrel::LinearSmoother instant;
    // A ramp time of zero makes setTarget jump straight to the new value.
    instant.reset (48000.0, 0.0);
    instant.setTarget (5.0f);
    EXPECT_FALSE (instant.isRamping());
    EXPECT_EQ (instant.getNextValue(), 5.0f);

    // Infinity is not "the same" as a large finite number, but it is the same as itself.
    EXPECT_FALSE (vantrel::LinearSmoother::isSameValue (std::numeric_limits<float>::infinity(), 1e30f));
    EXPECT_TRUE (vantrel::LinearSmoother::isSameValue (std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()));
}

TEST (EngineShaping, MatchesTheWrittenFormulasOnDrumsWithMovingParameters)
{
    // Each of four rates runs 1.5 s of drums through the engine and the reference side by side.
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const int n = (int) (rate * 1.5);
        auto dut = vantrel::test::drumBuffer (rate, n);
        auto ref = dut;

        // A fixed seed of 7 makes the block lengths and parameter changes the same on every run.
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> u (0.0f, 1.0f);
        EngineParameters p;
        TransientEngine engine;
        vantrel::test::ReferenceEngine reference;
        engine.prepare (rate, p);
        reference.prepare (rate, p);

        for (int pos = 0; pos < n;)
        {
            // Blocks are 1 to 900 samples long, cut at the end of the buffer.
            const auto len = std::min (1 + (int) (u (rng) * 900.0f), n - pos);

            // About three blocks in ten draw a whole new parameter set: mode and focus as whole
            // numbers 0 to 2, and power off about one time in five.
            if (u (rng) < 0.3f)
            {
                p.attack = -12.0f + 24.0f * u (rng);
                p.sustain = -12.0f + 24.0f * u (rng);
                p.sensitivity = 100.0f * u (rng);
                p.punch = 100.0f * u (rng);
                p.clip = 100.0f * u (rng);
                p.mix = 100.0f * u (rng);
                p.output = -12.0f + 24.0f * u (rng);
                p.mode = (float) (int) (u (rng) * 3.0f);
                p.focus = (float) (int) (u (rng) * 3.0f);
                p.power = u (rng) < 0.8f ? 1.0f : 0.0f;
            }

            float* d[2] = { dut.getWritePointer (0) + pos, dut.getWritePointer (1) + pos };
            float* r[2] = { ref.getWritePointer (0) + pos, ref.getWritePointer (1) + pos };
            engine.process (d, 2, len, p);
            reference.process (r, 2, len, p);
            pos += len;
        }

        // The tolerance applies to every sample of both channels.
        EXPECT_LE (vantrel::test::maxDifference (dut, ref), 1e-6f) << rate;
    }
}

TEST (EngineShaping, SilenceInGivesExactSilenceOut)
{
    // Extreme settings, with +12 dB of attack, sustain and output, must still add nothing to
    // silence.
    EngineParameters p;
    p.attack = 12.0f;
    p.sustain = 12.0f;
    p.punch = 100.0f;
    p.clip = 100.0f;
    p.output = 12.0f;

    for (float focus : { 0.0f, 1.0f, 2.0f })
    {
        p.focus = focus;
        TransientEngine engine;
        engine.prepare (48000.0, p);
        auto buffer = vantrel::test::constantBuffer (2, 4096, 0.0f);
        runInBlocks (engine, buffer, p, { 512 });
        // A magnitude of 0 means every sample is exactly zero, not merely small.
        EXPECT_EQ (buffer.getMagnitude (0, 4096), 0.0f);
        EXPECT_EQ (buffer.getMagnitude (1, 4096), 0.0f);
    }
}

TEST (EngineShaping, MixZeroAndPowerOffPassTheInputExactlyAfterTheirRamps)
{
    struct Case
    {
        const char* name;
        float mix, power;
    };

    // Mix at 0 and power off are each switched on after warm-up, with the other left on.
    for (auto c : { Case { "mix 0", 0.0f, 1.0f }, Case { "power off", 100.0f, 0.0f } })
    {
        EngineParameters p;
        TransientEngine engine;
        engine.prepare (48000.0, p);

        // The warm-up uses default parameters, so the envelopes and filters hold signal when the
        // switch happens.
        auto warmup = vantrel::test::drumBuffer (48000.0, 4800);
        runInBlocks (engine, warmup, p, { 256 });

        p.mix = c.mix;
        p.power = c.power;
        auto buffer = vantrel::test::drumBuffer (48000.0, 9600);
        const auto dry = buffer;
        runInBlocks (engine, buffer, p, { 256 });

        // 1440 samples of ramp at most, then the dry signal bit for bit.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 1440; i < 9600; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), dry.getSample (ch, i)) << c.name << " sample " << i;

        // An engine that jumped straight to the dry signal would pass the loop above; this check
        // catches it.
        EXPECT_GT (vantrel::test::maxDifference (buffer, dry), 0.0f) << c.name << ": the ramp itself is audible";
    }
}

TEST (EngineShaping, OutputGainActsBeforeTheMix)
{
    // Each render prepares with the same parameters it processes with, so no ramps run.
    const auto render = [] (float mix, float output)
    {
        EngineParameters p;
        p.mix = mix;
        p.output = output;
        TransientEngine engine;
        engine.prepare (48000.0, p);
        auto buffer = vantrel::test::drumBuffer (48000.0, 24000);
        runInBlocks (engine, buffer, p, { 512 });
        return buffer;
    };

    // Mix 0: the output gain has no effect at all.
    EXPECT_TRUE (vantrel::test::bitIdentical (render (0.0f, -12.0f), render (0.0f, 12.0f)));

    // Mix 50 %, output -12 dB: the dry half keeps its full level.
    const auto half = render (50.0f, -12.0f);
    // The fully wet render at the same output gain gives the wet part for the expected mix.
    const auto full = render (100.0f, -12.0f);
    const auto dry = vantrel::test::drumBuffer (48000.0, 24000);

    // Every 97th sample must satisfy out = dry + 0.5 × (wet − dry), a linear mix in which the
    // output gain has reached only the wet part.
    for (int i = 0; i < 24000; i += 97)
        EXPECT_NEAR (half.getSample (0, i), dry.getSample (0, i) + 0.5f * (full.getSample (0, i) - dry.getSample (0, i)), 1e-5f) << i;
}

TEST (EngineShaping, NeutralSettingsStillSaturateTheTransientPart)
{
    // Attack and sustain 0 dB, punch and clip 0: out = x + 0.35 (tanh (xt) / tanh (1) - xt), xt = T x.
    auto p = neutral();
    TransientEngine engine;
    engine.prepare (48000.0, p);

    // The drum signal has one channel here.
    auto buffer = vantrel::test::drumBuffer (48000.0, 4800, 1);
    float maxDeviation = 0.0f;

    for (int i = 0; i < 4800; ++i)
    {
        float x = buffer.getSample (0, i);
        // Processing one sample per call means the envelopes read after each call belong to that
        // sample.
        float* dp[1] = { &x };
        const auto in = x;
        engine.process (dp, 1, 1, p);

        const auto ef = engine.getFastEnvelope (0), es = engine.getSlowEnvelope (0);
        // ks = 0.35 + 1.35 × 0.6 = 1.16, and with the factor of 1.25 the transient fraction is
        // scaled by 1.45 before it is clamped.
        const auto ks = 0.35f + 1.35f * 0.6f;
        const auto t = vantrel::test::ReferenceEngine::clamp ((std::max (0.0f, ef - 0.88f * es) / (ef + 0.0001f)) * ks * 1.25f);
        const auto xt = t * in;
        // For xt = 0.2: tanh (0.2) / tanh (1) ≈ 0.2592, less 0.2 gives 0.0592, and times 0.35 this
        // adds about 0.0207 to the input.
        const auto expected = in + 0.35f * (std::tanh (xt) / std::tanh (1.0f) - xt);

        ASSERT_NEAR (x, expected, 2e-6f) << i;
        maxDeviation = std::max (maxDeviation, std::abs (x - in));
    }

    EXPECT_GT (maxDeviation, 1e-3f); // the output is not the input
}

TEST (EngineShaping, SteadyStateTransientAmount)
{
    // Constant input with focus Low: once settled, T = 0.12 a / (a + 0.0001) Ks gain.
    EngineParameters p = neutral();
    // Focus 0 is Low, with +12 dB of attack and sensitivity 60 in Punch mode.
    p.focus = 0.0f;
    p.attack = 12.0f;
    p.sensitivity = 60.0f;
    p.mode = 1.0f;

    TransientEngine engine;
    engine.prepare (48000.0, p);
    // Four seconds of constant 0.5 let both envelopes settle on the input level.
    auto buffer = vantrel::test::constantBuffer (1, 48000 * 4, 0.5f);
    runInBlocks (engine, buffer, p, { 512 });

    const auto ef = engine.getFastEnvelope (0), es = engine.getSlowEnvelope (0);
    // With ef = es = 0.5: 0.5 − 0.88 × 0.5 = 0.06, divided by 0.5001 ≈ 0.11998, times 1.16 × 1.25
    // ≈ 0.17397, within 0.0005 of 0.174.
    const auto t = (std::max (0.0f, ef - 0.88f * es) / (ef + 0.0001f)) * (0.35f + 1.35f * 0.6f) * 1.25f;
    EXPECT_NEAR (ef, 0.5f, 1e-4f);
    EXPECT_NEAR (es, 0.5f, 1e-4f);
    EXPECT_NEAR (t, 0.174f, 0.0005f);
    EXPECT_GT (t, 0.0f);
}

TEST (EngineShaping, StepFromSilenceDrivesTransientAmountToOne)
{
    // Holds for Tight and Punch; Smooth at sensitivity 60 stops just short of 1.
    for (float mode : { 0.0f, 1.0f })
    {
        EngineParameters p = neutral();
        p.mode = mode;
        p.focus = 1.0f;
        TransientEngine engine;
        engine.prepare (48000.0, p);

        float peakT = 0.0f;

        for (int i = 0; i < 96; ++i) // within 2 ms
        {
            // Each call feeds one sample of 0.5 after nothing but silence, so the fast envelope
            // rises well ahead of the slow one.
            float x = 0.5f;
            float* ch[1] = { &x };
            engine.process (ch, 1, 1, p);
            const auto ef = engine.getFastEnvelope (0), es = engine.getSlowEnvelope (0);
            const auto& mc = TransientEngine::modeConstants ((int) mode);
            // Each mode's detector gain takes the place of the fixed 1.25 used in the neutral
            // formula.
            peakT = std::max (peakT, vantrel::test::ReferenceEngine::clamp ((std::max (0.0f, ef - 0.88f * es) / (ef + 0.0001f))
                                                                            * (0.35f + 1.35f * 0.6f) * mc.detectorGain));
        }

        // An exact 1 means the clamp was reached within 96 samples, 2 ms at 48 kHz.
        EXPECT_EQ (peakT, 1.0f) << "mode " << mode;
    }
}

TEST (EngineShaping, FullClipReplacesTheSignalByTheNormalisedTanh)
{
    // Mix 100, clip 100, everything else neutral on silence-then-constant with focus High:
    // the high-pass detector settles to 0, so T -> 0, y = x, and the clip stage gives tanh (5x) / tanh (5).
    EngineParameters p = neutral();
    // Clip at 100 with focus 2, High.
    p.clip = 100.0f;
    p.focus = 2.0f;
    TransientEngine engine;
    engine.prepare (48000.0, p);
    auto buffer = vantrel::test::constantBuffer (1, 48000, 0.3f);
    runInBlocks (engine, buffer, p, { 512 });

    // tanh (1.5) / tanh (5) ≈ 0.90515 / 0.99991 ≈ 0.9052.
    EXPECT_NEAR (buffer.getSample (0, 47999), std::tanh (5.0f * 0.3f) / std::tanh (5.0f), 1e-5f);

    // Clip at 0.01 % leaves the signal unclipped.
    p.clip = 0.01f;
    TransientEngine light;
    light.prepare (48000.0, p);
    auto same = vantrel::test::constantBuffer (1, 48000, 0.3f);
    runInBlocks (light, same, p, { 512 });
    // At clip 0.01 the one-second constant stays within 1e-5 of 0.3.
    EXPECT_NEAR (same.getSample (0, 47999), 0.3f, 1e-5f);
}

TEST (EngineShaping, MonoUsesChannelZeroOnly)
{
    EngineParameters p;
    TransientEngine engine;
    engine.prepare (48000.0, p);
    auto buffer = vantrel::test::drumBuffer (48000.0, 4800, 1);
    // The engine is told there is one channel, so channel 1's state must stay untouched.
    float* ch[1] = { buffer.getWritePointer (0) };
    const auto levels = engine.process (ch, 1, 4800, p);

    EXPECT_GT (engine.getFastEnvelope (0), 0.0f);
    // The second channel's envelopes and reported levels stay at exactly zero.
    EXPECT_EQ (engine.getFastEnvelope (1), 0.0f);
    EXPECT_EQ (engine.getSlowEnvelope (1), 0.0f);
    EXPECT_EQ (levels.input[1], 0.0f);
    EXPECT_EQ (levels.output[1], 0.0f);
}

TEST (EngineShaping, OutputDoesNotDependOnBlockSize)
{
    EngineParameters p;
    // Focus Low and clip 60 keep the detector and the saturation both active.
    p.focus = 0.0f;
    p.clip = 60.0f;
    const auto source = vantrel::test::drumBuffer (48000.0, 48000);

    auto render = [&] (std::initializer_list<int> sizes)
    {
        auto buffer = source;
        TransientEngine engine;
        engine.prepare (48000.0, EngineParameters {});
        runInBlocks (engine, buffer, p, sizes); // the first block starts every ramp
        return buffer;
    };

    // A 512-sample split is the reference; splits of 1, 7 and 4096, and a pattern with zero-length
    // blocks mixed in, must match it bit for bit, so no result may depend on where a block ends.
    const auto expected = render ({ 512 });

    for (auto sizes : { std::initializer_list<int> { 1 }, { 7 }, { 4096 }, { 0, 33, 0, 0, 129, 1, 0, 700 } })
        EXPECT_TRUE (vantrel::test::bitIdentical (render (sizes), expected)) << "first block size " << *sizes.begin();
}

TEST (EngineRobustness, RecoversAfterNonFiniteInput)
{
    for (float bad :
         { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        EngineParameters p;
        TransientEngine engine;
        engine.prepare (48000.0, p);

        auto poisoned = vantrel::test::drumBuffer (48000.0, 512);
        // One bad sample sits mid-block in channel 0, and two sit at the first and last sample of
        // channel 1.
        poisoned.setSample (0, 100, bad);
        poisoned.setSample (1, 0, bad);
        poisoned.setSample (1, 511, bad);
        float* ch[2] = { poisoned.getWritePointer (0), poisoned.getWritePointer (1) };
        engine.process (ch, 2, 512, p);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (poisoned.getSample (c, i))) << bad;

        auto clean = vantrel::test::drumBuffer (48000.0, 48000);
        const auto dry = clean;
        // One second of clean drums follows on the same engine.
        runInBlocks (engine, clean, p, { 512 });

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < 48000; ++i)
                ASSERT_TRUE (std::isfinite (clean.getSample (c, i))) << bad;

            // Each channel's RMS must be more than half the dry RMS, so the engine has recovered
            // and not fallen silent.
            EXPECT_GT (clean.getRMSLevel (c, 0, 48000), 0.5f * dry.getRMSLevel (c, 0, 48000));
        }
    }
}

TEST (EngineRobustness, NonFiniteParameterValuesAreIgnored)
{
    EngineParameters p;
    TransientEngine engine;
    engine.prepare (48000.0, p);

    // NaN attack, infinite output and NaN mode are sent together for ten blocks.
    auto bad = p;
    bad.attack = std::numeric_limits<float>::quiet_NaN();
    bad.output = std::numeric_limits<float>::infinity();
    bad.mode = std::numeric_limits<float>::quiet_NaN();

    auto buffer = vantrel::test::drumBuffer (48000.0, 4800);
    runInBlocks (engine, buffer, bad, { 480 });

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4800; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << i;

    // The attack target stays at the last finite value it was given.
    EXPECT_EQ (engine.getSmoother (TransientEngine::attackSmoother).getTarget(), p.attack);

    // NaN dB used to become a gain of 0 (silence at mix 100 %), and a NaN power switched off:
    // both keep their ramps, so the sound is that of the last good values.
    bad = p;
    bad.output = std::numeric_limits<float>::quiet_NaN();
    bad.power = std::numeric_limits<float>::quiet_NaN();

    TransientEngine withBadValues, reference;
    withBadValues.prepare (48000.0, p);
    reference.prepare (48000.0, p);
    auto shaped = vantrel::test::drumBuffer (48000.0, 4800);
    auto expected = shaped;
    runInBlocks (withBadValues, shaped, bad, { 480 });
    runInBlocks (reference, expected, p, { 480 });

    EXPECT_TRUE (vantrel::test::bitIdentical (shaped, expected));
    // A target of 1.0 is unity gain, 0 dB, so neither the gain nor the power target moved to the
    // bad value.
    EXPECT_EQ (withBadValues.getSmoother (TransientEngine::outputGainSmoother).getTarget(), 1.0f);
    EXPECT_EQ (withBadValues.getSmoother (TransientEngine::powerSmoother).getTarget(), 1.0f);
}

TEST (EngineRobustness, EveryAnnouncedRateKeepsTheOutputFiniteAndPowerOffExact)
{
    // Rates below 4800 Hz put the high-pass corner at or above Nyquist; a zero, negative or
    // non-finite rate is no rate at all and counts as the default one.
    const double rates[] = { 1.0,
                             4000.0,
                             4799.0,
                             4800.0,
                             8000.0,
                             11025.0,
                             384000.0,
                             768000.0,
                             0.0,
                             -48000.0,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity() };

    for (auto rate : rates)
    {
        // A rate that is positive and finite is kept; any other falls back to defaultSampleRate.
        const auto expectedRate = rate > 0.0 && std::isfinite (rate) ? rate : TransientEngine::defaultSampleRate;

        for (float focus : { 0.0f, 1.0f, 2.0f })
        {
            for (float power : { 1.0f, 0.0f })
            {
                EngineParameters p;
                p.focus = focus;
                p.power = power;
                p.attack = 12.0f;
                p.sustain = -12.0f;
                p.sensitivity = 100.0f;

                TransientEngine engine;
                engine.prepare (rate, p);
                EXPECT_EQ (engine.getSampleRate(), expectedRate);

                // The drums are always made at 48 kHz, whatever rate the engine was told.
                auto buffer = vantrel::test::drumBuffer (48000.0, 24000);
                const auto dry = buffer;
                runInBlocks (engine, buffer, p, { 512 });

                const auto where =
                    "rate " + std::to_string (rate) + ", focus " + std::to_string (focus) + ", power " + std::to_string (power);

                expectFiniteAndDryWhenOff (buffer, dry, power > 0.5f, where);

                if (power > 0.5f)
                {
                    // With power on, +12 dB attack and −12 dB sustain must change the signal at
                    // every rate.
                    EXPECT_GT (vantrel::test::maxDifference (buffer, dry), 0.0f) << where;
                }
            }
        }
    }
}

TEST (EngineRobustness, DetectorCornersStayBelowNyquistAndMoveOnlyWhereTheyMust)
{
    // Returns the low-pass and high-pass coefficient arrays of an engine prepared at the given
    // rate.
    const auto coefficientsAt = [] (double rate)
    {
        TransientEngine engine;
        engine.prepare (rate, {});
        return std::pair { engine.getLowPassCoefficients().coefficients, engine.getHighPassCoefficients().coefficients };
    };

    // From 8 kHz up the corners are the designed ones (bit for bit the formulas of 48 kHz's test).
    TransientEngine reference;
    reference.prepare (8000.0, {});
    // n and c are worked out in float so that equality can be demanded; c is the high-pass b0. At
    // 48 kHz, n = tan (π / 20) ≈ 0.1584 gives c ≈ 0.8006, the b0 expected in the first coefficient
    // test.
    const auto n = std::tan (juce::MathConstants<float>::pi * 2400.0f / 8000.0f);
    const auto c = 1.0f / (1.0f + std::sqrt (2.0f) * n + n * n);
    EXPECT_EQ (reference.getHighPassCoefficients().coefficients[0], c);

    // Below, every filter is stable: both poles inside the unit circle (a2 < 1 and |a1| < 1 + a2).
    for (double rate : { 1.0, 100.0, 440.0, 1000.0, 4000.0, 4799.0, 4800.0, 5000.0 })
    {
        const auto [low, high] = coefficientsAt (rate);

        for (const auto* k : { &low, &high })
        {
            // Indices 3 and 4 hold a1 and a2 in the order the first coefficient test gives.
            const auto a1 = (*k)[3], a2 = (*k)[4];
            EXPECT_LT (a2, 1.0f) << rate;
            EXPECT_LT (std::abs (a1), 1.0f + a2) << rate;
        }
    }
}

TEST (EngineRobustness, RecoversFromSamplesNearTheFloatLimitWithinOneBlock)
{
    struct Case
    {
        const char* name;
        std::vector<float> blockValues;
    };
    // Each case is a list of block values, fed one 512-sample block per value.
    const Case cases[] = {
        { "one block of 3e38", { 3.0e38f } },
        { "one block of -3e38", { -3.0e38f } },
        { "the largest float", { std::numeric_limits<float>::max() } },
        { "blocks alternating 2e38 and -2e38", { 2.0e38f, -2.0e38f, 2.0e38f, -2.0e38f, 2.0e38f, -2.0e38f } },
    };

    for (const auto& c : cases)
    {
        for (float power : { 1.0f, 0.0f })
        {
            for (float focus : { 0.0f, 1.0f, 2.0f })
            {
                EngineParameters p;
                p.power = power;
                p.focus = focus;
                TransientEngine engine;
                engine.prepare (48000.0, p);

                // One second of drums first, so the envelopes sit at normal levels before the
                // spike.
                auto hits = vantrel::test::drumBuffer (48000.0, 48000);
                runInBlocks (engine, hits, p, { 512 });

                for (auto value : c.blockValues)
                {
                    auto huge = vantrel::test::constantBuffer (2, 512, value);
                    huge.setSample (0, 7, -value); // a swing inside the block as well
                    runInBlocks (engine, huge, p, { 512 });
                }

                auto clean = vantrel::test::drumBuffer (48000.0, 512);
                const auto dry = clean;
                runInBlocks (engine, clean, p, { 512 });

                const auto where =
                    std::string (c.name) + (power > 0.5f ? ", power on" : ", power off") + ", focus " + std::to_string (focus);

                // The block straight after the spike must be finite, and with power off must equal
                // its dry copy exactly.
                expectFiniteAndDryWhenOff (clean, dry, power > 0.5f, where);

                if (power > 0.5f)
                {
                    // The envelopes take their time to fall from such a height, and until
                    // then the hits get the body's gain: the level stays that of the input.
                    auto later = vantrel::test::drumBuffer (48000.0, 48000);
                    const auto laterDry = later;
                    runInBlocks (engine, later, p, { 512 });
                    // The peak must stay below twice that of the dry drums, so the spike leaves no
                    // boost behind.
                    EXPECT_LT (later.getMagnitude (0, 48000), 2.0f * laterDry.getMagnitude (0, 48000)) << where;
                }
            }
        }
    }
}

TEST (EngineRobustness, ComesBackToAFreshEnginesSoundOnceTheLimitSamplesHaveDecayed)
{
    EngineParameters p;
    TransientEngine engine, fresh;
    engine.prepare (48000.0, p);
    fresh.prepare (48000.0, p);

    // Both channels are filled with the largest float.
    auto huge = vantrel::test::constantBuffer (2, 512, std::numeric_limits<float>::max());
    runInBlocks (engine, huge, p, { 512 });

    // Silence lets every filter and envelope state fall to exactly zero (flushed below the
    // normal range), after which nothing of the spike is left.
    auto silence = vantrel::test::constantBuffer (2, 48000 * 40, 0.0f);
    // Forty seconds of silence, in blocks of 4096.
    runInBlocks (engine, silence, p, { 4096 });

    auto hits = vantrel::test::drumBuffer (48000.0, 24000);
    auto expected = hits;
    runInBlocks (engine, hits, p, { 512 });
    runInBlocks (fresh, expected, p, { 512 });
    // Bit-identical output shows that no trace of the spike is left in any state.
    EXPECT_TRUE (vantrel::test::bitIdentical (hits, expected));
}
