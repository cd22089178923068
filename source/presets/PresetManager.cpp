#include "PresetManager.h"

juce::File PresetManager::getUserDataRoot()
{
   #if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library").getChildFile ("Application Support");
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif
}

juce::File PresetManager::getBaseDirectory() const
{
    return getUserDataRoot().getChildFile (makerFolderName)
                            .getChildFile (productName)
                            .getChildFile ("version_" + productVersion);
}

juce::File PresetManager::getPresetDirectory() const
{
    return getBaseDirectory().getChildFile ("Presets");
}

juce::String PresetManager::fileNameFor (const juce::String& name)
{
    // Neither '.' nor '/' survives, so a name can never leave the folder or hide a file.
    auto safe = name.trim().retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");

    if (safe.isEmpty())
        safe = "Preset";

    return safe + ".xml";
}

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    const auto folder = getPresetDirectory();
    const auto fileName = fileNameFor (name);
    const auto exact = folder.getChildFile (fileName);

    if (exact.exists() || ! folder.isDirectory())
        return exact;

    // Preset names ignore letter case everywhere else (menu ticks, overwrite prompts), and
    // the file systems of macOS and Windows do too; match the stored file the same way on
    // case-sensitive ones, so "kick" finds, replaces or renames "Kick.xml".
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        if (file.getFileName().equalsIgnoreCase (fileName))
            return file;

    return exact;
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;
    const auto folder = getPresetDirectory();

    if (! folder.isDirectory())
        return names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        if (file.existsAsFile())
            names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

bool PresetManager::savePreset (const juce::String& name, const juce::ValueTree& state)
{
    const auto folder = getPresetDirectory();
    folder.createDirectory(); // a failure shows up when writing

    const auto target = getPresetFile (name);

    if (! state.isValid())
        return false;

    const auto xml = state.createXml();

    // Written to a temporary file next to the target and then moved over it, so an
    // interrupted write leaves the old file intact.
    return xml != nullptr && xml->writeTo (target);
}

bool PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    const auto source = getPresetFile (oldName);
    const auto target = getPresetFile (newName);

    if (! source.existsAsFile())
        return false;

    if (newName.trim().isEmpty())
        return false;

    if (target.exists())
        return false;

    return source.moveFileTo (target);
}
