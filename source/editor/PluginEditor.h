#pragma once

#include "MenuBar.h"
#include "panel/VantrelGUI.h"

class VantrelAudioProcessor;

/** The plug-in's window: the menu bar across the top and the main panel below it, sized from
    the screen it opens on and resizable at a fixed ratio. */
class VantrelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VantrelAudioProcessorEditor (VantrelAudioProcessor&);
    ~VantrelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Undo (Ctrl+Z, Cmd+Z on macOS) and redo (Ctrl+Shift+Z or Ctrl+Y); every other key is
        left to the host. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Opening size, resize limits and ratio from the usable area of the editor's screen. */
    void applyWindowSizing();

    VantrelGUI& getPanel() noexcept { return mainPanel; }
    MenuBar& getMenuBar() noexcept { return menuBar; }

private:
    /** The usable area of the display the editor is on (the primary one, or all of them
        together, when that cannot be told). */
    juce::Rectangle<int> findScreenArea() const;
    /** The display the editor is shown on; none while it is not on the screen. */
    const juce::Displays::Display* displayShownOn() const;
    /** Sizes the editor again, once, when it first shows on another display than the one its
        size came from. */
    void resizeForTheDisplayShownOn();

    juce::Rectangle<int> sizedForArea;
    juce::Point<int> openingSize;
    bool checkedDisplayShownOn = false;

    // Tells when the editor comes onto the screen: its own window appearing, or a parent's
    // becoming visible, which the editor itself hears nothing of.
    struct ShowingWatcher : juce::ComponentMovementWatcher
    {
        explicit ShowingWatcher (VantrelAudioProcessorEditor& e)
            : juce::ComponentMovementWatcher (&e),
              editor (e)
        {
        }

        using juce::ComponentMovementWatcher::componentVisibilityChanged;
        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override { editor.resizeForTheDisplayShownOn(); }
        void componentVisibilityChanged() override { editor.resizeForTheDisplayShownOn(); }

        VantrelAudioProcessorEditor& editor;
    };

    VantrelAudioProcessor& audioProcessor;

    const float initialHeightFraction = 0.75f;
    const float aspectRatio = 1.61f;
    const float menuBarHeightFraction = 0.09f;
    const float minimumWidth = 500.0f;
    const float maximumWidth = 1700.0f;

    VantrelGUI mainPanel;
    MenuBar menuBar;

    // The framework puts a tip to the left of the pointer in the right half of the screen,
    // where it covered the bar's next button (the A/B switch beside the copy button). Tips of
    // the bar open below it instead.
    struct TooltipPlacement : juce::LookAndFeel_V4
    {
        explicit TooltipPlacement (juce::Component& barToKeepClear)
            : bar (barToKeepClear)
        {
        }

        juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                               juce::Rectangle<int> parentArea) override;

        juce::Component& bar;
    };
    TooltipPlacement tooltipPlacement { menuBar };

    // A desktop-level window, so the editor keeps exactly its bar and panel as children.
    juce::TooltipWindow tooltipWindow;

    ShowingWatcher showingWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelAudioProcessorEditor)
};
