#pragma once

#include "Support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZarvoTest
{
/** Works a top-level window as the window system does: presses its close button and places it
    through the X server. */
class ToolWindowInput final
{
public:
    /** Presses the window's close button, as the window manager's close message does. */
    static void pressCloseButton (juce::Component& window)
    {
        window.getPeer()->handleUserClosingWindow();
        runMessageLoopFor (30);
    }

    /** Moves and sizes the window through the X server, as a window manager does; a request
        that reached the window before it was mapped is made again. */
    static bool placeThroughServer (juce::Component& window, juce::Rectangle<int> bounds)
    {
        runMessageLoopUntil ([&] { return window.isShowing(); }, 2000);
        const juce::String id ((juce::int64) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle());

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            juce::ChildProcess tool;

            if (! tool.start (juce::StringArray { "xdotool", "windowsize", id, juce::String (bounds.getWidth()), juce::String (bounds.getHeight()),
                                                  "windowmove", id, juce::String (bounds.getX()), juce::String (bounds.getY()) }))
                return false;

            tool.waitForProcessToFinish (5000);

            if (runMessageLoopUntil ([&] { return window.getScreenBounds() == bounds; }, 1500))
                return true;
        }

        return false;
    }
};
} // namespace ZarvoTest
