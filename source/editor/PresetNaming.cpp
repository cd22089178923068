#include "PresetNaming.h"

#include "presets/PresettableProcessor.h"

namespace vantrel::presetnaming
{

juce::String defaultSaveName (const PresettableProcessor& processor)
{
    if (processor.isCurrentPresetUser())
    {
        const auto current = processor.getCurrentPresetName().trim();

        if (current.isNotEmpty())
            return current;
    }

    const juce::String base ("MyPreset");
    const auto names = processor.getUserPresetNames();

    if (! names.contains (base, true))
        return base;

    for (int k = 1; k <= 9999; ++k)
        if (! names.contains (base + juce::String (k), true))
            return base + juce::String (k);

    return base + "_New";
}

juce::String backupNameFor (const PresettableProcessor& processor, const juce::String& newName)
{
    auto backup = newName + "__backup";

    // The list is read afresh for every candidate: another instance may be saving meanwhile.
    for (int k = 1;; ++k)
    {
        const auto names = processor.getUserPresetNames();

        if (names.isEmpty() || ! names.contains (backup, true))
            return backup;

        backup = newName + "__backup" + juce::String (k);
    }
}

bool renameOntoExisting (PresettableProcessor& processor, const juce::String& oldName, const juce::String& newName)
{
    const auto backup = backupNameFor (processor, newName);

    if (! processor.renameUserPreset (newName, backup))
        return false;

    if (! processor.renameUserPreset (oldName, newName))
    {
        processor.renameUserPreset (backup, newName);
        return false;
    }

    processor.deleteUserPreset (backup);
    return true;
}

} // namespace vantrel::presetnaming
