// Loads the built .clap file as a CLAP host does and checks that it is the same plug-in as the
// VST3: what it declares, its parameters, its sound, its state, its editor.
#include "../ScreenCapture.h"
#include "../TestSignals.h"
#include "../Xdotool.h"
#include "ClapHost.h"
#include "Hosting.h"

#include "editor/PluginEditor.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

namespace
{
using vantrel::test::ClapHost;
using vantrel::test::ClapLibrary;
using vantrel::test::ParamChange;
using namespace vantrel::test::hosting;

constexpr const char* pluginId = "com.holmetaudio.vantrel";

// The ids hosts store in their projects: they must never change between builds.
struct FixedId
{
    const char* parameter;
    const char* name;
    clap_id id;
};

const FixedId fixedIds[] = {
    { "power", "Power", 106858757u },
    { "mode", "Mode", 3357091u },
    { "attack", "Attack", 2887708232u },
    { "sustain", "Sustain", 2443076131u },
    { "sensitivity", "Sensitivity", 564403871u },
    { "focus", "Focus", 97604824u },
    { "punch", "Punch", 107028782u },
    { "clip", "Clip", 3056464u },
    { "mix", "Mix", 108124u },
    { "output", "Output", 3289454849u },
};

clap_id idOf (const char* parameter)
{
    for (const auto& f : fixedIds)
        if (juce::String (f.parameter) == parameter)
            return f.id;

    return CLAP_INVALID_ID;
}

// A choice's CLAP value is its index (the host steps through three positions); every other
// parameter's is its normalised value, as the VST3 has it.
double clapStepsOf (clap_id id) { return id == idOf ("mode") || id == idOf ("focus") ? 2.0 : 1.0; }

// Settings as normalised values, the same bits for the CLAP and the VST3.
const std::pair<const char*, float> settings[] = {
    { "mode", 0.0f },  { "attack", 0.75f }, { "sustain", 0.3f }, { "sensitivity", 0.7f },
    { "focus", 0.0f }, { "punch", 0.8f },   { "clip", 0.5f },    { "output", 0.45f },
};

std::vector<ParamChange> settingsAsChanges()
{
    std::vector<ParamChange> changes;

    for (auto [parameter, value] : settings)
        changes.push_back ({ idOf (parameter), (double) value * clapStepsOf (idOf (parameter)) });

    return changes;
}

struct Vst3
{
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance = load (format, vst3Bundle().getFullPathName()).instance;

    juce::AudioProcessorParameter* parameter (const char* name) const
    {
        for (auto* p : instance->getParameters())
            if (p->getName (64).equalsIgnoreCase (name))
                return p;

        return nullptr;
    }
};

/** A library and a created, initialised plug-in, with no misbehaviour of ours reported. */
struct Clap
{
    ClapLibrary library { clapFile() };
    ClapHost host { library };

    Clap()
    {
        EXPECT_TRUE (library.error.isEmpty()) << library.error;
        EXPECT_TRUE (host.create (pluginId));
    }

    ~Clap()
    {
        host.destroy();
        EXPECT_EQ (host.misbehaviourReports.load(), 0) << host.logMessages.joinIntoString ("\n");
    }
};
}

TEST (HostedClap, DeclaresItselfAsAHostSeesIt)
{
    ClapLibrary library (clapFile());
    ASSERT_TRUE (library.error.isEmpty()) << library.error << " (" << clapFile().getFullPathName() << ")";
    ASSERT_EQ (library.factory->get_plugin_count (library.factory), 1u);

    const auto* d = library.factory->get_plugin_descriptor (library.factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_STREQ (d->id, pluginId);
    EXPECT_STREQ (d->name, "Vantrel");
    EXPECT_STREQ (d->vendor, "Holmet Audio");
    EXPECT_STREQ (d->version, VANTREL_VERSION);

    juce::StringArray features;

    for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.add (*f);

    EXPECT_EQ (features, juce::StringArray ({ "audio-effect", "transient-shaper", "stereo", "mono" }));
    EXPECT_EQ (library.factory->create_plugin (library.factory, nullptr, "com.example.other"), nullptr);

    ClapHost host (library);
    ASSERT_TRUE (host.create (pluginId));

    const auto* ports = host.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (ports, nullptr);

    for (bool input : { true, false })
    {
        ASSERT_EQ (ports->count (host.plugin, input), 1u);
        clap_audio_port_info_t info {};
        ASSERT_TRUE (ports->get (host.plugin, 0, input, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_NE (info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        EXPECT_NE (info.in_place_pair, CLAP_INVALID_ID);
    }

    // Mono and stereo configurations, as the VST3 offers them; the ports follow the choice.
    const auto* configs = host.extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
    ASSERT_NE (configs, nullptr);
    ASSERT_EQ (configs->count (host.plugin), 2u);

    for (uint32_t i = 0; i < 2; ++i)
    {
        clap_audio_ports_config_t config {};
        ASSERT_TRUE (configs->get (host.plugin, i, &config));
        const uint32_t channels = i == 0 ? 2 : 1;
        EXPECT_EQ (config.id, channels);
        EXPECT_STREQ (config.name, i == 0 ? "Stereo" : "Mono");
        EXPECT_EQ (config.main_input_channel_count, channels);
        EXPECT_EQ (config.main_output_channel_count, channels);

        ASSERT_TRUE (configs->select (host.plugin, config.id));
        clap_audio_port_info_t info {};
        ASSERT_TRUE (ports->get (host.plugin, 0, false, &info));
        EXPECT_EQ (info.channel_count, channels);
        EXPECT_STREQ (info.port_type, i == 0 ? CLAP_PORT_STEREO : CLAP_PORT_MONO);
    }

    EXPECT_FALSE (configs->select (host.plugin, 6)); // no 5.1
    EXPECT_EQ (host.misbehaviourReports.load(), 0) << host.logMessages.joinIntoString ("\n");

    const auto* notePorts = host.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);

    if (notePorts != nullptr)
        for (bool input : { true, false })
            EXPECT_EQ (notePorts->count (host.plugin, input), 0u);

    ASSERT_TRUE (host.activate (48000.0, 512));
    const auto* latency = host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    ASSERT_NE (latency, nullptr);
    EXPECT_EQ (latency->get (host.plugin), 0u);
    host.deactivate();

    EXPECT_NE (host.extension<clap_plugin_state_t> (CLAP_EXT_STATE), nullptr);
    EXPECT_NE (host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI), nullptr);
    EXPECT_EQ (host.misbehaviourReports.load(), 0) << host.logMessages.joinIntoString ("\n");
}

TEST (HostedClap, HasTheVst3sParametersUnderIdsThatNeverChange)
{
    Clap clap;
    Vst3 vst3;
    ASSERT_NE (vst3.instance, nullptr);

    const auto infos = clap.host.parameterInfos();
    ASSERT_EQ (infos.size(), std::size (fixedIds));

    for (size_t i = 0; i < infos.size(); ++i)
    {
        const auto& info = infos[i];
        const auto& fixed = fixedIds[i];
        auto* reference = vst3.parameter (fixed.name);
        ASSERT_NE (reference, nullptr) << fixed.name;

        EXPECT_EQ (info.id, fixed.id) << fixed.name;
        EXPECT_EQ (info.id, (clap_id) juce::String (fixed.parameter).hashCode()) << fixed.name;
        EXPECT_STREQ (info.name, fixed.name);
        const auto steps = clapStepsOf (info.id);
        const auto stepped = juce::String (fixed.parameter) == "power" || steps > 1.0;
        EXPECT_EQ (info.min_value, 0.0) << fixed.name;
        EXPECT_EQ (info.max_value, steps) << fixed.name;
        EXPECT_EQ ((float) (info.default_value / steps), reference->getDefaultValue()) << fixed.name;
        EXPECT_EQ ((float) (clap.host.parameterValue (info.id) / steps), reference->getValue()) << fixed.name;
        EXPECT_NE (info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u) << fixed.name;
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, stepped) << fixed.name;

        for (double v : { 0.0, 0.013, 0.25, 0.5, 0.61, 0.999, 1.0 })
            EXPECT_EQ (clap.host.valueToText (info.id, v * steps), reference->getText ((float) v, 256)) << fixed.name << " at " << v;
    }

    // A choice's positions by name, as the VST3 names them.
    for (auto* parameter : { "mode", "focus" })
    {
        for (int index = 0; index < 3; ++index)
        {
            const auto text = vst3.parameter (parameter)->getText ((float) index / 2.0f, 256);
            double value = -1.0;
            ASSERT_TRUE (clap.host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)
                             ->text_to_value (clap.host.plugin, idOf (parameter), text.toRawUTF8(), &value));
            EXPECT_EQ (value, (double) index) << parameter << " " << text;
        }
    }

    // Typed text goes through the same conversion; text that is no number leaves the value alone.
    const auto* params = clap.host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    double value = -1.0;
    ASSERT_TRUE (params->text_to_value (clap.host.plugin, idOf ("attack"), "6", &value));
    EXPECT_EQ ((float) value, vst3.parameter ("Attack")->getValueForText ("6"));

    for (auto* text : { "nan", "inf", "-inf" })
    {
        ASSERT_TRUE (params->text_to_value (clap.host.plugin, idOf ("output"), text, &value));
        EXPECT_TRUE (std::isfinite (value)) << text;
    }

    // Values from a host's automation that are not numbers never reach a setting.
    const auto before = clap.host.parameterValue (idOf ("output"));
    clap.host.flush (
        { { idOf ("output"), std::numeric_limits<double>::quiet_NaN() }, { idOf ("attack"), std::numeric_limits<double>::infinity() } });
    EXPECT_EQ (clap.host.parameterValue (idOf ("output")), before);
    EXPECT_TRUE (std::isfinite (clap.host.parameterValue (idOf ("attack"))));

    // An id the plug-in never gave out is refused, not looked up.
    EXPECT_FALSE (params->get_value (clap.host.plugin, 12345u, &value));
    clap.host.misbehaviourReports = 0; // that one was ours on purpose
}

namespace
{
/** The VST3's output for the input in blocks of the given size, the settings applied before
    the first block and the changes before the block they belong to. */
juce::AudioBuffer<float> vst3Render (const juce::AudioBuffer<float>& input, int blockSize,
                                     const std::vector<std::pair<int, ParamChange>>& laterChanges)
{
    Vst3 vst3;
    EXPECT_NE (vst3.instance, nullptr);
    auto& p = *vst3.instance;
    const auto set = input.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    EXPECT_TRUE (p.setBusesLayout (layoutOf (set, set)));
    p.setRateAndBufferSizeDetails (48000.0, std::max (blockSize, 1));
    p.prepareToPlay (48000.0, std::max (blockSize, 1));

    auto setById = [&] (const ParamChange& change)
    {
        for (const auto& f : fixedIds)
            if (f.id == change.id)
                vst3.parameter (f.name)->setValueNotifyingHost ((float) (change.value / clapStepsOf (change.id)));
    };

    for (const auto& change : settingsAsChanges())
        setById (change);

    auto output = input;
    juce::MidiBuffer midi;
    int block = 0;

    for (int pos = 0; pos < output.getNumSamples(); pos += blockSize, ++block)
    {
        for (const auto& [atBlock, change] : laterChanges)
            if (atBlock == block)
                setById (change);

        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), output.getNumChannels(), pos,
                                       std::min (blockSize, output.getNumSamples() - pos));
        p.processBlock (view, midi);
    }

    p.releaseResources();
    return output;
}

std::vector<ClapHost::Block> blocksOf (int total, int blockSize, const std::vector<std::pair<int, ParamChange>>& laterChanges)
{
    std::vector<ClapHost::Block> blocks;

    for (int pos = 0, index = 0; pos < total; pos += blockSize, ++index)
    {
        ClapHost::Block block { (uint32_t) std::min (blockSize, total - pos), {} };

        if (index == 0)
            block.changes = settingsAsChanges();

        for (const auto& [atBlock, change] : laterChanges)
            if (atBlock == index)
                block.changes.push_back (change);

        blocks.push_back (block);

        if (index == 1)
            blocks.push_back ({ 0, {} }); // a call with no samples, which hosts make
    }

    return blocks;
}
}

TEST (HostedClap, SoundsLikeTheVst3BitForBit)
{
    // Automation: attack, focus and power change along the way, as a host's lanes would.
    const std::vector<std::pair<int, ParamChange>> automation = {
        { 3, { idOf ("attack"), 0.2 } },
        { 5, { idOf ("focus"), 2.0 } }, // High
        { 7, { idOf ("power"), 0.0 } },
        { 9, { idOf ("power"), 1.0 } },
    };

    struct Case
    {
        int channels, blockSize;
    };

    for (auto c : { Case { 2, 1 }, Case { 2, 77 }, Case { 2, 512 }, Case { 2, 4096 }, Case { 1, 77 }, Case { 1, 512 } })
    {
        const auto blockSize = c.blockSize;
        const auto total = blockSize == 1 ? 2400 : std::max (12 * blockSize, 24000);
        const auto dry = vantrel::test::drumBuffer (48000.0, total, c.channels);
        const auto expected = vst3Render (dry, blockSize, automation);

        Clap clap;
        const auto* configs = clap.host.extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
        ASSERT_NE (configs, nullptr);
        ASSERT_TRUE (configs->select (clap.host.plugin, (clap_id) c.channels));
        ASSERT_TRUE (clap.host.activate (48000.0, (uint32_t) blockSize));
        auto output = dry;
        ASSERT_GE (clap.host.process (output, blocksOf (total, blockSize, automation)), 0);
        clap.host.deactivate();

        EXPECT_TRUE (vantrel::test::bitIdentical (output, expected)) << c.channels << " channels, " << blockSize << "-sample blocks";
        EXPECT_GT (vantrel::test::maxDifference (output, dry), 0.01f) << "and it shaped the sound";

        // The host sees the values the automation left.
        EXPECT_EQ ((float) clap.host.parameterValue (idOf ("attack")), 0.2f);
        EXPECT_EQ (clap.host.parameterValue (idOf ("focus")), 2.0);
    }
}

TEST (HostedClap, ProcessingNeverAllocatesNotEvenForTheFirstParameterEvent)
{
    Clap clap;
    ASSERT_TRUE (clap.host.activate (48000.0, 256));

    // A first call with no events, then every parameter changed for the first time on the
    // audio thread, one per block, then all of them at once at different samples.
    std::vector<ClapHost::Block> blocks { { 256, {} } };

    for (const auto& f : fixedIds)
        blocks.push_back ({ 256, { { f.id, 0.5, 10 } } });

    ClapHost::Block all { 256, {} };

    for (uint32_t i = 0; i < std::size (fixedIds); ++i)
        all.changes.push_back ({ fixedIds[i].id, 0.25, i * 20 });

    blocks.push_back (all);

    auto audio = vantrel::test::drumBuffer (48000.0, 256 * (int) blocks.size(), 2);
    EXPECT_EQ (clap.host.process (audio, blocks), 0);
    clap.host.deactivate();
}

TEST (HostedClap, StateIsTheStateBlobAndComesBackWhole)
{
    // The state a host stores is exactly the plug-in's state blob.
    juce::MemoryBlock saved;
    std::vector<double> values;
    {
        Clap clap;
        clap.host.flush (settingsAsChanges());
        ASSERT_TRUE (clap.host.saveState (saved));

        for (const auto& f : fixedIds)
            values.push_back (clap.host.parameterValue (f.id));
    }

    VantrelAudioProcessor local;

    for (auto [parameter, value] : settings)
        local.parameterState.getParameter (parameter)->setValueNotifyingHost (value);

    juce::MemoryBlock blob;
    local.getStateInformation (blob);
    EXPECT_EQ (saved, blob);

    // The VST3 with the same settings stores the same blob (its wrapper adds a trailer of its own).
    Vst3 vst3;
    ASSERT_NE (vst3.instance, nullptr);

    for (auto [parameter, value] : settings)
        for (const auto& f : fixedIds)
            if (juce::String (f.parameter) == parameter)
                vst3.parameter (f.name)->setValueNotifyingHost (value);

    juce::MemoryBlock hostedState, component;
    vst3.instance->getStateInformation (hostedState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostedState.getData(), (int) hostedState.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("IComponent"), nullptr);
    ASSERT_TRUE (component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()));
    ASSERT_GE (component.getSize(), saved.getSize());
    EXPECT_EQ (juce::MemoryBlock (component.getData(), saved.getSize()), saved);

    // Restored into a fresh instance: every value, and the same bytes again (the preset
    // identity travels in them).
    Clap restored;
    ASSERT_TRUE (restored.host.loadState (saved));

    for (size_t i = 0; i < std::size (fixedIds); ++i)
        EXPECT_EQ (restored.host.parameterValue (fixedIds[i].id), values[i]) << fixedIds[i].name;

    juce::MemoryBlock again;
    ASSERT_TRUE (restored.host.saveState (again));
    EXPECT_EQ (again, saved);

    // A damaged state changes nothing.
    juce::MemoryBlock truncated (saved.getData(), saved.getSize() / 2), garbage;
    garbage.append ("VC2!not a state at all", 22);

    for (const auto* damaged : { &truncated, &garbage })
    {
        restored.host.loadState (*damaged);
        juce::MemoryBlock after;
        ASSERT_TRUE (restored.host.saveState (after));
        EXPECT_EQ (after, saved);
    }

    EXPECT_FALSE (restored.host.loadState ({})); // nothing to read
}

// The oversampling travels in the state, the plug-in's latency extension reports its latency,
// the output is late by exactly that much, and the state saved after keeps it.
TEST (HostedClap, ReportsTheOversamplingsLatencyAndIsLateByExactlyThat)
{
    VantrelAudioProcessor local;
    local.setOversampling (oversamplingForLatency);
    local.setParamValue ("power", 0.0f);
    juce::MemoryBlock state;
    local.getStateInformation (state);

    Clap clap;
    const auto* latencyExtension = clap.host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    ASSERT_NE (latencyExtension, nullptr);
    ASSERT_TRUE (clap.host.loadState (state));
    ASSERT_TRUE (clap.host.activate (48000.0, 512));

    const auto latency = vantrel::TransientEngine::latencyForOversampling (oversamplingForLatency);
    EXPECT_EQ ((int) latencyExtension->get (clap.host.plugin), latency);

    auto audio = clickBuffer (2, 4096);
    ASSERT_GE (clap.host.process (audio, blocksOf (4096, 512, {})), 0);
    clap.host.deactivate();

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (clickDelay (audio, c), latency) << "channel " << c;

    juce::MemoryBlock saved;
    ASSERT_TRUE (clap.host.saveState (saved));
    VantrelAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (reopened.getOversampling(), oversamplingForLatency);
}

namespace
{
/** A host's window on the X display, which the plug-in's editor is embedded in. */
struct HostWindow
{
    Display* display = XOpenDisplay (nullptr);
    Window window = 0;

    HostWindow (int width, int height)
    {
        if (display == nullptr)
            return;

        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 60, 60, (unsigned) width, (unsigned) height, 0, 0, 0);
        XStoreName (display, window, "A CLAP host");
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    juce::Rectangle<int> screenBounds() const
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return { x, y, attributes.width, attributes.height };
    }

    void resize (int width, int height)
    {
        XResizeWindow (display, window, (unsigned) width, (unsigned) height);
        XSync (display, False);
    }

    /** Whether the window's first child (the plug-in's editor) is on screen. */
    bool childShown() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree (display, window, &root, &parent, &children, &count);
        XWindowAttributes attributes {};
        const auto shown = count > 0 && XGetWindowAttributes (display, children[0], &attributes) && attributes.map_state == IsViewable;

        if (children != nullptr)
            XFree (children);

        return shown;
    }

    int numChildren() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree (display, window, &root, &parent, &children, &count);

        if (children != nullptr)
            XFree (children);

        return (int) count;
    }

    /** The top-level windows on the display that are mapped. */
    static int mappedTopLevels (Display* display)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count);
        int mapped = 0;

        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (display, children[i], &attributes) && attributes.map_state == IsViewable)
                ++mapped;
        }

        if (children != nullptr)
            XFree (children);

        return mapped;
    }
};

int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;

    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;

    for (int y = 0; y < std::min (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < std::min (a.getWidth(), b.getWidth()); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

bool xdotool (const juce::StringArray& arguments, ClapHost& host)
{
    return vantrel::test::xdotool (arguments, [&host] (int milliseconds) { host.pump (milliseconds); });
}
}

TEST (HostedClapEditor, LivesInTheHostsWindowDrivenByTheHostsTimersAndKeepsItsShape)
{
    Clap clap;
    const auto* gui = clap.host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    auto* plugin = clap.host.plugin;

    EXPECT_TRUE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE (gui->set_scale (plugin, 1.0));

    uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (plugin, &width, &height));
    ASSERT_GT (height, 100u);
    const auto aspect = (double) width / (double) height;
    EXPECT_NEAR (aspect, 1.61, 0.01);

    HostWindow window ((int) width, (int) height);
    ASSERT_NE (window.display, nullptr);
    const clap_window_t parent { CLAP_WINDOW_API_X11, { .x11 = window.window } };
    ASSERT_TRUE (gui->set_parent (plugin, &parent));
    EXPECT_TRUE (gui->show (plugin));
    clap.host.pump (800);

    // The editor draws itself into the host's window, on the host's timers.
    EXPECT_GE (clap.host.numTimers(), 1u);
    EXPECT_GT (clap.host.timerCallsMade(), 10);

    // From JUCE 7.0.6 on, the plug-in also hands the host the file descriptors its event loop
    // waits on (the X connection among them), so events are handled as they arrive.
    if (JUCE_VERSION >= 0x070006)
        EXPECT_GE (clap.host.numFds(), 1u);
    EXPECT_EQ (window.numChildren(), 1);
    const auto shown = vantrel::test::captureScreen (window.screenBounds());
    ASSERT_TRUE (shown.isValid());
    EXPECT_GT (distinctColours (shown), 40) << "the editor is painted";

    // Its meters follow the audio, painted by the editor's own timers, which only run when
    // the host drives the plug-in's event loop.
    ASSERT_TRUE (clap.host.activate (48000.0, 512));
    auto loud = vantrel::test::drumBuffer (48000.0, 512 * 40, 2);
    std::vector<ClapHost::Block> blocks (40, ClapHost::Block { 512, {} });
    ASSERT_GE (clap.host.process (loud, blocks), 0);
    clap.host.pump (300);
    const auto metering = vantrel::test::captureScreen (window.screenBounds());
    EXPECT_GT (differingPixels (shown, metering), 100) << "the meters moved";

    // The host resizes its window: the editor keeps its aspect ratio.
    EXPECT_TRUE (gui->can_resize (plugin));
    uint32_t w = 1000, h = 400;
    ASSERT_TRUE (gui->adjust_size (plugin, &w, &h));
    EXPECT_NEAR ((double) w / (double) h, aspect, 0.01) << w << "x" << h;
    ASSERT_TRUE (gui->set_size (plugin, w, h));
    window.resize ((int) w, (int) h);
    clap.host.pump (300);
    uint32_t nowW = 0, nowH = 0;
    ASSERT_TRUE (gui->get_size (plugin, &nowW, &nowH));
    EXPECT_EQ (nowW, w);
    EXPECT_EQ (nowH, h);

    // Hidden and shown again, then closed and reopened.
    EXPECT_TRUE (window.childShown());
    EXPECT_TRUE (gui->hide (plugin));
    clap.host.pump (200);
    EXPECT_FALSE (window.childShown());
    EXPECT_TRUE (gui->show (plugin));
    clap.host.pump (200);
    EXPECT_TRUE (window.childShown());
    gui->destroy (plugin);
    clap.host.pump (200);
    EXPECT_EQ (window.numChildren(), 0) << "the editor left the host's window";
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (gui->set_parent (plugin, &parent));
    clap.host.pump (200);
    EXPECT_EQ (window.numChildren(), 1);
    gui->destroy (plugin);
    clap.host.deactivate();
}

/** The mapped top-level windows on the display, once they have stopped changing (a window
    manager maps and unmaps frames a little after their windows). */
int settledTopLevels()
{
    auto* display = XOpenDisplay (nullptr);
    int count = -1, stable = 0;

    for (int i = 0; i < 100 && stable < 5; ++i, juce::Thread::sleep (20))
    {
        const auto now = HostWindow::mappedTopLevels (display);
        stable = now == count ? stable + 1 : 0;
        count = now;
    }

    XCloseDisplay (display);
    return count;
}

TEST (HostedClapEditor, ClosesCleanlyWithADialogOpen)
{
    const int topLevelsBefore = settledTopLevels();
    {
        Clap clap;
        const auto* gui = clap.host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        ASSERT_NE (gui, nullptr);
        auto* plugin = clap.host.plugin;
        ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
        uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (plugin, &width, &height));

        HostWindow window ((int) width, (int) height);
        const clap_window_t parent { CLAP_WINDOW_API_X11, { .x11 = window.window } };
        ASSERT_TRUE (gui->set_parent (plugin, &parent));
        ASSERT_TRUE (gui->show (plugin));
        clap.host.pump (800);

        // Where the Save button is: an editor of ours at the same size lays out the same way.
        VantrelAudioProcessor local;
        std::unique_ptr<juce::AudioProcessorEditor> editor (local.createEditor());
        editor->setSize ((int) width, (int) height);
        auto* ours = dynamic_cast<VantrelAudioProcessorEditor*> (editor.get());
        ASSERT_NE (ours, nullptr);
        const auto save = ours->getMenuBar().saveButton.getBoundsInParent().getCentre() + ours->getMenuBar().getPosition();
        const auto at = window.screenBounds().getPosition() + save;

        const auto mappedBefore = settledTopLevels();
        ASSERT_TRUE (xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y) }, clap.host));
        ASSERT_TRUE (xdotool ({ "click", "1" }, clap.host));
        clap.host.pump (800);
        EXPECT_EQ (settledTopLevels(), mappedBefore + 1) << "the save prompt opened";

        // The host closes the editor, and then the plug-in, while the prompt is open.
        gui->destroy (plugin);
        clap.host.pump (300);
    }

    EXPECT_EQ (settledTopLevels(), topLevelsBefore) << "no window of the plug-in is left";
}
