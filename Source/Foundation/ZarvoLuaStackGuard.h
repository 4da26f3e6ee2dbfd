#pragma once

#include <juce_core/juce_core.h>

extern "C"
{
#include <lua.h>
}

/** Puts a Lua stack back to the height it had when the guard was made, however the scope ends. */
class ZarvoLuaStackGuard final
{
public:
    /** Remembers the state's stack height. */
    explicit ZarvoLuaStackGuard (lua_State* luaState) noexcept
        : state (luaState), top (lua_gettop (luaState))
    {
    }

    /** Drops whatever was pushed since the guard was made. */
    ~ZarvoLuaStackGuard()
    {
        lua_settop (state, top);
    }

    /** The stack height when the guard was made. */
    int getTop() const noexcept  { return top; }

private:
    lua_State* const state;
    const int top;

    JUCE_DECLARE_NON_COPYABLE (ZarvoLuaStackGuard)
};
