// vantrel-render: runs an audio file through the Vantrel processor, for batch work and checks.
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace
{
    std::atomic<bool> interrupted { false };

    void onSignal (int) { interrupted.store (true); }

    juce::String decibels (float magnitude)
    {
        return magnitude > 0.0f ? juce::String (20.0f * std::log10 (magnitude), 1) + " dBFS" : "-inf dBFS";
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.contains ("--version"))
    {
        std::cout << "vantrel-render " << JucePlugin_VersionString << "\n";
        return 0;
    }

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << vantrel::render::usage();
        return 0;
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    vantrel::render::Options options;
    juce::String error;
    juce::StringArray warnings;

    const auto parsed = vantrel::render::parseArguments (args, options, error, warnings);

    for (const auto& w : warnings)
        std::cerr << w << "\n";

    if (! parsed)
    {
        std::cerr << "vantrel-render: " << error << "\n\n" << vantrel::render::usage();
        return 2;
    }

    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);

    const bool showProgress = ! options.quiet && ::isatty (STDERR_FILENO);
    int lastShown = -1;

    auto progress = [&] (double fraction)
    {
        if (! showProgress)
            return;

        const auto percent = (int) (fraction * 100.0);

        if (percent == lastShown)
            return;

        lastShown = percent;
        const int width = 40, filled = percent * width / 100;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '-')
                  << "] " << percent << "%" << std::flush;
    };

    vantrel::render::Summary summary;
    const auto ok = vantrel::render::render (options, summary, error, progress, &interrupted);

    if (showProgress && lastShown >= 0)
        std::cerr << "\r" << std::string (48, ' ') << "\r" << std::flush;

    if (! ok)
    {
        std::cerr << "vantrel-render: " << error << "\n";
        return 1;
    }

    if (! options.quiet)
        std::cout << options.output.getFullPathName() << ": "
                  << juce::String (summary.seconds, 2) << " s, " << summary.numChannels << " ch, "
                  << (int) summary.sampleRate << " Hz; peak in " << decibels (summary.peakIn)
                  << ", peak out " << decibels (summary.peakOut) << "; rendered in "
                  << juce::String (summary.elapsedSeconds, 2) << " s\n";

    return 0;
}
