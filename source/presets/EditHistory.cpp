/*
 * Equality of settings, A/B comparisons and whole edit states, the two slot transforms, and the
 * undo history itself. record either stretches the last step of an open run or appends a new step
 * after dropping the redoable ones; undo and redo move position through the step deque and close
 * any open run, so an edit after them always starts a step of its own.
 */
#include "EditHistory.h"

#include "processor/ExactCompare.h"

namespace vantrel
{

bool Settings::hasValuesOf (const Settings& other) const
{
    // Both arrays hold ids::count values, so indexing other by this one's size stays in range.
    for (size_t i = 0; i < values.size(); ++i)
        if (! isExactly (values[i], other.values[i]))
            return false;

    return true;
}

bool Settings::operator== (const Settings& other) const
{
    return hasValuesOf (other) && presetName == other.presetName && presetIsUser == other.presetIsUser
           && presetModified == other.presetModified;
}

bool Comparison::operator== (const Comparison& other) const { return activeSlot == other.activeSlot && otherSlot == other.otherSlot; }

bool EditState::operator== (const EditState& other) const { return settings == other.settings && comparison == other.comparison; }

EditState withSlotsSwitched (const EditState& state)
{
    EditState result;
    // An empty other slot stands for the current settings, so switching with nothing stored keeps
    // them and only flips the slot, 0 to 1 or 1 to 0.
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

void EditHistory::record (const EditState& before, const EditState& after, int runId, double timeMs)
{
    const auto continuesRun =
        runId != 0 && openRun == runId && timeMs - openRunTime <= runPauseMs && position == steps.size() && ! steps.empty();
    // Closed first: every path that does not set it again below leaves the next edit starting a
    // new step.
    openRun.reset();

    if (continuesRun)
    {
        // The run undid itself, for example wheel ticks up then back down, so its step is removed
        // rather than kept as a no-op.
        if (after == steps.back().before)
        {
            steps.pop_back(); // back where the run started
            position = steps.size();
            return;
        }

        steps.back().after = after;
        openRun = runId;
        openRunTime = timeMs;
        return;
    }

    if (before == after)
        return;

    // position is the count of undoable steps; the redoable ones from it on are discarded before
    // the new step.
    steps.erase (steps.begin() + (std::ptrdiff_t) position, steps.end());
    steps.push_back ({ before, after });

    while (steps.size() > maximumSteps)
        steps.pop_front();

    position = steps.size();

    if (runId != 0)
    {
        openRun = runId;
        openRunTime = timeMs;
    }
}

void EditHistory::forEachSettings (const std::function<void (Settings&)>& change)
{
    for (auto& step : steps)
    {
        for (auto* state : { &step.before, &step.after })
        {
            change (state->settings);

            if (state->comparison.otherSlot.has_value())
                change (*state->comparison.otherSlot);
        }
    }
}

std::optional<EditState> EditHistory::undo()
{
    openRun.reset();

    if (! canUndo())
        return std::nullopt;

    // Pre-decrement: with position 3 this returns steps[2].before and leaves 2, so redo then
    // replays steps[2].
    return steps[--position].before;
}

std::optional<EditState> EditHistory::redo()
{
    openRun.reset();

    if (! canRedo())
        return std::nullopt;

    return steps[position++].after;
}

void EditHistory::clear()
{
    openRun.reset();
    steps.clear();
    position = 0;
}

} // namespace vantrel
