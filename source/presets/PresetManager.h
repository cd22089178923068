#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** User presets as XML files in a per-user, per-version folder. Keeps no cache: every call
    looks at the file system afresh.

    A preset is a regular file directly in the folder (a link counts when it points at one);
    pipes, devices, sockets and broken links in the folder are neither listed nor read, and
    reading never blocks. The name a preset is listed under always addresses its file. */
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

    /** The file of a preset name. A listed name addresses its own file, whatever characters it
        has; any other name is reduced to letters, digits, blank, '_' and '-' with no blank at
        either end ("Preset" when nothing is left) plus ".xml", and an existing file whose name
        differs only in letter case is that preset's file (the exact case first). The result
        always lies inside the preset folder. Creates nothing. */
    juce::File getPresetFile (const juce::String& name) const;

    /** The file name a new preset of this name is saved under. */
    static juce::String fileNameFor (const juce::String& name);

    /** True when the two names address one stored preset: the same name in any letter case, or
        names that differ only in characters a file name drops ("Kick!", "KICK" and "Kick").
        Looks at no file. */
    static bool nameOneFile (const juce::String& a, const juce::String& b);

    /** The most characters a preset's file name can keep: the file name, and the hidden
        temporary file a save writes first, must stay within the 255 bytes file systems allow. */
    static constexpr int maximumNameLength = 237;

    /** Preset files are a few kilobytes; anything larger than this is not one of ours. */
    static constexpr juce::int64 maximumFileSize = 1 << 20;

    /** The stored presets' file names without extension, sorted ignoring case. */
    juce::StringArray getUserPresetNames() const;

    /** The listed name of the stored preset that saving under this name, or renaming to it,
        would replace; empty when there is none. */
    juce::String findPresetReplacedBy (const juce::String& name) const;

    /** What sits at the file of this name when it is not a preset: a pipe, socket, device or
        folder, a link to one of them, or a broken link. None when the name is free or a
        preset's. */
    juce::File findNonPresetAt (const juce::String& name) const;

    /** Writes the tree as XML, replacing the preset of that name; false when nothing was
        written: for a name longer than maximumNameLength once reduced, and where something
        that is not a preset has the name, which is never replaced. */
    bool savePreset (const juce::String& name, const juce::ValueTree& state);

    /** Moves a preset file to a new name; never overwrites an existing preset. */
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    /** Deletes the preset's file; false when it is not there, is not a preset file or cannot be
        deleted. */
    bool deletePreset (const juce::String& name);

    /** Why the last save, rename or delete that failed did so, in plain words for the user
        ("The disk is full."); set by each failure, left alone by successes. */
    juce::String describeLastFailure() const { return lastFailure; }

    /** Why something that is not a preset keeps a save from its name: a folder, or another
        kind of file, named by its file name. */
    static juce::String describeNonPreset (const juce::File&);

    enum class ReadResult
    {
        read,
        notFound,
        notARegularFile,
        tooLarge,
        unreadable
    };

    /** True for a regular file, or a link to one; false for pipes, devices, sockets, folders
        and broken links, which the framework's own checks take for files. */
    static bool isRegularFile (const juce::File&);

    /** Reads the preset's file into bytes, never waiting on it and never taking more than
        maximumFileSize. */
    ReadResult readPreset (const juce::String& name, juce::MemoryBlock& bytes) const;

    const juce::String makerFolderName { "HolmetAudio" };
    const juce::String productName { "Vantrel" };
    const juce::String productVersion { "1.0.0" };

private:
    /** Records why an operation failed, from the error number the system gave. */
    void failedWith (int errorNumber);
    void failedWith (const juce::String& reason) { lastFailure = reason; }

    juce::String lastFailure;

    /** The regular preset files in the folder, hidden ones (our temporary files) left out. */
    juce::Array<juce::File> findPresetFiles() const;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
