#include "EditHistory.h"

#include "processor/ExactCompare.h"

namespace vantrel
{

bool Settings::operator== (const Settings& other) const
{
    for (size_t i = 0; i < values.size(); ++i)
        if (! isExactly (values[i], other.values[i]))
            return false;

    return presetName == other.presetName && presetIsUser == other.presetIsUser && presetModified == other.presetModified;
}

bool Comparison::operator== (const Comparison& other) const { return activeSlot == other.activeSlot && otherSlot == other.otherSlot; }

bool EditState::operator== (const EditState& other) const { return settings == other.settings && comparison == other.comparison; }

EditState withSlotsSwitched (const EditState& state)
{
    EditState result;
    result.settings = state.comparison.otherSlot.value_or (state.settings);
    result.comparison.activeSlot = 1 - state.comparison.activeSlot;
    result.comparison.otherSlot = state.settings;
    return result;
}

EditState withActiveSlotCopied (const EditState& state)
{
    auto result = state;
    result.comparison.otherSlot = state.settings;
    return result;
}

EditHistory::EditHistory (size_t maximum)
    : maximumSteps (juce::jmax ((size_t) 1, maximum))
{
}

void EditHistory::record (const EditState& before, const EditState& after)
{
    if (before == after)
        return;

    steps.erase (steps.begin() + (std::ptrdiff_t) position, steps.end());
    steps.push_back ({ before, after });

    while (steps.size() > maximumSteps)
        steps.pop_front();

    position = steps.size();
}

std::optional<EditState> EditHistory::undo()
{
    if (! canUndo())
        return std::nullopt;

    return steps[--position].before;
}

std::optional<EditState> EditHistory::redo()
{
    if (! canRedo())
        return std::nullopt;

    return steps[position++].after;
}

void EditHistory::clear()
{
    steps.clear();
    position = 0;
}

} // namespace vantrel
