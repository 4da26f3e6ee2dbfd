#pragma once

#include "Support/GuiDisplay.h"
#include "Support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZarvoTest
{
/** Puts a component on the desktop as a top-level window of its own for the life of the object,
    and waits until the window is shown. */
class DesktopWindow final
{
public:
    explicit DesktopWindow (juce::Component& content) : component (content)
    {
        ensureGuiDisplay();
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
        runMessageLoopUntil ([this] { return component.isShowing(); }, 2000);
        runMessageLoopFor (20);
    }

    ~DesktopWindow()
    {
        component.removeFromDesktop();
    }

    juce::ComponentPeer& getPeer() const  { return *component.getPeer(); }

private:
    juce::Component& component;

    JUCE_DECLARE_NON_COPYABLE (DesktopWindow)
};

/** Delivers mouse and key events to a component through its window's peer, as the window system
    does: positions are the component's own, turned into the window's; times follow the clock, so
    clicks close together in time and place count as a double click. */
class PeerInput final
{
public:
    /** Moves the mouse over the position without a button. */
    static void move (juce::Component& target, juce::Point<int> position)
    {
        send (target, position, {});
    }

    /** Presses the buttons (the left one by default, with any modifier keys given) at the position. */
    static void press (juce::Component& target, juce::Point<int> position,
                       juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        send (target, position, {});
        send (target, position, buttons);
    }

    /** Moves the mouse to the position with the buttons held. */
    static void dragTo (juce::Component& target, juce::Point<int> position,
                        juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        send (target, position, buttons);
    }

    /** Releases every button at the position. */
    static void release (juce::Component& target, juce::Point<int> position)
    {
        send (target, position, {});
    }

    /** A press and release at the position. */
    static void click (juce::Component& target, juce::Point<int> position,
                       juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        press (target, position, buttons);
        release (target, position);
    }

    /** Presses at the start, drags in steps to the end and releases there. */
    static void drag (juce::Component& target, juce::Point<int> start, juce::Point<int> end, int steps = 8)
    {
        press (target, start);

        for (int i = 1; i <= steps; ++i)
            dragTo (target, start + (end - start) * i / steps);

        release (target, end);
    }

    /** Turns the wheel over the position by the deltas (one notch is 1/8 in the framework's units),
        with any modifier keys given held. */
    static void wheel (juce::Component& target, juce::Point<int> position, float deltaX, float deltaY,
                       juce::ModifierKeys keys = {})
    {
        send (target, position, keys);
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        getPeer (target).handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (target, position), now(), details);
        juce::ModifierKeys::currentModifiers = {};
    }

    /** Drags files from another program over the position and drops them there, as the window
        system's drag and drop does; true when a target took them. */
    static bool dropFiles (juce::Component& target, juce::Point<int> position, const juce::StringArray& files)
    {
        juce::ComponentPeer::DragInfo info;
        info.files = files;
        info.position = toPeer (target, position).roundToInt();
        auto& peer = getPeer (target);
        peer.handleDragMove (info);

        if (peer.handleDragDrop (info))
            return true;

        // Refused: the drag leaves the window, so the next one starts afresh.
        peer.handleDragExit (info);
        return false;
    }

    /** Presses and releases a key in the window that holds the component. */
    static bool key (juce::Component& target, const juce::KeyPress& keyPress)
    {
        auto& peer = getPeer (target);
        peer.handleKeyUpOrDown (true);
        const auto used = peer.handleKeyPress (keyPress);
        peer.handleKeyUpOrDown (false);
        return used;
    }

    /** Types the text into the window that holds the component, one key a character; a line
        end is the return key. */
    static void type (juce::Component& target, const juce::String& text)
    {
        for (const auto character : text)
            key (target, juce::KeyPress (character == '\n' ? juce::KeyPress::returnKey : (int) character, {}, character));
    }

private:
    static juce::ComponentPeer& getPeer (juce::Component& target)
    {
        return *target.getPeer();
    }

    static juce::Point<float> toPeer (juce::Component& target, juce::Point<int> position)
    {
        return getPeer (target).getComponent().getLocalPoint (&target, position).toFloat();
    }

    static juce::int64 now()
    {
        static juce::int64 last = 0;
        last = juce::jmax (last + 1, juce::Time::currentTimeMillis());
        return last;
    }

    static void send (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttons)
    {
        // The keys held are those given with the buttons, so nothing is left held after the event.
        const auto mods = buttons;
        juce::ModifierKeys::currentModifiers = mods;
        getPeer (target).handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (target, position), mods,
                                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                           now());
    }
};
} // namespace ZarvoTest
