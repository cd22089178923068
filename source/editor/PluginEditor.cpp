#include "PluginEditor.h"

#include "WindowSizing.h"
#include "processor/PluginProcessor.h"

VantrelAudioProcessorEditor::VantrelAudioProcessorEditor (VantrelAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p), mainPanel (p)
{
    menuBar.processor = &p;
    menuBar.refreshPresetButtonText();
    menuBar.onResolutionChanged = [this] (MenuBar::ResolutionMode mode)
    {
        if (! juce::isPositiveAndNotGreaterThan ((int) mode, 3))
            return;

        mainPanel.displayResolution = mode;
        mainPanel.repaint();
    };

    addAndMakeVisible (mainPanel);
    addAndMakeVisible (menuBar); // in front of the panel

    applyWindowSizing();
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
