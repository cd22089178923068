// The processor's side of the user's edit history and the A/B comparison. All of it runs
// on the message thread; the audio thread never sees any of it.
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

// Takes a snapshot of the values in the order of vantrel::ids::all, the preset identity and the
// A/B comparison; a parameter that has no raw value keeps the default that EditState gives it.
vantrel::EditState VantrelAudioProcessor::captureEditState() const
{
    vantrel::EditState state;
    auto& values = state.settings.values;

    for (size_t i = 0; i < values.size(); ++i)
        if (auto* value = parameterState.getRawParameterValue (vantrel::ids::all[i]))
            values[i] = value->load();

    {
        // The name and the user flag are read under one lock, so the snapshot never pairs one
        // preset's name with another's kind.
        const juce::ScopedLock lock (presetLock);
        state.settings.presetName = currentPresetName;
        state.settings.presetIsUser = currentPresetIsUser;
    }

    state.settings.presetModified = currentPresetModified.load();
    state.comparison = comparison;
    return state;
}

void VantrelAudioProcessor::applyEditState (const vantrel::EditState& state)
{
    // Written like a preset, so the values themselves do not mark anything as modified; the
    // marker comes back with the identity.
    applyingPreset.store (true);

    for (size_t i = 0; i < state.settings.values.size(); ++i)
        setParamValue (vantrel::ids::all[i], state.settings.values[i]);

    applyingPreset.store (false);

    setCurrentPresetInfo (state.settings.presetName, state.settings.presetIsUser, state.settings.presetModified);
    // The comparison slots come back last, after the values and the identity have been written.
    comparison = state.comparison;
}

// Any state restore raises stateRestores, so a mismatch means history recorded before it no longer
// describes the current state.
bool VantrelAudioProcessor::hasUnseenStateRestore() const noexcept { return stateRestores.load() != stateRestoresSeen; }

void VantrelAudioProcessor::followStateRestores()
{
    if (! hasUnseenStateRestore())
        return;

    stateRestoresSeen = stateRestores.load();
    // Entries from before the restore would bring back states that no longer follow from the
    // current one, so they are dropped.
    editHistory.clear();

    // An edit open across the restore counts from the restored state.
    if (editStart.has_value())
        editStart = captureEditState();
}

void VantrelAudioProcessor::openEdit (int runId)
{
    followStateRestores();

    // Only the first of nested user edits and gestures captures the start state; later ones while
    // any is open join that same edit.
    if (openUserEdits == 0 && openGestures == 0)
    {
        // Touching anything else ends a run, also when it changes nothing.
        if (runId != editRun)
            editHistory.endRun();

        editStart = captureEditState();
        editRun = runId;
    }
}

void VantrelAudioProcessor::closeEditIfDone()
{
    // An edit is recorded only once every user edit and every gesture has closed and a start state
    // exists; otherwise this does nothing.
    if (openUserEdits > 0 || openGestures != 0 || ! editStart.has_value())
        return;

    followStateRestores();
    editHistory.record (*editStart, captureEditState(), editRun, juce::Time::getMillisecondCounterHiRes());
    editStart.reset();
}

void VantrelAudioProcessor::beginUserEdit (int runId)
{
    openEdit (runId);
    ++openUserEdits;
}

void VantrelAudioProcessor::endEditRun()
{
    editHistory.endRun();
    editRun = 0;
}

// Visits every stored Settings, meaning history entries, the open edit's start and its other slot,
// and the current other slot, so that saving or renaming can rewrite the identities they carry.
void VantrelAudioProcessor::forEachHeldSettings (const std::function<void (vantrel::Settings&)>& change)
{
    editHistory.forEachSettings (change);

    if (editStart.has_value())
    {
        change (editStart->settings);

        if (editStart->comparison.otherSlot.has_value())
            change (*editStart->comparison.otherSlot);
    }

    if (comparison.otherSlot.has_value())
        change (*comparison.otherSlot);
}

void VantrelAudioProcessor::endUserEdit()
{
    // An end with no matching begin is ignored, so the count never goes below zero.
    if (openUserEdits == 0)
        return;

    --openUserEdits;
    closeEditIfDone();
}

void VantrelAudioProcessor::GestureWatcher::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Gestures come from our own editor on the message thread; anything else is not an edit.
    if (! juce::MessageManager::existsAndIsCurrentThread() || ! juce::isPositiveAndBelow (parameterIndex, 32))
        return;

    // Gives each parameter index in 0–31 its own bit (index 3 gives 8), so a repeated start or an
    // end without a start changes nothing.
    const auto bit = (juce::uint32) 1 << parameterIndex;

    if (gestureIsStarting)
    {
        if ((owner.openGestures & bit) == 0)
        {
            // Gestures always open with run 0, so a gesture that follows a numbered run ends that
            // run.
            owner.openEdit (0);
            owner.openGestures |= bit;
        }
    }
    else if ((owner.openGestures & bit) != 0)
    {
        owner.openGestures &= ~bit;
        owner.closeEditIfDone();
    }
}

void VantrelAudioProcessor::finishUserEdits()
{
    openUserEdits = 0;
    openGestures = 0;
    closeEditIfDone();
}

bool VantrelAudioProcessor::canUndo() const { return ! hasUnseenStateRestore() && editHistory.canUndo(); }

bool VantrelAudioProcessor::canRedo() const { return ! hasUnseenStateRestore() && editHistory.canRedo(); }

bool VantrelAudioProcessor::undo() { return moveThroughHistory (false); }

bool VantrelAudioProcessor::redo() { return moveThroughHistory (true); }

bool VantrelAudioProcessor::moveThroughHistory (bool forward)
{
    // Closes any edit still in progress first, so undo reverts that edit too and the history is
    // not stepped past a state it never recorded.
    finishUserEdits();
    followStateRestores();

    const auto state = forward ? editHistory.redo() : editHistory.undo();

    if (state.has_value())
        applyEditState (*state);

    return state.has_value();
}

int VantrelAudioProcessor::getActiveSlot() const { return comparison.activeSlot; }

void VantrelAudioProcessor::switchSlots()
{
    const ScopedUserEdit edit (this);
    applyEditState (vantrel::withSlotsSwitched (captureEditState()));
}

void VantrelAudioProcessor::copyActiveSlotToOther()
{
    const ScopedUserEdit edit (this);
    // Only the comparison is taken from the copy; the parameters and the preset identity stay as
    // they are.
    comparison = vantrel::withActiveSlotCopied (captureEditState()).comparison;
}
