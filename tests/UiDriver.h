#pragma once

#include "editor/DialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantrel::test
{

/** Runs the message loop for a while, so timers, clicks and modal callbacks get delivered. */
inline void pump (int milliseconds = 50) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** Runs the message loop until the condition holds or the time is up; true when it holds. */
template <typename Condition>
bool pumpUntil (Condition condition, int maximumMilliseconds = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) maximumMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        pump (10);
    }

    return true;
}

/** A left-button mouse event on the component, as the window would deliver it. */
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition, bool buttonDown,
                                      bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(), 1.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, downPosition, now, 1, dragged);
}

/** Presses the mouse on the component's centre, moves it up by the given pixels in a few
    steps (down for negative ones) and lets go: a knob drag. */
inline void dragUp (juce::Component& c, float pixels)
{
    const auto start = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEventOn (c, start, start, true, false));

    for (int step = 1; step <= 5; ++step)
        c.mouseDrag (mouseEventOn (c, start.translated (0.0f, -pixels * (float) step / 5.0f), start, true, true));

    c.mouseUp (mouseEventOn (c, start.translated (0.0f, -pixels), start, false, true));
}

/** One tick of the mouse wheel over the component's centre (deltaY > 0: away from the user). */
inline void wheel (juce::Component& c, float deltaY)
{
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseWheelMove (mouseEventOn (c, centre, centre, false, false), details);
}

/** The dialog that is waiting for an answer, if any. */
inline juce::AlertWindow* openDialog() { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); }

/** Delivers a key as the window would: to the component, then up its parents until one takes it. */
inline void pressKey (juce::Component& target, const juce::KeyPress& key)
{
    for (auto* c = &target; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (key))
            break;

    pump();
}

/** Types over the field's whole text, one key at a time. */
inline void typeInto (juce::TextEditor& field, const juce::String& text)
{
    // A field announces its initial text asynchronously; a person cannot type before that.
    pump (20);
    field.selectAll();

    if (text.isEmpty())
        field.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));

    for (auto character : text)
        field.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), character));
}

/** The message text of a dialog (the window keeps it only in its accessible description). */
inline juce::String dialogMessage (juce::AlertWindow& window)
{
    return window.getDescription().fromFirstOccurrenceOf (window.getName() + ". ", false, false);
}

inline bool clickButton (juce::AlertWindow& window, const juce::String& buttonText)
{
    for (auto* button : DialogLookAndFeel::alertButtons (window))
    {
        if (button->getButtonText() == buttonText)
        {
            button->triggerClick();
            pump();
            return true;
        }
    }

    return false;
}

inline juce::StringArray buttonTexts (juce::AlertWindow& window)
{
    juce::StringArray texts;

    for (auto* button : DialogLookAndFeel::alertButtons (window))
        texts.add (button->getButtonText());

    return texts;
}

/** Answers every open dialog with "Cancel" (result 0), so a test leaves none behind. */
inline void dismissAllDialogs()
{
    for (int guard = 0; guard < 20 && juce::Component::getCurrentlyModalComponent() != nullptr; ++guard)
    {
        juce::Component::getCurrentlyModalComponent()->exitModalState (0);
        pump (20);
    }

    juce::PopupMenu::dismissAllActiveMenus();
    pump (20);
}

/** Shows the editor in the window, with the window manager's frame, as the standalone app
    shows it, and waits until it is on the screen at its own size. */
inline void showInWindow (juce::DocumentWindow& window, juce::Component& editor)
{
    const auto size = editor.getLocalBounds();
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (&editor, true);
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);
    window.toFront (true);
    pumpUntil ([&editor] { return editor.isShowing() && editor.getPeer() != nullptr; });
    pump (300); // mapped and placed by the window manager

    // On a busy machine the window system can hand a freshly mapped window a default size
    // before the one asked for; the editor follows it, and clicks land elsewhere.
    for (int attempt = 0; attempt < 5 && editor.getLocalBounds() != size; ++attempt)
    {
        window.setContentComponentSize (size.getWidth(), size.getHeight());
        pump (300);
    }
}

} // namespace vantrel::test
