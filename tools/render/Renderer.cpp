/*
 * Renders one audio file through the Vantrel processor into a WAV, AIFF or FLAC file, and holds
 * the helpers that prepare such a run: parsing ID=VALUE settings, planning a batch's output names
 * and choosing an output format by extension. render checks the paths, then builds the processor
 * (channel layout, then state, preset, settings and oversampling, in that order). It streams the
 * input through the processor block by block into a temporary file, and only after that moves the
 * file onto the output name and draws the optional plot. A raw walk over WAV or AIFF chunks lets
 * render refuse a file cut short after its header. Failures come back as false with a message, and
 * clippingWarning reads the Summary that a successful render fills.
 */
#include "Renderer.h"
#include "Plot.h"
#include "WavWriter.h"

#include "processor/ExactCompare.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace vantrel::render
{

namespace
{
    /** Where the sample frames of an uncompressed WAV or AIFF file begin: the "data" chunk's
        content, or the "SSND" chunk's past its offset field. -1 when the file is not one of
        those or its chunks cannot be followed (RF64, a damaged header). */
    juce::int64 pcmDataStart (const juce::File& file)
    {
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return -1;

        char id[4] {};
        const auto readId = [&in, &id] { return in.read (id, 4) == 4; };
        const auto is = [&id] (const char* text) { return std::memcmp (id, text, 4) == 0; };

        if (! readId())
            return -1;

        const auto wav = is ("RIFF"), aiff = is ("FORM");

        if (! wav && ! aiff)
            return -1;

        // Skips the container's total size, which is not relied on; the chunks are walked one by
        // one instead.
        in.skipNextBytes (4);

        if (! readId() || ! (wav ? is ("WAVE") : (is ("AIFF") || is ("AIFC"))))
            return -1;

        while (! in.isExhausted())
        {
            if (! readId())
                return -1;

            // WAV chunk sizes are little-endian and AIFF ones big-endian; going through uint32
            // keeps a size above 2 GiB from turning negative.
            const auto size = (juce::int64) (juce::uint32) (wav ? in.readInt() : in.readIntBigEndian());
            const auto contentStart = in.getPosition();

            if (wav && is ("data"))
                return contentStart;

            // SSND content starts with a 4-byte offset and a 4-byte block size, and the frames
            // begin offset bytes after those 8; with offset 0 that is contentStart + 8.
            if (aiff && is ("SSND"))
                return contentStart + 8 + (juce::int64) (juce::uint32) in.readIntBigEndian();

            // Chunks are padded to an even length, so a size of 17 moves on 18 bytes; a seek that
            // fails makes the file unreadable here.
            if (! in.setPosition (contentStart + size + (size & 1)))
                return -1;
        }

        return -1;
    }

    /** The frames a WAV or AIFF file holds, at most the number its header promises; the
        promised number for other formats, whose decoders find their own end. A file cut short
        after its header would otherwise read as silence where its frames are missing. */
    juce::int64 framesInFile (const juce::File& file, const juce::AudioFormatReader& reader, juce::int64 promised)
    {
        // Bytes of one frame over all channels: 24-bit stereo gives 2 * 3 = 6.
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);
        const auto start = pcmDataStart (file);

        if (start < 0 || bytesPerFrame <= 0)
            return promised;

        // The frames the bytes after the data start can hold, never more than promised and never
        // negative. Example: 6-byte frames and 600006 bytes past the start give 100001, cut back
        // to a promise of 100000.
        return juce::jlimit ((juce::int64) 0, promised, (file.getSize() - start) / bytesPerFrame);
    }

    // The whole trimmed text must be one finite number. Empty text, trailing characters such as
    // "3dB", inf and nan are refused and leave value unchanged.
    bool parseNumber (const juce::String& text, float& value)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty())
            return false;

        const auto utf8 = trimmed.toStdString();
        char* end = nullptr;
        const auto parsed = std::strtod (utf8.c_str(), &end);

        if (end == utf8.c_str() || *end != '\0' || ! std::isfinite (parsed))
            return false;

        value = (float) parsed;
        return true;
    }

    // Whole values print with no decimals and others with two, so range messages read "0 to 10"
    // rather than "0.00 to 10.00".
    juce::String formatValue (float v) { return juce::String (v, vantrel::isExactly (v, std::round (v)) ? 0 : 2); }

    // Largest absolute sample over the first numSamples of every channel; silence gives 0.
    float peakMagnitude (const juce::AudioBuffer<float>& buffer, int numSamples)
    {
        float peak = 0.0f;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            peak = juce::jmax (peak, buffer.getMagnitude (c, 0, numSamples));

        return peak;
    }

    // Same file by identity, so a symbolic or hard link to the input is caught too.
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        if (a == b)
            return true;

        // When either path cannot be stat'ed, for example an output that does not exist yet, the
        // files count as different. Otherwise equal device and inode mean one file, and stat
        // follows symbolic links.
        struct stat sa
        {
        }, sb {};
        return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0
               && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
}

bool parseSetting (const juce::String& text, VantrelAudioProcessor& reference, ParameterSetting& setting, juce::String& error,
                   juce::StringArray& warnings)
{
    // A missing '=' (-1) and one at the very start (no ID) are both refused; only the first '='
    // splits, so the value may contain '='.
    const auto equals = text.indexOfChar ('=');

    if (equals <= 0)
    {
        error = "'" + text + "' is not of the form ID=VALUE";
        return false;
    }

    const auto id = text.substring (0, equals).trim();
    const auto valueText = text.substring (equals + 1).trim();
    // Only ranged parameters of the reference processor are accepted, because the value is clamped
    // to the parameter's range below.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (reference.parameterState.getParameter (id));

    if (parameter == nullptr)
    {
        error = "unknown parameter '" + id + "'";
        return false;
    }

    float value = 0.0f;
    bool named = false;

    // A choice parameter takes a choice name in any case, which becomes that choice's index; the
    // loop does not stop, so the last matching name wins.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        for (int i = 0; i < choice->choices.size(); ++i)
        {
            if (choice->choices[i].equalsIgnoreCase (valueText))
            {
                value = (float) i;
                named = true;
            }
        }
    }
    else if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
    {
        // A bool parameter also takes on/true and off/false in any case.
        if (valueText.equalsIgnoreCase ("on") || valueText.equalsIgnoreCase ("true"))
            value = 1.0f, named = true;
        else if (valueText.equalsIgnoreCase ("off") || valueText.equalsIgnoreCase ("false"))
            value = 0.0f, named = true;
    }

    // Text that matched no name falls back to a number, so a choice can be given by index ("2")
    // and a bool as 0 or 1.
    if (! named && ! parseNumber (valueText, value))
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            error = "'" + valueText + "' is not a value of " + id + " (one of " + choice->choices.joinIntoString (", ")
                    + ", or an index 0 to " + juce::String (choice->choices.size() - 1) + ")";
        else
            error = "'" + valueText + "' is not a number (" + id + ")";

        return false;
    }

    const auto& range = parameter->getNormalisableRange();
    // Clamped in plain units with no snapping to steps: for a range of 0 to 10, "12" becomes 10.
    // An out-of-range choice index is clamped the same way.
    const auto clamped = juce::jlimit (range.start, range.end, value);

    // Clamping only warns; the setting is still accepted with the clamped value.
    if (! vantrel::isExactly (clamped, value))
        warnings.add ("warning: " + id + "=" + valueText + " is outside its range " + formatValue (range.start) + " to "
                      + formatValue (range.end) + "; using " + formatValue (clamped));

    setting = { id, clamped };
    return true;
}

bool planBatch (const Options& options, std::vector<BatchJob>& jobs, juce::String& error)
{
    jobs.clear();
    const auto extension = "." + options.format;

    for (const auto& input : options.inputs)
    {
        // The output keeps the input's name without its extension, adds the batch format's
        // extension and goes in outDir.
        const BatchJob job { input, options.outDir.getChildFile (input.getFileNameWithoutExtension() + extension) };

        // Inputs that differ only in extension or folder, such as a.wav and b/a.flac, land on one
        // output and are refused. Every check runs before any job is returned, so no clash lets
        // any file render.
        for (const auto& earlier : jobs)
        {
            if (earlier.output == job.output)
            {
                error = earlier.input.getFullPathName() + " and " + input.getFullPathName() + " would both be written to "
                        + job.output.getFullPathName() + "; nothing was written";
                return false;
            }
        }

        // This compares paths only; render later compares each job's output with its own input by
        // file identity.
        for (const auto& other : options.inputs)
        {
            if (other == job.output)
            {
                error = job.output.getFullPathName() + " is an input and would be overwritten; nothing was written";
                return false;
            }
        }

        jobs.push_back (job);
    }

    return true;
}

OutputFormat OutputFormat::forFile (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    // The extension is matched in any case. WAV defaults to 32 bits and takes 16, 24 or 32; AIFF
    // and FLAC default to 24 and take 16 or 24. An unknown extension gives the empty format, which
    // render reports.
    if (extension == ".wav")
        return { "WAV", 32, { 16, 24, 32 }, true };

    if (extension == ".aif" || extension == ".aiff")
        return { "AIFF", 24, { 16, 24 }, false };

    if (extension == ".flac")
        return { "FLAC", 24, { 16, 24 }, false };

    return {};
}

juce::String clippingWarning (const Summary& summary)
{
    // Written as not-greater so a NaN peak gives no warning, like a peak at or below full scale.
    if (! (summary.peakOut > 1.0f))
        return {};

    // For example, a peak of 2.0 reads "+6.0 dBFS".
    auto text = "warning: the output peaks at +" + juce::String (20.0f * std::log10 (summary.peakOut), 1) + " dBFS";

    // A float file keeps samples beyond 1.0, while an integer file clips them, so only integer
    // files report a count.
    if (summary.floatSamples)
        text << " (kept in the float file, but it clips wherever it is played or converted)";
    else
        text << "; " << juce::String (summary.samplesOverFullScale) << " samples were clipped in the "
             << juce::String (summary.bitsPerSample) << "-bit file";

    return text + ". Lower \"output\" or raise \"clip\".";
}

bool render (const Options& options, Summary& summary, juce::String& error, const std::function<void (double)>& progress,
             const std::atomic<bool>* cancel)
{
    const auto input = options.input;
    const auto output = options.output;
    // The output format comes from the output's extension, whatever the input format is.
    const auto format = OutputFormat::forFile (output);

    if (format.name.isEmpty())
    {
        error = "cannot write " + output.getFileName() + ": unknown output format '" + output.getFileExtension()
                + "' (vantrel-render writes .wav, .aif, .aiff and .flac)";
        return false;
    }

    // 0 means the format's default. The message below reads bitDepths[0] and [1], and each format
    // forFile names has two or three depths.
    const auto bits = options.bitsPerSample > 0 ? options.bitsPerSample : format.defaultBits;

    if (! format.bitDepths.contains (bits))
    {
        error = format.name + " files take --bits " + juce::String (format.bitDepths[0]) + " or " + juce::String (format.bitDepths[1])
                + (format.bitDepths.size() > 2 ? " or " + juce::String (format.bitDepths[2]) : juce::String());
        return false;
    }

    if (input.isDirectory())
    {
        error = "cannot read " + input.getFullPathName() + ": it is a folder";
        return false;
    }

    if (! input.existsAsFile())
    {
        error = "cannot read " + input.getFullPathName() + ": no such file";
        return false;
    }

    if (output.isDirectory())
    {
        error = output.getFullPathName() + " is a folder";
        return false;
    }

    // Checked before anything is opened, so a link to the input is refused before the temporary
    // file is made.
    if (isSameFile (input, output))
    {
        error = "the output would overwrite the input " + input.getFullPathName();
        return false;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (input));

    if (reader == nullptr)
    {
        error = "cannot read " + input.getFullPathName() + ": not a WAV, AIFF, FLAC or Ogg Vorbis file, or damaged";
        return false;
    }

    const auto numChannels = (int) reader->numChannels;
    const auto sampleRate = reader->sampleRate;
    const auto length = (juce::int64) reader->lengthInSamples;

    // Refused rather than rendered with silence in place of what is missing: a render that
    // looks complete would hide the damage until someone listens to the end.
    if (const auto present = framesInFile (input, *reader, length); present < length)
    {
        error =
            input.getFullPathName() + " is damaged: it ends after " + juce::String (present) + " of " + juce::String (length) + " frames";
        return false;
    }

    // Only mono and stereo are taken, matching the two layouts built below.
    if (numChannels < 1 || numChannels > 2)
    {
        error = input.getFileName() + " has " + juce::String (numChannels) + " channels; Vantrel takes mono or stereo";
        return false;
    }

    // Written as a negation so a NaN rate is refused as well.
    if (! (sampleRate >= 8000.0 && sampleRate <= 768000.0))
    {
        error = input.getFileName() + " has an unusable sample rate";
        return false;
    }

    // render does not create the folder; in batch form main creates outDir beforehand.
    if (! output.getParentDirectory().isDirectory())
    {
        error = "cannot write " + output.getFullPathName() + ": the folder does not exist";
        return false;
    }

    VantrelAudioProcessor processor;
    // The same layout on input and output, so the processor can work in place on one buffer.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! processor.setBusesLayout (layout))
    {
        error = "the processor refused the channel layout";
        return false;
    }

    // State, then preset, then settings, then oversampling: each later step overrides the earlier,
    // so a command-line setting wins over both preset and state.
    if (options.stateFile != juce::File())
    {
        juce::MemoryBlock blob;

        // A state file over 64 MiB (64 << 20 bytes) is refused before it is loaded.
        if (! options.stateFile.existsAsFile() || options.stateFile.getSize() > (64 << 20) || ! options.stateFile.loadFileAsData (blob))
        {
            error = "cannot read the state file " + options.stateFile.getFullPathName();
            return false;
        }

        if (! processor.restoreState (blob.getData(), (int) blob.getSize()))
        {
            error = options.stateFile.getFullPathName() + " is not a Vantrel state";
            return false;
        }
    }

    if (options.preset.isNotEmpty())
    {
        using Load = VantrelAudioProcessor::UserPresetLoad;

        // Factory names are tried first, so a user preset with a factory preset's name is never
        // used.
        if (processor.getFactoryPresetNames().contains (options.preset))
        {
            processor.applyFactoryPreset (options.preset);
        }
        else if (const auto load = processor.loadUserPresetExplained (options.preset); load == Load::notFound)
        {
            error = "no factory or user preset named '" + options.preset
                    + "' (factory presets: " + processor.getFactoryPresetNames().joinIntoString (", ") + ")";
            return false;
        }
        else if (load != Load::loaded)
        {
            const auto why = load == Load::tooLarge          ? "it is larger than a preset file can be (1 MiB)"
                             : load == Load::notARegularFile ? "it is not a regular file"
                             : load == Load::notAPreset      ? "it is not a Vantrel preset"
                                                             : "it cannot be read";
            error = "the user preset '" + options.preset + "' ("
                    + processor.getPresetManager().getPresetFile (options.preset).getFullPathName()
                    + ") was found but cannot be used: " + why;
            return false;
        }
    }

    for (const auto& s : options.settings)
        processor.setParamValue (s.id, s.value);

    // 0 leaves the oversampling that the state or preset set.
    if (options.oversampling != 0)
        processor.setOversampling (options.oversampling);

    // A block size under 1 becomes 1 so the loop below always moves on.
    const auto blockSize = juce::jmax (1, options.blockSize);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // All writing goes to a temporary file next to the output. On any early return the
    // TemporaryFile deletes it, so nothing appears under the output name.
    juce::TemporaryFile temp (output);
    std::unique_ptr<juce::AudioFormatWriter> writer;

    {
        std::unique_ptr<juce::OutputStream> stream = temp.getFile().createOutputStream();

        if (stream == nullptr)
        {
            error = "cannot write in " + output.getParentDirectory().getFullPathName();
            return false;
        }

        juce::WavAudioFormat wav;
        juce::AiffAudioFormat aiff;
        juce::FlacAudioFormat flac;
        // Any name other than AIFF or FLAC falls through to WAV.
        juce::AudioFormat& audioFormat = format.name == "AIFF"   ? static_cast<juce::AudioFormat&> (aiff)
                                         : format.name == "FLAC" ? static_cast<juce::AudioFormat&> (flac)
                                                                 : wav;
        writer = vantrel::tools::createAudioWriter (audioFormat, stream, sampleRate, numChannels, bits);

        if (writer == nullptr)
        {
            error = "cannot create a " + format.name + " writer for " + output.getFullPathName();
            return false;
        }
    }

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    // For the picture: the input of each block, kept before the processor works on it in place.
    const auto plotting = options.plotFile != juce::File();
    PeakEnvelopes envelopes;
    envelopes.sampleRate = sampleRate;
    // One bin per millisecond, never under 1 sample: 48 samples at 48 kHz, 44 at 44.1 kHz.
    envelopes.samplesPerBin = juce::jmax (1, juce::roundToInt (sampleRate / 1000.0));
    // When not plotting the dry buffer has zero length and is never touched.
    juce::AudioBuffer<float> dry (numChannels, plotting ? blockSize : 0);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    float peakIn = 0.0f, peakOut = 0.0f;
    summary.samplesOverFullScale = 0;

    // The output lags the input by the latency of the oversampling: the render runs that much
    // past the end of the input (on silence) and leaves out the first samples it writes, so the
    // file it writes lines up with its input sample for sample.
    const auto latency = (juce::int64) processor.getLatencySamples();
    // Example: with a latency of 64 and blocks of 512, the first block writes 448 samples and the
    // loop runs to length + 64.
    auto toSkip = latency;

    for (juce::int64 position = 0; position < length + latency; position += blockSize)
    {
        if (cancel != nullptr && cancel->load())
        {
            error = "interrupted";
            return false;
        }

        // Worked through with length 1000, latency 64 and block 512. Position 0 reads 512 samples
        // from the file. Position 512 reads 488 and pads 24 with silence. Position 1024 has n = 40
        // and reads nothing, so 448 + 512 + 40 = 1000 samples are written.
        const auto n = (int) juce::jmin ((juce::int64) blockSize, length + latency - position);
        const auto fromFile = (int) juce::jlimit ((juce::int64) 0, (juce::int64) n, length - position);
        // avoidReallocating keeps the memory when the last block shrinks; the samples left over
        // are not cleared.
        buffer.setSize (numChannels, n, false, false, true);

        // The buffer still holds the previous block, so the part past the file is zeroed.
        if (fromFile < n)
            buffer.clear (fromFile, n - fromFile);

        if (fromFile > 0 && ! reader->read (&buffer, 0, fromFile, position, true, numChannels > 1))
        {
            error = "cannot read " + input.getFullPathName() + " past sample " + juce::String (position);
            return false;
        }

        // The silence added past the end of the file cannot raise the input peak.
        peakIn = juce::jmax (peakIn, peakMagnitude (buffer, n));

        // The input is copied first because processBlock overwrites buffer in place.
        if (plotting)
            for (int c = 0; c < numChannels; ++c)
                dry.copyFrom (c, 0, buffer, c, 0, n);

        processor.processBlock (buffer, midi);

        // Latency samples are dropped from the start of the output, possibly across several blocks
        // when the latency exceeds one block.
        const auto skip = (int) juce::jmin (toSkip, (juce::int64) n);
        toSkip -= skip;
        const auto kept = n - skip;

        if (kept == 0)
            continue;

        // A view into buffer's channels from sample skip onward, with no copy.
        juce::AudioBuffer<float> out (buffer.getArrayOfWritePointers(), numChannels, skip, kept);
        peakOut = juce::jmax (peakOut, peakMagnitude (out, kept));

        if (plotting)
            envelopes.add (dry.getArrayOfReadPointers(), out.getArrayOfReadPointers(), numChannels, kept);

        // Counts every output sample beyond full scale over all channels, for the warning on
        // integer files.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < kept; ++i)
                summary.samplesOverFullScale += std::abs (out.getSample (c, i)) > 1.0f ? 1 : 0;

        if (! writer->writeFromAudioSampleBuffer (out, 0, kept))
        {
            error = "cannot write " + output.getFullPathName() + " (disk full?)";
            return false;
        }

        // Capped at length, so the fraction stays at 1 while the silent tail that covers the
        // latency is rendered.
        if (progress)
            progress ((double) juce::jmin (length, position + n) / (double) length);
    }

    processor.releaseResources();

    // The AIFF and FLAC writers have no flush of their own (they finish their files when they
    // go): their writes above have reported any failure already.
    if (format.name == "WAV" && ! writer->flush())
    {
        error = "cannot write " + output.getFullPathName();
        return false;
    }

    // The writer is destroyed before the move, so the file is finished and closed first.
    writer.reset();

    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot move the rendered file to " + output.getFullPathName();
        return false;
    }

    // The plot is drawn after the move, so a plot that fails returns false with the rendered file
    // already in place.
    if (plotting && ! writePlot (options.plotFile, envelopes, output.getFileName(), options.plotWidth, options.plotHeight, error))
        return false;

    // The Summary is filled only on success; seconds comes from the input length, and
    // elapsedSeconds includes the time spent drawing the plot.
    summary.seconds = (double) length / sampleRate;
    summary.numChannels = numChannels;
    summary.sampleRate = sampleRate;
    summary.peakIn = peakIn;
    summary.peakOut = peakOut;
    summary.bitsPerSample = bits;
    // Float samples only for a 32-bit WAV.
    summary.floatSamples = format.floatAt32 && bits == 32;
    summary.elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return true;
}

} // namespace vantrel::render
