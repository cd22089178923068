// libFuzzer target: arbitrary bytes as a state blob from a host project. A blob is either
// applied or changes nothing at all, and never leaves a parameter that is not a finite value
// within its range.
#include "FuzzSupport.h"

#include <cstdlib>
#include <vector>

using vantrel::fuzz::currentState;
using vantrel::fuzz::processor;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::MessageManager::getInstance();
    processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = processor();
    const auto before = currentState();
    const auto applied = p.restoreState (data, (int) size);

    // A refused blob changes nothing.
    VANTREL_FUZZ_CHECK (applied || currentState() == before)

    vantrel::fuzz::checkParametersAreUsable();

    // Whatever was applied comes back from the state it saves: the same parameter values
    // and the same preset identity. (The bytes may differ: the framework writes a damaged
    // value back into the tree only once its parameter moves.)
    if (applied)
    {
        std::vector<float> values;

        for (auto* parameter : p.getParameters())
            values.push_back (parameter->getValue());

        const auto name = p.getCurrentPresetDisplayName();
        const auto isUser = p.isCurrentPresetUser();
        const auto saved = currentState();

        VANTREL_FUZZ_CHECK (p.restoreState (saved.getData(), (int) saved.getSize()))

        for (size_t i = 0; i < values.size(); ++i)
        {
            if (p.getParameters()[(int) i]->getValue() != values[i])
                std::fprintf (stderr, "%s: %g, then %g after a round trip\n", p.getParameters()[(int) i]->getName (32).toRawUTF8(),
                              (double) values[i], (double) p.getParameters()[(int) i]->getValue());

            VANTREL_FUZZ_CHECK (p.getParameters()[(int) i]->getValue() == values[i])
        }

        VANTREL_FUZZ_CHECK (p.getCurrentPresetDisplayName() == name && p.isCurrentPresetUser() == isUser)
    }

    return 0;
}
