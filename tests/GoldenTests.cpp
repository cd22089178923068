// A short render of the engine at a few settings, kept as a fixture: a change that moves
// these numbers changes the sound and must say why. Set VANTREL_REGENERATE_GOLDEN=1 to
// rewrite the fixture after such a change.
#include "TestSignals.h"

#include "processor/TransientEngine.h"

#include <gtest/gtest.h>

namespace
{
struct Setting
{
    const char* name;
    vantrel::EngineParameters params;
};

std::vector<Setting> settings()
{
    // Four settings; defaults keeps every EngineParameters field at its initial value, and the
    // others change only the fields set here.
    vantrel::EngineParameters defaults, tightLow, smoothHigh, extreme;
    tightLow.mode = 0.0f;
    tightLow.focus = 0.0f;
    tightLow.attack = 9.0f;
    tightLow.sustain = -8.0f;
    smoothHigh.mode = 2.0f;
    smoothHigh.focus = 2.0f;
    smoothHigh.attack = -6.0f;
    smoothHigh.sustain = 6.0f;
    smoothHigh.mix = 70.0f;
    extreme.attack = 12.0f;
    extreme.sustain = -12.0f;
    extreme.sensitivity = 100.0f;
    extreme.punch = 100.0f;
    extreme.clip = 100.0f;
    extreme.output = 12.0f;
    return { { "default", defaults }, { "tight-low", tightLow }, { "smooth-high", smoothHigh }, { "extreme", extreme } };
}

// 24000 samples is 0.5 s at 48 kHz; keeping every 97th sample gives 248 values per channel
// (indices 0 to 23959), so 496 per setting.
constexpr int length = 24000, stride = 97;

std::vector<float> renderDecimated (const vantrel::EngineParameters& p)
{
    auto buffer = vantrel::test::drumBuffer (48000.0, length);
    vantrel::TransientEngine engine;
    engine.prepare (48000.0, p);

    // Processes in place in 512-sample blocks; the last block is 24000 - 46 * 512 = 448 samples.
    for (int pos = 0; pos < length; pos += 512)
    {
        float* ch[2] = { buffer.getWritePointer (0) + pos, buffer.getWritePointer (1) + pos };
        engine.process (ch, 2, std::min (512, length - pos), p);
    }

    std::vector<float> values;

    // All of channel 0 comes before channel 1, and the fixture stores values in this same order.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; i += stride)
            values.push_back (buffer.getSample (c, i));

    return values;
}

juce::File fixture() { return juce::File (VANTREL_FIXTURES_DIR).getChildFile ("golden_engine.txt"); }
}

TEST (GoldenOutput, EngineRenderMatchesTheFixture)
{
    // Rewrites the fixture as each setting's name followed by its values, then skips instead of
    // comparing.
    if (juce::SystemStats::getEnvironmentVariable ("VANTREL_REGENERATE_GOLDEN", {}) == "1")
    {
        juce::String text;

        for (const auto& s : settings())
        {
            text << s.name << "\n";

            for (auto v : renderDecimated (s.params))
                text << juce::String (v, 9) << "\n";
        }

        ASSERT_TRUE (fixture().replaceWithText (text));
        GTEST_SKIP() << "fixture rewritten: " << fixture().getFullPathName();
    }

    juce::StringArray lines;
    lines.addLines (fixture().loadFileAsString());
    lines.removeEmptyStrings();
    int line = 0;

    for (const auto& s : settings())
    {
        ASSERT_LT (line, lines.size());
        // Each setting's values must follow its own name, so reordering or renaming settings fails
        // here.
        ASSERT_EQ (lines[line++], s.name);
        float worst = 0.0f;

        for (auto v : renderDecimated (s.params))
            worst = std::max (worst, std::abs (v - lines[line++].getFloatValue()));

        // The check is the largest absolute difference across all of a setting's values.
        EXPECT_LE (worst, 2e-6f) << s.name;
    }

    // Fails if the fixture holds more lines than the current settings produce.
    EXPECT_EQ (line, lines.size());
}
