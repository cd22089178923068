#pragma once

#include "Renderer.h"

namespace vantrel::render
{

/** What the command line asks for. */
struct CommandLine
{
    enum class Action
    {
        render, // options are filled in
        printHelp, // text holds the help
        printVersion, // text holds the version line
        fail // text holds the error, in the parser's form
    };

    Action action = Action::fail;
    juce::String text;
};

/** Parses the command line (without the program name) into options. Warnings (such as a
    clamped value) are appended to warnings. Every option is declared once, in CommandLine.cpp;
    the help is generated from those declarations. */
CommandLine parseCommandLine (const juce::StringArray& args, Options& options, juce::StringArray& warnings);

} // namespace vantrel::render
