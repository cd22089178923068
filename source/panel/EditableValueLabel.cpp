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

    openingDoubleClick.editor = textEditor;
    openingDoubleClick.editorClicked = false;
    openingDoubleClick.openedByDoubleClick = false;
    textEditor->addMouseListener (&openingDoubleClick, false);
}

void VantrelGUI::EditableValueLabel::editorAboutToBeHidden (juce::TextEditor* textEditor)
{
    juce::Label::editorAboutToBeHidden (textEditor);

    // Closed with Return or Escape, the editor still has the keyboard focus and takes it with
    // it when it is deleted, so no component of the window has it: the window's own keys (undo,
    // redo) would reach nobody until the next click. The nearest enclosing component that takes
    // keys gets it instead. Closed by Tab or a click elsewhere, the focus has already moved on.
    if (textEditor == nullptr || ! textEditor->hasKeyboardFocus (true))
        return;

    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        if (c->getWantsKeyboardFocus())
        {
            c->grabKeyboardFocus();
            return;
        }
    }
}

void VantrelGUI::EditableValueLabel::OpeningDoubleClick::mouseDown (const juce::MouseEvent& e)
{
    // The first press inside the editor that already counts two clicks is the second click of
    // the double click that opened it; later double clicks select words as usual.
    openedByDoubleClick = ! editorClicked && e.getNumberOfClicks() >= 2;
    editorClicked = true;
}

void VantrelGUI::EditableValueLabel::OpeningDoubleClick::mouseDoubleClick (const juce::MouseEvent&)
{
    // Runs after the editor's own double click handling, which selected a word.
    if (openedByDoubleClick && editor != nullptr)
        editor->selectAll();
}
