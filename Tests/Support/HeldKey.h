#pragma once

#include "Support/RunTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZarvoTest
{
/** Holds a key down in a component's window through the X server (xdotool) for the life of the
    object, so that the framework's held-key state sees it as it sees a real key; the key goes up
    when the object goes. Needs a window on the desktop; false from isHeld when the key could not
    be sent. */
class HeldKey final
{
public:
    /** Presses the key of the X key name ("space", "Control_L") in the component's window. */
    HeldKey (juce::Component& inWindow, const juce::String& keyName)
        : window (juce::String ((juce::pointer_sized_int) inWindow.getWindowHandle())), name (keyName)
    {
        held = send ("keydown");
    }

    ~HeldKey()
    {
        release();
    }

    /** Lets the key go before the object goes. */
    void release()
    {
        if (held)
            send ("keyup");

        held = false;
    }

    bool isHeld() const noexcept  { return held; }

private:
    bool send (const char* action) const
    {
        return runTool ({ "xdotool", action, "--window", window, name });
    }

    juce::String window, name;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (HeldKey)
};
} // namespace ZarvoTest
