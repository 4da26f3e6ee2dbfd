#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct lua_State;

/** The component that the Lua constructors of "Component" make: the framework's component with
    nothing added, owned by its Lua object. Components that the program hands to scripts keep
    their own classes and owners; they reach Lua watched, so a script that keeps one after it was
    deleted gets a Lua error instead of a crash (Foundation/ZarvoLuaComponentHolder.h).
*/
class LComponent final : public juce::Component
{
public:
    LComponent() = default;

    /** A component with the given name. */
    explicit LComponent (const juce::String& componentName);

    /** Puts any component on the desktop as a window of its own with the style flags (the
        ComponentPeer constants, OR-ed; 0 for a borderless window) and no native parent. */
    static void addToDesktop (juce::Component& component, int windowStyleFlags);

    /** Ends the bound call `what` with a Lua error unless the component is inside a window, so
        that it can become modal. The framework brings the windows of the modal components to
        the front whenever a window comes to the front or a modal component leaves, and starts
        again each time the top one is on no window: with one modal component on no window above
        one on a window, it never ends (a stack overflow). */
    static void checkCanBeModal (const juce::Component& component, const char* what);

    /** Registers "Component" (with this class as its wrapped type), "LComponent", "DropShadower"
        and "DropShadow" in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LComponent)
};
