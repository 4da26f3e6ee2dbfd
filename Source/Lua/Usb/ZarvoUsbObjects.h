#pragma once

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <juce_core/juce_core.h>

#include <cstdint>

/** The block of every userdata of the "usb" module: the library object it stands for (null once
    released) and, where the memory behind that pointer has an owner of our own, a counted
    reference to that owner, dropped when the object is released or collected.
*/
struct ZarvoUsbObject
{
    void* pointer = nullptr;
    juce::ReferenceCountedObject* keeper = nullptr;
};

/** The object machinery shared by every object type of the "usb" module: registry metatables with
    methods, getters and setters, creation with a reference table, argument checks, the release of
    owned library objects, number conversion and the result conventions.
    All functions work on the Lua stack of the calling module function; while the module opens, the
    module table sits at stack index 1 and becomes the one upvalue of every function registered.
*/
class ZarvoUsbObjects final
{
public:
    /** Releases the library object of a live block (the pointer is not null). */
    using Release = void (*) (ZarvoUsbObject&);

    /** One object type: its registry name, its typename, whether every object gets a reference
        table, and how its library object is released (null for types that own none). */
    struct Type
    {
        const char* registryName;
        const char* typeName;
        bool alwaysHasReferences;
        Release release;
    };

    /** A field of a structure type; a null setter makes the field read-only. A getter is called
        with the object, a setter with the object, the value and the field's name. */
    struct Field
    {
        const char* name;
        lua_CFunction getter;
        lua_CFunction setter;
    };

    /** Creates the type's registry metatable with __index, __newindex, __tostring, __gc and the
        tables methods, getters and setters, each function a closure over the module table at
        stack index 1. Both lists end with an entry whose name is null. */
    static void registerType (lua_State* state, const Type& type, const luaL_Reg* methods, const Field* fields);

    /** Pushes a new object holding the pointer; when the type always has a reference table or the
        parent index is not zero, the value at that index (counted before the push) goes into
        slot [1] of a new reference table. The keeper, when given, is referenced by the object. */
    static ZarvoUsbObject& push (lua_State* state, const Type& type, void* pointer, int parentIndex,
                                 juce::ReferenceCountedObject* keeper = nullptr);

    /** The block of the live object of the type at the argument; raises the standard argument
        error for another value and the released-object error for a released object. */
    static ZarvoUsbObject& checkObject (lua_State* state, int argument, const Type& type);

    /** The library pointer of the live object of the type at the argument (see checkObject). */
    static void* check (lua_State* state, int argument, const Type& type)  { return checkObject (state, argument, type).pointer; }

    /** As check, for getters and setters: a value of another type raises the released-object
        error instead of being read. */
    static void* to (lua_State* state, int argument, const Type& type);

    /** True when the value at the argument is an object of the type; leaves the stack unchanged. */
    static bool test (lua_State* state, int argument, const Type& type);

    /** Releases the object at the argument now (the explicit release methods); a released object
        raises the released-object error. */
    static int releaseNow (lua_State* state, int argument, const Type& type);

    /** Releases the block's library object once and drops its keeper. */
    static void releaseBlock (ZarvoUsbObject& block, const Type& type);

    /** Pushes the object's reference table (nil for an object without one). */
    static void pushReferences (lua_State* state, int objectIndex);

    /** Stores the value on top of the stack in the object's reference table under the key and
        pops it. */
    static void setReference (lua_State* state, int objectIndex, const char* key);

    /** A number truncated toward zero, saturated at the 64-bit range (NaN gives 0). */
    static int64_t truncate (lua_Number number) noexcept;

    /** The number argument truncated toward zero (standard number check). */
    static int64_t checkInteger (lua_State* state, int argument);

    /** As checkInteger, with the default for nil or none. */
    static int64_t optInteger (lua_State* state, int argument, int64_t defaultValue);

    /** A length argument for a receive buffer: 32-bit, never negative. */
    static int checkLength (lua_State* state, int argument);

    /** Pushes true for success, else nil, the error name and the code; returns the count. */
    static int pushResult (lua_State* state, int code);

    /** Pushes nil, the error name and the code; returns 3. */
    static int pushFailure (lua_State* state, int code);

    /** Raises the setter error "invalid value for field <name> (<kind> expected, got <type>)". */
    [[noreturn]] static void fieldTypeError (lua_State* state, const char* field, const char* kind, int valueIndex);

    /** The number to store by a numeric field's setter (argument 2), or the field's type error. */
    static int64_t checkFieldNumber (lua_State* state, const char* field);

    /** Raises a Lua error with the text, without position. */
    [[noreturn]] static void raise (lua_State* state, const char* text);

private:
    ZarvoUsbObjects() = delete;
};
