#pragma once

// luabind 0.9.1 as this program uses it, with the fixes it needs under C++17: include this
// header instead of luabind's own.

// luabind includes <boost/bind.hpp>, whose global placeholders recent Boost only keeps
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

// Since C++17 noexcept is part of a function's type, which boost::function_types (and with it
// luabind's signature deduction) does not know: deduce the signature of a noexcept function
// from the same function without noexcept.
namespace luabind
{
namespace detail
{
template <class R, class... A>
struct signature_aux<R (*) (A...) noexcept>
{
    typedef R (*type) (A...);
};

template <class R, class C, class... A>
struct signature_aux<R (C::*) (A...) noexcept>
{
    typedef R (C::*type) (A...);
};

template <class R, class C, class... A>
struct signature_aux<R (C::*) (A...) const noexcept>
{
    typedef R (C::*type) (A...) const;
};
} // namespace detail
} // namespace luabind

// The program's converters between Lua and the framework's types must be seen by every file that
// uses luabind, or files would disagree about how a type crosses into Lua.
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuaComponentHolder.h"
