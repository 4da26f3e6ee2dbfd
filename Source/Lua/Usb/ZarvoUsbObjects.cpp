/*
 * Gives library pointers a Lua object form with typed checks, field access and release.
 * registerType builds one metatable per type with getters, setters, methods and a collector, and
 * push creates the userdata blocks that use it. Explicit release and collection both end in
 * releaseBlock, which leaves a null pointer that checkObject reports as released. The remaining
 * functions convert numbers from Lua and push results or errors in a common form.
 */
#include "Lua/Usb/ZarvoUsbObjects.h"

#include <libusb.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace
{
const char* getTypeName (lua_State* state, int objectIndex)
{
    lua_getmetatable (state, objectIndex);
    lua_getfield (state, -1, "typename");
    const auto* name = lua_tostring (state, -1);
    // The name stays valid after the pop because the metatable still holds the string.
    lua_pop (state, 2);
    return name != nullptr ? name : "object";
}

// Getters are tried before methods, so a field hides a method of the same name. A getter is called
// at once and its value returned, a method is returned uncalled, and an unknown key gives nil.
int indexObject (lua_State* state)
{
    lua_getmetatable (state, 1);
    lua_getfield (state, -1, "getters");
    lua_pushvalue (state, 2);
    lua_rawget (state, -2);

    if (! lua_isnil (state, -1))
    {
        lua_pushvalue (state, 1);
        lua_call (state, 1, 1);
        return 1;
    }

    lua_pop (state, 2);
    lua_getfield (state, -1, "methods");
    lua_pushvalue (state, 2);
    lua_rawget (state, -2);
    return 1;
}

int setObjectField (lua_State* state)
{
    lua_getmetatable (state, 1);
    lua_getfield (state, -1, "setters");
    lua_pushvalue (state, 2);
    lua_rawget (state, -2);

    if (! lua_isnil (state, -1))
    {
        // Setters receive the object, the value and then the field name. The value therefore sits
        // at index 2, where checkFieldNumber reads it.
        lua_pushvalue (state, 1);
        lua_pushvalue (state, 3);
        lua_pushvalue (state, 2);
        lua_call (state, 3, 0);
        return 0;
    }

    lua_pushliteral (state, "no setter for field ");
    // The key can be of any type, but lua_concat joins only strings and numbers, so the key goes
    // through tostring first.
    lua_getglobal (state, "tostring");
    lua_pushvalue (state, 2);
    lua_call (state, 1, 1);
    lua_concat (state, 2);
    return lua_error (state);
}

int objectToString (lua_State* state)
{
    // The address is that of the Lua block, not of the library object, so two objects over one
    // device print differently.
    lua_pushfstring (state, "%s: %p", getTypeName (state, 1), lua_touserdata (state, 1));
    return 1;
}

int collectObject (lua_State* state)
{
    // The type travels as light userdata in the second upvalue of the collector.
    const auto& type = *static_cast<const ZarvoUsbObjects::Type*> (lua_touserdata (state, lua_upvalueindex (2)));

    // May meet a block that releaseNow already emptied; releaseBlock then has nothing left to do.
    if (auto* block = static_cast<ZarvoUsbObject*> (lua_touserdata (state, 1)))
        ZarvoUsbObjects::releaseBlock (*block, type);

    return 0;
}

// Expects the target table on top of the stack and the module table at index 1. A null list adds
// nothing.
void addClosures (lua_State* state, const luaL_Reg* functions)
{
    for (auto* entry = functions; entry != nullptr && entry->name != nullptr; ++entry)
    {
        lua_pushvalue (state, 1);
        lua_pushcclosure (state, entry->func, 1);
        lua_setfield (state, -2, entry->name);
    }
}

void raiseReleased (lua_State* state, int argument, const ZarvoUsbObjects::Type& type)
{
    lua_pushfstring (state, "%s has already been released", type.typeName);
    luaL_argerror (state, argument, lua_tostring (state, -1));
}
} // namespace

void ZarvoUsbObjects::registerType (lua_State* state, const Type& type, const luaL_Reg* methods, const Field* fields)
{
    luaL_newmetatable (state, type.registryName);

    const luaL_Reg metamethods[] = { { "__index", indexObject },
                                     { "__newindex", setObjectField },
                                     { "__tostring", objectToString },
                                     { nullptr, nullptr } };
    addClosures (state, metamethods);

    lua_pushvalue (state, 1);
    // Only the address is stored, so the type must live as long as the Lua state.
    lua_pushlightuserdata (state, const_cast<Type*> (&type));
    lua_pushcclosure (state, collectObject, 2);
    lua_setfield (state, -2, "__gc");

    lua_newtable (state);
    addClosures (state, methods);
    lua_setfield (state, -2, "methods");

    // The getters table lies below the setters table, so with a closure on top they are at -3 and
    // -2.
    lua_newtable (state);
    lua_newtable (state);

    for (auto* field = fields; field != nullptr && field->name != nullptr; ++field)
    {
        lua_pushvalue (state, 1);
        lua_pushcclosure (state, field->getter, 1);
        lua_setfield (state, -3, field->name);

        if (field->setter != nullptr)
        {
            lua_pushvalue (state, 1);
            lua_pushcclosure (state, field->setter, 1);
            lua_setfield (state, -2, field->name);
        }
    }

    lua_setfield (state, -3, "setters");
    lua_setfield (state, -2, "getters");

    lua_pushstring (state, type.typeName);
    lua_setfield (state, -2, "typename");
    lua_pop (state, 1);
}

ZarvoUsbObject& ZarvoUsbObjects::push (lua_State* state, const Type& type, void* pointer, int parentIndex,
                                       juce::ReferenceCountedObject* keeper)
{
    // Made absolute before anything is pushed: with five values on the stack, -1 becomes 5.
    // Pseudo-indices do not move and stay as they are.
    if (parentIndex < 0 && parentIndex > LUA_REGISTRYINDEX)
        parentIndex = lua_gettop (state) + parentIndex + 1;

    auto* block = static_cast<ZarvoUsbObject*> (lua_newuserdata (state, sizeof (ZarvoUsbObject)));
    // Both fields are set before the metatable is attached, because from then on the collector may
    // read them.
    block->pointer = pointer;
    block->keeper = keeper;

    if (keeper != nullptr)
        keeper->incReferenceCount();

    luaL_getmetatable (state, type.registryName);
    lua_setmetatable (state, -2);

    if (type.alwaysHasReferences || parentIndex != 0)
    {
        lua_createtable (state, 1, 0);

        if (parentIndex != 0)
        {
            // The environment table keeps the parent alive from slot 1; setReference uses string
            // keys, so it cannot overwrite it.
            lua_pushvalue (state, parentIndex);
            lua_rawseti (state, -2, 1);
        }

        lua_setfenv (state, -2);
    }

    return *block;
}

ZarvoUsbObject& ZarvoUsbObjects::checkObject (lua_State* state, int argument, const Type& type)
{
    auto* block = static_cast<ZarvoUsbObject*> (luaL_checkudata (state, argument, type.registryName));

    if (block->pointer == nullptr)
        raiseReleased (state, argument, type);

    return *block;
}

void* ZarvoUsbObjects::to (lua_State* state, int argument, const Type& type)
{
    if (! test (state, argument, type))
        raiseReleased (state, argument, type);

    auto* block = static_cast<ZarvoUsbObject*> (lua_touserdata (state, argument));

    if (block->pointer == nullptr)
        raiseReleased (state, argument, type);

    return block->pointer;
}

// Compares metatables by identity and leaves the stack as it was. Light userdata is turned away by
// the type test.
bool ZarvoUsbObjects::test (lua_State* state, int argument, const Type& type)
{
    if (lua_type (state, argument) != LUA_TUSERDATA || ! lua_getmetatable (state, argument))
        return false;

    luaL_getmetatable (state, type.registryName);
    const auto matches = lua_rawequal (state, -1, -2) != 0;
    lua_pop (state, 2);
    return matches;
}

int ZarvoUsbObjects::releaseNow (lua_State* state, int argument, const Type& type)
{
    releaseBlock (checkObject (state, argument, type), type);
    return 0;
}

void ZarvoUsbObjects::releaseBlock (ZarvoUsbObject& block, const Type& type)
{
    // The release function runs while pointer and keeper are still set, since it needs them. The
    // keeper goes last, so a device is unreferenced before its context can disappear.
    if (block.pointer != nullptr && type.release != nullptr)
        type.release (block);

    block.pointer = nullptr;

    if (auto* keeper = std::exchange (block.keeper, nullptr))
        keeper->decReferenceCount();
}

void ZarvoUsbObjects::pushReferences (lua_State* state, int objectIndex)
{
    lua_getfenv (state, objectIndex);

    if (! lua_istable (state, -1))
    {
        lua_pop (state, 1);
        lua_pushnil (state);
    }
}

// Takes the value from the top of the stack. A relative object index is resolved first, because
// pushing the table would shift it.
void ZarvoUsbObjects::setReference (lua_State* state, int objectIndex, const char* key)
{
    if (objectIndex < 0)
        objectIndex = lua_gettop (state) + objectIndex + 1;

    pushReferences (state, objectIndex);

    if (lua_isnil (state, -1))
    {
        lua_pop (state, 2);
        return;
    }

    lua_insert (state, -2);
    lua_setfield (state, -2, key);
    lua_pop (state, 1);
}

// Cuts toward zero, so -3.9 gives -3. NaN and out-of-range numbers are handled first because
// converting them directly is undefined; as a double the highest limit rounds up to 2^63, hence
// the >= test.
int64_t ZarvoUsbObjects::truncate (lua_Number number) noexcept
{
    if (std::isnan (number))
        return 0;

    constexpr auto lowest = static_cast<lua_Number> (std::numeric_limits<int64_t>::min());
    constexpr auto highest = static_cast<lua_Number> (std::numeric_limits<int64_t>::max());

    if (number <= lowest)
        return std::numeric_limits<int64_t>::min();

    if (number >= highest)
        return std::numeric_limits<int64_t>::max();

    return static_cast<int64_t> (number);
}

int64_t ZarvoUsbObjects::checkInteger (lua_State* state, int argument)
{
    return truncate (luaL_checknumber (state, argument));
}

int64_t ZarvoUsbObjects::optInteger (lua_State* state, int argument, int64_t defaultValue)
{
    return lua_isnoneornil (state, argument) ? defaultValue : checkInteger (state, argument);
}

int ZarvoUsbObjects::checkLength (lua_State* state, int argument)
{
    // Wraps at 32 bits before the sign test: 4294967296 becomes 0 and passes, while 4294967295
    // becomes -1 and raises the error.
    const auto length = static_cast<int32_t> (static_cast<uint32_t> (checkInteger (state, argument)));
    luaL_argcheck (state, length >= 0, argument, "length must not be negative");
    return length;
}

int ZarvoUsbObjects::pushResult (lua_State* state, int code)
{
    if (code < 0)
        return pushFailure (state, code);

    lua_pushboolean (state, 1);
    return 1;
}

// Returns nil, the error name and the code, for example nil, "LIBUSB_ERROR_BUSY", -6, so a script
// can test the first value or pass the call to assert.
int ZarvoUsbObjects::pushFailure (lua_State* state, int code)
{
    lua_pushnil (state);
    lua_pushstring (state, libusb_error_name (code));
    lua_pushinteger (state, code);
    return 3;
}

void ZarvoUsbObjects::fieldTypeError (lua_State* state, const char* field, const char* kind, int valueIndex)
{
    lua_pushfstring (state, "invalid value for field %s (%s expected, got %s)", field, kind,
                     luaL_typename (state, valueIndex));
    lua_error (state);
    std::abort();
}

int64_t ZarvoUsbObjects::checkFieldNumber (lua_State* state, const char* field)
{
    // Follows Lua's own conversion, so the string "12" is accepted as 12.
    if (! lua_isnumber (state, 2))
        fieldTypeError (state, field, "number", 2);

    return truncate (lua_tonumber (state, 2));
}

void ZarvoUsbObjects::raise (lua_State* state, const char* text)
{
    // The text is raised as given, without the source position that luaL_error would put in front.
    // lua_error does not return, so the abort is not reached.
    lua_pushstring (state, text);
    lua_error (state);
    std::abort();
}
