/*
 * Works out preset names for the save and rename prompts: the proposed save name, a free backup
 * name, and a rename that replaces an existing preset. Every lookup and change goes through the
 * PresettableProcessor passed in. renameOntoExisting calls backupNameFor, moves the existing
 * preset aside, renames, and then deletes the backup or moves it back.
 */
#include "PresetNaming.h"

#include "presets/PresetManager.h"
#include "presets/PresettableProcessor.h"

namespace vantrel::presetnaming
{

juce::String defaultSaveName (const PresettableProcessor& processor)
{
    // Only a user preset's own name is proposed; a factory preset, or a name that is blank after
    // trimming, falls through to the numbered names.
    if (processor.isCurrentPresetUser())
    {
        const auto current = processor.getCurrentPresetName().trim();

        if (current.isNotEmpty())
            return current;
    }

    const juce::String base ("MyPreset");
    const auto names = processor.getUserPresetNames();

    // The true argument ignores letter case, so an existing "mypreset" also counts as taken.
    if (! names.contains (base, true))
        return base;

    for (int k = 1; k <= 9999; ++k)
        if (! names.contains (base + juce::String (k), true))
            return base + juce::String (k);

    // Reached only when MyPreset through MyPreset9999 are all taken.
    return base + "_New";
}

juce::String backupNameFor (const PresettableProcessor& processor, const juce::String& newName)
{
    // Short enough to be saved and renamed like any other name, however long newName is.
    const auto base = newName.substring (0, PresetManager::maximumNameLength - 16) + "__backup";
    auto backup = base;

    // Asked afresh for every candidate: another instance may be saving meanwhile.
    for (int k = 1; processor.findUserPresetReplacedBy (backup).isNotEmpty(); ++k)
        backup = base + juce::String (k);

    return backup;
}

bool renameOntoExisting (PresettableProcessor& processor, const juce::String& oldName, const juce::String& newName, juce::String& why)
{
    const auto backup = backupNameFor (processor, newName);

    if (! processor.renameUserPreset (newName, backup))
    {
        why = processor.getLastPresetFailure();
        return false;
    }

    if (! processor.renameUserPreset (oldName, newName))
    {
        why = processor.getLastPresetFailure();
        // Moves the existing preset back; why keeps the reason from the failed second rename.
        processor.renameUserPreset (backup, newName);
        return false;
    }

    // Deleted only once oldName holds newName, so neither preset is lost.
    processor.deleteUserPreset (backup);
    return true;
}

} // namespace vantrel::presetnaming
