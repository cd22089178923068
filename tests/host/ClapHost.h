#pragma once

// A small CLAP host for the tests: it opens a .clap file as a host does (dlopen, clap_entry, the
// plug-in factory), creates one plug-in, and offers the host side of the extensions the plug-in
// uses: thread check, timers, file descriptors, GUI, parameters, state and log. Audio runs on a
// thread of its own, as in a real host.

#include <clap/clap.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::test
{

/** The opened .clap file: its entry, initialised, and its plug-in factory. */
class ClapLibrary
{
public:
    explicit ClapLibrary (const juce::File& file);
    ~ClapLibrary();

    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
    juce::String error;

private:
    void* handle = nullptr;
    bool initialised = false;
};

/** A parameter change for the plug-in, at a sample of a block. */
struct ParamChange
{
    clap_id id;
    double value;
    uint32_t time = 0;
};

class ClapHost
{
public:
    explicit ClapHost (const ClapLibrary& library);
    ~ClapHost();

    /** Creates and initialises the plug-in with the id. */
    bool create (const char* pluginId);
    void destroy();

    const clap_plugin_t* plugin = nullptr;

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return plugin != nullptr ? static_cast<const Extension*> (plugin->get_extension (plugin, id)) : nullptr;
    }

    // Parameters, as a host's generic view of them.
    std::vector<clap_param_info_t> parameterInfos() const;
    double parameterValue (clap_id id) const;
    juce::String valueToText (clap_id id, double value) const;

    /** Sends the changes through params.flush, as a host does while the plug-in is not processing. */
    void flush (const std::vector<ParamChange>& changes);

    // State.
    bool saveState (juce::MemoryBlock& state) const;
    bool loadState (const juce::MemoryBlock& state);

    // Audio.
    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();

    struct Block
    {
        uint32_t numSamples;
        std::vector<ParamChange> changes;
    };

    /** Runs the blocks through process() on an audio thread, in place in the buffer (its
        channels as one port). Returns the number of heap allocations the audio thread made
        during every process() call but the first, or -1 when a call did not succeed. */
    int process (juce::AudioBuffer<float>& buffer, const std::vector<Block>& blocks, bool countFirstCall = false);

    /** For a benchmark: the calling thread becomes the audio thread and calls process()
        directly, with no events. */
    bool startProcessingHere();
    bool processHere (float* const* channels, uint32_t numChannels, uint32_t numSamples);
    void stopProcessingHere();

    // The main thread's services: runs the plug-in's timers, file descriptors and callbacks for
    // the time given, as a host's event loop does.
    void pump (int milliseconds);
    size_t numTimers() const { return timers.size(); }
    size_t numFds() const { return fds.size(); }
    int timerCallsMade() const { return timerCalls; }

    // What the plug-in asked of the host.
    std::atomic<int> resizeRequests { 0 }, restartRequests { 0 }, rescans { 0 }, dirtyMarks { 0 }, misbehaviourReports { 0 };
    std::atomic<uint32_t> requestedWidth { 0 }, requestedHeight { 0 };
    juce::StringArray logMessages;

private:
    struct Timer
    {
        clap_id id;
        uint32_t periodMs;
        juce::uint32 due;
    };

    static const void* getExtension (const clap_host_t*, const char*);
    static ClapHost& from (const clap_host_t*);

    const ClapLibrary& library;
    clap_host_t host {};
    std::thread::id mainThread;
    std::vector<Timer> timers;
    std::vector<std::pair<int, clap_posix_fd_flags_t>> fds;
    clap_id nextTimerId = 1;
    int timerCalls = 0;
    std::atomic<bool> callbackRequested { false };
    bool active = false;

    static thread_local bool onAudioThread;
};

} // namespace vantrel::test
