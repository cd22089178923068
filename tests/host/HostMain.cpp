#include "../TolerantXErrors.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // A private home folder: the LV2 host scans ~/.lv2, where an installed copy of the
    // plug-in would otherwise stand beside the one just built.
    const auto home = juce::File::createTempFile ("vantrel-host-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        vantrel::test::installTolerantXErrorHandler();
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
