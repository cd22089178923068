#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** User presets as XML files in a per-user, per-version folder. Keeps no cache: every call
    looks at the file system afresh. */
class PresetManager
{
public:
    PresetManager() = default;

    /** The per-user folder under which the maker's folder goes: on macOS
        ~/Library/Application Support, elsewhere the user's application data folder
        (~/.config on Linux). */
    static juce::File getUserDataRoot();

    /** <root>/HolmetAudio/Vantrel/version_1.0.0; creates nothing. */
    juce::File getBaseDirectory() const;

    /** The folder that holds the preset files. */
    juce::File getPresetDirectory() const;

    /** The file for a preset name: trimmed, reduced to letters, digits, blank, '_' and '-',
        "Preset" when nothing is left, plus ".xml"; an existing file whose name differs only in
        letter case is that preset's file. The result always lies inside the preset folder.
        Creates nothing. */
    juce::File getPresetFile (const juce::String& name) const;

    static juce::String fileNameFor (const juce::String& name);

    /** The stored presets' file names without extension, sorted ignoring case. */
    juce::StringArray getUserPresetNames() const;

    /** Writes the tree as XML, replacing a file of that name; false when nothing was written. */
    bool savePreset (const juce::String& name, const juce::ValueTree& state);

    /** Moves a preset file to a new name; never overwrites an existing preset. */
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    const juce::String makerFolderName { "HolmetAudio" };
    const juce::String productName { "Vantrel" };
    const juce::String productVersion { "1.0.0" };

private:
    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
