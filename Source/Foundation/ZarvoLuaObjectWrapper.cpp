/*
 * Lets a script pack one Lua value into an object and lets C++ code take it out again, with unwrap
 * accepting packed and plain values alike.
 */
#include "Foundation/ZarvoLuaObjectWrapper.h"
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoLuaStackGuard.h"

namespace
{
// luabind fills in a lua_State* parameter itself, so scripts call getObject() without arguments.
luabind::object getHeldObject (const ZarvoLuaObjectWrapper& wrapper, lua_State* state)
{
    return wrapper.getObject (state);
}
} // namespace

ZarvoLuaObjectWrapper::ZarvoLuaObjectWrapper (const luabind::object& value)
    : heldValue (value)
{
}

luabind::object ZarvoLuaObjectWrapper::getObject (lua_State* state) const
{
    if (heldValue.is_valid())
        return heldValue;

    // The returned object is built before the guard's destructor drops the nil, so the stack ends
    // at its old height.
    const ZarvoLuaStackGuard guard (state);
    lua_pushnil (state);
    return luabind::object (luabind::from_stack (state, -1));
}

luabind::object ZarvoLuaObjectWrapper::unwrap (const luabind::object& value)
{
    // Validity is tested first because an invalid object has no state in which to look up its
    // type.
    if (! value.is_valid() || luabind::type (value) != LUA_TUSERDATA)
        return value;

    if (const auto* wrapper = luabind::object_cast_nothrow<const ZarvoLuaObjectWrapper*> (value).get_value_or (nullptr))
        return wrapper->getValue();

    return value;
}

void ZarvoLuaObjectWrapper::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoLuaObjectWrapper> ("ZarvoLuaObjectWrapper")
            .def (constructor<>())
            .def (constructor<const object&>())
            .def ("getObject", &getHeldObject)
    ];
}
