// The state blob the host keeps in its project: the parameter tree as one-line XML in the
// framework's binary wrapping ("VC2!", text length, text, zero byte), with the current
// preset's identity as three attributes on the root.
#include "SafeXml.h"

#include "processor/PluginProcessor.h"

namespace
{
const juce::Identifier presetNameAttribute { "uiCurrentPresetName" };
const juce::Identifier presetIsUserAttribute { "uiCurrentPresetIsUser" };
const juce::Identifier presetModifiedAttribute { "uiCurrentPresetModified" };
// Only written when it is not 1, so a state at the default is byte for byte what earlier
// versions wrote, and earlier versions, which ignore it, restore 1.
const juce::Identifier oversamplingAttribute { "oversampling" };

constexpr juce::uint32 blobMagic = 0x21324356; // "VC2!"

std::unique_ptr<juce::XmlElement> xmlFromBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != blobMagic)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (textLength <= 0)
        return {};

    return vantrel::parseUntrustedXml (bytes + 8, (size_t) juce::jmin (textLength, sizeInBytes - 8));
}
}

void VantrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A copy: saving never touches the live parameter tree. Attributes that a restored tree
    // already carries keep their place and get new values.
    auto state = parameterState.copyState();

    {
        const juce::ScopedLock lock (presetLock);
        state.setProperty (presetNameAttribute, currentPresetName, nullptr);
        state.setProperty (presetIsUserAttribute, currentPresetIsUser ? "1" : "0", nullptr);
    }

    state.setProperty (presetModifiedAttribute, currentPresetModified.load() ? "1" : "0", nullptr);

    if (const auto factor = oversampling.load(); factor != 1)
        state.setProperty (oversamplingAttribute, factor, nullptr);
    else
        state.removeProperty (oversamplingAttribute, nullptr);

    destData.reset();

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VantrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes) { restoreState (data, sizeInBytes); }

bool VantrelAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    const auto xml = xmlFromBlob (data, sizeInBytes);

    if (xml == nullptr)
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid() || ! vantrel::hasUsableParameterValues (tree))
        return false;

    // The setting lives beside the parameter tree, never in it (so never in a preset file).
    const auto factor = (int) tree.getProperty (oversamplingAttribute, 1);
    tree.removeProperty (oversamplingAttribute, nullptr);

    const auto name = tree.getProperty (presetNameAttribute, "Presets").toString();
    const bool isUser = tree.getProperty (presetIsUserAttribute, false);
    const bool isModified = tree.getProperty (presetModifiedAttribute, false);

    applyingPreset.store (true);
    parameterState.replaceState (tree);
    applyingPreset.store (false);

    setCurrentPresetInfo (name, isUser, isModified);
    setOversampling (factor);

    // A restored state is the host's change, not an edit of the user's: the edits recorded
    // before it no longer lead anywhere. The history is on the message thread and the host
    // may restore from another one, so the history forgets itself at its next use.
    stateRestores.fetch_add (1);
    return true;
}
