#include "PluginEditor.h"

#include "WindowSizing.h"
#include "processor/PluginProcessor.h"

VantrelAudioProcessorEditor::VantrelAudioProcessorEditor (VantrelAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      mainPanel (p)
{
    menuBar.processor = &p;
    menuBar.editSession = &p;
    menuBar.refreshPresetButtonText();
    menuBar.refreshEditControls();
    menuBar.onResolutionChanged = [this] (MenuBar::ResolutionMode mode)
    {
        if (! juce::isPositiveAndNotGreaterThan ((int) mode, 3))
            return;

        mainPanel.displayResolution = mode;
        mainPanel.repaint();
    };

    addAndMakeVisible (mainPanel);
    addAndMakeVisible (menuBar); // in front of the panel

    // Clicks on the panel and the bar leave the keyboard focus here, or with a child that
    // passes the keys it does not use up to here.
    setWantsKeyboardFocus (true);
    tooltipWindow.setLookAndFeel (&tooltipPlacement);

    applyWindowSizing();
}

juce::Rectangle<int> VantrelAudioProcessorEditor::TooltipPlacement::getTooltipBounds (const juce::String& tipText,
                                                                                      juce::Point<int> screenPosition,
                                                                                      juce::Rectangle<int> parentArea)
{
    auto bounds = juce::LookAndFeel_V4::getTooltipBounds (tipText, screenPosition, parentArea);
    const auto barArea = bar.getScreenBounds();

    if (barArea.contains (screenPosition))
        bounds.setPosition (bounds.getX(), barArea.getBottom() + 4);

    return bounds.constrainedWithin (parentArea);
}

bool VantrelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Any key ends a run of wheel ticks: what follows is an undo step of its own.
    audioProcessor.endEditRun();

    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    const auto isUndo = key == juce::KeyPress ('z', command, 0);
    const auto isRedo = key == juce::KeyPress ('z', command | shift, 0) || key == juce::KeyPress ('y', command, 0);

    if (! isUndo && ! isRedo)
        return false;

    if (isUndo)
        menuBar.undo();
    else
        menuBar.redo();

    // Taken even with nothing to undo, so the host does not act on it instead.
    return true;
}

VantrelAudioProcessorEditor::~VantrelAudioProcessorEditor() = default;

void VantrelAudioProcessorEditor::paint (juce::Graphics&)
{
    // The bar and the panel cover the whole window.
}

void VantrelAudioProcessorEditor::resized()
{
    const auto barHeight = vantrel::WindowSizing::menuBarHeight (getHeight(), menuBarHeightFraction);
    menuBar.setBounds (0, 0, getWidth(), barHeight);
    mainPanel.setBounds (0, barHeight, getWidth(), getHeight() - barHeight);
}

juce::Rectangle<int> VantrelAudioProcessorEditor::findScreenArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (getScreenBounds());

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    return display != nullptr ? display->userArea : displays.getTotalBounds (true);
}

void VantrelAudioProcessorEditor::applyWindowSizing()
{
    const vantrel::WindowSizing::Settings settings { initialHeightFraction, aspectRatio, minimumWidth, maximumWidth };

    const auto area = findScreenArea();
    const auto opening = vantrel::WindowSizing::compute (area.getWidth(), area.getHeight(), settings);

    // The limits from the screen the editor is on now, which is the same one unless it moved.
    const auto limitsArea = findScreenArea();
    const auto limits = vantrel::WindowSizing::compute (limitsArea.getWidth(), limitsArea.getHeight(), settings);

    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);

    if (auto* windowConstrainer = getConstrainer())
        windowConstrainer->setFixedAspectRatio (limits.aspectRatio);

    // Unconstrained: on a very short screen the opening size may lie below the limits.
    setBounds (getX(), getY(), opening.width, opening.height);
}
