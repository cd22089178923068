#pragma once

#include "panel/VantrelGUI.h"

class VantrelAudioProcessor;

/** The plug-in's window: the main panel at its design size. */
class VantrelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VantrelAudioProcessorEditor (VantrelAudioProcessor&);
    ~VantrelAudioProcessorEditor() override;

    void resized() override;

    VantrelGUI& getPanel() noexcept { return mainPanel; }

private:
    VantrelGUI mainPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelAudioProcessorEditor)
};
