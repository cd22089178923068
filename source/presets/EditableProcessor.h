#pragma once

/** The user's edit history and the A/B comparison, as the menu bar and the editor drive
    them. Every call is made on the message thread. */
class EditableProcessor
{
public:
    virtual ~EditableProcessor() = default;

    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    /** Puts back the state before the last edit; false when there is nothing to undo. */
    virtual bool undo() = 0;
    /** Puts back the state after the next undone edit; false when there is nothing to redo. */
    virtual bool redo() = 0;

    /** 0 while A is active, 1 while B is. */
    virtual int getActiveSlot() const = 0;
    /** Keeps the current settings in the active slot and applies the other one. */
    virtual void switchSlots() = 0;
    /** Copies the active slot onto the other one. */
    virtual void copyActiveSlotToOther() = 0;

    /** Everything between the outermost begin and its end is one undo step. Edits of one run
        (runId not 0: the wheel ticks on one control) that follow each other closely make one
        step together. */
    virtual void beginUserEdit (int runId) = 0;
    virtual void endUserEdit() = 0;
    /** The next edit starts an undo step of its own (a key was pressed, say). */
    virtual void endEditRun() = 0;

    /** One undo step for whatever happens while it lives; a null processor does nothing. */
    class ScopedUserEdit
    {
    public:
        explicit ScopedUserEdit (EditableProcessor* p, int runId = 0)
            : processor (p)
        {
            if (processor != nullptr)
                processor->beginUserEdit (runId);
        }
        ~ScopedUserEdit()
        {
            if (processor != nullptr)
                processor->endUserEdit();
        }

        ScopedUserEdit (const ScopedUserEdit&) = delete;
        ScopedUserEdit& operator= (const ScopedUserEdit&) = delete;

    private:
        EditableProcessor* processor;
    };
};
