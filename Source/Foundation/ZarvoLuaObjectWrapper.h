#pragma once

#include <luabind/object.hpp>

struct lua_State;

/** One Lua value carried into the program: scripts wrap a table (or any value) and hand it to a
    class that takes arbitrary Lua data, such as the MIDI message's constructor. The value stays a
    reference into the panel's state for as long as the wrapper lives; Lua owns the wrappers it makes.
*/
class ZarvoLuaObjectWrapper final
{
public:
    /** Holds nil. */
    ZarvoLuaObjectWrapper() = default;

    /** Holds the value. */
    explicit ZarvoLuaObjectWrapper (const luabind::object& value);

    /** Returns the held value; nil (in the given state) for a wrapper that holds nothing. */
    luabind::object getObject (lua_State* state) const;

    /** Returns the held value; an invalid object (no state) for a wrapper that holds nothing. */
    const luabind::object& getValue() const noexcept  { return heldValue; }

    /** The value a wrapper holds when the object is one (invalid for nil), else the object
        itself: the operations that take Lua data take it wrapped or plain. */
    static luabind::object unwrap (const luabind::object& value);

    /** Registers the Lua class "ZarvoLuaObjectWrapper" in the state. */
    static void wrapForLua (lua_State* state);

private:
    luabind::object heldValue;
};
