/*
 * Registers a noexcept free function and a class with noexcept members in a fresh Lua state, then
 * calls them from a script. From C++17 noexcept is part of a function's type, so the binding
 * templates have to accept such pointers.
 */
#include <gtest/gtest.h>

#include "Foundation/ZarvoLuabind.h"

namespace
{
struct Counter
{
    int get() const noexcept    { return value; }
    void add (int n) noexcept   { value += n; }
    int value = 40;
};

int twice (int n) noexcept  { return 2 * n; }
} // namespace

TEST (ZarvoLuabind, BindsNoexceptFunctionsAndMembers)
{
    lua_State* state = luaL_newstate();
    luaL_openlibs (state);
    luabind::open (state);

    luabind::module (state)
    [
        luabind::def ("twice", &twice),
        luabind::class_<Counter> ("Counter")
            .def (luabind::constructor<>())
            .def ("get", &Counter::get)
            .def ("add", &Counter::add)
    ];

    // The counter starts at 40, add makes it 41 and twice returns 82.
    ASSERT_EQ (0, luaL_dostring (state, "c = Counter() c:add(1) result = twice(c:get())"));
    const int result = luabind::object_cast<int> (luabind::globals (state)["result"]);
    EXPECT_EQ (82, result);
    lua_close (state);
}
