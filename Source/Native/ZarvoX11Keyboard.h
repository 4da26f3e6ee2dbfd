#pragma once

#include <juce_core/juce_core.h>

/** Types keys into another application's window through the X11 XTEST extension. libX11 and
    libXtst are loaded when first needed, so nothing links against a display library.
*/
class ZarvoX11Keyboard final
{
public:
    /** The modifier keys held around one key. */
    struct Modifiers
    {
        bool control = false;
        bool alt = false;
        bool shift = false;
    };

    /** Activates the first top-level window whose title contains the text (the first window for
        an empty text) and types the key with its modifiers there. */
    static juce::Result sendKey (juce::uint32 keySym, Modifiers modifiers, const juce::String& windowTitle);

private:
    ZarvoX11Keyboard() = delete;
};
