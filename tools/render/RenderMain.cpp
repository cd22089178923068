// vantrel-render: runs an audio file through the Vantrel processor, for batch work and checks.
#include "CommandLine.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace
{
// Set by the signal handler and polled by render between blocks and by the batch loop between
// files.
std::atomic<bool> interrupted { false };

void onSignal (int) { interrupted.store (true); }

juce::String decibels (float magnitude)
{
    // Zero, which is silence, gives "-inf dBFS" because log10 (0) is not finite; 0.5 gives about
    // -6.0 dBFS.
    return magnitude > 0.0f ? juce::String (20.0f * std::log10 (magnitude), 1) + " dBFS" : "-inf dBFS";
}
}

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const juce::ScopedJuceInitialiser_GUI juce;

    vantrel::render::Options options;
    juce::StringArray warnings;
    const auto commandLine = vantrel::render::parseCommandLine (args, options, warnings);

    // Warnings print whatever the action, so they show even when parsing ends in help or a
    // failure.
    for (const auto& w : warnings)
        std::cerr << w << "\n";

    switch (commandLine.action)
    {
        case vantrel::render::CommandLine::Action::printHelp:
        case vantrel::render::CommandLine::Action::printVersion:
            // A newline is added only when the text lacks one, so no blank line follows.
            std::cout << commandLine.text << (commandLine.text.endsWithChar ('\n') ? "" : "\n");
            return 0;

        case vantrel::render::CommandLine::Action::fail:
            std::cerr << "vantrel-render: " << commandLine.text << "\nRun 'vantrel-render --help' for the options.\n";
            // Exit 2 marks a usage error (a bad command line or a refused batch plan), 1 a failed
            // render and 0 success.
            return 2;

        case vantrel::render::CommandLine::Action::render: break;
    }

    juce::String error;

    // The handlers are installed only once a render will run. A Ctrl-C then sets the flag instead
    // of ending the process, so render stops between blocks and leaves nothing under the output
    // name.
    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);

    // The bar is drawn only to a terminal, so logs that capture stderr do not fill with carriage
    // returns.
    const bool showProgress = ! options.quiet && ::isatty (STDERR_FILENO);
    int lastShown = -1;

    auto progress = [&] (double fraction)
    {
        if (! showProgress)
            return;

        const auto percent = (int) (fraction * 100.0);

        // The bar redraws only when the whole percent changes: 0.423 and 0.428 both give 42 and
        // draw once.
        if (percent == lastShown)
            return;

        lastShown = percent;
        // 40 columns: at 42 percent, 42 * 40 / 100 = 16 '#' and 24 '-'.
        const int width = 40, filled = percent * width / 100;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '-') << "] " << percent << "%"
                  << std::flush;
    };

    auto clearProgress = [&]
    {
        // 48 spaces cover the widest bar, "[" + 40 + "] 100%" = 47 characters, so the next line
        // starts clean; lastShown = -1 lets the next file's bar draw from its first percent.
        if (showProgress && lastShown >= 0)
            std::cerr << "\r" << std::string (48, ' ') << "\r" << std::flush;

        lastShown = -1;
    };

    auto report = [&] (const juce::File& output, const vantrel::render::Summary& summary)
    {
        if (! options.quiet)
            std::cout << output.getFullPathName() << ": " << juce::String (summary.seconds, 2) << " s, " << summary.numChannels << " ch, "
                      << (int) summary.sampleRate << " Hz; peak in " << decibels (summary.peakIn) << ", peak out "
                      << decibels (summary.peakOut) << "; rendered in " << juce::String (summary.elapsedSeconds, 2) << " s\n";

        // Clipping warnings print even with quiet, which silences only the summary line.
        if (const auto warning = vantrel::render::clippingWarning (summary); warning.isNotEmpty())
            std::cerr << output.getFileName() << ": " << warning << "\n";
    };

    if (! options.isBatch())
    {
        vantrel::render::Summary summary;
        const auto ok = vantrel::render::render (options, summary, error, progress, &interrupted);
        clearProgress();

        if (! ok)
        {
            std::cerr << "vantrel-render: " << error << "\n";
            return 1;
        }

        report (options.output, summary);
        return 0;
    }

    // Batch: one overall progress bar, a line per file; a file that fails is reported and the
    // rest go on.
    std::vector<vantrel::render::BatchJob> jobs;

    if (! vantrel::render::planBatch (options, jobs, error))
    {
        std::cerr << "vantrel-render: " << error << "\n";
        return 2;
    }

    // An empty File means the option was not given. A folder that cannot be made stops the batch
    // before any file is written.
    for (const auto& dir : { options.outDir, options.plotDir })
    {
        if (dir != juce::File() && ! dir.isDirectory() && ! dir.createDirectory())
        {
            std::cerr << "vantrel-render: cannot create " << dir.getFullPathName() << "\n";
            return 1;
        }
    }

    juce::StringArray failed;

    // An interrupt stops the batch between files; the render under way stops itself through the
    // same flag.
    for (size_t i = 0; i < jobs.size() && ! interrupted.load(); ++i)
    {
        // Each job works on a copy of the options, so one job's input, output and plot paths never
        // carry into the next.
        auto single = options;
        single.input = jobs[i].input;
        single.output = jobs[i].output;

        if (options.plotDir != juce::File())
            single.plotFile = options.plotDir.getChildFile (jobs[i].output.getFileNameWithoutExtension() + ".png");

        // Maps one file's progress onto the whole batch: with 4 jobs, the third (i = 2) at half
        // way shows (2 + 0.5) / 4 = 62 percent.
        const auto overall = [&] (double fraction) { progress (((double) i + fraction) / (double) jobs.size()); };
        vantrel::render::Summary summary;
        const auto ok = vantrel::render::render (single, summary, error, overall, &interrupted);
        clearProgress();

        if (ok)
        {
            report (single.output, summary);
        }
        else
        {
            std::cerr << "vantrel-render: " << jobs[i].input.getFullPathName() << ": " << error << "\n";
            failed.add (jobs[i].input.getFileName());
        }
    }

    // An interrupted batch exits 1 even when no file failed; the count line then names no files.
    if (failed.isEmpty() && ! interrupted.load())
        return 0;

    std::cerr << "vantrel-render: " << failed.size() << " of " << jobs.size() << " files failed"
              << (failed.isEmpty() ? juce::String() : ": " + failed.joinIntoString (", ")) << "\n";
    return 1;
}
