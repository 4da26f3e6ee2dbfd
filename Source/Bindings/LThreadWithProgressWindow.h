#pragma once

#include "Bindings/ZarvoScriptThreadFunction.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct lua_State;

/** The framework's thread with a modal progress window as scripts make it: its work is a Lua
    function, which runs on the thread in turns with the panel's other uses of its Lua state.
*/
class LThreadWithProgressWindow final : public juce::ThreadWithProgressWindow
{
public:
    /** Makes the thread and its window (centred on no component); message thread. */
    LThreadWithProgressWindow (const juce::String& windowTitle, bool hasProgressBar, bool hasCancelButton,
                               int timeOutMsWhenCancelling, const juce::String& cancelButtonText);

    /** Stops the thread; by then it runs no Lua. */
    ~LThreadWithProgressWindow() override;

    /** Stores the Lua value as the thread function. */
    void setThreadFunction (const luabind::object& function)  { threadFunction.setFunction (function); }

    /** Runs the thread at the priority (0 to 10) while the progress window of the panel's user
        interface is shown; the thread's Lua object is the value at the index of the calling
        state's stack. True when the thread finished, false when the user cancelled. */
    bool runFromLua (lua_State* callingState, int threadObjectIndex, int priority);

    /** Registers "JThread", "JThreadWithProgressWindow" and "ThreadWithProgressWindow" in the state. */
    static void wrapForLua (lua_State* state);

private:
    void run() override;

    ZarvoScriptThreadFunction threadFunction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LThreadWithProgressWindow)
};
