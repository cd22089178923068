/*
 * Turns the render tool's arguments into Options. declare builds one CLI11 App whose options write
 * straight into an Arguments struct; keepDashedValues rewrites arguments beginning with '-' so
 * CLI11 reads them as before, and the app parses the reversed list. Help, version and parse errors
 * return at once as a CommandLine holding the text to print. Otherwise each --set is checked
 * against a freshly made VantrelAudioProcessor, paths are resolved against the working directory
 * and the positionals are split by mode; only a render result means options were filled in.
 */
#include "CommandLine.h"

#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

namespace vantrel::render
{

namespace
{
    // Everything the command line holds before it becomes Options.
    struct Arguments
    {
        // Positionals in order, and each --set text as typed.
        std::vector<std::string> inputs, settings;
        std::string preset, state, plot, plotDir, plotSize, outDir, format = "wav";
        std::string bits; // one of the listed depths, so a wrong one is named with the choices
        // Empty when not given, which becomes 0 in Options.
        std::string oversampling;
        bool quiet = false;
    };

    // The parameter IDs joined with commas, for the --set help.
    juce::String parameterIds()
    {
        juce::String ids;

        for (auto* id : vantrel::ids::all)
            ids << (ids.isEmpty() ? "" : ", ") << id;

        return ids;
    }

    // "1200x640" gives 1200, 640 and true; text without a lowercase 'x', or a side out of range,
    // gives false, though width and height are written either way.
    bool parsePlotSize (const std::string& text, int& width, int& height)
    {
        const auto value = juce::String (text);
        width = value.upToFirstOccurrenceOf ("x", false, true).getIntValue();
        height = value.fromFirstOccurrenceOf ("x", false, true).getIntValue();
        return value.containsChar ('x') && width >= 320 && height >= 240 && width <= 8000 && height <= 8000;
    }

    // The one declaration of the command line: options, their values and checks, and the help.
    std::unique_ptr<CLI::App> declare (Arguments& a)
    {
        auto app = std::make_unique<CLI::App> ("vantrel-render INPUT OUTPUT [OPTIONS]\n"
                                               "vantrel-render INPUT... --out-dir DIR [OPTIONS]\n\n"
                                               "Renders INPUT (WAV, AIFF, FLAC or Ogg Vorbis, mono or stereo) through Vantrel into OUTPUT\n"
                                               "(.wav, .aif, .aiff or .flac), or every INPUT into DIR under its own name.\n",
                                               "vantrel-render");
        app->get_formatter()->column_width (30);

        // A repeated option takes its last value, as it always has.
        app->option_defaults()->multi_option_policy (CLI::MultiOptionPolicy::TakeLast);

        app->set_version_flag ("--version", std::string ("vantrel-render ") + JucePlugin_VersionString, "Print the version");

        // Collects every positional: two in single mode, any number in a batch; the count is
        // checked after parsing.
        app->add_option ("INPUT", a.inputs, "The file to render and the file to write (or the files of a batch)")->type_name ("");
        app->add_option ("--state", a.state, "Restore a saved plug-in state first")->type_name ("FILE");
        app->add_option ("--preset", a.preset, "Then apply a factory preset, or a user preset of that name")->type_name ("NAME");
        // TakeAll overrides the TakeLast default so every --set is kept, and allow_extra_args
        // false makes each --set take exactly one value.
        app->add_option (
               "--set", a.settings,
               ("A parameter in plain units, e.g. --set attack=6 --set mode=Tight (repeatable). IDs: " + parameterIds()).toStdString())
            ->type_name ("ID=VALUE")
            ->multi_option_policy (CLI::MultiOptionPolicy::TakeAll)
            ->allow_extra_args (false);
        // The set's own description is blanked, as type_name already shows the choices.
        app->add_option ("--bits", a.bits, "Integer or 32-bit float samples (WAV: default 32 float; AIFF, FLAC: 16 or 24, default 24)")
            ->type_name ("16|24|32")
            ->check (CLI::IsMember ({ "16", "24", "32" }).description (""));
        app->add_option ("--oversampling", a.oversampling,
                         "Run the punch and clip stages at 1, 2, 4 or 8 times the file's rate (default: what --state says, else 1); "
                         "the output stays in line with the input at every setting")
            ->type_name ("1|2|4|8")
            ->check (CLI::IsMember ({ "1", "2", "4", "8" }).description (""));
        app->add_flag ("--quiet", a.quiet, "No progress bar and no summary");
        // Relations between options (needs, excludes) are said in the descriptions, where they read
        // better than in the option column: option_text keeps that column to the value's name.
        auto* plot =
            app->add_option ("--plot", a.plot, "A picture (PNG) of input and output over time (one file; a batch takes --plot-dir)")
                ->option_text ("FILE.png");
        // A CLI11 validator passes on an empty string and fails with the text it returns.
        app->add_option ("--plot-size", a.plotSize, "The picture's size, from 320x240 to 8000x8000 (default 1200x640)")
            ->type_name ("WxH")
            ->check (CLI::Validator (
                [] (std::string& text)
                {
                    int w = 0, h = 0;
                    return parsePlotSize (text, w, h) ? std::string() : std::string ("takes WIDTHxHEIGHT, from 320x240 to 8000x8000");
                },
                "", "plot size"));
        auto* outDir = app->add_option ("--out-dir", a.outDir, "Batch: write every INPUT into DIR under its own name")->option_text ("DIR");
        app->add_option ("--format", a.format, "Batch: the format of the files written (default wav)")
            ->type_name ("wav|aiff|flac")
            ->check (CLI::IsMember ({ "wav", "aiff", "flac" }).description (""));
        // CLI11 refuses --plot-dir given without --out-dir.
        app->add_option ("--plot-dir", a.plotDir, "Batch: one picture per file, into DIR")->option_text ("DIR")->needs (outDir);
        // A single --plot picture cannot go with a batch.
        plot->excludes (outDir);
        return app;
    }

    // CLI11 reads an argument that starts with '-' as an option. This tool has always taken such
    // an argument as a value after an option that wants one (--preset -Odd) and as a file name
    // elsewhere (-take1.wav); both keep working, written in forms CLI11 reads the same way.
    std::vector<std::string> keepDashedValues (const CLI::App& app, const juce::StringArray& args)
    {
        // "--preset -Odd" becomes "--preset=-Odd" and "-take1.wav" becomes "./-take1.wav";
        // everything else, "-h" included, passes through unchanged.
        std::vector<std::string> out;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto arg = args[i].toStdString();
            // Only a bare "--name" is looked up; an unknown name gives null and is left for CLI11
            // to report.
            const auto* option = arg.rfind ("--", 0) == 0 && arg.find ('=') == std::string::npos ? app.get_option_no_throw (arg) : nullptr;

            // Flags expect no value, so "--quiet -x" leaves -x to the next rule, which makes it a
            // file name.
            if (option != nullptr && option->get_items_expected_min() > 0 && i + 1 < args.size() && args[i + 1].startsWithChar ('-'))
            {
                out.push_back (arg + "=" + args[++i].toStdString());
            }
            else if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-' && arg != "-h")
            {
                // Any other single-dash argument except -h is read as a relative file name.
                out.push_back ("./" + arg);
            }
            else
            {
                out.push_back (arg);
            }
        }

        return out;
    }
}

CommandLine parseCommandLine (const juce::StringArray& args, Options& options, juce::StringArray& warnings)
{
    Arguments a;
    const auto app = declare (a);

    try
    {
        auto argv = keepDashedValues (*app, args);
        std::reverse (argv.begin(), argv.end()); // CLI11 takes its arguments last first
        app->parse (argv);
    }
    catch (const CLI::CallForHelp&)
    {
        return { CommandLine::Action::printHelp, app->help() };
    }
    catch (const CLI::CallForVersion& e)
    {
        return { CommandLine::Action::printVersion, e.what() };
    }
    catch (const CLI::ParseError& e)
    {
        // ParseError covers unknown options, missing values, failed checks and broken needs or
        // excludes relations; the message is CLI11's own.
        return { CommandLine::Action::fail, e.what() };
    }

    auto fail = [] (const juce::String& message) { return CommandLine { CommandLine::Action::fail, message }; };

    // The real processor's own parameter set tells what is valid; no list is kept twice.
    VantrelAudioProcessor reference;
    juce::String error;

    // Settings are checked in order; the first that parseSetting rejects ends parsing with its
    // error, while warnings from earlier ones stay appended.
    for (const auto& text : a.settings)
    {
        ParameterSetting setting;

        if (! parseSetting (juce::String::fromUTF8 (text.c_str()), reference, setting, error, warnings))
            return fail (error);

        options.settings.push_back (setting);
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // An empty path gives a default File; a relative one resolves against the working directory.
    auto file = [&cwd] (const std::string& path)
    { return path.empty() ? juce::File() : cwd.getChildFile (juce::String::fromUTF8 (path.c_str())); };

    options.preset = juce::String::fromUTF8 (a.preset.c_str());
    options.stateFile = file (a.state);
    // Empty --bits and --oversampling read as 0, so Options sees 0 for either when it was left
    // out.
    options.bitsPerSample = juce::String (a.bits).getIntValue();
    options.oversampling = juce::String (a.oversampling).getIntValue();
    options.quiet = a.quiet;
    options.plotFile = file (a.plot);
    options.plotDir = file (a.plotDir);
    options.outDir = file (a.outDir);
    options.format = a.format;

    // The text already passed its check during parsing, so it is parsed again only to fill the
    // numbers; without --plot-size the Options keep their own values.
    if (! a.plotSize.empty())
        parsePlotSize (a.plotSize, options.plotWidth, options.plotHeight);

    if (options.isBatch())
    {
        // A batch with no inputs is refused.
        if (a.inputs.empty())
            return fail ("expected at least one INPUT with --out-dir");

        for (const auto& p : a.inputs)
            options.inputs.add (file (p));
    }
    else
    {
        // Single mode needs exactly two positionals, the input and the output.
        if (a.inputs.size() != 2)
            return fail ("expected INPUT and OUTPUT (or INPUT... --out-dir DIR)");

        options.input = file (a.inputs[0]);
        options.output = file (a.inputs[1]);
    }

    // The text is empty for a render.
    return { CommandLine::Action::render, {} };
}

} // namespace vantrel::render
