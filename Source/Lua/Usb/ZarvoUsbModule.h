#pragma once

#include <juce_core/juce_core.h>

class ZarvoRecursiveLock;
struct lua_State;

/** Opens the "usb" module in a Lua state: registers the module table under the name given as the
    one Lua argument (the global and the loaded-packages entry of that name) and returns it. */
extern "C" int luaopen_usb (lua_State* state);

/** What the program sets up around the "usb" module of a Lua state. */
class ZarvoUsbModule final
{
public:
    /** Sets the lock that every completion callback of the state holds while it runs Lua (null for
        none). The lock must outlive every event-handling call made in the state; once the state
        starts closing, completions run no Lua and take no lock. Call after opening the module. */
    static void setCallbackLock (lua_State* state, ZarvoRecursiveLock* lock);

private:
    ZarvoUsbModule() = delete;
};
