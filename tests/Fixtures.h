#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace vantrel::test
{

inline juce::File fixtureFile (const juce::String& name) { return juce::File (VANTREL_FIXTURES_DIR).getChildFile (name); }

/** True when VANTREL_REGENERATE_REFERENCE=1 asks the fixture tests to write what they produce. */
inline bool regeneratingFixtures() { return juce::SystemStats::getEnvironmentVariable ("VANTREL_REGENERATE_REFERENCE", {}) == "1"; }

/** Stored files are compared byte for byte: whichever framework version wrote them, files of
    the same settings must be identical. */
inline void expectSameBytesAsFixture (const juce::MemoryBlock& written, const juce::String& name)
{
    const auto fixture = fixtureFile (name);

    if (regeneratingFixtures())
    {
        ASSERT_TRUE (fixture.replaceWithData (written.getData(), written.getSize()));
        return;
    }

    juce::MemoryBlock expected;
    ASSERT_TRUE (fixture.loadFileAsData (expected)) << fixture.getFullPathName();
    EXPECT_EQ (written, expected) << name << ", written:\n" << written.toString();
}

} // namespace vantrel::test
