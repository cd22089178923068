#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace vantrel
{

// The three kinds of parameter the processor has, as the framework's own classes with one
// difference: a value that is not a number never gets in. The framework passes it through
// (a host's text field turns "nan" into NaN, a broken host sends NaN as a normalised value),
// and a NaN parameter would silence the output, switch processing off and be written into
// the saved state. Such a value is ignored: the parameter keeps what it had.

/** A float parameter on a linear range in hundredths, holding the float nearest each
    hundredth. A non-finite plain value (typed text such as "nan" or "inf") and a NaN
    normalised value leave it as it was. */
class FloatParameter : public juce::AudioParameterFloat
{
public:
    FloatParameter (const char* id, const char* parameterName, float start, float end, float defaultValue);

    /** start + k / 100, the float nearest that hundredth, limited to start..end. */
    static float snapToHundredths (float start, float end, float value) noexcept;

    /** A host's text field: the number in the text as a typed value reads it (units, spaces
        and a decimal comma allowed); text that holds no number keeps the current value. */
    float getValueForText (const juce::String& text) const override;
};

/** A choice parameter whose index a non-finite plain value and a NaN normalised value leave
    as they were. */
class ChoiceParameter : public juce::AudioParameterChoice
{
public:
    ChoiceParameter (const char* id, const char* parameterName, const juce::StringArray& choiceNames, int defaultIndex);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return guardedRange; }

private:
    juce::NormalisableRange<float> guardedRange;
};

/** A switch that a non-finite plain or normalised value leaves as it was. */
class SwitchParameter : public juce::AudioParameterBool
{
public:
    SwitchParameter (const char* id, const char* parameterName, bool defaultValue);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return guardedRange; }

protected:
    void valueChanged (bool) override;

private:
    juce::NormalisableRange<float> guardedRange;
    std::atomic<float> lastFiniteValue;
};

} // namespace vantrel
