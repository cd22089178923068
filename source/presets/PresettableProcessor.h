#pragma once

#include <juce_core/juce_core.h>

/** The preset operations the menu bar and the preset dialogs need from the processor. */
class PresettableProcessor
{
public:
    virtual ~PresettableProcessor() = default;

    virtual juce::StringArray getFactoryPresetNames() const = 0;
    virtual juce::StringArray getUserPresetNames() const = 0;
    virtual void applyFactoryPreset (const juce::String& name) = 0;
    virtual bool saveUserPreset (const juce::String& name) = 0;
    virtual bool loadUserPreset (const juce::String& name) = 0;
    virtual bool deleteUserPreset (const juce::String& name) = 0;
    virtual bool renameUserPreset (const juce::String& oldName, const juce::String& newName) = 0;
    /** The listed name of the user preset that saving under this name, or renaming a preset to
        it, would replace: names that differ only in characters a file name drops, or in
        letter case, address one preset. Empty when there is none. */
    virtual juce::String findUserPresetReplacedBy (const juce::String& name) const = 0;
    /** Why the last save, rename, delete or load of a user preset that failed did so, in plain
        words for the user; empty when nothing is known. */
    virtual juce::String getLastPresetFailure() const = 0;
    virtual juce::String getCurrentPresetName() const = 0;
    virtual juce::String getCurrentPresetDisplayName() const = 0;
    virtual bool isCurrentPresetUser() const = 0;
};
