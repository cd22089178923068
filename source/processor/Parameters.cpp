#include "Parameters.h"

#include "common/TypedNumber.h"

#include <cmath>

namespace vantrel
{

namespace
{
    // A function object rather than a lambda: the range keeps it in a std::function.
    struct HundredthsSnap
    {
        const juce::AudioParameterFloat* owner;

        float operator() (float start, float end, float value) const noexcept
        {
            if (owner != nullptr && ! std::isfinite (value))
                return owner->get();

            return FloatParameter::snapToHundredths (start, end, value);
        }
    };

    // A linear range in hundredths with the framework's own conversions. Every conversion in
    // either direction passes the snap, a value set from outside and a typed text included;
    // there a value that is not a number becomes the owner's current one.
    juce::NormalisableRange<float> hundredthsRange (float start, float end, const juce::AudioParameterFloat* owner)
    {
        juce::NormalisableRange<float> range (start, end, {}, {}, HundredthsSnap { owner });
        range.interval = 0.01f;
        range.skew = 1.0f;
        return range;
    }

    // The framework's own range of a choice or switch (which round NaN to some index, and take
    // an infinite value for one of the ends), with a snap in front of it that keeps the
    // parameter's current plain value for a value that is not finite.
    template <typename CurrentPlainValue>
    juce::NormalisableRange<float> keepingCurrentValueWhenNotFinite (const juce::NormalisableRange<float>& base, CurrentPlainValue current)
    {
        juce::NormalisableRange<float> guarded (
            base.start, base.end, [base] (float, float, float v) { return base.convertFrom0to1 (v); },
            [base] (float, float, float v) { return base.convertTo0to1 (v); },
            [base, current] (float, float, float v) { return std::isfinite (v) ? base.snapToLegalValue (v) : current(); });
        guarded.interval = base.interval;
        return guarded;
    }
}

float FloatParameter::snapToHundredths (float start, float end, float value) noexcept
{
    // The framework snaps to the interval in single precision (start + 0.01f * steps), which
    // lands a hair off most hundredths: 0.8 on a -12..12 range became 0.7999992. Counting the
    // steps and placing them in double precision gives the float nearest the hundredth itself,
    // so presets, defaults and stored files hold exactly the values they name.
    const auto steps = std::floor (((double) value - (double) start) * 100.0 + 0.5);
    const auto snapped = (float) (((double) start * 100.0 + steps) / 100.0);
    return snapped <= start ? start : (snapped >= end ? end : snapped);
}

FloatParameter::FloatParameter (const char* id, const char* parameterName, float start, float end, float defaultValue)
    : juce::AudioParameterFloat (juce::ParameterID { id, 1 }, parameterName, hundredthsRange (start, end, nullptr), defaultValue)
{
    range = hundredthsRange (start, end, this);
}

float FloatParameter::getValueForText (const juce::String& text) const
{
    if (const auto number = readTypedNumber (text))
        return convertTo0to1 ((float) *number);

    return static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
}

ChoiceParameter::ChoiceParameter (const char* id, const char* parameterName, const juce::StringArray& choiceNames, int defaultIndex)
    : juce::AudioParameterChoice (juce::ParameterID { id, 1 }, parameterName, choiceNames, defaultIndex)
{
    guardedRange =
        keepingCurrentValueWhenNotFinite (juce::AudioParameterChoice::getNormalisableRange(), [this] { return (float) getIndex(); });
}

SwitchParameter::SwitchParameter (const char* id, const char* parameterName, bool defaultValue)
    : juce::AudioParameterBool (juce::ParameterID { id, 1 }, parameterName, defaultValue),
      lastFiniteValue (defaultValue ? 1.0f : 0.0f)
{
    guardedRange =
        keepingCurrentValueWhenNotFinite (juce::AudioParameterBool::getNormalisableRange(), [this] { return get() ? 1.0f : 0.0f; });
}

void SwitchParameter::valueChanged (bool)
{
    // The framework's switch stores a normalised value as it comes, before anything of ours
    // runs; one that is not finite is put back at once, before anyone is told of it.
    auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);
    const auto stored = parameter.getValue();

    if (std::isfinite (stored))
        lastFiniteValue.store (stored);
    else
        parameter.setValue (lastFiniteValue.load());
}

} // namespace vantrel
