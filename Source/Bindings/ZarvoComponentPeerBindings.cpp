/*
 * Publishes the framework's window style flags to Lua as named numbers on one class, so that
 * scripts can combine them into a window style.
 */
#include "Bindings/ZarvoComponentPeerBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Each flag is a single bit, so a script combines different flags by adding them. Adding the same
// flag twice gives the next bit up instead, which is another style. The quoted names are what
// scripts look up: "windowRepaintedExplictly" keeps the framework's spelling, and changing it
// would break scripts that use it.
void ZarvoComponentPeerBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::ComponentPeer;

    // The framework's own values, so that a script's flags mean what the framework makes of them.
    module (state)
    [
        class_<ComponentPeer> ("ComponentPeer")
            .enum_ ("StyleFlags")
            [
                value ("windowAppearsOnTaskbar", ComponentPeer::windowAppearsOnTaskbar),
                value ("windowIsTemporary", ComponentPeer::windowIsTemporary),
                value ("windowIgnoresMouseClicks", ComponentPeer::windowIgnoresMouseClicks),
                value ("windowHasTitleBar", ComponentPeer::windowHasTitleBar),
                value ("windowIsResizable", ComponentPeer::windowIsResizable),
                value ("windowHasMinimiseButton", ComponentPeer::windowHasMinimiseButton),
                value ("windowHasMaximiseButton", ComponentPeer::windowHasMaximiseButton),
                value ("windowHasCloseButton", ComponentPeer::windowHasCloseButton),
                value ("windowHasDropShadow", ComponentPeer::windowHasDropShadow),
                value ("windowRepaintedExplictly", ComponentPeer::windowRepaintedExplictly),
                value ("windowIgnoresKeyPresses", ComponentPeer::windowIgnoresKeyPresses),
                value ("windowIsSemiTransparent", ComponentPeer::windowIsSemiTransparent)
            ]
    ];
}
