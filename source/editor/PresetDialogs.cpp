// The preset dialogs of the menu bar: save, rename, delete, the overwrite prompt and the
// self-closing success message.

#include "MenuBar.h"
#include "PresetNaming.h"

#include "common/Fonts.h"
#include "common/TextFitting.h"
#include "presets/PresetManager.h"
#include "presets/PresettableProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
juce::String quoted (const juce::String& s) { return "\"" + s + "\""; }

juce::String renamedMessage (const juce::String& oldName, const juce::String& newName)
{
    return "Preset " + quoted (oldName) + " was renamed to " + quoted (newName) + ".";
}

/** The first line of a failure's message: "Preset "Kick" could not be saved." */
std::function<juce::String (MenuBar::NameShortener)> couldNotBe (const juce::String& name, const juce::String& done)
{
    return [name, done] (MenuBar::NameShortener show) { return "Preset " + quoted (show (name)) + " could not be " + done + "."; };
}

std::function<juce::String (MenuBar::NameShortener)> couldNotBeRenamed (const juce::String& oldName, const juce::String& newName)
{
    return [oldName, newName] (MenuBar::NameShortener show)
    { return "Preset " + quoted (show (oldName)) + " could not be renamed to " + quoted (show (newName)) + "."; };
}

const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

// Closes the window once the message thread's clock has reached the due time. Timers may
// fire a few milliseconds early (some framework versions correct their drift that way), so
// an early call waits again for the rest.
void closeWhenDue (juce::Component::SafePointer<juce::Component> window, double dueMs)
{
    const auto remaining = dueMs - juce::Time::getMillisecondCounterHiRes();

    if (remaining > 0.0)
    {
        juce::Timer::callAfterDelay (juce::jmax (1, (int) std::ceil (remaining)), [window, dueMs] { closeWhenDue (window, dueMs); });
        return;
    }

    if (window != nullptr)
        window->exitModalState (0);
}
}

std::unique_ptr<juce::AlertWindow> MenuBar::createDialog (const juce::String& title, const juce::String& message,
                                                          juce::MessageBoxIconType icon)
{
    auto window = std::make_unique<juce::AlertWindow> (title, message, icon);

    // Before anything is added, so the window measures its content in our fonts.
    window->setLookAndFeel (&dialogLookAndFeel);
    return window;
}

std::unique_ptr<juce::AlertWindow> MenuBar::createNamingDialog (const juce::String& title,
                                                                const std::function<juce::String (NameShortener)>& message,
                                                                juce::MessageBoxIconType icon, std::initializer_list<DialogButton> buttons)
{
    // The window takes the width its text asks for, up to a share of the screen, and a name
    // without blanks cannot be wrapped: a long one ran past the window's edges, or made the
    // window wider than the editor, which then cut its title and message at both edges. Names
    // are shortened in the middle until the window fits the editor and every word its window.
    const auto availableWidth = dialogAnchorBounds().getWidth();
    const auto font = dialogLookAndFeel.getAlertWindowMessageFont();
    std::unique_ptr<juce::AlertWindow> window;

    for (const auto limit : { std::numeric_limits<int>::max(), 64, 48, 36, 28, 20, 14, 8 })
    {
        const auto text = message ([limit] (const juce::String& name) { return vantrel::shortenedInTheMiddle (name, limit); });
        window = createDialog (title, text, icon);

        for (const auto& button : buttons)
            window->addButton (button.text, button.result, button.key);

        // The window's own margins, and the room its icon takes beside the text.
        const auto textWidth = (float) (window->getWidth() - 40 - (icon == juce::MessageBoxIconType::NoIcon ? 0 : 80));
        float widestWord = 0.0f;

        for (const auto& word : juce::StringArray::fromTokens (text, true))
            widestWord = juce::jmax (widestWord, vantrel::stringWidth (font, word));

        if (window->getWidth() <= availableWidth && widestWord <= textWidth)
            break;
    }

    return window;
}

juce::Rectangle<int> MenuBar::dialogAnchorBounds()
{
    juce::Component* anchor = findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (anchor == nullptr)
        anchor = getTopLevelComponent();

    return anchor->getScreenBounds();
}

void MenuBar::centerDialogInWindow (juce::AlertWindow& window)
{
    const auto anchorBounds = dialogAnchorBounds();
    const auto width = juce::jmin (window.getWidth(), anchorBounds.getWidth());
    const auto height = juce::jmin (juce::jmax (window.getHeight(), minimumDialogHeight), anchorBounds.getHeight());

    // Alert windows are desktop windows, so their position is in screen coordinates.
    window.setSize (width, height);
    window.setCentrePosition (anchorBounds.getCentre());
}

void MenuBar::reportSuccess (const std::function<juce::String (NameShortener)>& message)
{
    refreshPresetButtonText();
    showSuccessMessage ("Success", message);
}

void MenuBar::keepCentredAsShown (juce::AlertWindow& window)
{
    // The position is first given while the window is not yet on the screen. Whatever the
    // window system does when it maps the window (a window manager placing it by its own
    // rules, a move racing the mapping) can leave it elsewhere, once seen at the screen's
    // top-left corner after the preset menu had been open. So the placement is checked
    // again once the window is showing, and a little later, unless the user holds the mouse
    // (they may be dragging it).
    for (const auto delayMs : { 0, 50, 150, 400 })
    {
        juce::Timer::callAfterDelay (
            delayMs,
            [bar = juce::Component::SafePointer<MenuBar> (this), shown = juce::Component::SafePointer<juce::Component> (&window)]
            {
                if (bar == nullptr || shown == nullptr || ! shown->isShowing()
                    || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
                    return;

                const auto centre = bar->dialogAnchorBounds().getCentre();

                if (shown->getScreenBounds().getCentre() != centre)
                    shown->setCentrePosition (centre);
            });
    }
}

void MenuBar::showDialog (std::unique_ptr<juce::AlertWindow> window, DialogCompletion completion)
{
    centerDialogInWindow (*window);

    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [bar = juce::Component::SafePointer<MenuBar> (this), completion] (int result)
                                 {
                                     if (bar != nullptr)
                                         bar->popupClosed();

                                     if (bar != nullptr && bar->processor != nullptr)
                                         completion (result, *bar);
                                 }),
                             true);
    keepCentredAsShown (*window);
    window.release(); // deleted when dismissed
}

void MenuBar::showNamePrompt (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                              const juce::String& initialName, std::function<void (MenuBar&, const juce::String&)> onName)
{
    auto window = createDialog (title, message, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("presetName", initialName, "Preset Name:");
    window->addButton (confirmText, 1, returnKey);
    window->addButton ("Cancel", 0, escapeKey);
    centerDialogInWindow (*window);

    // No more than a file name can keep, with room for the temporary file a save writes.
    if (auto* field = window->getTextEditor ("presetName"))
        field->setInputRestrictions (PresetManager::maximumNameLength);

    // Not deleted on dismissal: the callback reads the typed name first, then deletes the
    // window whatever the answer, and also when the bar has gone meanwhile.
    auto* prompt = window.release();
    prompt->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [bar = juce::Component::SafePointer<MenuBar> (this), prompt, onName] (int result)
                                 {
                                     const std::unique_ptr<juce::AlertWindow> owned (prompt);

                                     if (bar != nullptr)
                                         bar->popupClosed();

                                     if (result != 1 || bar == nullptr || bar->processor == nullptr)
                                         return;

                                     juce::String text;

                                     if (auto* field = owned->getTextEditor ("presetName"))
                                         text = field->getText();

                                     onName (*bar, text.trim());
                                 }),
                             false);
    keepCentredAsShown (*prompt);

    // The name can be typed over at once, without a click into the field first: the field
    // comes first in the focus order for when the window gains focus, and takes it now if
    // the window already has it.
    if (auto* field = prompt->getTextEditor ("presetName"))
    {
        field->setExplicitFocusOrder (1);
        field->grabKeyboardFocus();
    }
}

void MenuBar::showOverwritePrompt (const juce::String& existingName, std::function<void (MenuBar&)> onOverwrite)
{
    auto window =
        createNamingDialog ("Overwrite Preset?",
                            [&] (NameShortener show)
                            { return "A preset named " + quoted (show (existingName)) + " already exists.\nDo you want to overwrite it?"; },
                            juce::MessageBoxIconType::WarningIcon, { { "Overwrite", 1, returnKey }, { "Cancel", 0, escapeKey } });

    showDialog (std::move (window),
                [onOverwrite] (int result, MenuBar& bar)
                {
                    if (result == 1)
                        onOverwrite (bar);
                });
}

void MenuBar::reportFailure (const juce::String& title, const std::function<juce::String (NameShortener)>& what, const juce::String& why)
{
    refreshPresetButtonText();

    auto window = createNamingDialog (title, [&] (NameShortener show) { return why.isEmpty() ? what (show) : what (show) + "\n" + why; },
                                      juce::MessageBoxIconType::WarningIcon, { { "OK", 1, returnKey } });

    showDialog (std::move (window), [] (int, MenuBar&) {});
}

juce::String MenuBar::defaultPresetName() const
{
    return processor != nullptr ? vantrel::presetnaming::defaultSaveName (*processor) : juce::String ("MyPreset");
}

void MenuBar::showSavePresetDialog()
{
    if (processor == nullptr)
        return;

    showNamePrompt ("Save Preset", "Enter a name:", "Save", defaultPresetName(),
                    [] (MenuBar& bar, const juce::String& name)
                    {
                        if (name.isNotEmpty())
                            bar.saveUserPresetWithOverwritePrompt (name);
                    });
}

void MenuBar::saveUserPresetWithOverwritePrompt (const juce::String& name)
{
    if (processor == nullptr)
        return;

    const auto save = [name] (MenuBar& bar)
    {
        if (bar.processor->saveUserPreset (name))
            bar.reportSuccess ([&] (NameShortener show) { return "Preset " + quoted (show (name)) + " has been saved."; });
        else
            bar.reportFailure ("Preset Not Saved", couldNotBe (name, "saved"), bar.processor->getLastPresetFailure());
    };

    // Asked whenever a stored preset would be replaced, named as the menu lists it: "Kick!"
    // and "kick" are saved over "Kick", and a name of dropped characters only over "Preset".
    // Something that is not a preset (a pipe, a socket, a folder) is no preset to ask about:
    // the save itself refuses it, and says why.
    if (const auto existing = processor->findUserPresetReplacedBy (name); existing.isNotEmpty())
        showOverwritePrompt (existing, save);
    else
        save (*this);
}

void MenuBar::showRenamePresetDialog (const juce::String& name)
{
    if (processor == nullptr)
        return;

    showNamePrompt ("Rename Preset", "Enter a new name:", "Rename", name,
                    [name] (MenuBar& bar, const juce::String& newName)
                    {
                        // The old name is the preset's listed name, taken as it is: trimmed, a name that
                        // an earlier version saved with a blank at its end would address another preset.
                        const auto& oldName = name;

                        if (oldName.trim().isEmpty() || newName.isEmpty() || oldName.equalsIgnoreCase (newName))
                            return;

                        const auto existing = bar.processor->findUserPresetReplacedBy (newName);

                        if (existing == oldName) // the same file under another spelling: nothing to move
                            return;

                        if (existing.isNotEmpty())
                        {
                            bar.renamePresetWithOverwritePrompt (oldName, newName);
                        }
                        else if (bar.processor->renameUserPreset (oldName, newName))
                        {
                            bar.reportSuccess ([&] (NameShortener show) { return renamedMessage (show (oldName), show (newName)); });
                        }
                        else
                        {
                            bar.reportFailure ("Preset Not Renamed", couldNotBeRenamed (oldName, newName),
                                               bar.processor->getLastPresetFailure());
                        }
                    });
}

void MenuBar::renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName)
{
    const auto existing = processor != nullptr ? processor->findUserPresetReplacedBy (newName) : juce::String();

    showOverwritePrompt (existing.isNotEmpty() ? existing : newName,
                         [oldName, newName] (MenuBar& bar)
                         {
                             juce::String why;

                             if (vantrel::presetnaming::renameOntoExisting (*bar.processor, oldName, newName, why))
                                 bar.reportSuccess ([&] (NameShortener show) { return renamedMessage (show (oldName), show (newName)); });
                             else
                                 bar.reportFailure ("Preset Not Renamed", couldNotBeRenamed (oldName, newName), why);
                         });
}

void MenuBar::confirmDeletePreset (const juce::String& name)
{
    if (processor == nullptr)
        return;

    auto window = createNamingDialog ("Delete Preset?",
                                      [&] (NameShortener show) { return "Are you sure you want to delete " + quoted (show (name)) + "?"; },
                                      juce::MessageBoxIconType::WarningIcon, { { "Delete", 1, returnKey }, { "Cancel", 0, escapeKey } });

    showDialog (std::move (window),
                [name] (int result, MenuBar& bar)
                {
                    if (result != 1)
                        return;

                    if (bar.processor->deleteUserPreset (name))
                        bar.reportSuccess ([&] (NameShortener show) { return "Preset " + quoted (show (name)) + " has been deleted."; });
                    else
                        bar.reportFailure ("Preset Not Deleted", couldNotBe (name, "deleted"), bar.processor->getLastPresetFailure());
                });
}

void MenuBar::showSuccessMessage (const juce::String& title, const juce::String& message)
{
    showSuccessMessage (title, [&message] (NameShortener) { return message; });
}

void MenuBar::showSuccessMessage (const juce::String& title, const std::function<juce::String (NameShortener)>& message)
{
    auto window = createNamingDialog (title, message, juce::MessageBoxIconType::NoIcon, { { "OK", 1, returnKey } });

    const juce::Component::SafePointer<juce::Component> shown (window.get());
    const auto dueMs = juce::Time::getMillisecondCounterHiRes() + successMessageMs;
    showDialog (std::move (window), [] (int, MenuBar&) {});
    closeWhenDue (shown, dueMs);
}
