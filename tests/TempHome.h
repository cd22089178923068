#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

#include <unistd.h>

namespace vantrel::test
{

/** Points the home folder (and with it the preset folder) at a fresh temporary directory
    for as long as it lives, so tests never touch the real one. */
class TempHome
{
public:
    TempHome()
    {
        folder = juce::File::createTempFile ("vantrel-home");
        folder.createDirectory();

        if (const auto* old = std::getenv ("HOME"))
            oldHome = old;

        if (const auto* old = std::getenv ("XDG_CONFIG_HOME"))
            oldConfig = old;

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    ~TempHome()
    {
        restore ("HOME", oldHome);
        restore ("XDG_CONFIG_HOME", oldConfig);
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    const juce::File& get() const { return folder; }

private:
    static void restore (const char* name, const juce::String& value)
    {
        if (value.isEmpty())
            unsetenv (name);
        else
            setenv (name, value.toRawUTF8(), 1);
    }

    juce::File folder;
    juce::String oldHome, oldConfig;
};

/** While it lives, a test run as root runs as an ordinary user (nobody), whom folder
    permissions stop as they stop the plug-in's users; other users stay who they are. Only for
    the moment it is needed: it changes the whole process. */
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
        : wasRoot (::geteuid() == 0)
    {
        if (wasRoot && (::setegid (65534) != 0 || ::seteuid (65534) != 0))
            std::abort(); // a root test would pass for the wrong reason
    }

    ~AsOrdinaryUser()
    {
        if (wasRoot && (::seteuid (0) != 0 || ::setegid (0) != 0))
            std::abort();
    }

    AsOrdinaryUser (const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator= (const AsOrdinaryUser&) = delete;

private:
    const bool wasRoot;
};

} // namespace vantrel::test
