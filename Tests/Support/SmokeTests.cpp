/*
 * Defines a Lua function from source text and calls it through luabind with 21, which exercises
 * linking and value conversion in both directions.
 */
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
extern "C" {
#include <lua.h>
#include <lauxlib.h>
#include <lualib.h>
}
#include <luabind/luabind.hpp>

TEST (Toolchain, LuabindRunsAgainstLua51)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs (L);
    luabind::open (L);
    ASSERT_EQ (0, luaL_dostring (L, "function twice(x) return 2 * x end"));
    const int result = luabind::call_function<int> (L, "twice", 21);
    EXPECT_EQ (42, result);
    lua_close (L);
}
