// Loads the built VST3 and LV2 bundles through JUCE's own hosting, checks what a host sees,
// and compares the hosted plug-in's audio with the processor run in this process.
#include "../AllocationCounter.h"
#include "../ScreenCapture.h"
#include "../TestSignals.h"
#include "../XResources.h"
#include "Hosting.h"

#include "editor/WindowSizing.h"
#include "panel/MeterGeometry.h"
#include "panel/PanelLayout.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
using namespace vantrel::test::hosting;

// Hosts list parameters in their own order (LV2 sorts them by symbol), so settings go by name,
// as normalised values so hosted and local instances get the same bits.
const std::pair<const char*, float> settings[] = {
    { "Mode", 0.0f },  { "Attack", 0.75f }, { "Sustain", 0.3f }, { "Sensitivity", 0.7f },
    { "Focus", 0.0f }, { "Punch", 0.8f },   { "Clip", 0.5f },    { "Output", 0.45f },
};

juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (64) == name)
            return param;

    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

void applySettings (juce::AudioProcessor& p)
{
    for (auto [name, value] : settings)
        if (auto* param = parameterNamed (p, name))
            param->setValueNotifyingHost (value);
}

// Processes the buffer in 512-sample blocks; returns the number of allocations made
// after the first block.
int processCountingAllocations (juce::AudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    int allocations = 0;

    for (int pos = 0; pos < buffer.getNumSamples(); pos += 512)
    {
        const auto n = std::min (512, buffer.getNumSamples() - pos);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), pos, n);

        if (pos == 0)
        {
            p.processBlock (view, midi);
            continue;
        }

        vantrel::test::ScopedAllocationCounter counter;
        p.processBlock (view, midi);
        allocations += counter.count();
    }

    return allocations;
}

void expectSameAudioAsInProcess (juce::AudioPluginInstance& hosted, int numChannels, bool countAllocations)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    ASSERT_TRUE (hosted.setBusesLayout (layoutOf (set, set)));
    hosted.setRateAndBufferSizeDetails (48000.0, 512);
    hosted.prepareToPlay (48000.0, 512);
    // After preparing: LV2 hosts hand control values over only when a block runs.
    applySettings (hosted);

    VantrelAudioProcessor local;
    ASSERT_TRUE (local.setBusesLayout (layoutOf (set, set)));
    local.setRateAndBufferSizeDetails (48000.0, 512);
    local.prepareToPlay (48000.0, 512);
    applySettings (local);

    auto hostedAudio = vantrel::test::drumBuffer (48000.0, 48000, numChannels);
    auto localAudio = hostedAudio;
    const auto dry = hostedAudio;

    const auto allocations = processCountingAllocations (hosted, hostedAudio);
    processCountingAllocations (local, localAudio);
    hosted.releaseResources();

    EXPECT_EQ (vantrel::test::maxDifference (hostedAudio, localAudio), 0.0f);
    EXPECT_GT (vantrel::test::maxDifference (hostedAudio, dry), 0.01f); // and it did shape

    if (countAllocations)
        EXPECT_EQ (allocations, 0) << "allocations on the audio thread after the first block";
}

/** A fresh VST3 instance, stereo, prepared for 48 kHz and the given block size, with the
        settings applied. */
Loaded loadPreparedVst3 (juce::VST3PluginFormat& format, int blockSize)
{
    auto loaded = load (format, vst3Bundle().getFullPathName());

    if (auto* instance = loaded.instance.get())
    {
        const auto stereo = juce::AudioChannelSet::stereo();
        EXPECT_TRUE (instance->setBusesLayout (layoutOf (stereo, stereo)));
        instance->setRateAndBufferSizeDetails (48000.0, blockSize);
        instance->prepareToPlay (48000.0, blockSize);
        applySettings (*instance);
    }

    return loaded;
}

/** A fresh VST3 instance given the state, with every parameter expected as in the other. */
Loaded expectRestoredLike (juce::VST3PluginFormat& format, const juce::MemoryBlock& state, juce::AudioPluginInstance& other)
{
    auto reopened = load (format, vst3Bundle().getFullPathName());

    if (reopened.instance == nullptr)
        return reopened;

    reopened.instance->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR (reopened.instance->getParameters()[i]->getValue(), other.getParameters()[i]->getValue(), 1e-5f)
            << other.getParameters()[i]->getName (64);

    return reopened;
}

struct ExpectedParameter
{
    const char* name;
    float defaultNormalised;
};

const ExpectedParameter expectedParameters[] = {
    { "Power", 1.0f },       { "Mode", 0.5f },   { "Attack", 17.0f / 24.0f }, { "Sustain", 9.5f / 24.0f },
    { "Sensitivity", 0.6f }, { "Focus", 0.5f },  { "Punch", 0.3f },           { "Clip", 0.25f },
    { "Mix", 1.0f },         { "Output", 0.5f },
};

void expectParameters (juce::AudioPluginInstance& instance, bool expectBypass)
{
    const auto& params = instance.getParameters();
    ASSERT_EQ (params.size(), 10 + (expectBypass ? 1 : 0));

    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (params[i]->getName (64), expectedParameters[i].name);
        EXPECT_NEAR (params[i]->getDefaultValue(), expectedParameters[i].defaultNormalised, 1e-6f) << expectedParameters[i].name;
        EXPECT_NEAR (params[i]->getValue(), expectedParameters[i].defaultNormalised, 1e-6f) << expectedParameters[i].name;
    }

    if (expectBypass)
    {
        EXPECT_EQ (params[10]->getName (64), "Bypass");
        EXPECT_EQ (params[10]->getDefaultValue(), 0.0f);
        EXPECT_EQ (instance.getBypassParameter(), params[10]);
    }
}

void expectLayouts (juce::AudioPluginInstance& instance, bool monoToo)
{
    using S = juce::AudioChannelSet;
    EXPECT_EQ (instance.checkBusesLayoutSupported (layoutOf (S::mono(), S::mono())), monoToo);
    EXPECT_TRUE (instance.checkBusesLayoutSupported (layoutOf (S::stereo(), S::stereo())));
    EXPECT_FALSE (instance.checkBusesLayoutSupported (layoutOf (S::stereo(), S::mono())));
    EXPECT_FALSE (instance.checkBusesLayoutSupported (layoutOf (S::create5point1(), S::create5point1())));
}
}

TEST (HostedVst3, DeclaresItselfAsAHostSeesIt)
{
    juce::VST3PluginFormat format;
    ASSERT_TRUE (vst3Bundle().isDirectory()) << vst3Bundle().getFullPathName();
    auto loaded = load (format, vst3Bundle().getFullPathName());
    ASSERT_NE (loaded.instance, nullptr);

    const auto& d = loaded.description;
    EXPECT_EQ (d.name, "Vantrel");
    EXPECT_EQ (d.manufacturerName, "Holmet Audio");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Fx|Dynamics");
    // Hosts find the plug-in of a saved project by these (from the class ID): no framework
    // version may change them.
    EXPECT_EQ (d.uniqueId, 1777846018);
    EXPECT_EQ (d.deprecatedUid, -373776495);
    EXPECT_FALSE (d.isInstrument);
#if JUCE_MAJOR_VERSION >= 8
    // This host reads the bundle's moduleinfo.json and describes the plug-in without creating
    // it, so the description carries no channel counts; the instance below has them.
    EXPECT_TRUE (vst3Bundle().getChildFile ("Contents/Resources/moduleinfo.json").existsAsFile());
#else
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
#endif
    EXPECT_EQ (loaded.instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (loaded.instance->getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (loaded.instance->getBusCount (true), 1);
    EXPECT_EQ (loaded.instance->getBusCount (false), 1);

    EXPECT_FALSE (loaded.instance->acceptsMidi());
    EXPECT_FALSE (loaded.instance->producesMidi());
    EXPECT_TRUE (loaded.instance->hasEditor());
    expectParameters (*loaded.instance, true);
    expectLayouts (*loaded.instance, true);
}

TEST (HostedVst3, SoundsLikeTheProcessorAndNeverAllocatesWhileProcessing)
{
    juce::VST3PluginFormat format;

    for (int channels : { 2, 1 })
    {
        auto loaded = load (format, vst3Bundle().getFullPathName());
        ASSERT_NE (loaded.instance, nullptr);
        expectSameAudioAsInProcess (*loaded.instance, channels, true);
    }
}

TEST (HostedVst3, AutomationOnTheAudioThreadNeverAllocates)
{
    // A fresh instance whose parameters the host changes for the first time between blocks,
    // as automation does, with nothing touched on the message thread before.
    juce::VST3PluginFormat format;
    auto loaded = load (format, vst3Bundle().getFullPathName());
    ASSERT_NE (loaded.instance, nullptr);
    auto& hosted = *loaded.instance;
    const auto stereo = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (hosted.setBusesLayout (layoutOf (stereo, stereo)));
    hosted.setRateAndBufferSizeDetails (48000.0, 256);
    hosted.prepareToPlay (48000.0, 256);

    auto audio = vantrel::test::drumBuffer (48000.0, 256, 2);
    juce::MidiBuffer midi;
    hosted.processBlock (audio, midi);

    int allocations = 0;

    for (int round = 0; round < 30; ++round)
    {
        vantrel::test::ScopedAllocationCounter counter;
        hosted.getParameters()[round % 10]->setValueNotifyingHost ((float) (round % 3) * 0.5f);
        hosted.processBlock (audio, midi);
        allocations += counter.count();
    }

    hosted.releaseResources();
    EXPECT_EQ (allocations, 0);
}

TEST (HostedVst3, BlocksLongerThanAnnouncedAreProcessedInFullWithoutAllocating)
{
    // VST3 forbids them, but a host that sends one must not take the session down with it.
    juce::VST3PluginFormat format;
    juce::MidiBuffer midi;

    struct Case
    {
        int announced, sent;
    };

    for (auto c : { Case { 512, 600 }, Case { 512, 1024 }, Case { 64, 8192 } })
    {
        auto oversized = loadPreparedVst3 (format, c.announced);
        auto regular = loadPreparedVst3 (format, c.announced);
        ASSERT_NE (oversized.instance, nullptr);
        ASSERT_NE (regular.instance, nullptr);

        const auto total = 3 * c.sent;
        auto audio = vantrel::test::drumBuffer (48000.0, total);
        auto expected = audio;
        int allocations = 0;

        for (int pos = 0; pos < total; pos += c.sent)
        {
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, pos, c.sent);
            vantrel::test::ScopedAllocationCounter counter;
            oversized.instance->processBlock (view, midi);
            allocations += pos > 0 ? counter.count() : 0;
        }

        for (int pos = 0; pos < total; pos += c.announced)
        {
            juce::AudioBuffer<float> view (expected.getArrayOfWritePointers(), 2, pos, std::min (c.announced, total - pos));
            regular.instance->processBlock (view, midi);
        }

        oversized.instance->releaseResources();
        regular.instance->releaseResources();

        EXPECT_TRUE (vantrel::test::bitIdentical (audio, expected)) << c.announced << " announced, " << c.sent << " sent";
        EXPECT_EQ (allocations, 0) << c.announced << " announced, " << c.sent << " sent";
    }
}

TEST (HostedVst3, NeitherTypedTextNorValuesThatAreNotNumbersReachTheSettings)
{
    // A host's text field per parameter, and a host that sends NaN or infinity as a normalised
    // value: the settings, the sound and the saved state stay what they were.
    juce::VST3PluginFormat format;
    auto hosted = loadPreparedVst3 (format, 512);
    auto reference = loadPreparedVst3 (format, 512);
    ASSERT_NE (hosted.instance, nullptr);
    ASSERT_NE (reference.instance, nullptr);

    juce::MidiBuffer midi;
    auto settle = juce::AudioBuffer<float> (2, 512);

    for (auto* instance : { hosted.instance.get(), reference.instance.get() })
    {
        settle.clear();
        instance->processBlock (settle, midi);
    }

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    auto& params = hosted.instance->getParameters();

    for (int i = 0; i < 10; ++i)
    {
        // The float parameters read typed numbers; the switch and the choices read their own
        // words, by the framework's rules.
        for (auto* text : { "nan", "inf", "-inf" })
        {
            if (params[i]->isDiscrete())
                continue;

            params[i]->setValueNotifyingHost (params[i]->getValueForText (text));
            settle.clear();
            hosted.instance->processBlock (settle, midi); // hands the change to the processor
        }

        for (auto value : { nan, inf, -inf })
        {
            params[i]->setValueNotifyingHost (value);
            settle.clear();
            hosted.instance->processBlock (settle, midi);
        }
    }

    for (int block = 0; block < 10 * 6; ++block) // as many silent blocks, so the ramps are alike
    {
        settle.clear();
        reference.instance->processBlock (settle, midi);
    }

    auto audio = vantrel::test::drumBuffer (48000.0, 24000);
    auto expected = audio;

    for (int pos = 0; pos < 24000; pos += 512)
    {
        const auto n = std::min (512, 24000 - pos);
        juce::AudioBuffer<float> a (audio.getArrayOfWritePointers(), 2, pos, n), b (expected.getArrayOfWritePointers(), 2, pos, n);
        hosted.instance->processBlock (a, midi);
        reference.instance->processBlock (b, midi);
    }

    EXPECT_TRUE (vantrel::test::bitIdentical (audio, expected)) << "the sound changed";

    juce::MemoryBlock hostedState, referenceState;
    hosted.instance->getStateInformation (hostedState);
    reference.instance->getStateInformation (referenceState);
    EXPECT_FALSE (hostedState.toString().containsIgnoreCase ("nan")) << hostedState.toString();
    EXPECT_FALSE (hostedState.toString().containsIgnoreCase ("inf")) << hostedState.toString();

    // Saved and reopened: every setting back, as in an instance nobody typed into.
    auto reopened = expectRestoredLike (format, hostedState, *reference.instance);
    ASSERT_NE (reopened.instance, nullptr);

    juce::MemoryBlock reopenedState;
    reopened.instance->getStateInformation (reopenedState);
    EXPECT_EQ (reopenedState.toString(), referenceState.toString());
}

TEST (HostedVst3, OpensItsEditorWithoutTouchingTheParameters)
{
    juce::VST3PluginFormat format;
    auto loaded = load (format, vst3Bundle().getFullPathName());
    ASSERT_NE (loaded.instance, nullptr);

    std::vector<float> before;

    for (auto* p : loaded.instance->getParameters())
        before.push_back (p->getValue());

    for (int round = 0; round < 2; ++round) // opened, closed and opened again
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (loaded.instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Sized from the screen: the only display of the test's virtual X server.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE (display, nullptr);
        const auto expected = vantrel::WindowSizing::compute (display->userArea.getWidth(), display->userArea.getHeight());
        EXPECT_EQ (editor->getWidth(), expected.width);
        EXPECT_EQ (editor->getHeight(), expected.height);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // a few panel ticks
    }

    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (loaded.instance->getParameters()[(int) i]->getValue(), before[i]) << i;
}

TEST (HostedVst3, AnEditorOpenedAndClosedManyTimesLeavesNothingInTheXServer)
{
    juce::VST3PluginFormat format;
    auto loaded = load (format, vst3Bundle().getFullPathName());
    ASSERT_NE (loaded.instance, nullptr);
    loaded.instance->prepareToPlay (48000.0, 512);

    // As a host shows it: the plug-in's editor in a window of the host's, on the screen.
    const auto openAndClose = [&loaded]
    {
        juce::DocumentWindow window ("Host", juce::Colours::black, 0);
        std::unique_ptr<juce::AudioProcessorEditor> editor (loaded.instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        window.clearContentComponent();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    };

    openAndClose(); // what stays for the instance's life (fonts, shared windows) is made here
    const auto before = vantrel::test::countXResources();
    ASSERT_FALSE (before.empty()) << "the X server answers no X-Resource queries";

    constexpr int openings = 12;

    for (int i = 0; i < openings; ++i)
        openAndClose();

    const auto after = vantrel::test::countXResources();

    // Nothing grows with the number of openings: not the colormap each window used to leave.
    for (const auto& [type, count] : after)
    {
        const auto it = before.find (type);
        const auto grown = count - (it != before.end() ? it->second : 0);
        EXPECT_LT (grown, openings / 2) << type << ": " << grown << " more after " << openings << " openings";
    }

    loaded.instance->releaseResources();
}

TEST (HostedVst3, OnAMonoTrackTheMetersShowTheTracksLevel)
{
    juce::VST3PluginFormat format;
    auto loaded = load (format, vst3Bundle().getFullPathName());
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    ASSERT_TRUE (plugin.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    plugin.prepareToPlay (48000.0, 512);

    // Full scale on the one channel; the meters hold what the last block left.
    auto audio = vantrel::test::constantBuffer (1, 512, 1.0f);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        audio = vantrel::test::constantBuffer (1, 512, 1.0f);
        plugin.processBlock (audio, midi);
    }

    juce::DocumentWindow window ("Host", juce::Colours::black, 0);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (20, 20);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (800); // placed, and a few panel ticks

    // The IN meter on the screen, where the editor's layout puts it: the lit segments.
    const auto w = editor->getWidth(), h = editor->getHeight();
    const auto bar = vantrel::WindowSizing::menuBarHeight (h);
    const auto layout = vantrel::PanelLayout::compute ((float) w, (float) (h - bar));
    const auto meter = vantrel::MeterGeometry::compute (layout.inputMeterBounds);
    const auto screen = vantrel::test::captureScreen (editor->getScreenBounds());
    ASSERT_TRUE (screen.isValid());
    int lit = 0;

    for (int i = 0; i < meter.numSegments; ++i)
    {
        const auto centre = meter.segments[(size_t) i].getCentre().toInt() + juce::Point<int> (0, bar);
        lit += screen.getPixelAt (centre.x, centre.y).getBlue() > 0xa0 ? 1 : 0;
    }

    EXPECT_EQ (lit, meter.numSegments) << "a full-scale mono track";

    window.clearContentComponent();
    editor.reset();
    plugin.releaseResources();
}

TEST (HostedVst3, RestoresTheStateAHostSaved)
{
    juce::VST3PluginFormat format;
    auto first = load (format, vst3Bundle().getFullPathName());
    ASSERT_NE (first.instance, nullptr);
    applySettings (*first.instance);

    juce::MemoryBlock state;
    first.instance->getStateInformation (state);

    EXPECT_NE (expectRestoredLike (format, state, *first.instance).instance, nullptr);
}

// The oversampling travels in the state, the host hears of its latency, and the output is late
// by exactly that much; the state the host then saves keeps it.
TEST (HostedVst3, ReportsTheOversamplingsLatencyAndIsLateByExactlyThat)
{
    VantrelAudioProcessor local;
    local.setOversampling (oversamplingForLatency);
    local.setParamValue ("power", 0.0f);
    juce::MemoryBlock state;
    local.getStateInformation (state);

    juce::VST3PluginFormat format;
    auto loaded = load (format, vst3Bundle().getFullPathName());
    ASSERT_NE (loaded.instance, nullptr);
    auto& hosted = *loaded.instance;
    EXPECT_EQ (hosted.getLatencySamples(), 0);

    // JUCE's VST3 hosting keeps the component's state inside an XML of its own: the plug-in's
    // blob goes where that XML has it.
    juce::MemoryBlock wrapped;
    hosted.getStateInformation (wrapped);
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize());
    ASSERT_NE (hostXml, nullptr);
    ASSERT_NE (hostXml->getChildByName ("IComponent"), nullptr);
    hostXml->getChildByName ("IComponent")->deleteAllTextElements();
    hostXml->getChildByName ("IComponent")->addTextElement (state.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*hostXml, wrapped);

    const auto stereo = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (hosted.setBusesLayout (layoutOf (stereo, stereo)));
    hosted.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    hosted.setRateAndBufferSizeDetails (48000.0, 512);
    hosted.prepareToPlay (48000.0, 512);

    const auto latency = vantrel::TransientEngine::latencyForOversampling (oversamplingForLatency);
    EXPECT_EQ (hosted.getLatencySamples(), latency);

    auto audio = clickBuffer (2, 4096);
    processCountingAllocations (hosted, audio);
    hosted.releaseResources();

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (clickDelay (audio, c), latency) << "channel " << c;

    juce::MemoryBlock saved;
    hosted.getStateInformation (saved);
    VantrelAudioProcessor reopened;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock component;
    ASSERT_NE (xml->getChildByName ("IComponent"), nullptr);
    ASSERT_TRUE (component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()));
    reopened.setStateInformation (component.getData(), (int) component.getSize());
    EXPECT_EQ (reopened.getOversampling(), oversamplingForLatency);
}

TEST (HostedLv2, DeclaresItselfAndSoundsLikeTheProcessor)
{
    juce::LV2PluginFormat format;
    ASSERT_TRUE (lv2Bundle().isDirectory()) << lv2Bundle().getFullPathName();

    juce::FileSearchPath path;
    path.add (lv2Bundle().getParentDirectory());
    const auto uris = format.searchPathsForPlugins (path, false, false);
    ASSERT_TRUE (uris.contains (VANTREL_LV2_URI)) << uris.joinIntoString (", ");

    auto loaded = load (format, VANTREL_LV2_URI);
    ASSERT_NE (loaded.instance, nullptr);
    EXPECT_EQ (loaded.description.name, "Vantrel");
    EXPECT_EQ (loaded.description.manufacturerName, "Holmet Audio");
    expectLayouts (*loaded.instance, false);

    EXPECT_EQ (loaded.instance->getParameters().size(), 11); // with the host's bypass

    for (const auto& expected : expectedParameters)
        if (auto* param = parameterNamed (*loaded.instance, expected.name))
            EXPECT_NEAR (param->getValue(), expected.defaultNormalised, 1e-6f) << expected.name;

    // LV2 ports are fixed when the bundle is built: the stereo layout only.
    for (int channels : { 2 })
    {
        auto fresh = load (format, VANTREL_LV2_URI);
        ASSERT_NE (fresh.instance, nullptr);
        expectSameAudioAsInProcess (*fresh.instance, channels, false);
    }
}

TEST (HostedLv2, ChoiceScalePointsAreInTheParametersOwnUnits)
{
    // Hosts build their menus from these points: "Smooth" must set mode 2, not 1.
    const auto ttl = lv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (ttl.isNotEmpty());
    // And a bare address would be read as a file inside the bundle.
    EXPECT_TRUE (ttl.contains ("foaf:mbox <mailto:support@holmetaudio.com>"));

    struct Case
    {
        const char* parameter;
        const char* labels[3];
    };
    const Case cases[] = { { "mode", { "Tight", "Punch", "Smooth" } }, { "focus", { "Low", "Full", "High" } } };

    for (const auto& c : cases)
    {
        const auto block = ttl.fromFirstOccurrenceOf ("plug:" + juce::String (c.parameter) + "\n", false, false)
                               .upToFirstOccurrenceOf (" .\n", false, false);
        EXPECT_TRUE (block.contains ("lv2:minimum 0 ;\n\tlv2:maximum 2")) << block;

        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (block.contains ("rdfs:label \"" + juce::String (c.labels[i]) + "\" ;\n\t\trdf:value " + juce::String (i) + " ;"))
                << c.parameter << " " << c.labels[i] << "\n"
                << block;
    }
}
