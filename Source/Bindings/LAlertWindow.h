#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <luabind/object.hpp>

struct lua_State;

/** The framework's alert window for scripts ("AlertWindow", with "JAlertWindow" and "Component"
    as its bases): buttons, text editors, combo boxes, text blocks and components of the script's
    own, run in a modal loop whose result then goes to the script's modal handler. The class table
    holds the icon types and the blocking message boxes, which go through the panel's dialogs.
*/
class LAlertWindow final : public juce::AlertWindow
{
public:
    /** A window with the title, the message and the icon type (0 to 3; others are refused with
        an exception) and no associated component. */
    LAlertWindow (const juce::String& title, const juce::String& message, int iconType);

    /** Releases the handler; the caller holds the method-manager lock (or the state closes). */
    ~LAlertWindow() override;

    /** Stores the value that runModalLoop calls after the loop, replacing the earlier one. */
    void setModalHandler (const luabind::object& handler);

    /** Runs the window's modal loop until a button or escape ends it, then calls the handler (if
        one is set) with the result and this window; a failing handler ends the call with an
        exception (a Lua error of the caller). Returns the loop's result. */
    int runModalLoopWithHandler (lua_State* state);

    /** The icon type of a script's number, or an exception when it is none. */
    static juce::MessageBoxIconType iconTypeOf (int iconType);

    /** Registers "JAlertWindow" and "AlertWindow" in the state. */
    static void wrapForLua (lua_State* state);

private:
    luabind::object modalHandler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LAlertWindow)
};
