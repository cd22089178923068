// A knob's value label: typed values are committed through onCommit.

#include "VantrelGUI.h"

VantrelGUI::EditableValueLabel::~EditableValueLabel() = default;

void VantrelGUI::EditableValueLabel::textWasEdited()
{
    if (onCommit)
        onCommit (getText());
}

void VantrelGUI::EditableValueLabel::editorShown (juce::TextEditor* textEditor)
{
    juce::Label::editorShown (textEditor);

    if (textEditor == nullptr)
        return;

    textEditor->setJustification (juce::Justification::centred);
    textEditor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (-1, allowedCharacters), true);
    textEditor->selectAll();
}
