#pragma once

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <juce_core/juce_core.h>

#include <cstring>

namespace ZarvoTest
{
/** A Lua 5.1 state with the standard libraries and luabind opened, closed at the end. */
class ScopedLuaState final
{
public:
    ScopedLuaState()
        : state (luaL_newstate())
    {
        luaL_openlibs (state);
        luabind::open (state);
    }

    ~ScopedLuaState()
    {
        lua_close (state);
    }

    /** Runs the code and returns its error message, or an empty text when it succeeded. */
    juce::String run (const char* code, size_t length, const char* chunkName)
    {
        if (luaL_loadbuffer (state, code, length, chunkName) == 0 && lua_pcall (state, 0, 0, 0) == 0)
            return {};

        const auto message = juce::String::fromUTF8 (lua_tostring (state, -1));
        lua_pop (state, 1);
        return message.isEmpty() ? juce::String ("unknown error") : message;
    }

    /** Returns the value of a Lua expression; null when it fails. */
    luabind::object evaluate (const char* expression)
    {
        const auto chunk = juce::String ("return ") + expression;

        if (luaL_loadstring (state, chunk.toRawUTF8()) != 0 || lua_pcall (state, 0, 1, 0) != 0)
        {
            lua_pop (state, 1);
            return {};
        }

        luabind::object result (luabind::from_stack (state, -1));
        lua_pop (state, 1);
        return result;
    }

    lua_State* const state;

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedLuaState)
};
} // namespace ZarvoTest
