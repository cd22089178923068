#include "PresetManager.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const juce::String allowedCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");
const juce::String extension (".xml");

/** The name as it is kept in a file name, without the extension: nothing but the allowed
        characters, no blank at either end. May be empty. */
juce::String keptPartOf (const juce::String& name)
{
    // Trimmed again after the filter, or "x !" would keep a blank at its end: such a name
    // is listed as "x " and shown as "x".
    return name.trim().retainCharacters (allowedCharacters).trim();
}

bool isHidden (const juce::File& file) { return file.getFileName().startsWithChar ('.'); }

// Written next to the target, hidden and with another extension, so that no listing ever
// shows it, not even one left behind by a save that was cut short.
juce::File temporaryFileFor (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + "."
                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8) + ".tmp");
}
}

bool PresetManager::isRegularFile (const juce::File& file)
{
    // The file system's own answer, links followed: a pipe, device or socket "exists as a
    // file" for the framework, and opening a pipe to read it waits for a writer for ever.
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

juce::File PresetManager::getUserDataRoot()
{
#if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Library").getChildFile ("Application Support");
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
}

juce::File PresetManager::getBaseDirectory() const
{
    return getUserDataRoot().getChildFile (makerFolderName).getChildFile (productName).getChildFile ("version_" + productVersion);
}

juce::File PresetManager::getPresetDirectory() const { return getBaseDirectory().getChildFile ("Presets"); }

bool PresetManager::nameOneFile (const juce::String& a, const juce::String& b)
{
    return a.equalsIgnoreCase (b) || fileNameFor (a).equalsIgnoreCase (fileNameFor (b));
}

juce::String PresetManager::fileNameFor (const juce::String& name)
{
    // Neither '.' nor '/' survives, so a name can never leave the folder or hide a file.
    const auto kept = keptPartOf (name);
    return (kept.isEmpty() ? juce::String ("Preset") : kept) + extension;
}

juce::Array<juce::File> PresetManager::findPresetFiles() const
{
    juce::Array<juce::File> files;
    const auto folder = getPresetDirectory();

    if (! folder.isDirectory())
        return files;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + extension))
        if (! isHidden (file) && isRegularFile (file))
            files.add (file);

    return files;
}

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    const auto files = findPresetFiles();

    // A listed name is its file's own: it reaches files that earlier versions saved with a
    // blank at an end, and files placed in the folder by hand.
    for (const auto& file : files)
        if (file.getFileNameWithoutExtension() == name)
            return file;

    const auto fileName = fileNameFor (name);
    const auto exact = getPresetDirectory().getChildFile (fileName);

    if (exact.exists())
        return exact;

    // Preset names ignore letter case everywhere else (menu ticks, overwrite prompts), and
    // the file systems of macOS and Windows do too; match the stored file the same way on
    // case-sensitive ones, so "kick" finds, replaces or renames "Kick.xml". So does a file an
    // earlier version saved with a blank at an end: saving "Fav" replaces " Fav.xml". Of
    // several such files the first in a fixed order, whatever order the folder lists them in.
    const auto stem = fileName.dropLastCharacters (extension.length());
    juce::File match;

    for (const auto& file : files)
        if (file.getFileNameWithoutExtension().trim().equalsIgnoreCase (stem)
            && (match == juce::File() || file.getFileName().compare (match.getFileName()) < 0))
            match = file;

    return match != juce::File() ? match : exact;
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;

    for (const auto& file : findPresetFiles())
        names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

juce::String PresetManager::findPresetReplacedBy (const juce::String& name) const
{
    const auto file = getPresetFile (name);

    // Only a preset is replaced, named as the menu lists it; anything else there is refused.
    if (! isRegularFile (file))
        return {};

    return file.getFileNameWithoutExtension();
}

juce::File PresetManager::findNonPresetAt (const juce::String& name) const
{
    const auto file = getPresetFile (name);
    return (file.exists() || file.isSymbolicLink()) && ! isRegularFile (file) ? file : juce::File();
}

juce::String PresetManager::describeNonPreset (const juce::File& file)
{
    const auto name = "\"" + file.getFileName() + "\"";

    // The file system's own answer: the framework takes a socket for a folder.
    struct stat info
    {
    };

    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode))
        return "A folder named " + name + " is in the way.";

    return name + " in the preset folder is not a preset file, so it is not replaced.";
}

void PresetManager::failedWith (int errorNumber)
{
    switch (errorNumber)
    {
        case ENOSPC:
        case EDQUOT: lastFailure = "The disk is full."; break;
        case EACCES:
        case EPERM:
        case EROFS: lastFailure = "The preset folder cannot be written."; break;
        case ENOTDIR:
        case EEXIST: lastFailure = "Something that is not a folder is in the way of the preset folder."; break;
        case EISDIR: lastFailure = "A folder is in the way."; break;
        case ENOENT: lastFailure = "The preset is no longer in the preset folder."; break;
        default: lastFailure = juce::String (std::strerror (errorNumber)) + "."; break;
    }
}

bool PresetManager::savePreset (const juce::String& name, const juce::ValueTree& state)
{
    const auto folder = getPresetDirectory();

    if (const auto made = folder.createDirectory(); made.failed())
    {
        failedWith (errno);
        return false;
    }

    if (keptPartOf (name).length() > maximumNameLength)
    {
        failedWith ("The name is too long.");
        return false;
    }

    if (const auto inTheWay = findNonPresetAt (name); inTheWay != juce::File())
    {
        failedWith (describeNonPreset (inTheWay));
        return false;
    }

    const auto xml = state.isValid() ? state.createXml() : nullptr;

    if (xml == nullptr)
    {
        failedWith ("There is nothing to save.");
        return false;
    }

    // Written in full to a temporary file next to the target and then moved over it, so an
    // interrupted write leaves the old file intact.
    const auto target = getPresetFile (name);
    const auto temporary = temporaryFileFor (target);
    bool written = false;
    int errorNumber = 0;

    {
        errno = 0;
        juce::FileOutputStream out (temporary);

        if (out.openedOk())
        {
            xml->writeTo (out, {});
            out.flush();
            written = out.getStatus().wasOk();
        }

        errorNumber = errno;
    }

    // A rename: the target is the old file or the new one, never neither.
    if (written)
    {
        errno = 0;

        if (temporary.replaceFileIn (target))
            return true;

        errorNumber = errno;
    }

    failedWith (errorNumber != 0 ? errorNumber : EIO);
    temporary.deleteFile();
    return false;
}

bool PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    const auto source = getPresetFile (oldName);

    if (! isRegularFile (source))
    {
        failedWith (ENOENT);
        return false;
    }

    const auto kept = keptPartOf (newName);

    if (newName.trim().isEmpty() || kept.length() > maximumNameLength)
    {
        failedWith (newName.trim().isEmpty() ? "The new name is empty." : "The name is too long.");
        return false;
    }

    const auto target = getPresetFile (newName);

    // Nothing is ever replaced here (the dialogs build an overwrite out of two renames and a
    // delete), not even a pipe or a broken link that happens to have the name.
    if (target.exists() || target.isSymbolicLink())
    {
        failedWith (isRegularFile (target) ? juce::String ("A preset of that name exists.") : describeNonPreset (target));
        return false;
    }

    errno = 0;

    if (source.moveFileTo (target))
        return true;

    failedWith (errno != 0 ? errno : EIO);
    return false;
}

bool PresetManager::deletePreset (const juce::String& name)
{
    const auto file = getPresetFile (name);

    if (! isRegularFile (file))
    {
        failedWith (file.exists() ? describeNonPreset (file) : juce::String ("The preset is no longer in the preset folder."));
        return false;
    }

    errno = 0;

    if (file.deleteFile())
        return true;

    failedWith (errno != 0 ? errno : EIO);
    return false;
}

PresetManager::ReadResult PresetManager::readPreset (const juce::String& name, juce::MemoryBlock& bytes) const
{
    const auto file = getPresetFile (name);
    const auto path = file.getFullPathName().toRawUTF8();

    struct stat info
    {
    };

    if (::lstat (path, &info) != 0)
        return ReadResult::notFound;

    if (::stat (path, &info) != 0 || ! S_ISREG (info.st_mode))
        return ReadResult::notARegularFile;

    if (info.st_size > maximumFileSize)
        return ReadResult::tooLarge;

    // The file may have been swapped for something else since the look above: opened without
    // waiting, and checked again once open.
    const auto fd = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return ReadResult::unreadable;

    auto result = ReadResult::read;

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        result = ReadResult::notARegularFile;
    }
    else
    {
        // One byte more than allowed tells a file that grew past the limit meanwhile.
        bytes.setSize ((size_t) maximumFileSize + 1, false);
        size_t total = 0;

        while (total < bytes.getSize())
        {
            const auto got = ::read (fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

            if (got == 0)
                break;

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
            {
                result = ReadResult::unreadable;
                break;
            }

            total += (size_t) got;
        }

        if (result == ReadResult::read && total > (size_t) maximumFileSize)
            result = ReadResult::tooLarge;

        bytes.setSize (result == ReadResult::read ? total : 0, false);
    }

    ::close (fd);
    return result;
}
