#pragma once

#include "Support/XvfbServer.h"

#include <juce_core/juce_core.h>
#include <memory>

namespace ZarvoTest
{
/** A private X server (Xvfb) with plain top-level windows that record the keys they receive.
    isRunning is false when Xvfb is not installed or did not start. */
class XvfbDisplay final
{
public:
    /** One key event received by a window. */
    struct KeyEvent
    {
        bool down = false;
        int keyCode = 0;

        bool operator== (const KeyEvent& other) const
        {
            return down == other.down && keyCode == other.keyCode;
        }
    };

    XvfbDisplay();
    ~XvfbDisplay();

    /** True when the server runs and accepts our connection. */
    bool isRunning() const;

    /** The display name for the DISPLAY variable, e.g. ":3". */
    juce::String getName() const;

    /** Makes a mapped top-level window with the title (above those made before); returns its index. */
    int createWindow (const juce::String& title);

    /** The X key code that the key symbol is typed with. */
    int getKeyCode (juce::uint32 keySym) const;

    /** Waits up to the timeout for the count of key events of the window and takes them. */
    juce::Array<KeyEvent> takeKeyEvents (int windowIndex, int count, int timeoutMs = 2000);

private:
    struct Connection;
    XvfbServer server { "640x480x24" };
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE (XvfbDisplay)
};
} // namespace ZarvoTest
