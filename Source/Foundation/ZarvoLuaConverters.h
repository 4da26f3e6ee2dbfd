#pragma once

#include <juce_core/juce_core.h>
#include "Foundation/ZarvoLuabind.h"

/*  Conversions between Lua values and the framework's text, identifier and variant types.

    String:     to Lua a string with its UTF-8 bytes; from Lua a string.
    Identifier: from Lua a string (the empty string gives the null identifier); to Lua a string.
    var:        from Lua a number (floating) or a string, any other value the empty var;
                to Lua a text as a string, an int or double as a number, anything else nil.
*/
namespace luabind
{
template <>
struct default_converter<juce::String> : native_converter_base<juce::String>
{
    static int compute_score (lua_State* state, int index)
    {
        return lua_type (state, index) == LUA_TSTRING ? 0 : -1;
    }

    juce::String from (lua_State* state, int index)
    {
        size_t length = 0;
        const char* text = lua_tolstring (state, index, &length);
        return juce::String::fromUTF8 (text, (int) length);
    }

    void to (lua_State* state, const juce::String& value)
    {
        lua_pushlstring (state, value.toRawUTF8(), value.getNumBytesAsUTF8());
    }
};

template <> struct default_converter<const juce::String> : default_converter<juce::String> {};
template <> struct default_converter<const juce::String&> : default_converter<juce::String> {};

template <>
struct default_converter<juce::Identifier> : native_converter_base<juce::Identifier>
{
    static int compute_score (lua_State* state, int index)
    {
        return lua_type (state, index) == LUA_TSTRING ? 0 : -1;
    }

    juce::Identifier from (lua_State* state, int index)
    {
        size_t length = 0;
        const char* text = lua_tolstring (state, index, &length);

        if (length == 0)
            return {};

        return juce::Identifier (juce::String::fromUTF8 (text, (int) length));
    }

    void to (lua_State* state, const juce::Identifier& value)
    {
        const auto& name = value.toString();
        lua_pushlstring (state, name.toRawUTF8(), name.getNumBytesAsUTF8());
    }
};

template <> struct default_converter<const juce::Identifier> : default_converter<juce::Identifier> {};
template <> struct default_converter<const juce::Identifier&> : default_converter<juce::Identifier> {};

template <>
struct default_converter<juce::var> : native_converter_base<juce::var>
{
    static int compute_score (lua_State*, int)
    {
        return 0;
    }

    juce::var from (lua_State* state, int index)
    {
        switch (lua_type (state, index))
        {
            case LUA_TNUMBER:
                return (double) lua_tonumber (state, index);

            case LUA_TSTRING:
            {
                size_t length = 0;
                const char* text = lua_tolstring (state, index, &length);
                return juce::String::fromUTF8 (text, (int) length);
            }

            default:
                return {};
        }
    }

    void to (lua_State* state, const juce::var& value)
    {
        if (value.isString())
            default_converter<juce::String>().to (state, value.toString());
        else if (value.isInt() || value.isDouble())
            lua_pushnumber (state, (lua_Number) (double) value);
        else
            lua_pushnil (state);
    }
};

template <> struct default_converter<const juce::var> : default_converter<juce::var> {};
template <> struct default_converter<const juce::var&> : default_converter<juce::var> {};
} // namespace luabind
