// The processor's side of the preset interface: factory presets, user preset files and the
// current preset's identity.
#include "FactoryPresets.h"
#include "SafeXml.h"

#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

namespace
{
// Holds off the audio callback while the parameter tree is swapped, and puts back
// whatever suspension the host had asked for before.
class ScopedProcessingSuspend
{
public:
    explicit ScopedProcessingSuspend (juce::AudioProcessor& p)
        : processor (p),
          wasSuspended (p.isSuspended())
    {
        processor.suspendProcessing (true);
    }

    ~ScopedProcessingSuspend() { processor.suspendProcessing (wasSuspended); }

private:
    juce::AudioProcessor& processor;
    const bool wasSuspended;

    JUCE_DECLARE_NON_COPYABLE (ScopedProcessingSuspend)
};

const juce::String placeholderName { "Presets" };
}

juce::StringArray VantrelAudioProcessor::getFactoryPresetNames() const
{
    juce::StringArray names;

    for (const auto& preset : vantrel::factoryPresets())
        names.add (preset.name);

    return names;
}

juce::StringArray VantrelAudioProcessor::getUserPresetNames() const { return presetManager.getUserPresetNames(); }

void VantrelAudioProcessor::applyFactoryPreset (const juce::String& name)
{
    const auto& preset = vantrel::findFactoryPreset (name);
    namespace ids = vantrel::ids;

    applyingPreset.store (true);
    setParamValue (ids::power, 1.0f);
    setParamValue (ids::mode, preset.mode);
    setParamValue (ids::attack, preset.attack);
    setParamValue (ids::sustain, preset.sustain);
    setParamValue (ids::sensitivity, preset.sensitivity);
    setParamValue (ids::focus, preset.focus);
    setParamValue (ids::punch, preset.punch);
    setParamValue (ids::clip, preset.clip);
    setParamValue (ids::mix, preset.mix);
    setParamValue (ids::output, preset.output);
    applyingPreset.store (false);

    setCurrentPresetInfo (name, false, false);
}

bool VantrelAudioProcessor::saveUserPreset (const juce::String& name)
{
    const auto saved = captureEditState().settings;

    if (! presetManager.savePreset (name, parameterState.copyState()))
    {
        lastPresetFailure = presetManager.describeLastFailure();
        return false;
    }

    setCurrentPresetInfo (name, true, false);

    // Undo and redo bring back the identity that goes with the values: a held state with
    // exactly the saved values, that was a change of the preset current at the save or is of
    // the saved file, is now the saved preset unchanged; any other state of that file now
    // differs from what the file holds.
    forEachHeldSettings (
        [&saved, &name] (vantrel::Settings& s)
        {
            const auto changedCurrent =
                s.presetModified && s.presetIsUser == saved.presetIsUser && s.presetName.equalsIgnoreCase (saved.presetName);
            const auto namesFile = s.presetIsUser && PresetManager::nameOneFile (s.presetName, name);

            if ((changedCurrent || namesFile) && s.hasValuesOf (saved))
            {
                s.presetName = name;
                s.presetIsUser = true;
                s.presetModified = false;
            }
            else if (namesFile)
            {
                s.presetModified = true;
            }
        });

    return true;
}

bool VantrelAudioProcessor::loadUserPreset (const juce::String& name)
{
    switch (loadUserPresetExplained (name))
    {
        case UserPresetLoad::loaded: return true;
        case UserPresetLoad::notFound: lastPresetFailure = "It is no longer in the preset folder."; break;
        case UserPresetLoad::notARegularFile: lastPresetFailure = "It is not a preset file."; break;
        case UserPresetLoad::tooLarge: lastPresetFailure = "It is larger than a preset file can be."; break;
        case UserPresetLoad::unreadable: lastPresetFailure = "It cannot be read."; break;
        case UserPresetLoad::notAPreset: lastPresetFailure = "It is not a Vantrel preset, or it is damaged."; break;
    }

    return false;
}

VantrelAudioProcessor::UserPresetLoad VantrelAudioProcessor::loadUserPresetExplained (const juce::String& name)
{
    // Parsed in full before anything changes, so a load never fails halfway. Parsing the
    // bytes (not the file) keeps the parser from following references to other files.
    juce::MemoryBlock bytes;

    switch (presetManager.readPreset (name, bytes))
    {
        case PresetManager::ReadResult::read: break;
        case PresetManager::ReadResult::notFound: return UserPresetLoad::notFound;
        case PresetManager::ReadResult::notARegularFile: return UserPresetLoad::notARegularFile;
        case PresetManager::ReadResult::tooLarge: return UserPresetLoad::tooLarge;
        case PresetManager::ReadResult::unreadable: return UserPresetLoad::unreadable;
    }

    const auto xml = vantrel::parseUntrustedXml (bytes.getData(), bytes.getSize());

    if (xml == nullptr)
        return UserPresetLoad::notAPreset;

    const auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid() || ! vantrel::hasUsableParameterValues (tree))
        return UserPresetLoad::notAPreset;

    const ScopedProcessingSuspend suspend (*this);

    applyingPreset.store (true);
    parameterState.replaceState (tree);
    applyingPreset.store (false);

    setCurrentPresetInfo (name, true, false);
    return UserPresetLoad::loaded;
}

bool VantrelAudioProcessor::deleteUserPreset (const juce::String& name)
{
    if (! presetManager.deletePreset (name))
    {
        lastPresetFailure = presetManager.describeLastFailure();
        return false;
    }

    // The current preset is the deleted one also when it was saved under a name that the file
    // name cleaned up ("Kick!" is stored and listed as "Kick").
    if (isCurrentPresetUser() && PresetManager::nameOneFile (getCurrentPresetName(), name))
        setCurrentPresetInfo (placeholderName, false, false);

    return true;
}

bool VantrelAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    if (! presetManager.renamePreset (oldName, newName))
    {
        lastPresetFailure = presetManager.describeLastFailure();
        return false;
    }

    // The current preset follows its file, under the name it addressed it by, and keeps its
    // unsaved changes marked: the file still holds the values it held.
    if (isCurrentPresetUser() && PresetManager::nameOneFile (getCurrentPresetName(), oldName))
        setCurrentPresetInfo (newName, true, isCurrentPresetModified());

    // The held states that named the file name it by its new name.
    forEachHeldSettings (
        [&oldName, &newName] (vantrel::Settings& s)
        {
            if (s.presetIsUser && PresetManager::nameOneFile (s.presetName, oldName))
                s.presetName = newName;
        });

    return true;
}

juce::String VantrelAudioProcessor::findUserPresetReplacedBy (const juce::String& name) const
{
    return presetManager.findPresetReplacedBy (name);
}

juce::String VantrelAudioProcessor::findNonPresetInTheWay (const juce::String& name) const
{
    const auto file = presetManager.findNonPresetAt (name);
    return file == juce::File() ? juce::String() : file.getFullPathName();
}

juce::String VantrelAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetName;
}

juce::String VantrelAudioProcessor::getCurrentPresetDisplayName() const
{
    const auto modified = currentPresetModified.load();
    juce::String name;

    {
        const juce::ScopedLock lock (presetLock);
        name = currentPresetName;
    }

    if (name.isEmpty())
        name = placeholderName;

    return modified ? name + " *" : name;
}

bool VantrelAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetIsUser;
}

void VantrelAudioProcessor::setCurrentPresetInfo (const juce::String& name, bool isUser, bool isModified)
{
    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = name.isEmpty() ? placeholderName : name;
        currentPresetIsUser = isUser;
    }

    currentPresetModified.store (isModified);
}
