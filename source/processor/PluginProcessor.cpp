/*
 * Sets up the processor with matching mono or stereo buses and ten parameters held in a value-tree
 * state, then drives the transient engine from the audio thread. The raw value pointers are looked
 * up once at construction. Each block reads them with relaxed loads, hands the plain values and
 * the oversampling factor to the engine, and publishes its meter levels. Two kinds of listener are
 * attached: the processor itself, which marks the current preset modified, and a gesture watcher
 * for user edits. Parameter values are settled once before any audio runs.
 */
#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "MeterLevels.h"
#include "ParameterIDs.h"
#include "Parameters.h"

namespace
{
// In a debug build an unknown ID asserts here; otherwise a null pointer is stored, and load then
// reads it as 0.
std::atomic<float>* rawValue (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* value = state.getRawParameterValue (id);
    jassert (value != nullptr);
    return value;
}

// Each value is read on its own, so relaxed ordering is enough; nothing else in memory depends on
// the order of these reads.
float load (const std::atomic<float>* value) noexcept { return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f; }
}

// These pointers point into storage owned by parameterState, so the header declares parameterState
// before params, which makes it built first.
VantrelAudioProcessor::ParameterPointers::ParameterPointers (juce::AudioProcessorValueTreeState& s)
    : power (rawValue (s, vantrel::ids::power)),
      mode (rawValue (s, vantrel::ids::mode)),
      attack (rawValue (s, vantrel::ids::attack)),
      sustain (rawValue (s, vantrel::ids::sustain)),
      sensitivity (rawValue (s, vantrel::ids::sensitivity)),
      focus (rawValue (s, vantrel::ids::focus)),
      punch (rawValue (s, vantrel::ids::punch)),
      clip (rawValue (s, vantrel::ids::clip)),
      mix (rawValue (s, vantrel::ids::mix)),
      output (rawValue (s, vantrel::ids::output))
{
}

VantrelAudioProcessor::VantrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, "PARAMETERS", createParameterLayout()),
      params (parameterState)
{
    // These listeners are added before settleParameterValues, so its announcements reach
    // parameterChanged while applyingPreset is set and do not mark the preset modified.
    for (auto* id : vantrel::ids::all)
        parameterState.addParameterListener (id, this);

    // The live feed starts enabled; setLiveFeedEnabled (false) passes null to turn it off.
    engine.setLiveFeed (&liveRing);
    settleParameterValues();

    // An ID without a parameter is skipped instead of dereferenced.
    for (auto* id : vantrel::ids::all)
        if (auto* parameter = parameterState.getParameter (id))
            parameter->addListener (&gestureWatcher);
}

// Only the constructor calls this, before prepareToPlay, so the audio thread never sees these
// first notifications.
void VantrelAudioProcessor::settleParameterValues()
{
    // Every parameter announces its value once, before any audio runs. The value-tree
    // adapters start from an unsnapped default (60.0000024 instead of 60), which newer
    // framework versions would keep because they only compare approximately; and their
    // listener lists set up the storage they iterate with on the first call, which must not
    // be the first automation on the audio thread.
    applyingPreset.store (true);

    // The layout puts all ten parameters here, so each one sends exactly one message.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    applyingPreset.store (false);

    // The tree took the unsnapped default when it was built, and an approximate comparison
    // would not replace it, so saved states and presets get the exact values here.
    for (auto* id : vantrel::ids::all)
        parameterState.state.getChildWithProperty ("id", id).setProperty ("value", parameterState.getRawParameterValue (id)->load(),
                                                                          nullptr);
}

// Removes both listeners the constructor added for each ID, so neither is left pointing at this
// processor.
VantrelAudioProcessor::~VantrelAudioProcessor()
{
    for (auto* id : vantrel::ids::all)
    {
        parameterState.removeParameterListener (id, this);

        if (auto* parameter = parameterState.getParameter (id))
            parameter->removeListener (&gestureWatcher);
    }
}

// Parameters are added in the order of ids::all. Each choice default of 1 picks the middle entry
// (Punch, Full), and the float parameters snap to hundredths, so Sustain's -2.5 is stored as
// given.
juce::AudioProcessorValueTreeState::ParameterLayout VantrelAudioProcessor::createParameterLayout()
{
    using namespace vantrel;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<SwitchParameter> (ids::power, "Power", true));
    layout.add (std::make_unique<ChoiceParameter> (ids::mode, "Mode", juce::StringArray { "Tight", "Punch", "Smooth" }, 1));
    layout.add (std::make_unique<FloatParameter> (ids::attack, "Attack", -12.0f, 12.0f, 5.0f));
    layout.add (std::make_unique<FloatParameter> (ids::sustain, "Sustain", -12.0f, 12.0f, -2.5f));
    layout.add (std::make_unique<FloatParameter> (ids::sensitivity, "Sensitivity", 0.0f, 100.0f, 60.0f));
    layout.add (std::make_unique<ChoiceParameter> (ids::focus, "Focus", juce::StringArray { "Low", "Full", "High" }, 1));
    layout.add (std::make_unique<FloatParameter> (ids::punch, "Punch", 0.0f, 100.0f, 30.0f));
    layout.add (std::make_unique<FloatParameter> (ids::clip, "Clip", 0.0f, 100.0f, 25.0f));
    layout.add (std::make_unique<FloatParameter> (ids::mix, "Mix", 0.0f, 100.0f, 100.0f));
    layout.add (std::make_unique<FloatParameter> (ids::output, "Output", -12.0f, 12.0f, 0.0f));
    return layout;
}

const juce::String VantrelAudioProcessor::getName() const { return "Vantrel"; }
double VantrelAudioProcessor::getTailLengthSeconds() const { return 0.08; }
bool VantrelAudioProcessor::acceptsMidi() const { return false; }
bool VantrelAudioProcessor::producesMidi() const { return false; }
bool VantrelAudioProcessor::isMidiEffect() const { return false; }
bool VantrelAudioProcessor::hasEditor() const { return true; }
// A single unnamed program: switching and renaming programs do nothing.
int VantrelAudioProcessor::getNumPrograms() { return 1; }
int VantrelAudioProcessor::getCurrentProgram() { return 0; }
void VantrelAudioProcessor::setCurrentProgram (int) {}
const juce::String VantrelAudioProcessor::getProgramName (int) { return {}; }
void VantrelAudioProcessor::changeProgramName (int, const juce::String&) {}
void VantrelAudioProcessor::releaseResources() {}

juce::AudioProcessorEditor* VantrelAudioProcessor::createEditor() { return new VantrelAudioProcessorEditor (*this); }

// Mono to mono and stereo to stereo pass. Mono in with stereo out fails the equality check, and
// any other output set, such as 5.1, fails the first test.
bool VantrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

// The raw values are plain ones, not normalised: dB, 0..100, and a choice index or switch state
// stored as a float.
vantrel::EngineParameters VantrelAudioProcessor::readParameters() const noexcept
{
    vantrel::EngineParameters p;
    p.power = load (params.power);
    p.mode = load (params.mode);
    p.attack = load (params.attack);
    p.sustain = load (params.sustain);
    p.sensitivity = load (params.sensitivity);
    p.focus = load (params.focus);
    p.punch = load (params.punch);
    p.clip = load (params.clip);
    p.mix = load (params.mix);
    p.output = load (params.output);
    return p;
}

void VantrelAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The factor is handed over before prepare, because prepare switches to the requested factor;
    // the latency read afterwards then matches it.
    engine.setOversampling (oversampling.load());
    engine.prepare (sampleRate, readParameters());
    setLatencySamples (engine.getLatencySamples());
}

void VantrelAudioProcessor::setOversampling (int factor)
{
    // An unknown factor, such as 3, counts as 1. If the stored value is already the resulting
    // factor, exchange returns it and no new latency is reported.
    const auto f = vantrel::TransientEngine::isOversamplingFactor (factor) ? factor : 1;

    if (oversampling.exchange (f) == f)
        return;

    // The latency comes from the static calculation, so the host sees it now, while the engine
    // changes only when its fade reaches the switch.
    setLatencySamples (vantrel::TransientEngine::latencyForOversampling (f));
}

void VantrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    // Output channels beyond the inputs would otherwise keep whatever the buffer held; they are
    // cleared to silence.
    for (auto c = numInputs; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    // This is passed every block. The engine only starts its fade when the factor differs from the
    // one it runs.
    engine.setOversampling (oversampling.load (std::memory_order_relaxed));
    const auto levels = engine.process (buffer.getArrayOfWritePointers(), numInputs, buffer.getNumSamples(), readParameters());

    // A meter shows the mean of its two values. On a mono bus the one channel is both, so a
    // mono track reads its own level rather than half of it.
    const auto right = numInputs > 1 ? (size_t) 1 : (size_t) 0;
    vantrel::meter::publish (inputLevelLeft, levels.input[0]);
    vantrel::meter::publish (outputLevelLeft, levels.output[0]);
    vantrel::meter::publish (inputLevelRight, levels.input[right]);
    vantrel::meter::publish (outputLevelRight, levels.output[right]);
}

// The engine only writes slices while its pointer is non-null.
void VantrelAudioProcessor::setLiveFeedEnabled (bool enabled) { engine.setLiveFeed (enabled ? &liveRing : nullptr); }

// Every change while no preset is being applied counts as a modification, host automation
// included.
void VantrelAudioProcessor::parameterChanged (const juce::String&, float)
{
    if (! applyingPreset.load())
        currentPresetModified.store (true);
}

void VantrelAudioProcessor::setParamValue (const juce::String& parameterID, float plainValue)
{
    auto* parameter = parameterState.getParameter (parameterID);

    if (parameter == nullptr)
        return;

    // Plain values map through the parameter's own range: for Attack, on -12..12, a value of 0
    // becomes 0.5.
    const auto normalised = parameter->convertTo0to1 (plainValue);
    parameter->setValue (normalised);
    // setValue alone only stores the value; this message is what tells the host and the value-tree
    // listeners, parameterChanged included.
    parameter->sendValueChangedMessageToListeners (normalised);
}

// The plugin wrapper calls this once per instance to create a new processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new VantrelAudioProcessor(); }
