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
    menuBar.currentOversampling = [&p] { return p.getOversampling(); };
    menuBar.onOversamplingChosen = [&p] (int factor) { p.setOversampling (factor); };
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
    const auto* display = displayShownOn();

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    return display != nullptr ? display->userArea : displays.getTotalBounds (true);
}

const juce::Displays::Display* VantrelAudioProcessorEditor::displayShownOn() const
{
    // Before the editor is on the screen it has no position, and the framework's choice for
    // an area that overlaps no display is the last one of its list: a secondary monitor on
    // X11. Nothing is chosen then (the caller takes the primary display).
    if (! isShowing() || getScreenBounds().isEmpty())
        return nullptr;

    const auto& all = juce::Desktop::getInstance().getDisplays().displays;
    const auto bounds = getScreenBounds();
    const juce::Displays::Display* best = nullptr;
    int bestArea = 0;

    // The display under the editor's centre, the main one first where displays overlap; else
    // the one it overlaps most, the first of equals.
    for (const auto& d : all)
        if (d.totalArea.contains (bounds.getCentre()) && (best == nullptr || (d.isMain && ! best->isMain)))
            best = &d;

    if (best != nullptr)
        return best;

    for (const auto& d : all)
    {
        const auto overlap = d.totalArea.getIntersection (bounds);

        if (overlap.getWidth() * overlap.getHeight() > bestArea)
        {
            bestArea = overlap.getWidth() * overlap.getHeight();
            best = &d;
        }
    }

    return best;
}

void VantrelAudioProcessorEditor::resizeForTheDisplayShownOn()
{
    // Once, when the editor first shows: if it is on another display than the one its size
    // was taken from, it is sized again for that one, unless its size has been changed since
    // (by the user or the host), which is kept.
    if (checkedDisplayShownOn || ! isShowing())
        return;

    checkedDisplayShownOn = true;

    if (getBounds().getWidth() != openingSize.x || getBounds().getHeight() != openingSize.y)
        return;

    if (const auto* display = displayShownOn(); display != nullptr && display->userArea != sizedForArea)
        applyWindowSizing();
}

void VantrelAudioProcessorEditor::applyWindowSizing()
{
    const vantrel::WindowSizing::Settings settings { initialHeightFraction, aspectRatio, minimumWidth, maximumWidth };

    const auto area = findScreenArea();
    const auto opening = vantrel::WindowSizing::compute (area.getWidth(), area.getHeight(), settings);
    sizedForArea = area;
    openingSize = { opening.width, opening.height };

    // The limits from the screen the editor is on now, which is the same one unless it moved.
    const auto limitsArea = findScreenArea();
    const auto limits = vantrel::WindowSizing::compute (limitsArea.getWidth(), limitsArea.getHeight(), settings);

    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);

    if (auto* windowConstrainer = getConstrainer())
        windowConstrainer->setFixedAspectRatio (limits.aspectRatio);

    // Unconstrained: on a very short screen the opening size may lie below the limits.
    setBounds (getX(), getY(), opening.width, opening.height);
}
