#include "MenuBar.h"

#include "panel/Rounding.h"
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

    // The settings button stays off the bar: the panel already draws at full detail for a
    // few per cent of one core, so there is no resolution worth trading away.

    startTimer (labelRefreshMs);
}

MenuBar::~MenuBar()
{
    stopTimer();

    // A dialog or menu may outlive the bar; let it fall back to the framework's look rather
    // than keep pointing at ours.
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i))
            if (&c->getLookAndFeel() == &dialogLookAndFeel || &c->getLookAndFeel() == &menuLookAndFeel)
                c->setLookAndFeel (nullptr);
}

void MenuBar::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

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
}

void MenuBar::timerCallback()
{
    refreshPresetButtonText();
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

    if (presetButton.getLabel() != text + menuArrow)
        presetButton.setLabel (text + menuArrow);
}

bool MenuBar::userPresetExists (const juce::String& name) const
{
    return processor != nullptr && processor->getUserPresetNames().contains (name.trim(), true);
}

juce::PopupMenu MenuBar::buildPresetMenu()
{
    juce::PopupMenu menu;

    if (processor == nullptr)
        return menu;

    menu.setLookAndFeel (&menuLookAndFeel);

    const auto currentName = processor->getCurrentPresetName();
    const auto currentIsUser = processor->isCurrentPresetUser();

    menu.addSectionHeader ("Factory Presets");
    const auto factoryNames = processor->getFactoryPresetNames();

    for (int i = 0; i < factoryNames.size(); ++i)
        menu.addItem (factoryItemBase + i, factoryNames[i], true, ! currentIsUser && factoryNames[i] == currentName);

    const auto userNames = processor->getUserPresetNames();

    if (userNames.isEmpty())
        return menu;

    menu.addSeparator();
    menu.addSectionHeader ("User Presets");

    for (int j = 0; j < userNames.size(); ++j)
    {
        juce::PopupMenu actions;
        actions.setLookAndFeel (&menuLookAndFeel);
        actions.addItem (loadItemBase + j, "Load");
        actions.addItem (renameItemBase + j, "Rename");
        actions.addItem (deleteItemBase + j, "Delete");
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
    menu.showMenuAsync (options, [bar = juce::Component::SafePointer<MenuBar> (this), handler] (int result)
    {
        if (bar != nullptr)
            (bar.getComponent()->*handler) (result);
    });
}

juce::PopupMenu::Options MenuBar::presetMenuOptions()
{
    return menuOptions (presetButton, 4.0f, 180.0f);
}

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

    // The lists are read again: the preset folder may have changed while the menu was open.
    if (itemId < loadItemBase)
    {
        const auto names = processor->getFactoryPresetNames();

        if (juce::isPositiveAndBelow (itemId - factoryItemBase, names.size()))
        {
            processor->applyFactoryPreset (names[itemId - factoryItemBase]);
            refreshPresetButtonText();
        }

        return;
    }

    if (itemId > lastPresetItemId)
        return;

    const auto names = processor->getUserPresetNames();
    const auto indexFrom = [&] (int base) { return juce::isPositiveAndBelow (itemId - base, names.size()) ? itemId - base : -1; };

    if (itemId < renameItemBase)
    {
        const auto index = indexFrom (loadItemBase);

        if (index >= 0 && processor->loadUserPreset (names[index]))
            refreshPresetButtonText();
    }
    else if (itemId < deleteItemBase)
    {
        if (const auto index = indexFrom (renameItemBase); index >= 0)
            showRenamePresetDialog (names[index]);
    }
    else
    {
        if (const auto index = indexFrom (deleteItemBase); index >= 0)
            confirmDeletePreset (names[index]);
    }
}

juce::PopupMenu MenuBar::buildSettingsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.addSectionHeader ("Display Resolution");

    const char* const names[] = { "Auto", "Low", "Medium", "High" };

    for (int i = 0; i < 4; ++i)
        menu.addItem (resolutionItemBase + i, names[i], true, (int) resolutionMode == i);

    return menu;
}

juce::PopupMenu::Options MenuBar::settingsMenuOptions()
{
    return menuOptions (settingsButton, 2.8f, 130.0f);
}

void MenuBar::showSettingsMenu()
{
    const auto options = settingsMenuOptions();
    showMenu (buildSettingsMenu(), options, &MenuBar::handleSettingsMenuResult);
}

void MenuBar::handleSettingsMenuResult (int itemId)
{
    if (itemId < resolutionItemBase || itemId > resolutionItemBase + 3)
        return;

    resolutionMode = (ResolutionMode) (itemId - resolutionItemBase);

    if (onResolutionChanged)
        onResolutionChanged (resolutionMode);
}
