#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vantrel::test
{

/** Runs xdotool with the arguments: real pointer and key events through the X server's test
    extension. While it runs, keepHandlingEvents is called with a few milliseconds to spend, so
    that the windows it acts on go on handling their events. True when it succeeded. */
inline bool xdotool (const juce::StringArray& arguments, const std::function<void (int)>& keepHandlingEvents)
{
    juce::StringArray command ("xdotool");
    command.addArray (arguments);
    juce::ChildProcess process;

    if (! process.start (command, 0))
        return false;

    const auto end = juce::Time::getMillisecondCounter() + 10000;

    while (process.isRunning() && juce::Time::getMillisecondCounter() < end)
        keepHandlingEvents (5);

    return ! process.isRunning() && process.getExitCode() == 0;
}

} // namespace vantrel::test
