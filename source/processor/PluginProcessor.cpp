#include "PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "MeterLevels.h"
#include "ParameterIDs.h"

namespace
{
    std::atomic<float>* rawValue (juce::AudioProcessorValueTreeState& state, const char* id)
    {
        auto* value = state.getRawParameterValue (id);
        jassert (value != nullptr);
        return value;
    }

    // The framework snaps to the interval in single precision (start + 0.01f * steps), which
    // lands a hair off most hundredths: 0.8 on a -12..12 range became 0.7999992. Counting the
    // steps and placing them in double precision gives the float nearest the hundredth itself,
    // so presets, defaults and stored files hold exactly the values they name.
    float snapToHundredths (float start, float end, float value) noexcept
    {
        const auto steps = std::floor (((double) value - (double) start) * 100.0 + 0.5);
        const auto snapped = (float) (((double) start * 100.0 + steps) / 100.0);
        return snapped <= start ? start : (snapped >= end ? end : snapped);
    }

    struct HundredthsSnap
    {
        float operator() (float start, float end, float value) const noexcept { return snapToHundredths (start, end, value); }
    };

    float load (const std::atomic<float>* value) noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }
}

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
    for (auto* id : vantrel::ids::all)
        parameterState.addParameterListener (id, this);

    settleParameterValues();

    for (auto* id : vantrel::ids::all)
        if (auto* parameter = parameterState.getParameter (id))
            parameter->addListener (&gestureWatcher);
}

void VantrelAudioProcessor::settleParameterValues()
{
    // Every parameter announces its value once, before any audio runs. The value-tree
    // adapters start from an unsnapped default (60.0000024 instead of 60), which newer
    // framework versions would keep because they only compare approximately; and their
    // listener lists set up the storage they iterate with on the first call, which must not
    // be the first automation on the audio thread.
    applyingPreset.store (true);

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    applyingPreset.store (false);

    // The tree took the unsnapped default when it was built, and an approximate comparison
    // would not replace it, so saved states and presets get the exact values here.
    for (auto* id : vantrel::ids::all)
        parameterState.state.getChildWithProperty ("id", id)
            .setProperty ("value", parameterState.getRawParameterValue (id)->load(), nullptr);
}

VantrelAudioProcessor::~VantrelAudioProcessor()
{
    for (auto* id : vantrel::ids::all)
    {
        parameterState.removeParameterListener (id, this);

        if (auto* parameter = parameterState.getParameter (id))
            parameter->removeListener (&gestureWatcher);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout VantrelAudioProcessor::createParameterLayout()
{
    using namespace vantrel;

    auto floatParameter = [] (const char* id, const char* name, float start, float end, float defaultValue)
    {
        juce::NormalisableRange<float> range (start, end, {}, {}, HundredthsSnap {});
        range.interval = 0.01f;
        range.skew = 1.0f;
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue);
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ids::power, 1 }, "Power", true));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ids::mode, 1 }, "Mode",
                                                              juce::StringArray { "Tight", "Punch", "Smooth" }, 1));
    layout.add (floatParameter (ids::attack, "Attack", -12.0f, 12.0f, 5.0f));
    layout.add (floatParameter (ids::sustain, "Sustain", -12.0f, 12.0f, -2.5f));
    layout.add (floatParameter (ids::sensitivity, "Sensitivity", 0.0f, 100.0f, 60.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ids::focus, 1 }, "Focus",
                                                              juce::StringArray { "Low", "Full", "High" }, 1));
    layout.add (floatParameter (ids::punch, "Punch", 0.0f, 100.0f, 30.0f));
    layout.add (floatParameter (ids::clip, "Clip", 0.0f, 100.0f, 25.0f));
    layout.add (floatParameter (ids::mix, "Mix", 0.0f, 100.0f, 100.0f));
    layout.add (floatParameter (ids::output, "Output", -12.0f, 12.0f, 0.0f));
    return layout;
}

const juce::String VantrelAudioProcessor::getName() const { return "Vantrel"; }
double VantrelAudioProcessor::getTailLengthSeconds() const { return 0.08; }
bool VantrelAudioProcessor::acceptsMidi() const { return false; }
bool VantrelAudioProcessor::producesMidi() const { return false; }
bool VantrelAudioProcessor::isMidiEffect() const { return false; }
bool VantrelAudioProcessor::hasEditor() const { return true; }
int VantrelAudioProcessor::getNumPrograms() { return 1; }
int VantrelAudioProcessor::getCurrentProgram() { return 0; }
void VantrelAudioProcessor::setCurrentProgram (int) {}
const juce::String VantrelAudioProcessor::getProgramName (int) { return {}; }
void VantrelAudioProcessor::changeProgramName (int, const juce::String&) {}
void VantrelAudioProcessor::releaseResources() {}

juce::AudioProcessorEditor* VantrelAudioProcessor::createEditor()
{
    return new VantrelAudioProcessorEditor (*this);
}

bool VantrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

vantrel::EngineParameters VantrelAudioProcessor::readParameters() const noexcept
{
    vantrel::EngineParameters p;
    p.power       = load (params.power);
    p.mode        = load (params.mode);
    p.attack      = load (params.attack);
    p.sustain     = load (params.sustain);
    p.sensitivity = load (params.sensitivity);
    p.focus       = load (params.focus);
    p.punch       = load (params.punch);
    p.clip        = load (params.clip);
    p.mix         = load (params.mix);
    p.output      = load (params.output);
    return p;
}

void VantrelAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate, readParameters());
}

void VantrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    for (auto c = numInputs; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    const auto levels = engine.process (buffer.getArrayOfWritePointers(), numInputs,
                                        buffer.getNumSamples(), readParameters());

    vantrel::meter::publish (inputLevelLeft, levels.input[0]);
    vantrel::meter::publish (outputLevelLeft, levels.output[0]);
    vantrel::meter::publish (inputLevelRight, levels.input[1]);
    vantrel::meter::publish (outputLevelRight, levels.output[1]);
}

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

    const auto normalised = parameter->convertTo0to1 (plainValue);
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VantrelAudioProcessor();
}
