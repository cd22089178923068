#include "MenuBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/Rounding.h"
#include "common/TextFitting.h"
#include "presets/EditableProcessor.h"
#include "presets/PresetManager.h"
#include "presets/PresettableProcessor.h"

using vantrel::nearest;

namespace
{
const juce::String placeholderLabel ("Presets");
const juce::String menuArrow (juce::CharPointer_UTF8 ("  \xe2\x96\xbe")); // two blanks and U+25BE
}

MenuBar::MenuBar()
{
    presetButton.setLabel (placeholderLabel + menuArrow);
    saveButton.setLabel ("Save");
    settingsButton.setIconKind (IconButton::IconKind::settings);

    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { showSavePresetDialog(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    addAndMakeVisible (presetButton);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (settingsButton);
    settingsButton.setTooltip ("Settings: oversampling");

    undoButton.onClick = [this] { undo(); };
    redoButton.onClick = [this] { redo(); };
    compareButton.onClick = [this]
    {
        if (editSession != nullptr)
        {
            editSession->switchSlots();
            afterEdit();
        }
    };
    copySlotButton.onClick = [this]
    {
        if (editSession != nullptr)
        {
            editSession->copyActiveSlotToOther();
            afterEdit();
        }
    };
    previousPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.onClick = [this] { stepPreset (1); };

    for (auto* button : { &undoButton, &redoButton, &previousPresetButton, &nextPresetButton, &compareButton, &copySlotButton })
        addAndMakeVisible (*button);

    // A click on the bar leaves the keyboard focus where it was, with the editor, whose
    // shortcuts then keep working. A button that took the focus would hand it to nobody once
    // it is disabled under it (undo with nothing left to undo), and the keys would be lost.
    for (auto* child : getChildren())
        child->setWantsKeyboardFocus (false);

    settingsButton.setWantsKeyboardFocus (false);

    refreshEditControls();

    startTimer (labelRefreshMs);
}

MenuBar::~MenuBar()
{
    stopTimer();

    // A dialog or menu may outlive the bar; let it fall back to the framework's look rather
    // than keep pointing at ours.
    auto& desktop = juce::Desktop::getInstance();
    bool ownMenuIsOpen = false;

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i))
            if (&c->getLookAndFeel() == &dialogLookAndFeel || &c->getLookAndFeel() == &menuLookAndFeel)
            {
                ownMenuIsOpen = ownMenuIsOpen || &c->getLookAndFeel() == &menuLookAndFeel;
                c->setLookAndFeel (nullptr);
            }

    // The framework closes a menu whose button has gone only once the pointer is off the menu and
    // no window of the process has the keyboard focus: a menu the user is pointing at when the
    // host closes the editor would stay on screen with nothing behind it. A menu is modal, so
    // when ours is open it is the only one.
    if (ownMenuIsOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

void MenuBar::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void MenuBar::updateMenuSizes()
{
    const auto h = (float) getHeight();
    menuLookAndFeel.itemFontHeight = 0.28f * h;
    menuLookAndFeel.headerFontHeight = 0.32f * h;
    menuLookAndFeel.itemHeight = nearest (0.33f * h);
}

void MenuBar::resized()
{
    updateMenuSizes();

    const auto w = (float) getWidth(), h = (float) getHeight();

    const auto pw = nearest (0.24f * w);
    const auto m = juce::jmax (0.12f * h, 6.0f);
    const auto y = nearest (m);
    const auto bh = nearest (juce::jmax (0.9f * h - 2.0f * m, 18.0f));
    const auto x = 0.5f * w - 0.8f * (float) pw; // 80 % of the button lies left of the centre line

    presetButton.setBounds (nearest (x), y, pw, bh);
    saveButton.setBounds (nearest (x + (float) pw + 0.01f * w), y, nearest (1.8f * h), bh);

    const auto s = (float) ((double) h * 0.8);
    settingsButton.setBounds (nearest (0.9f * w), (int) ((h - s) * 0.5f), (int) s, (int) s);
    settingsButton.setMaxIconSize (0.5f * s, 0.5f * s);

    layoutEditControls (y, bh);
    refreshPresetButtonText(); // the room for the name changed
}

void MenuBar::layoutEditControls (int y, int bh)
{
    const auto h = (float) getHeight();
    const auto side = bh;
    const auto gap = juce::jmax (3, nearest (0.08f * h));
    const auto margin = nearest (juce::jmax (0.12f * h, 6.0f));

    // Left of the preset button: the preset steps next to it, undo and redo from the edge.
    const auto leftEdge = margin, leftEnd = presetButton.getX() - gap;
    const auto stepsFit = leftEnd - leftEdge >= 2 * side + gap;
    const auto historyFits = stepsFit && leftEnd - leftEdge >= 4 * side + 3 * gap;

    nextPresetButton.setBounds (leftEnd - side, y, side, bh);
    previousPresetButton.setBounds (leftEnd - 2 * side - gap, y, side, bh);
    undoButton.setBounds (leftEdge, y, side, bh);
    redoButton.setBounds (leftEdge + side + gap, y, side, bh);

    // The settings button where it fits right of Save; then, up to it (or the edge), the A/B
    // toggle and the copy.
    const auto settingsFits = settingsButton.getRight() <= getWidth() && settingsButton.getX() >= saveButton.getRight() + gap;
    settingsButton.setVisible (settingsFits);
    const auto rightStart = saveButton.getRight() + gap, rightEdge = settingsFits ? settingsButton.getX() - gap : getWidth() - margin;
    const auto compareWidth = 2 * side;
    const auto compareFits = rightEdge - rightStart >= compareWidth;
    const auto copyFits = rightEdge - rightStart >= compareWidth + gap + side;

    copySlotButton.setBounds (rightEdge - side, y, side, bh);
    compareButton.setBounds ((copyFits ? copySlotButton.getX() - gap : rightEdge) - compareWidth, y, compareWidth, bh);

    nextPresetButton.setVisible (stepsFit);
    previousPresetButton.setVisible (stepsFit);
    undoButton.setVisible (historyFits);
    redoButton.setVisible (historyFits);
    compareButton.setVisible (compareFits);
    copySlotButton.setVisible (copyFits);
}

void MenuBar::timerCallback()
{
    refreshPresetButtonText();
    refreshEditControls();
}

void MenuBar::undo()
{
    if (editSession != nullptr && editSession->undo())
        afterEdit();
}

void MenuBar::redo()
{
    if (editSession != nullptr && editSession->redo())
        afterEdit();
}

void MenuBar::afterEdit()
{
    refreshPresetButtonText();
    refreshEditControls();
}

void MenuBar::refreshEditControls()
{
    const auto hasHistory = editSession != nullptr;
    const auto slot = hasHistory ? editSession->getActiveSlot() : 0;

    undoButton.setEnabled (hasHistory && editSession->canUndo());
    redoButton.setEnabled (hasHistory && editSession->canRedo());
    compareButton.setEnabled (hasHistory);
    compareButton.setActiveSlot (slot);
    copySlotButton.setEnabled (hasHistory);
    copySlotButton.setTooltip (slot == 0 ? "Copy A to B" : "Copy B to A");
    previousPresetButton.setEnabled (processor != nullptr);
    nextPresetButton.setEnabled (processor != nullptr);
}

bool MenuBar::choosePreset (const juce::String& name, bool isUser)
{
    if (processor == nullptr)
        return false;

    {
        const EditableProcessor::ScopedUserEdit edit (editSession);

        if (isUser)
        {
            if (! processor->loadUserPreset (name))
                return false;
        }
        else
        {
            processor->applyFactoryPreset (name);
        }
    }

    afterEdit();
    return true;
}

void MenuBar::stepPreset (int direction)
{
    if (processor == nullptr || direction == 0)
        return;

    const auto factoryNames = processor->getFactoryPresetNames();
    const auto userNames = processor->getUserPresetNames();
    const auto total = factoryNames.size() + userNames.size();

    if (total == 0)
        return;

    // Where the current preset stands in the menu's order; the menu ticks a factory preset
    // only on an exact match, and user preset names are file names, found in any case.
    const auto currentName = processor->getCurrentPresetName();
    int current = -1;

    if (processor->isCurrentPresetUser())
    {
        // A preset saved as "Kick!" is listed as "Kick": the same preset.
        for (int j = 0; j < userNames.size() && current < 0; ++j)
            if (PresetManager::nameOneFile (currentName, userNames[j]))
                current = factoryNames.size() + j;
    }
    else
    {
        current = factoryNames.indexOf (currentName);
    }

    // From no current preset, forwards starts at the first and backwards at the last.
    const auto start = current >= 0 ? current : (direction > 0 ? -1 : total);
    const auto step = direction > 0 ? 1 : -1;

    for (int k = 1; k <= total; ++k)
    {
        const auto index = ((start + step * k) % total + total) % total;
        const auto isUser = index >= factoryNames.size();

        if (choosePreset (isUser ? userNames[index - factoryNames.size()] : factoryNames[index], isUser))
            return;
    }
}

void MenuBar::refreshPresetButtonText()
{
    auto text = placeholderLabel;

    if (processor != nullptr)
    {
        text = processor->getCurrentPresetDisplayName().trim();

        if (text.isEmpty())
            text = placeholderLabel;
    }

    // "Preset" is what an empty file name falls back to, not a name anyone chose.
    if (text == "Preset")
        text = placeholderLabel;

    // A name longer than the button shows its start and an ellipsis, and the arrow stays.
    if (presetButton.getWidth() > 0)
    {
        const auto font = vantrel::makeFont (IconButton::labelFontHeight (presetButton.getHeight()), true);
        text = vantrel::shortenedAtTheEndToFit (font, text, menuArrow,
                                                IconButton::labelRoom (presetButton.getWidth(), presetButton.getHeight()));
    }

    if (presetButton.getLabel() != text + menuArrow)
        presetButton.setLabel (text + menuArrow);
}

bool MenuBar::userPresetExists (const juce::String& name) const
{
    return processor != nullptr && processor->findUserPresetReplacedBy (name).isNotEmpty();
}

juce::PopupMenu MenuBar::buildPresetMenu()
{
    juce::PopupMenu menu;

    if (processor == nullptr)
        return menu;

    menu.setLookAndFeel (&menuLookAndFeel);

    const auto currentName = processor->getCurrentPresetName();
    const auto currentIsUser = processor->isCurrentPresetUser();

    // An item acts on the preset it shows, even if the folder changes while the menu is open.
    shownFactoryPresets = processor->getFactoryPresetNames();
    shownUserPresets = processor->getUserPresetNames();
    const auto& factoryNames = shownFactoryPresets;
    const auto& userNames = shownUserPresets;

    menu.addSectionHeader ("Factory Presets");

    for (int i = 0; i < factoryNames.size(); ++i)
        menu.addItem (factoryItemBase + i, factoryNames[i], true, ! currentIsUser && factoryNames[i] == currentName);

    if (userNames.isEmpty())
        return menu;

    menu.addSeparator();
    menu.addSectionHeader ("User Presets");

    for (int j = 0; j < userNames.size(); ++j)
    {
        juce::PopupMenu actions;
        actions.setLookAndFeel (&menuLookAndFeel);
        actions.addItem (userItemId (UserPresetAction::load, j), "Load");
        actions.addItem (userItemId (UserPresetAction::rename, j), "Rename");
        actions.addItem (userItemId (UserPresetAction::remove, j), "Delete");
        menu.addSubMenu (userNames[j], actions);
    }

    return menu;
}

juce::PopupMenu::Options MenuBar::menuOptions (juce::Component& target, float widthInBarHeights, float minimumWidth)
{
    updateMenuSizes();
    return juce::PopupMenu::Options()
        .withTargetComponent (&target)
        .withMinimumWidth (nearest (juce::jmax (widthInBarHeights * (float) getHeight(), minimumWidth)))
        .withStandardItemHeight (menuLookAndFeel.itemHeight);
}

void MenuBar::showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, void (MenuBar::*handler) (int))
{
    // The answer may come after the editor closed: then there is nothing left to act on.
    menu.showMenuAsync (options,
                        [bar = juce::Component::SafePointer<MenuBar> (this), handler] (int result)
                        {
                            if (bar == nullptr)
                                return;

                            bar->popupClosed();
                            (bar.getComponent()->*handler) (result);
                        });
}

void MenuBar::popupClosed()
{
    repaintUnderClosedPopup();

    // A dialog that closes (seen with Escape in the save prompt) can leave no part of the
    // editor with the keyboard focus: the editor's keys (undo, redo) then reached nobody until
    // the next click. Looked at once the answer has been acted on, as it may open the next
    // dialog.
    juce::MessageManager::callAsync (
        [bar = juce::Component::SafePointer<MenuBar> (this)]
        {
            if (bar == nullptr || juce::Component::getCurrentlyModalComponent() != nullptr)
                return;

            auto* editor = bar->findParentComponentOfClass<juce::AudioProcessorEditor>();

            if (editor != nullptr && editor->isShowing() && ! editor->hasKeyboardFocus (true))
                editor->grabKeyboardFocus();
        });
}

void MenuBar::repaintUnderClosedPopup()
{
    // A menu or dialog that closes uncovers the window beneath it. The window system asks for
    // that part to be painted again, but on X11 the framework can leave the request unread in
    // its queue until the next event comes in: on an idle editor (no meters moving) the closed
    // menu stayed on the screen until the pointer moved over the window. Painting the whole
    // window does not wait for that request.
    if (auto* window = getTopLevelComponent())
        window->repaint();
}

juce::PopupMenu::Options MenuBar::presetMenuOptions() { return menuOptions (presetButton, 4.0f, 180.0f); }

void MenuBar::showPresetMenu()
{
    if (processor == nullptr)
        return;

    const auto options = presetMenuOptions();
    showMenu (buildPresetMenu(), options, &MenuBar::handlePresetMenuResult);
}

void MenuBar::handlePresetMenuResult (int itemId)
{
    if (itemId < factoryItemBase || processor == nullptr)
        return;

    // The item names the preset the menu showed; another instance or the user's file manager
    // may have changed the folder meanwhile, so the lists are not read again.
    if (itemId < loadItemBase)
    {
        if (juce::isPositiveAndBelow (itemId - factoryItemBase, shownFactoryPresets.size()))
            choosePreset (shownFactoryPresets[itemId - factoryItemBase], false);

        return;
    }

    auto action = UserPresetAction::load;
    int index = -1;

    if (! decodeUserItemId (itemId, action, index) || ! juce::isPositiveAndBelow (index, shownUserPresets.size()))
        return;

    const auto& name = shownUserPresets[index];

    // A preset that has gone since does nothing: its load fails, and no dialog asks about it.
    const auto stillThere = [this] (const juce::String& n) { return processor->getUserPresetNames().contains (n); };

    switch (action)
    {
        case UserPresetAction::load:
            if (! choosePreset (name, true))
                reportFailure (
                    "Preset Not Loaded", [&name] (auto show) { return "Preset \"" + show (name) + "\" could not be loaded."; },
                    processor->getLastPresetFailure());
            break;
        case UserPresetAction::rename:
            if (stillThere (name))
                showRenamePresetDialog (name);
            break;
        case UserPresetAction::remove:
            if (stillThere (name))
                confirmDeletePreset (name);
            break;
    }
}

int MenuBar::userItemId (UserPresetAction action, int index)
{
    const auto a = (int) action;

    if (index < userPresetsPerBlock)
        return (a == 0 ? loadItemBase : (a == 1 ? renameItemBase : deleteItemBase)) + index;

    return moreUserItemsBase + 3 * (index - userPresetsPerBlock) + a;
}

bool MenuBar::decodeUserItemId (int itemId, UserPresetAction& action, int& index)
{
    if (itemId >= moreUserItemsBase)
    {
        action = (UserPresetAction) ((itemId - moreUserItemsBase) % 3);
        index = userPresetsPerBlock + (itemId - moreUserItemsBase) / 3;
        return true;
    }

    const int bases[] = { loadItemBase, renameItemBase, deleteItemBase };

    for (int a = 0; a < 3; ++a)
    {
        if (juce::isPositiveAndBelow (itemId - bases[a], userPresetsPerBlock))
        {
            action = (UserPresetAction) a;
            index = itemId - bases[a];
            return true;
        }
    }

    return false;
}

juce::PopupMenu MenuBar::buildSettingsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);

    // What the saturation and clip run at; above 1x the host is told of the latency.
    menu.addSectionHeader ("Oversampling");
    const auto current = currentOversampling ? currentOversampling() : 1;

    for (int i = 0, factor = 1; factor <= 8; ++i, factor *= 2)
        menu.addItem (oversamplingItemBase + i,
                      juce::String (factor) + juce::String (juce::CharPointer_UTF8 ("\xc3\x97")) + (factor == 1 ? " (no latency)" : ""),
                      true, factor == current);

    menu.addSectionHeader ("Display Resolution");

    const char* const names[] = { "Auto", "Low", "Medium", "High" };

    for (int i = 0; i < 4; ++i)
        menu.addItem (resolutionItemBase + i, names[i], true, (int) resolutionMode == i);

    return menu;
}

juce::PopupMenu::Options MenuBar::settingsMenuOptions() { return menuOptions (settingsButton, 2.8f, 130.0f); }

void MenuBar::showSettingsMenu()
{
    const auto options = settingsMenuOptions();
    showMenu (buildSettingsMenu(), options, &MenuBar::handleSettingsMenuResult);
}

void MenuBar::handleSettingsMenuResult (int itemId)
{
    if (itemId >= oversamplingItemBase && itemId <= oversamplingItemBase + 3)
    {
        if (onOversamplingChosen)
            onOversamplingChosen (1 << (itemId - oversamplingItemBase));

        return;
    }

    if (itemId < resolutionItemBase || itemId > resolutionItemBase + 3)
        return;

    resolutionMode = (ResolutionMode) (itemId - resolutionItemBase);

    if (onResolutionChanged)
        onResolutionChanged (resolutionMode);
}
