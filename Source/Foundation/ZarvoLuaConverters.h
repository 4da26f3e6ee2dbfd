#pragma once

#include <juce_core/juce_core.h>
#include "Foundation/ZarvoLuabind.h"

#include <memory>
#include <string>

/*  Conversions between Lua values and the framework's text, identifier and variant types.

    String:     from Lua a string (UTF-8; bytes that are not UTF-8 count one character per byte)
                or a bound String object; to Lua a string of all its UTF-8 bytes. A result declared
                as a const String value bypasses this and reaches Lua as a bound String object.
    StringRef:  from Lua a string (read as String is) or a bound StringRef object; the text lives
                as long as the call.
    Identifier: from Lua a string (the empty string gives the null identifier) or a bound
                Identifier object; to Lua a string.
    var:        from Lua a number (floating), a string, a boolean or a bound var object, any
                other value the empty var (booleans and other values match with worse scores); to Lua a text as a string, an int, int64 or double as
                a number, a bool as a boolean, anything else nil.
*/
namespace ZarvoLuaConversion
{
/** The framework text of a Lua string's bytes: decoded as UTF-8 when they are valid UTF-8,
    otherwise one character per byte. */
inline juce::String textFromLuaBytes (const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return {};

    if (juce::CharPointer_UTF8::isValidString (bytes, (int) length))
        return juce::String::fromUTF8 (bytes, (int) length);

    juce::String text;
    text.preallocateBytes (length * 2);

    for (size_t i = 0; i < length && bytes[i] != 0; ++i)
        text += (juce::juce_wchar) (juce::uint8) bytes[i];

    return text;
}

/** The text of the Lua string at the index. */
inline juce::String textFromLua (lua_State* state, int index)
{
    size_t length = 0;
    const char* bytes = lua_tolstring (state, index, &length);
    return textFromLuaBytes (bytes, length);
}

/** Pushes the text as a Lua string of its UTF-8 bytes. */
inline void pushText (lua_State* state, const juce::String& text)
{
    lua_pushlstring (state, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** The object of the bound class T at the index, or null when the value is no such object. */
template <typename T>
T* boundObject (lua_State* state, int index)
{
    if (lua_type (state, index) != LUA_TUSERDATA)
        return nullptr;

    if (auto* instance = luabind::detail::get_instance (state, index))
        return static_cast<T*> (instance->get_instance (luabind::detail::registered_class<T>::id).first);

    return nullptr;
}

/** A new Lua object of the bound class T holding the value, owned by Lua. Unlike luabind::object's
    own constructor it never goes through a converter, so a String becomes a String object. */
template <typename T>
luabind::object newObject (lua_State* state, T value)
{
    luabind::detail::value_converter().apply (state, std::move (value));
    luabind::object object (luabind::from_stack (state, -1));
    lua_pop (state, 1);
    return object;
}

/** The score of a Lua string or a bound T object for a parameter of type T; -1 for anything else. */
template <typename T>
int textLikeScore (lua_State* state, int index)
{
    if (lua_type (state, index) == LUA_TSTRING)
        return 0;

    return boundObject<T> (state, index) != nullptr ? 0 : -1;
}
} // namespace ZarvoLuaConversion

/** The Lua class name of a bound object, or the Lua type name of any other value. The stack is
    left as it was. */
inline std::string getLuaValueClassName (const luabind::object& value)
{
    auto* state = value.interpreter();

    if (state == nullptr)
        return "nil";

    value.push (state);
    std::string name;

    if (auto* instance = luabind::detail::get_instance (state, -1))
        name = instance->crep()->name();
    else
        name = luaL_typename (state, -1);

    lua_pop (state, 1);
    return name;
}

namespace luabind
{
template <>
struct default_converter<juce::String> : native_converter_base<juce::String>
{
    static int compute_score (lua_State* state, int index)
    {
        return ZarvoLuaConversion::textLikeScore<juce::String> (state, index);
    }

    juce::String from (lua_State* state, int index)
    {
        if (auto* object = ZarvoLuaConversion::boundObject<juce::String> (state, index))
            return *object;

        return ZarvoLuaConversion::textFromLua (state, index);
    }

    void to (lua_State* state, const juce::String& value)
    {
        ZarvoLuaConversion::pushText (state, value);
    }
};

template <> struct default_converter<const juce::String&> : default_converter<juce::String> {};

template <>
struct default_converter<juce::StringRef> : native_converter_base<juce::StringRef>
{
    static int compute_score (lua_State* state, int index)
    {
        return ZarvoLuaConversion::textLikeScore<juce::StringRef> (state, index);
    }

    juce::StringRef from (lua_State* state, int index)
    {
        if (auto* object = ZarvoLuaConversion::boundObject<juce::StringRef> (state, index))
            return *object;

        // The converter lives until the call returns, so the reference stays valid through it.
        text = ZarvoLuaConversion::textFromLua (state, index);
        return text;
    }

    void to (lua_State* state, juce::StringRef value)
    {
        ZarvoLuaConversion::pushText (state, juce::String (value));
    }

private:
    juce::String text;
};

template <> struct default_converter<const juce::StringRef> : default_converter<juce::StringRef> {};
template <> struct default_converter<const juce::StringRef&> : default_converter<juce::StringRef> {};

template <>
struct default_converter<juce::Identifier> : native_converter_base<juce::Identifier>
{
    static int compute_score (lua_State* state, int index)
    {
        return ZarvoLuaConversion::textLikeScore<juce::Identifier> (state, index);
    }

    juce::Identifier from (lua_State* state, int index)
    {
        if (auto* object = ZarvoLuaConversion::boundObject<juce::Identifier> (state, index))
            return *object;

        const auto name = ZarvoLuaConversion::textFromLua (state, index);

        if (name.isEmpty())
            return {};

        return juce::Identifier (name);
    }

    void to (lua_State* state, const juce::Identifier& value)
    {
        ZarvoLuaConversion::pushText (state, value.toString());
    }
};

template <> struct default_converter<const juce::Identifier> : default_converter<juce::Identifier> {};
template <> struct default_converter<const juce::Identifier&> : default_converter<juce::Identifier> {};

template <>
struct default_converter<juce::var> : native_converter_base<juce::var>
{
    // Plain values and var objects match at once; a boolean only where nothing matches better (so
    // var (true) still takes the bool overload), and an object of another class after any overload
    // that takes its own class (luabind scores a constant reference to a class object 10).
    static int compute_score (lua_State* state, int index)
    {
        switch (lua_type (state, index))
        {
            case LUA_TNUMBER:
            case LUA_TSTRING:
            case LUA_TNIL:
            case LUA_TNONE:
                return 0;

            case LUA_TUSERDATA:
                return ZarvoLuaConversion::boundObject<juce::var> (state, index) != nullptr ? 0 : 20;

            case LUA_TBOOLEAN:
                return 1;

            default:
                return 20;
        }
    }

    juce::var from (lua_State* state, int index)
    {
        switch (lua_type (state, index))
        {
            case LUA_TNUMBER:
                return (double) lua_tonumber (state, index);

            case LUA_TSTRING:
                return ZarvoLuaConversion::textFromLua (state, index);

            case LUA_TBOOLEAN:
                return lua_toboolean (state, index) != 0;

            case LUA_TUSERDATA:
                if (auto* object = ZarvoLuaConversion::boundObject<juce::var> (state, index))
                    return *object;

                return {};

            default:
                return {};
        }
    }

    void to (lua_State* state, const juce::var& value)
    {
        if (value.isString())
            ZarvoLuaConversion::pushText (state, value.toString());
        else if (value.isBool())
            lua_pushboolean (state, (bool) value);
        else if (value.isInt() || value.isInt64() || value.isDouble())
            lua_pushnumber (state, (lua_Number) (double) value);
        else
            lua_pushnil (state);
    }
};

template <> struct default_converter<const juce::var> : default_converter<juce::var> {};
template <> struct default_converter<const juce::var&> : default_converter<juce::var> {};
} // namespace luabind
