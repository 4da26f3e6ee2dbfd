#pragma once

// luabind 0.9.1 includes <boost/bind.hpp>, whose global placeholders recent Boost only keeps
// (without a build message on every file) when asked for them.
#ifndef BOOST_BIND_GLOBAL_PLACEHOLDERS
 #define BOOST_BIND_GLOBAL_PLACEHOLDERS
#endif

extern "C"
{
#include <lua.h>
#include <lauxlib.h>
#include <lualib.h>
}

#include <luabind/luabind.hpp>
#include <luabind/class_info.hpp>
#include <luabind/object.hpp>
