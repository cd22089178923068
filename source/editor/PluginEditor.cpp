#include "PluginEditor.h"

#include "processor/PluginProcessor.h"

VantrelAudioProcessorEditor::VantrelAudioProcessorEditor (VantrelAudioProcessor& p)
    : juce::AudioProcessorEditor (p), mainPanel (p)
{
    addAndMakeVisible (mainPanel);
    setSize (1000, 600);
}

VantrelAudioProcessorEditor::~VantrelAudioProcessorEditor() = default;

void VantrelAudioProcessorEditor::resized()
{
    mainPanel.setBounds (getLocalBounds());
}
