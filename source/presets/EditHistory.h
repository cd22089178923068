#pragma once

#include "processor/ParameterIDs.h"

#include <juce_core/juce_core.h>

#include <array>
#include <deque>
#include <optional>

namespace vantrel
{

/** What the user edits: the ten parameter values (in the host's order) and the identity of
    the current preset. */
struct Settings
{
    std::array<float, ids::count> values {};
    juce::String presetName { "Presets" };
    bool presetIsUser = false;
    bool presetModified = false;

    bool operator== (const Settings&) const;
    bool operator!= (const Settings& other) const { return ! operator== (other); }
};

/** The A/B comparison: the active slot (0 is A, 1 is B) and what the other slot holds. The
    active slot's settings are the current ones; an empty other slot still equals them. */
struct Comparison
{
    int activeSlot = 0;
    std::optional<Settings> otherSlot;

    bool operator== (const Comparison&) const;
};

/** Everything one undo step puts back. */
struct EditState
{
    Settings settings;
    Comparison comparison;

    bool operator== (const EditState&) const;
    bool operator!= (const EditState& other) const { return ! operator== (other); }
};

/** Switching slots: the current settings stay with the active slot, the other one's become
    current. */
EditState withSlotsSwitched (const EditState&);

/** The active slot's settings copied onto the other slot. */
EditState withActiveSlotCopied (const EditState&);

/** A linear undo history of whole states. Each step holds the state before and after one
    user edit; a new step drops the steps that could have been redone, and past the depth
    limit the oldest step falls off. Plain data, used on the message thread only. */
class EditHistory
{
public:
    static constexpr size_t defaultDepth = 200;

    explicit EditHistory (size_t maximumSteps = defaultDepth);

    /** Records one edit; an edit that changed nothing is not a step. */
    void record (const EditState& before, const EditState& after);

    bool canUndo() const noexcept { return position > 0; }
    bool canRedo() const noexcept { return position < steps.size(); }

    /** The state before the last step, which becomes redoable; nothing when there is none. */
    std::optional<EditState> undo();
    /** The state after the next redoable step; nothing when there is none. */
    std::optional<EditState> redo();

    void clear();

    size_t numUndoSteps() const noexcept { return position; }
    size_t numRedoSteps() const noexcept { return steps.size() - position; }

private:
    struct Step
    {
        EditState before, after;
    };

    std::deque<Step> steps;
    size_t position = 0; // steps before it can be undone, from it on redone
    size_t maximumSteps;
};

} // namespace vantrel
