/*
 * Checks the processor from outside, the way a host or test harness would. It covers the parameter
 * table, exact and clamped values, how NaN, infinity and typed text are handled, what the
 * processor reports to the host, which bus layouts it accepts, the preset-modified flag, preparing
 * again, the meters, robustness under random or abrupt automation, and that processBlock does not
 * allocate. PreparedProcessor sets a bus layout, then the rate and block details, then calls
 * prepareToPlay, before any audio is run through it in slices. The helper plain reads a
 * parameter's denormalised value straight from parameterState, and HostNotifications records each
 * parameter-change callback the processor sends.
 */
#include "AllocationCounter.h"
#include "TestSignals.h"

#include "presets/FactoryPresets.h"
#include "processor/ExactCompare.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <tuple>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// Builds a layout with exactly one input bus and one output bus, the only shape these tests pass
// to the processor.
Layout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    Layout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Fixture whose processor is ready to process audio. Any channel count other than 1 gets a stereo
// layout, so passing 4 still gives stereo.
struct PreparedProcessor
{
    explicit PreparedProcessor (int numChannels = 2, double rate = 48000.0, int block = 512)
    {
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        // EXPECT rather than ASSERT, because ASSERT cannot return from a constructor; a refused
        // layout is reported and preparation still goes ahead.
        EXPECT_TRUE (processor.setBusesLayout (layoutOf (set, set)));
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    // Feeds the buffer to processBlock in slices of blockSize, with a shorter last slice: 24000
    // samples at 512 give 46 full blocks and one of 448. blockSize must be positive, or pos never
    // advances and the loop never ends.
    void run (juce::AudioBuffer<float>& buffer, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int pos = 0; pos < buffer.getNumSamples(); pos += blockSize)
        {
            const auto n = std::min (blockSize, buffer.getNumSamples() - pos);
            // The view refers to the buffer's own channel data starting at pos, so processing
            // writes its output back into the caller's buffer in place.
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), pos, n);
            processor.processBlock (view, midi);
        }
    }

    VantrelAudioProcessor processor;
};

// The id must name an existing parameter, because the pointer from getRawParameterValue is
// dereferenced without a check.
float plain (VantrelAudioProcessor& p, const char* id) { return p.parameterState.getRawParameterValue (id)->load(); }

// Keeps the index and normalised value of every parameter change the processor reports to its
// listeners; structural change notices are ignored.
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> changes;
};
}

TEST (Parameters, TenInOrderWithTheirNamesRangesAndDefaults)
{
    VantrelAudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 10);

    struct Expected
    {
        const char* id;
        const char* name;
        float start, end, defaultValue;
    };
    const Expected expected[] = {
        { "power", "Power", 0, 1, 1 },
        { "mode", "Mode", 0, 2, 1 },
        { "attack", "Attack", -12, 12, 5 },
        { "sustain", "Sustain", -12, 12, -2.5f },
        { "sensitivity", "Sensitivity", 0, 100, 60 },
        { "focus", "Focus", 0, 2, 1 },
        { "punch", "Punch", 0, 100, 30 },
        { "clip", "Clip", 0, 100, 25 },
        { "mix", "Mix", 0, 100, 100 },
        { "output", "Output", -12, 12, 0 },
    };

    for (int i = 0; i < 10; ++i)
    {
        // Every parameter must be a RangedAudioParameter, or the test stops here before reading
        // its range.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        const auto& e = expected[i];
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (64), e.name);
        EXPECT_EQ (p->getNormalisableRange().start, e.start) << e.id;
        EXPECT_EQ (p->getNormalisableRange().end, e.end) << e.id;
        EXPECT_EQ (plain (processor, e.id), e.defaultValue) << e.id;
        EXPECT_EQ (p->getLabel(), "") << e.id;
        EXPECT_TRUE (p->isAutomatable()) << e.id;
        EXPECT_EQ (p->getVersionHint(), 1) << e.id;

        // Only float parameters have their step of 0.01 and linear skew checked; the bool and
        // choice parameters are skipped.
        if (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr)
        {
            EXPECT_EQ (p->getNormalisableRange().interval, 0.01f) << e.id;
            EXPECT_EQ (p->getNormalisableRange().skew, 1.0f) << e.id;
        }
    }

    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (params[0]), nullptr);
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (params[1]);
    auto* focus = dynamic_cast<juce::AudioParameterChoice*> (params[5]);
    ASSERT_NE (mode, nullptr);
    ASSERT_NE (focus, nullptr);
    EXPECT_EQ (mode->choices, juce::StringArray ({ "Tight", "Punch", "Smooth" }));
    EXPECT_EQ (focus->choices, juce::StringArray ({ "Low", "Full", "High" }));
    EXPECT_EQ (processor.parameterState.state.getType().toString(), "PARAMETERS");

    // Normalised 0, 0.5 and 1 are the indices 0, 1 and 2.
    for (auto [normalised, index] : { std::pair { 0.0f, 0 }, { 0.5f, 1 }, { 1.0f, 2 } })
    {
        // Mode has three choices, so the normalised value spreads over indices 0 to 2; 0.5 lands
        // on index 1.
        mode->setValueNotifyingHost (normalised);
        EXPECT_EQ (mode->getIndex(), index);
    }
}

TEST (Parameters, DefaultsAndFactoryPresetsHoldTheNearestFloatToTheirValues)
{
    // Read back through the parameter state, every value is the float nearest to the number in
    // the table, not a neighbour of it: stored files and the engine see 60 and 0.8, not
    // 60.0000038 or 0.7999992.
    VantrelAudioProcessor processor;
    using Row = std::array<float, 10>;
    // Reads the ten values in the order of vantrel::ids::all, which must match the order of the
    // rows below: power first, output last.
    const auto valuesNow = [&]
    {
        Row row {};

        for (size_t i = 0; i < row.size(); ++i)
            row[i] = plain (processor, vantrel::ids::all[i]);

        return row;
    };

    // Same defaults as the table in the previous test, but compared through a whole row so that
    // any mismatch prints all ten values.
    EXPECT_EQ (valuesNow(), (Row { 1, 1, 5, -2.5f, 60, 1, 30, 25, 100, 0 }));

    for (const auto& preset : vantrel::factoryPresets())
    {
        processor.applyFactoryPreset (preset.name);
        // Power is expected to be 1 for every factory preset; the other nine values come straight
        // from the preset's fields.
        EXPECT_EQ (valuesNow(), (Row { 1, preset.mode, preset.attack, preset.sustain, preset.sensitivity, preset.focus, preset.punch,
                                       preset.clip, preset.mix, preset.output }))
            << preset.name;
    }

    // Every hundredth of the dB and percent ranges, set as a plain value.
    for (auto [id, start, end] : { std::tuple { "attack", -1200, 1200 }, { "sensitivity", 0, 10000 } })
        for (int hundredths = start; hundredths <= end; ++hundredths)
        {
            // The value is computed in double and then rounded once to float, which gives the
            // float nearest to hundredths/100; for example 6000 gives exactly 60.0f. The attack
            // range checks 2401 values and sensitivity 10001, and the ASSERT stops at the first
            // mismatch.
            const auto expected = (float) (hundredths / 100.0);
            processor.setParamValue (id, expected);
            ASSERT_EQ (plain (processor, id), expected) << id << " " << hundredths;
        }
}

TEST (Parameters, SetParamValueClampsConvertsAndTellsTheHost)
{
    VantrelAudioProcessor processor;
    HostNotifications host;
    processor.addListener (&host);

    // 13 is above attack's maximum of 12, so the value is clamped to 12 rather than rejected.
    processor.setParamValue ("attack", 13.0f);
    EXPECT_EQ (plain (processor, "attack"), 12.0f);

    // Below mix's minimum of 0, so the value is clamped to 0.
    processor.setParamValue ("mix", -5.0f);
    EXPECT_EQ (plain (processor, "mix"), 0.0f);

    host.changes.clear();
    // Mode 2 on its 0 to 2 range is normalised 1.0. It is reported once, under index 1, which is
    // mode's position in getParameters.
    processor.setParamValue ("mode", 2.0f);
    EXPECT_EQ (plain (processor, "mode"), 2.0f);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].first, 1);
    EXPECT_EQ (host.changes[0].second, 1.0f);

    host.changes.clear();
    // An unknown id changes nothing and sends no notification.
    processor.setParamValue ("nonsense", 1.0f);
    EXPECT_TRUE (host.changes.empty());

    processor.removeListener (&host);
}

TEST (Parameters, ValuesThatAreNotNumbersNeverGetIn)
{
    VantrelAudioProcessor processor, reference;

    for (auto* p : { &processor, &reference })
    {
        p->applyFactoryPreset ("Bass Knock");
        p->setParamValue ("output", 3.0f);
    }

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // Snapshot of all ten values, taken after the preset and the output change, that each stage
    // below is compared against.
    std::array<float, 10> before {};

    for (int i = 0; i < 10; ++i)
        before[(size_t) i] = plain (processor, vantrel::ids::all[i]);

    // Reports every parameter that differs from the snapshot, and which stage changed it, instead
    // of stopping at the first one.
    const auto expectUnchanged = [&] (const std::string& how)
    {
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE (vantrel::isExactly (plain (processor, vantrel::ids::all[i]), before[(size_t) i]))
                << vantrel::ids::all[i] << " after " << how << ": " << plain (processor, vantrel::ids::all[i]);
    };

    // What a host's text field does with typed text: convert it, then set the result.
    for (auto* parameter : processor.getParameters())
        if (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr)
            for (auto* text : { "nan", "NaN", "inf", "-inf", "Infinity", "abc", "-", ".", "dB", "" })
                parameter->setValueNotifyingHost (parameter->getValueForText (text));

    expectUnchanged ("typed text");

    // Goes through every parameter, including the bool and the choices, not only the float ones.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (nan);

    expectUnchanged ("a NaN normalised value");

    for (auto* id : vantrel::ids::all)
        for (auto value : { nan, inf, -inf })
            processor.setParamValue (id, value);

    expectUnchanged ("setParamValue");
    EXPECT_TRUE (processor.isCurrentPresetModified()); // from the output set above, not from these

    // An infinite normalised value is at least held in range.
    for (auto* parameter : processor.getParameters())
    {
        // Only finiteness is required here; the test does not check whether infinity ends up at
        // the top or bottom of the range.
        parameter->setValueNotifyingHost (inf);
        parameter->setValueNotifyingHost (-inf);
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (20);
    }

    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (std::isfinite (plain (processor, vantrel::ids::all[i]))) << vantrel::ids::all[i];

    // The state written after all that restores into a fresh instance.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The serialised state must contain neither "nan" nor "inf" as text, in any case.
    EXPECT_FALSE (state.toString().containsIgnoreCase ("nan"));
    EXPECT_FALSE (state.toString().containsIgnoreCase ("inf"));

    VantrelAudioProcessor restored;
    // restoreState must accept the state. Then every value in the fresh instance must match the
    // source exactly.
    ASSERT_TRUE (restored.restoreState (state.getData(), (int) state.getSize()));

    for (auto* id : vantrel::ids::all)
        EXPECT_TRUE (vantrel::isExactly (plain (restored, id), plain (processor, id))) << id;
}

TEST (Parameters, AHostsTextFieldReadsNumbersAsAValueLabelDoes)
{
    VantrelAudioProcessor processor;
    // Covers unit suffixes, a comma as the decimal point, a value out of range (-20 clamped to
    // -12), a leading point, an exponent, and a second point that ends the number ("1.2.3" reads
    // 1.2).
    const std::tuple<const char*, const char*, float> cases[] = {
        { "attack", "3", 3.0f },     { "attack", "+3 dB", 3.0f }, { "attack", "-2.5dB", -2.5f }, { "attack", "1,5", 1.5f },
        { "attack", "-20", -12.0f }, { "attack", ".5", 0.5f },    { "mix", "50%", 50.0f },       { "mix", "12,25 %", 12.25f },
        { "mix", "1e1", 10.0f },     { "output", "1.2.3", 1.2f },
    };

    for (auto [id, text, expected] : cases)
    {
        auto* parameter = processor.parameterState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
        // A tolerance is used because the text goes through a normalised value before it is
        // stored.
        EXPECT_NEAR (plain (processor, id), expected, 1e-4f) << id << " '" << text << "'";
    }
}

TEST (Parameters, ATypedNotANumberLeavesTheSoundAsItWas)
{
    PreparedProcessor typed, reference;

    for (auto* p : { &typed.processor, &reference.processor })
        p->applyFactoryPreset ("Punchy Kicks");

    for (auto* parameter : typed.processor.getParameters())
        if (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr)
            parameter->setValueNotifyingHost (parameter->getValueForText ("nan"));

    // Index 0 is power, a bool parameter, which the loop above skipped because it is not a float
    // parameter.
    typed.processor.getParameters()[0]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    auto audio = vantrel::test::drumBuffer (48000.0, 24000);
    // A copy of the same drum audio, so the two outputs can be compared sample for sample with
    // bitIdentical.
    auto expected = audio;
    typed.run (audio, 512);
    reference.run (expected, 512);
    EXPECT_TRUE (vantrel::test::bitIdentical (audio, expected));
}

TEST (Processor, AnswersToTheHost)
{
    VantrelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Vantrel");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.08);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // With one program, indices out of range are accepted without error: the name is empty and the
    // current program stays 0.
    for (int index : { -1, 0, 1, 99 })
    {
        EXPECT_EQ (processor.getProgramName (index), "");
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
    }

    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
}

TEST (Processor, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using S = juce::AudioChannelSet;
    const std::tuple<S, S, bool> cases[] = {
        { S::mono(), S::mono(), true },
        { S::stereo(), S::stereo(), true },
        { S::stereo(), S::mono(), false },
        { S::mono(), S::stereo(), false },
        { S::create5point1(), S::create5point1(), false },
        { S::disabled(), S::stereo(), false },
    };

    for (const auto& [in, out, accepted] : cases)
    {
        VantrelAudioProcessor processor;
        // Each case uses a fresh processor, so no earlier layout affects the answer.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (in, out)), accepted)
            << in.getDescription() << " -> " << out.getDescription();
    }

    // A refused layout keeps the previous one.
    VantrelAudioProcessor processor;
    EXPECT_FALSE (processor.setBusesLayout (layoutOf (S::stereo(), S::mono())));
    // The default layout is stereo, and the refused stereo-to-mono request leaves both output
    // channels in place.
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (Processor, ParameterChangesMarkThePresetModified)
{
    VantrelAudioProcessor processor;
    EXPECT_FALSE (processor.isCurrentPresetModified());

    processor.setParamValue ("punch", 50.0f);
    EXPECT_TRUE (processor.isCurrentPresetModified());

    // Restoring a saved state does not count as a modification.
    juce::MemoryBlock saved;
    VantrelAudioProcessor other;
    other.getStateInformation (saved);
    // The saved state holds the defaults, so restoring it brings punch back to its default of 30.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FALSE (processor.isCurrentPresetModified());
    EXPECT_EQ (plain (processor, "punch"), 30.0f);
}

TEST (Processor, SecondPrepareAndSampleRatesWork)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        PreparedProcessor fixture (2, rate, 256);
        auto& processor = fixture.processor;
        processor.setParamValue ("output", -12.0f);
        // The second prepare uses a larger block than the fixture's 256.
        processor.prepareToPlay (rate, 1024); // no releaseResources in between
        EXPECT_EQ (processor.getEngine().getSampleRate(), rate);
        // After the second prepare, the output gain smoother must already sit at its target of -12
        // and not be ramping toward it.
        EXPECT_FALSE (processor.getEngine().getSmoother (vantrel::TransientEngine::outputGainSmoother).isRamping());

        auto buffer = vantrel::test::drumBuffer (rate, (int) rate / 2);
        fixture.run (buffer, 1024);

        for (int c = 0; c < 2; ++c)
            EXPECT_GT (buffer.getRMSLevel (c, 0, buffer.getNumSamples()), 0.01f) << rate;
    }
}

TEST (Meters, LevelsPeakAndDecayPerBlock)
{
    PreparedProcessor fixture;
    auto& processor = fixture.processor;

    // -30 dBFS reads 0.5; power off keeps the output equal to the input.
    processor.setParamValue ("power", 0.0f);
    // 4800 samples of silence first, so that no reading left over from earlier blocks affects the
    // next check.
    auto warm = vantrel::test::constantBuffer (2, 4800, 0.0f);
    fixture.run (warm, 512);

    // Gives -30 dBFS as a linear amplitude.
    auto quiet = vantrel::test::constantBuffer (2, 512, std::pow (10.0f, -30.0f / 20.0f));
    fixture.run (quiet, 512);
    EXPECT_NEAR (processor.inputLevelLeft.load(), 0.5f, 1e-5f);
    EXPECT_NEAR (processor.inputLevelRight.load(), 0.5f, 1e-5f);
    EXPECT_NEAR (processor.outputLevelLeft.load(), 0.5f, 1e-5f);

    // Full scale reads 1; then ten silent blocks leave 0.86^10 of it.
    auto loud = vantrel::test::constantBuffer (2, 512, 1.0f);
    fixture.run (loud, 512);
    // After one full-scale block the meters read exactly 1, so a new peak replaces the decayed
    // reading rather than adding to it.
    EXPECT_EQ (processor.inputLevelLeft.load(), 1.0f);
    EXPECT_EQ (processor.outputLevelRight.load(), 1.0f);

    auto silent = vantrel::test::constantBuffer (2, 5120, 0.0f);
    // 5120 samples at 512 per block are exactly ten blocks, one decay step each.
    fixture.run (silent, 512);
    EXPECT_NEAR (processor.inputLevelLeft.load(), std::pow (0.86f, 10.0f), 1e-5f);
    EXPECT_NEAR (processor.outputLevelLeft.load(), std::pow (0.86f, 10.0f), 1e-5f);

    // A block of no samples only decays.
    const auto before = processor.inputLevelRight.load();
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    // One decay step on its own: the value before, times 0.86.
    EXPECT_FLOAT_EQ (processor.inputLevelRight.load(), before * 0.86f);
}

TEST (Meters, AMonoTrackReadsItsOwnLevelNotHalfOfIt)
{
    // Full scale on the one channel: each meter (the mean of its two values) reads 1, as a
    // stereo track at full scale does.
    PreparedProcessor fixture (1);
    fixture.processor.setParamValue ("power", 0.0f);
    auto buffer = vantrel::test::constantBuffer (1, 4800, 1.0f);
    fixture.run (buffer, 512);

    const auto& p = fixture.processor;
    // Both readings of each meter are averaged. If the one channel filled only the left value, the
    // mean would be 0.5.
    EXPECT_EQ ((p.inputLevelLeft.load() + p.inputLevelRight.load()) * 0.5f, 1.0f);
    EXPECT_EQ ((p.outputLevelLeft.load() + p.outputLevelRight.load()) * 0.5f, 1.0f);
}

TEST (ProcessorRobustness, ParametersSteppedEveryBlockOnDcStayFreeOfJumps)
{
    // Every float parameter jumps between its extremes each block; the ramps must keep the
    // output's sample-to-sample change small on a DC input.
    PreparedProcessor fixture (2, 48000.0, 64);
    auto& processor = fixture.processor;
    processor.setParamValue ("focus", 2.0f); // the high band ignores DC, so T settles at 0
    auto settle = vantrel::test::constantBuffer (2, 48000, 0.25f);
    fixture.run (settle, 64);

    // Starts from the last settled sample, so a jump on the very first sample of block 0 is
    // measured too.
    float previous = settle.getSample (0, 47999);
    float worst = 0.0f;
    const char* ids[] = { "sustain", "mix", "output", "clip" };

    for (int block = 0; block < 400; ++block)
    {
        for (auto* id : ids)
        {
            auto* p = processor.parameterState.getParameter (id);
            // Normalised 1 and 0 take each parameter to its extremes: sustain and output between
            // -12 and +12, mix and clip between 0 and 100.
            p->setValueNotifyingHost (block % 2 == 0 ? 1.0f : 0.0f);
        }

        auto buffer = vantrel::test::constantBuffer (2, 64, 0.25f);
        fixture.run (buffer, 64);

        for (int i = 0; i < 64; ++i)
        {
            // Only channel 0 is measured.
            worst = std::max (worst, std::abs (buffer.getSample (0, i) - previous));
            previous = buffer.getSample (0, i);
        }
    }

    // An unsmoothed jump of any of these would move the output by 0.1 or more in one sample.
    EXPECT_LT (worst, 0.002f);
}

TEST (ProcessorRobustness, RandomParametersAtOddBlockSizesStayFiniteAndNormal)
{
    PreparedProcessor fixture (2, 44100.0, 1000);
    auto& processor = fixture.processor;
    // A fixed seed, so every run sees the same block sizes and values.
    std::mt19937 rng (1234);
    std::uniform_real_distribution<float> u (0.0f, 1.0f);
    auto source = vantrel::test::drumBuffer (44100.0, 44100 * 3);
    juce::MidiBuffer midi;

    for (int pos = 0; pos < source.getNumSamples();)
    {
        // u stays below 1, so n ranges from 0 to 996. That includes empty blocks and never exceeds
        // the prepared size of 1000.
        const int n = std::min ((int) (u (rng) * 997.0f), source.getNumSamples() - pos);

        // Each parameter has a one-in-five chance per block of jumping to a random normalised
        // value.
        for (auto* param : processor.getParameters())
            if (u (rng) < 0.2f)
                param->setValueNotifyingHost (u (rng));

        juce::AudioBuffer<float> view (source.getArrayOfWritePointers(), 2, pos, n);
        processor.processBlock (view, midi);
        pos += n;
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < source.getNumSamples(); ++i)
        {
            const auto v = source.getSample (c, i);
            ASSERT_TRUE (std::isfinite (v)) << i;
            // Zero is allowed, but any other value smaller in magnitude than the smallest normal
            // float fails as a denormal.
            ASSERT_TRUE (vantrel::isExactly (v, 0.0f) || std::abs (v) >= std::numeric_limits<float>::min()) << "denormal at " << i;
        }
}

TEST (ProcessorRobustness, ZeroSampleBlocksAreHarmless)
{
    PreparedProcessor fixture;
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;

    for (int i = 0; i < 10; ++i)
        fixture.processor.processBlock (empty, midi);

    auto buffer = vantrel::test::drumBuffer (48000.0, 2048);
    fixture.run (buffer, 512);
    // After ten empty blocks, real audio must still come through with RMS above 0.01.
    EXPECT_GT (buffer.getRMSLevel (0, 0, 2048), 0.01f);
}

TEST (ProcessorRealtime, ProcessBlockNeverAllocates)
{
    for (int channels : { 1, 2 })
    {
        // Prepared for 4096 samples, the longest block used below.
        PreparedProcessor fixture (channels, 48000.0, 4096);
        auto& processor = fixture.processor;
        auto buffer = vantrel::test::drumBuffer (48000.0, 4096, channels);
        juce::AudioBuffer<float> empty (channels, 0);
        juce::MidiBuffer midi;

        // counter.count() must stay at zero across every processBlock call in the rounds below.
        vantrel::test::ScopedAllocationCounter counter;

        for (int round = 0; round < 20; ++round)
        {
            // Host automation arrives on the audio thread too.
            processor.getParameters()[round % 10]->setValueNotifyingHost ((float) (round % 3) * 0.5f);
            // Block lengths shrink by 7 each round, from 4096 down to 3963, so no two rounds use
            // the same size and none exceeds the prepared maximum.
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, 0, 4096 - round * 7);
            processor.processBlock (view, midi);
            // An empty block after each full one, so the zero-sample path is covered by the same
            // counter.
            processor.processBlock (empty, midi);
        }

        EXPECT_EQ (counter.count(), 0) << channels << " channel(s)";
    }
}
