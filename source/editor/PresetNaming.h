#pragma once

#include <juce_core/juce_core.h>

class PresettableProcessor;

/** The naming rules of the preset dialogs, apart from any window. */
namespace vantrel::presetnaming
{

/** What the save prompt proposes: the current user preset's name, else "MyPreset", else
    "MyPreset1", "MyPreset2", … whichever is free first (letter case ignored). */
juce::String defaultSaveName (const PresettableProcessor&);

/** A name that newName can be moved to while another preset takes its place:
    newName + "__backup", or with a number after it when that is taken too (newName cut short
    when it is near the longest name a preset can have). */
juce::String backupNameFor (const PresettableProcessor&, const juce::String& newName);

/** Renames oldName onto the existing preset newName without ever losing either of them: the
    existing one is moved to a backup name first and deleted only after the rename succeeded,
    or moved back when it failed. On failure, why is set to the reason of the step that failed. */
bool renameOntoExisting (PresettableProcessor&, const juce::String& oldName, const juce::String& newName, juce::String& why);

} // namespace vantrel::presetnaming
