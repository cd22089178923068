/*
 * A test host that loads a CLAP plug-in library and drives one instance of it as a host would.
 * ClapLibrary opens the shared object, checks and initialises its entry and looks up the plug-in
 * factory. ClapHost creates an instance through that factory and answers its extension queries
 * with tables that tally requests (resizes, rescans, dirty marks, restarts, misbehaviour reports)
 * in the host's own fields. It also exposes the plug-in's parameters, state and processing.
 * Processing runs either on a spawned thread that stands in for the audio thread and counts heap
 * allocations per call, or on the caller's thread between startProcessingHere and
 * stopProcessingHere. pump stands in for the main loop by firing due timers, polling registered
 * descriptors and answering callback requests.
 */
#include "ClapHost.h"

#include "../AllocationCounter.h"

#include <cstring>
#include <dlfcn.h>
#include <poll.h>

namespace vantrel::test
{

// Stops at the first failing step with a message in error, so factory is only assigned once
// loading, the entry, the version check and init have all passed.
ClapLibrary::ClapLibrary (const juce::File& file)
{
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than mid-test;
    // RTLD_LOCAL keeps the plug-in's symbols from resolving those of libraries loaded later.
    handle = ::dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        error = "dlopen: " + juce::String (::dlerror());
        return;
    }

    entry = static_cast<const clap_plugin_entry_t*> (::dlsym (handle, "clap_entry"));

    if (entry == nullptr)
    {
        error = "no clap_entry";
        return;
    }

    // Checked before init, so no function of an entry with an incompatible version is ever called.
    if (! clap_version_is_compatible (entry->clap_version))
    {
        error = "incompatible CLAP version";
        return;
    }

    initialised = entry->init (file.getFullPathName().toRawUTF8());

    if (! initialised)
    {
        error = "clap_entry.init failed";
        return;
    }

    factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

    // A missing factory still leaves initialised true, so the destructor still calls deinit.
    if (factory == nullptr)
        error = "no plug-in factory";
}

// Undoes only what succeeded, in reverse order: deinit only after a successful init, dlclose only
// after a successful dlopen.
ClapLibrary::~ClapLibrary()
{
    if (initialised)
        entry->deinit();

    if (handle != nullptr)
        ::dlclose (handle);
}

// Each thread has its own copy; only the thread that processes sets it, so the thread-check and
// log callbacks answer for whichever thread calls them.
thread_local bool ClapHost::onAudioThread = false;

namespace
{
    // The plug-in sends gestures and values back to the host; a host keeps them, we count them.
    struct OutputEvents
    {
        std::atomic<int> count { 0 };
        // ctx points at this object, which is how tryPush finds the counter.
        clap_output_events_t list { this, &tryPush };

        static bool tryPush (const clap_output_events_t* list, const clap_event_header_t*)
        {
            // Every event is counted and accepted; its contents are dropped.
            ++static_cast<OutputEvents*> (list->ctx)->count;
            return true;
        }
    };

    // The -1 in note_id, port, channel and key is CLAP's wildcard, so the value applies to the
    // parameter as a whole rather than to one note. The time is the change's sample offset within
    // the block.
    clap_event_param_value_t paramEvent (const ParamChange& change, void* cookie)
    {
        clap_event_param_value_t e {};
        e.header.size = sizeof (e);
        e.header.time = change.time;
        e.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        e.header.type = CLAP_EVENT_PARAM_VALUE;
        e.param_id = change.id;
        e.cookie = cookie;
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = change.value;
        return e;
    }

    // Linear search; an id the plug-in does not list yields a null cookie.
    void* cookieOf (const std::vector<clap_param_info_t>& infos, clap_id id)
    {
        for (const auto& info : infos)
            if (info.id == id)
                return info.cookie;

        return nullptr;
    }

    // The events of one call, in the list the plug-in reads (which points at this object, so
    // it is never copied).
    struct InputEvents
    {
        std::vector<clap_event_param_value_t> events;
        // ctx points at this object, which is why copying is deleted: a copy would still point at
        // the original.
        clap_input_events_t list { this, &size, &get };

        InputEvents() = default;
        InputEvents (const InputEvents&) = delete;
        InputEvents& operator= (const InputEvents&) = delete;

        // Events keep the order of changes and are not sorted, so callers must pass changes in
        // time order, as CLAP expects input events to be.
        void add (const std::vector<ParamChange>& changes, const std::vector<clap_param_info_t>& infos)
        {
            for (const auto& c : changes)
                events.push_back (paramEvent (c, cookieOf (infos, c.id)));
        }

        static uint32_t size (const clap_input_events_t* list)
        {
            return (uint32_t) static_cast<const InputEvents*> (list->ctx)->events.size();
        }

        static const clap_event_header_t* get (const clap_input_events_t* list, uint32_t index)
        {
            const auto& events = static_cast<const InputEvents*> (list->ctx)->events;
            // An out-of-range index gives null instead of reading past the vector.
            return index < events.size() ? &events[index].header : nullptr;
        }
    };
}

// The constructing thread is recorded as the main thread for the thread-check extension.
ClapHost::ClapHost (const ClapLibrary& lib)
    : library (lib),
      mainThread (std::this_thread::get_id())
{
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "Vantrel tests";
    host.vendor = "Holmet Audio";
    host.url = "https://holmetaudio.com";
    host.version = "1.0";
    host.get_extension = &getExtension;
    // Restart requests are only counted; callback requests set a flag that pump answers; process
    // requests are ignored, since processing runs only when a test calls it.
    host.request_restart = [] (const clap_host_t* h) { ++from (h).restartRequests; };
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t* h) { from (h).callbackRequested = true; };
}

ClapHost::~ClapHost() { destroy(); }

// host_data was set to this in the constructor, so every callback finds its ClapHost through it;
// the host must therefore outlive the plug-in instance.
ClapHost& ClapHost::from (const clap_host_t* h) { return *static_cast<ClapHost*> (h->host_data); }

// The tables are static and shared by every ClapHost; their functions reach the calling instance
// through from (h).
const void* ClapHost::getExtension (const clap_host_t*, const char* id)
{
    static const clap_host_thread_check_t threadCheck {
        [] (const clap_host_t* h) { return std::this_thread::get_id() == from (h).mainThread; },
        [] (const clap_host_t*) { return onAudioThread; },
    };

    static const clap_host_timer_support_t timerSupport {
        [] (const clap_host_t* h, uint32_t periodMs, clap_id* timerId)
        {
            auto& self = from (h);
            *timerId = self.nextTimerId++;
            // The period is clamped to at least 1 ms for repeats, but the first due time uses it
            // as given: registered at 1000 with a period of 50, the timer is first due at 1050.
            self.timers.push_back ({ *timerId, std::max (periodMs, 1u), juce::Time::getMillisecondCounter() + periodMs });
            return true;
        },
        [] (const clap_host_t* h, clap_id timerId)
        {
            auto& t = from (h).timers;
            const auto before = t.size();
            // Returns false when no timer had that id.
            t.erase (std::remove_if (t.begin(), t.end(), [timerId] (const Timer& x) { return x.id == timerId; }), t.end());
            return t.size() != before;
        },
    };

    static const clap_host_posix_fd_support_t fdSupport {
        [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
        {
            // Added without checking for duplicates; the modify callback below updates every entry
            // with that fd and always reports success.
            from (h).fds.emplace_back (fd, flags);
            return true;
        },
        [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
        {
            for (auto& f : from (h).fds)
                if (f.first == fd)
                    f.second = flags;

            return true;
        },
        [] (const clap_host_t* h, int fd)
        {
            auto& f = from (h).fds;
            const auto before = f.size();
            // Returns true only if an entry was removed.
            f.erase (std::remove_if (f.begin(), f.end(), [fd] (const auto& x) { return x.first == fd; }), f.end());
            return f.size() != before;
        },
    };

    // In order: resize hints ignored, resize requests recorded and counted, show and hide requests
    // accepted, the closed notice ignored.
    static const clap_host_gui_t gui {
        [] (const clap_host_t*) {},
        [] (const clap_host_t* h, uint32_t width, uint32_t height)
        {
            auto& self = from (h);
            self.requestedWidth = width;
            self.requestedHeight = height;
            ++self.resizeRequests;
            return true;
        },
        [] (const clap_host_t*) { return true; },
        [] (const clap_host_t*) { return true; },
        [] (const clap_host_t*, bool) {},
    };

    // Rescans are counted; clear and flush requests are ignored.
    static const clap_host_params_t params {
        [] (const clap_host_t* h, clap_param_rescan_flags) { ++from (h).rescans; },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t*) {},
    };

    static const clap_host_state_t state { [] (const clap_host_t* h) { ++from (h).dirtyMarks; } };
    static const clap_host_latency_t latency { [] (const clap_host_t*) {} };

    // Misbehaviour reports are counted from any thread, but messages are stored only off the audio
    // thread, because adding to the list allocates.
    static const clap_host_log_t log {
        [] (const clap_host_t* h, clap_log_severity severity, const char* message)
        {
            auto& self = from (h);

            if (severity == CLAP_LOG_HOST_MISBEHAVING)
                ++self.misbehaviourReports;

            if (! onAudioThread)
                self.logMessages.add (message);
        },
    };

    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (CLAP_EXT_THREAD_CHECK))
        return &threadCheck;
    if (is (CLAP_EXT_TIMER_SUPPORT))
        return &timerSupport;
    if (is (CLAP_EXT_POSIX_FD_SUPPORT))
        return &fdSupport;
    if (is (CLAP_EXT_GUI))
        return &gui;
    if (is (CLAP_EXT_PARAMS))
        return &params;
    if (is (CLAP_EXT_STATE))
        return &state;
    if (is (CLAP_EXT_LATENCY))
        return &latency;
    if (is (CLAP_EXT_LOG))
        return &log;

    // Any other id gets null, telling the plug-in the host lacks that extension.
    return nullptr;
}

// Returns false when there is no factory or the plug-in is not created; a failed init destroys the
// instance, so plugin is null after any failure.
bool ClapHost::create (const char* pluginId)
{
    if (library.factory == nullptr)
        return false;

    plugin = library.factory->create_plugin (library.factory, &host, pluginId);

    if (plugin == nullptr)
        return false;

    if (! plugin->init (plugin))
    {
        plugin->destroy (plugin);
        plugin = nullptr;
        return false;
    }

    return true;
}

// Deactivates first, as CLAP requires before destroy; a second call does nothing because plugin is
// then null.
void ClapHost::destroy()
{
    if (plugin == nullptr)
        return;

    if (active)
        deactivate();

    plugin->destroy (plugin);
    plugin = nullptr;
}

// Indices whose get_info fails are skipped, so the list can be shorter than count; without a
// params extension it is empty.
std::vector<clap_param_info_t> ClapHost::parameterInfos() const
{
    std::vector<clap_param_info_t> infos;

    if (const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
    {
        for (uint32_t i = 0; i < params->count (plugin); ++i)
        {
            clap_param_info_t info {};

            if (params->get_info (plugin, i, &info))
                infos.push_back (info);
        }
    }

    return infos;
}

// NaN comes back when there is no params extension; get_value's result is ignored, so on failure
// the value is whatever it left there.
double ClapHost::parameterValue (clap_id id) const
{
    double value = std::numeric_limits<double>::quiet_NaN();

    if (const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
        params->get_value (plugin, id, &value);

    return value;
}

juce::String ClapHost::valueToText (clap_id id, double value) const
{
    char text[256] = {};

    if (const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
        if (params->value_to_text (plugin, id, value, text, sizeof (text)))
            return juce::String::fromUTF8 (text);

    return "<none>";
}

// Sends changes outside processing; infos are fetched again on each call to supply cookies, and
// output events are counted and dropped.
void ClapHost::flush (const std::vector<ParamChange>& changes)
{
    InputEvents in;
    OutputEvents out;
    in.add (changes, parameterInfos());

    if (const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
        params->flush (plugin, &in.list, &out.list);
}

// reset clears earlier contents; the write callback appends everything and reports the full size
// as written.
bool ClapHost::saveState (juce::MemoryBlock& state) const
{
    const auto* ext = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    if (ext == nullptr)
        return false;

    state.reset();
    clap_ostream_t stream { &state,
                            [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
                            {
                                static_cast<juce::MemoryBlock*> (s->ctx)->append (data, (size_t) size);
                                return (int64_t) size;
                            } };
    return ext->save (plugin, &stream);
}

// The stream does not copy the block, so state must outlive the load call. Each read is capped at
// 1 MiB (1 << 20) to fit read's int size; at the end of the data fewer bytes, then zero, come
// back.
bool ClapHost::loadState (const juce::MemoryBlock& state)
{
    const auto* ext = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    if (ext == nullptr)
        return false;

    juce::MemoryInputStream input (state, false);
    clap_istream_t stream { &input, [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
                               return static_cast<juce::MemoryInputStream*> (s->ctx)->read (buffer,
                                                                                            (int) std::min<uint64_t> (size, 1 << 20));
                           } };
    return ext->load (plugin, &stream);
}

bool ClapHost::activate (double sampleRate, uint32_t maxFrames)
{
    // Minimum frames 1 and maximum maxFrames; active mirrors the plug-in's answer.
    active = plugin->activate (plugin, sampleRate, 1, maxFrames);
    return active;
}

void ClapHost::deactivate()
{
    // The flag is cleared even when the plug-in was not active.
    if (active)
        plugin->deactivate (plugin);

    active = false;
}

// Runs the blocks back to back through one buffer, in place, on a new thread, and returns the
// allocations counted or -1 on failure. Blocks of 64 and 128 samples start at offsets 0 and 64
// with steady times 0 and 64, so the buffer must hold at least their sum.
int ClapHost::process (juce::AudioBuffer<float>& buffer, const std::vector<Block>& blocks, bool countFirstCall)
{
    // Everything the audio thread needs is made here, before it starts.
    const auto infos = parameterInfos();
    // Sized once and never resized, so each list's ctx pointer stays valid; the elements are built
    // in place, which the deleted copy allows.
    std::vector<InputEvents> events (blocks.size());

    for (size_t b = 0; b < blocks.size(); ++b)
        events[b].add (blocks[b].changes, infos);

    OutputEvents out;
    std::vector<float*> channels ((size_t) buffer.getNumChannels());
    int allocations = 0;
    bool ok = true;

    std::thread audio (
        [&]
        {
            // Set on the spawned thread, so the thread check reports it as the audio thread for
            // this run.
            onAudioThread = true;
            ok = plugin->start_processing (plugin);
            int position = 0;
            int64_t steadyTime = 0;

            for (size_t b = 0; b < blocks.size() && ok; ++b)
            {
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    channels[(size_t) c] = buffer.getWritePointer (c, position);

                clap_audio_buffer_t port {};
                port.data32 = channels.data();
                port.channel_count = (uint32_t) buffer.getNumChannels();

                clap_process_t process {};
                process.steady_time = steadyTime;
                process.frames_count = blocks[b].numSamples;
                process.audio_inputs = &port;
                process.audio_outputs = &port;
                process.audio_inputs_count = 1;
                process.audio_outputs_count = 1;
                process.in_events = &events[b].list;
                process.out_events = &out.list;

                {
                    // The counter covers just the process call. With countFirstCall false, the
                    // first block's allocations are left out.
                    ScopedAllocationCounter counter;
                    ok = plugin->process (plugin, &process) != CLAP_PROCESS_ERROR;

                    if (b > 0 || countFirstCall)
                        allocations += counter.count();
                }

                position += (int) blocks[b].numSamples;
                steadyTime += blocks[b].numSamples;
            }

            plugin->stop_processing (plugin);
            onAudioThread = false;
        });

    // Joined before returning, since the thread uses these locals by reference.
    audio.join();
    return ok ? allocations : -1;
}

// Processing on the caller's thread, which counts as the audio thread until stopProcessingHere
// clears the flag; the two must be paired.
bool ClapHost::startProcessingHere()
{
    onAudioThread = true;
    return plugin->start_processing (plugin);
}

bool ClapHost::processHere (float* const* channels, uint32_t numChannels, uint32_t numSamples)
{
    // No events in and all events out accepted and dropped; the null ctx is never read by these
    // functions.
    static const clap_input_events_t noEvents { nullptr, [] (const clap_input_events_t*) { return 0u; },
                                                [] (const clap_input_events_t*, uint32_t) -> const clap_event_header_t*
                                                { return nullptr; } };
    static const clap_output_events_t ignored { nullptr, [] (const clap_output_events_t*, const clap_event_header_t*) { return true; } };

    clap_audio_buffer_t port {};
    port.data32 = const_cast<float**> (channels);
    port.channel_count = numChannels;

    clap_process_t process {};
    process.frames_count = numSamples;
    process.audio_inputs = &port;
    process.audio_outputs = &port;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = &noEvents;
    process.out_events = &ignored;
    return plugin->process (plugin, &process) != CLAP_PROCESS_ERROR;
}

void ClapHost::stopProcessingHere()
{
    plugin->stop_processing (plugin);
    onAudioThread = false;
}

// The do-while makes even 0 ms run one pass. Each pass fires due timers, waits up to 2 ms for the
// descriptors (or sleeps 2 ms when there are none), then answers a pending callback request.
void ClapHost::pump (int milliseconds)
{
    const auto* timerExt = extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    const auto* fdExt = extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    do
    {
        const auto now = juce::Time::getMillisecondCounter();

        for (size_t i = 0; i < timers.size(); ++i)
        {
            // The signed difference keeps working when the millisecond counter wraps. The next due
            // time counts from now rather than from the old due time, so a late timer fires once
            // rather than catching up in a burst.
            if ((int) (now - timers[i].due) >= 0 && timerExt != nullptr)
            {
                timers[i].due = now + timers[i].periodMs;
                ++timerCalls;
                timerExt->on_timer (plugin, timers[i].id);
            }
        }

        // Rebuilt each pass, so descriptors changed by on_fd take effect on the next pass.
        std::vector<pollfd> polled;

        for (const auto& [fd, flags] : fds)
            polled.push_back (
                { fd, (short) (((flags & CLAP_POSIX_FD_READ) != 0 ? POLLIN : 0) | ((flags & CLAP_POSIX_FD_WRITE) != 0 ? POLLOUT : 0)), 0 });

        // Readable readiness is reported as READ; writable or error-only readiness is reported as
        // WRITE.
        if (polled.empty())
            juce::Thread::sleep (2);
        else if (::poll (polled.data(), polled.size(), 2) > 0 && fdExt != nullptr)
            for (const auto& p : polled)
                if ((p.revents & (POLLIN | POLLOUT | POLLERR)) != 0)
                    fdExt->on_fd (plugin, p.fd, (p.revents & POLLIN) != 0 ? CLAP_POSIX_FD_READ : CLAP_POSIX_FD_WRITE);

        // The flag is cleared before the call, so a request made during on_main_thread is answered
        // on the next pass.
        if (callbackRequested.exchange (false))
            plugin->on_main_thread (plugin);
    } while ((int) (juce::Time::getMillisecondCounter() - end) < 0);
}

} // namespace vantrel::test
