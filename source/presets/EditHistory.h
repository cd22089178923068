#pragma once

#include "processor/ParameterIDs.h"

#include <juce_core/juce_core.h>

#include <array>
#include <deque>
#include <functional>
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
    /** The same ten values, bit for bit; the identity aside. */
    bool hasValuesOf (const Settings&) const;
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
    limit the oldest step falls off. Edits of one run (the ticks of a mouse wheel on one
    control) that follow each other closely make one step. Plain data, used on the message
    thread only. */
class EditHistory
{
public:
    static constexpr size_t defaultDepth = 200;

    /** The longest pause between two edits of one run that still joins them. */
    static constexpr double runPauseMs = 500.0;

    explicit EditHistory (size_t maximumSteps = defaultDepth);

    /** Records one edit; an edit that changed nothing is not a step. An edit of run runId (not
        0) at timeMs joins the last step when that step is the same run's, nothing was undone
        since and at most runPauseMs passed since the run's previous edit; a run that comes
        back to where it started leaves no step. */
    void record (const EditState& before, const EditState& after, int runId = 0, double timeMs = 0.0);

    /** The next edit starts a step of its own, whatever its run. */
    void endRun() noexcept { openRun.reset(); }

    /** Changes the settings of every state held, the other comparison slot's included: how a
        preset's identity follows a save or a rename. */
    void forEachSettings (const std::function<void (Settings&)>& change);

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

    // The run the last step belongs to, and when it was last added to.
    std::optional<int> openRun;
    double openRunTime = 0.0;
};

} // namespace vantrel
