#pragma once

#include "Foundation/ZarvoLuabind.h"

#include <luabind/make_function.hpp>

/** Adds a member to a Lua class registered already, from a layer above the class's own: a
    registered class only takes assignments (reading a member it lacks is an error), so the
    member's overloads are gathered in a table first and the result assigned to the class.
*/
namespace ZarvoLuaClassMembers
{
template <typename... Functions>
void add (lua_State* state, const char* className, const char* name, Functions... functions)
{
    auto overloads = luabind::newtable (state);
    (luabind::detail::add_overload (overloads, name, luabind::make_function (state, functions)), ...);
    luabind::object theClass = luabind::globals (state)[className];
    theClass[name] = luabind::object (overloads[name]);
}
} // namespace ZarvoLuaClassMembers
