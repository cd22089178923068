#pragma once

#include "BarButton.h"
#include "DialogLookAndFeel.h"
#include "IconButton.h"
#include "MenuBarLookAndFeel.h"

#include "common/ResolutionMode.h"

#include <functional>

class EditableProcessor;
class PresettableProcessor;

/** The strip across the top of the editor: the preset button, which names the current preset
    and opens the preset menu, and the "Save" button. It owns the look of the menus and dialogs
    it opens, and reaches the processor only through its preset interface. */
class MenuBar : public juce::Component, private juce::Timer
{
public:
    using ResolutionMode = vantrel::ResolutionMode;

    MenuBar();
    ~MenuBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Rewrites the preset button's label from the current preset (also on every timer tick). */
    void refreshPresetButtonText();

    /** True when saving under this name, or renaming to it, would replace a stored preset. */
    bool userPresetExists (const juce::String& name) const;

    void showPresetMenu();
    /** Where and how the preset menu opens: at the preset button, sized from the bar's height. */
    juce::PopupMenu::Options presetMenuOptions();
    /** The preset menu as it would open now; empty without a processor. */
    juce::PopupMenu buildPresetMenu();
    /** What a chosen preset menu item does (0: dismissed). */
    void handlePresetMenuResult (int itemId);

    /** The settings menu's oversampling choice: what is in use, and what to do with a new one. */
    std::function<int()> currentOversampling;
    std::function<void (int)> onOversamplingChosen;

    void showSettingsMenu();
    juce::PopupMenu::Options settingsMenuOptions();
    juce::PopupMenu buildSettingsMenu();
    void handleSettingsMenuResult (int itemId);

    // The preset dialogs.
    void showSavePresetDialog();
    void saveUserPresetWithOverwritePrompt (const juce::String& name);
    void showRenamePresetDialog (const juce::String& name);
    void renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName);
    void confirmDeletePreset (const juce::String& name);
    void showSuccessMessage (const juce::String& title, const juce::String& message);

    /** Shows a preset name in a dialog's message: the name, or it shortened to fit. */
    using NameShortener = std::function<juce::String (const juce::String&)>;

    /** A success message that names presets, shortened as far as the window needs. */
    void showSuccessMessage (const juce::String& title, const std::function<juce::String (NameShortener)>& message);
    void centerDialogInWindow (juce::AlertWindow& window);

    /** Says that a preset operation failed: what was not done (names shortened as the window
        needs) and why, in a dialog closed with OK. */
    void reportFailure (const juce::String& title, const std::function<juce::String (NameShortener)>& what, const juce::String& why);

    /** The name the save prompt proposes. */
    juce::String defaultPresetName() const;

    /** Sets the menus' item font, header font and item height from the bar's height. */
    void updateMenuSizes();

    /** Applies a factory preset or loads a user preset as one undoable edit, and shows it;
        false when a user preset cannot be loaded. */
    bool choosePreset (const juce::String& name, bool isUser);

    /** Steps to the next (+1) or previous (-1) preset in the preset menu's order, factory
        presets first, wrapping round; a user preset that cannot be loaded is skipped. */
    void stepPreset (int direction);

    /** Undoes or redoes one edit of the history, and shows the result. */
    void undo();
    void redo();

    /** Enables undo and redo by the history and shows the active comparison slot. */
    void refreshEditControls();

    /** Paints the window again where a menu or dialog of ours has just closed. */
    void repaintUnderClosedPopup();

    /** After a menu or dialog of ours closed: paints the window again, and, once nothing of
        ours waits for an answer, gives the keyboard focus back to the editor when no part of
        it has the focus. */
    void popupClosed();

    PresettableProcessor* processor = nullptr;
    /** The edit history and A/B slots, set by the editor; the controls for them are inert
        without it. */
    EditableProcessor* editSession = nullptr;

    IconButton presetButton { "Preset" };
    IconButton saveButton { "Save" };
    IconButton settingsButton { "Settings" };

    BarButton undoButton { "Undo", BarButton::Glyph::undo, "Undo" };
    BarButton redoButton { "Redo", BarButton::Glyph::redo, "Redo" };
    BarButton previousPresetButton { "Previous Preset", BarButton::Glyph::previous, "Previous preset" };
    BarButton nextPresetButton { "Next Preset", BarButton::Glyph::next, "Next preset" };
    BarButton compareButton { "Compare", BarButton::Glyph::compare, "Compare A/B" };
    BarButton copySlotButton { "Copy Slot", BarButton::Glyph::copy, "Copy A to B" };

    MenuBarLookAndFeel menuLookAndFeel;
    DialogLookAndFeel dialogLookAndFeel;

    const juce::Colour backgroundColour { 0xff0a0b0c };

    ResolutionMode resolutionMode = ResolutionMode::Auto;
    std::function<void (ResolutionMode)> onResolutionChanged;

    static constexpr int factoryItemBase = 1000;
    static constexpr int loadItemBase = 2000;
    static constexpr int renameItemBase = 5000;
    static constexpr int deleteItemBase = 8000;
    static constexpr int lastPresetItemId = 902000;
    static constexpr int resolutionItemBase = 910001;
    static constexpr int oversamplingItemBase = 910101; // then 2x, 4x, 8x
    /** The first 3000 user presets take their ids from the three blocks above; each one after
        them takes three ids (load, rename, delete) from here on, past every other id. */
    static constexpr int userPresetsPerBlock = 3000;
    static constexpr int moreUserItemsBase = 1000000;

    enum class UserPresetAction
    {
        load,
        rename,
        remove
    };

    /** The id of an action's item for the user preset at the index in the menu. */
    static int userItemId (UserPresetAction, int index);
    /** The action and the preset index an item id stands for; false for any other id. */
    static bool decodeUserItemId (int itemId, UserPresetAction& action, int& index);

    /** The presets the preset menu showed when it was last built, in its order. */
    juce::StringArray shownFactoryPresets, shownUserPresets;

    static constexpr int labelRefreshMs = 125;
    static constexpr int successMessageMs = 3000;
    static constexpr int minimumDialogHeight = 175;

private:
    void timerCallback() override;

    /** The small buttons in the room left and right of the preset and Save buttons; what
        does not fit is hidden, least important first. */
    void layoutEditControls (int y, int buttonHeight);
    void afterEdit();

    /** At the target, at least widthInBarHeights bar heights (and minimumWidth) wide. */
    juce::PopupMenu::Options menuOptions (juce::Component& target, float widthInBarHeights, float minimumWidth);
    void showMenu (juce::PopupMenu, const juce::PopupMenu::Options&, void (MenuBar::*handler) (int));

    std::unique_ptr<juce::AlertWindow> createDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon);
    using DialogCompletion = std::function<void (int result, MenuBar& bar)>;
    /** Places the window, shows it modally and runs the completion with the bar, if the bar
        still exists when the user answers. */
    void showDialog (std::unique_ptr<juce::AlertWindow> window, DialogCompletion completion);
    /** After a completed preset operation: the label follows, and the message confirms it. */
    void reportSuccess (const std::function<juce::String (NameShortener)>& message);

    struct DialogButton
    {
        juce::String text;
        int result;
        juce::KeyPress key;
    };

    /** A dialog whose message names presets: each name in it is shortened in the middle as
        far as it takes for the window to fit the editor's width. */
    std::unique_ptr<juce::AlertWindow> createNamingDialog (const juce::String& title,
                                                           const std::function<juce::String (NameShortener)>& message,
                                                           juce::MessageBoxIconType icon, std::initializer_list<DialogButton> buttons);
    /** The editor's bounds on the screen: what the dialogs are centred over. */
    juce::Rectangle<int> dialogAnchorBounds();
    /** Centres the dialog again once the window system shows it (see the definition). */
    void keepCentredAsShown (juce::AlertWindow&);
    /** Asks before the stored preset existingName is replaced. */
    void showOverwritePrompt (const juce::String& existingName, std::function<void (MenuBar&)> onOverwrite);
    void showNamePrompt (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                         const juce::String& initialName, std::function<void (MenuBar&, const juce::String&)> onName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
