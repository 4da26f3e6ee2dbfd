#pragma once

#include <juce_core/juce_core.h>
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoUTF8.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

/*  Conversions between Lua values and the framework's text, identifier and variant types.

    String:     from Lua a string (UTF-8; bytes that are not strict UTF-8 count one character per byte)
                or a bound String object; to Lua a string of all its UTF-8 bytes. A result declared
                as a const String value bypasses this and reaches Lua as a bound String object.
    StringRef:  from Lua a string (read as String is) or a bound StringRef object; the text lives
                as long as the call.
    Identifier: from Lua a string (the empty string gives the null identifier) or a bound
                Identifier object; to Lua a string.
    Integers and enumerations: from Lua a number, truncated toward zero; a number that is NaN,
                infinite or outside the range of the C++ type (of int for narrower types, which keep
                the low bits) ends the call with a Lua error, since it has no integer value there
                (converting it would be undefined). To Lua a number.
    ZarvoLuaIndex: from Lua any number, as a position in a list for the members whose answer for a
                position outside the list is defined: a number that is not a finite number in the
                range of int is a position outside every list (never position 0).
    var:        from Lua a number (floating), a string, a boolean or a bound var object, any
                other value the empty var (booleans and other values match with worse scores); to Lua a text as a string, an int, int64 or double as
                a number, a bool as a boolean, anything else nil.
*/
namespace ZarvoLuaConversion
{
/** The framework text of a Lua string's bytes: decoded as UTF-8 when they are strict UTF-8
    without zero bytes (ZarvoUTF8), otherwise one character per byte up to the first zero. */
inline juce::String textFromLuaBytes (const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return {};

    // Strictly: the framework's own check lets overlong forms through, and a string holding an
    // overlong zero makes its text functions copy past the end.
    if (ZarvoUTF8::isValid ({ bytes, length }))
        return juce::String::fromUTF8 (bytes, (int) length);

    juce::String text;
    text.preallocateBytes (length * 2);

    for (size_t i = 0; i < length && bytes[i] != 0; ++i)
        text += (juce::juce_wchar) (juce::uint8) bytes[i];

    return text;
}

/** Sets the result to the integer of type T that the Lua number truncates to and returns true, or
    returns false when the number is NaN, infinite or outside T's range. A type narrower than int
    takes the number as an int and keeps its low bits, as C++ converts an int to it. */
template <typename T>
bool integerFromNumber (lua_Number number, T& result) noexcept
{
    static_assert (std::is_integral_v<T>);

    if constexpr (sizeof (T) < sizeof (int))
    {
        int wide = 0;

        if (! integerFromNumber (number, wide))
            return false;

        result = (T) wide;
        return true;
    }
    else
    {
        // Both bounds are exact as doubles: the lowest is 0 or a power of two, and so is the highest + 1.
        constexpr auto lowest = (lua_Number) std::numeric_limits<T>::lowest();
        constexpr auto beyondHighest = ((lua_Number) (std::numeric_limits<T>::max() / 2 + 1)) * 2.0;

        if (! (number > lowest - 1.0 && number < beyondHighest))
            return false;

        result = (T) number;
        return true;
    }
}

/** A Lua number as Lua's own tostring writes it. */
inline juce::String numberText (lua_Number number)
{
    return juce::String::formatted ("%.14g", (double) number);
}

/** The integer of type T at the index, or a Lua error (through the call's exception handler) when
    the number there has none. */
template <typename T>
T integerFromLua (lua_State* state, int index)
{
    const auto number = lua_tonumber (state, index);
    T result {};

    if (! integerFromNumber (number, result))
    {
        using Range = std::conditional_t<(sizeof (T) < sizeof (int)), int, T>;
        using Wide = std::conditional_t<std::is_signed_v<Range>, long long, unsigned long long>;
        throw std::invalid_argument ("bad argument #" + std::to_string (index) + ": "
                                     + numberText (number).toStdString() + " is not an integer from "
                                     + std::to_string ((Wide) std::numeric_limits<Range>::lowest()) + " to "
                                     + std::to_string ((Wide) std::numeric_limits<Range>::max()));
    }

    return result;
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

/** A position in a list given by a script, for members whose answer for a position outside the
    list is defined. Any Lua number converts (see the conversions above). */
class ZarvoLuaIndex
{
public:
    ZarvoLuaIndex() = default;

    explicit ZarvoLuaIndex (lua_Number numberToUse) noexcept
        : number (numberToUse), inRange (ZarvoLuaConversion::integerFromNumber (numberToUse, index))
    {
    }

    /** The position, or -1 when the number is outside the range of int. */
    int get() const noexcept                    { return inRange ? index : -1; }

    /** True when the position is at least 0 and below the size. */
    bool isBelow (int size) const noexcept      { return inRange && juce::isPositiveAndBelow (index, size); }

    /** The position for a log line: the integer, or the number as the script gave it. */
    juce::String toString() const               { return inRange ? juce::String (index) : ZarvoLuaConversion::numberText (number); }

private:
    lua_Number number = -1;
    int index = -1;
    bool inRange = false;
};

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
/** Every integral type crosses from Lua through the checked conversion (luabind's own converter
    casts any double, NaN and 1e300 included, which is undefined and gives 0 in practice). */
template <typename T>
struct ZarvoIntegerConverter : native_converter_base<std::remove_cv_t<std::remove_reference_t<T>>>
{
    using Value = std::remove_cv_t<std::remove_reference_t<T>>;

    static int compute_score (lua_State* state, int index)
    {
        return lua_type (state, index) == LUA_TNUMBER ? 0 : -1;
    }

    Value from (lua_State* state, int index)
    {
        if constexpr (std::is_enum_v<Value>)
            return static_cast<Value> (ZarvoLuaConversion::integerFromLua<std::underlying_type_t<Value>> (state, index));
        else
            return ZarvoLuaConversion::integerFromLua<Value> (state, index);
    }

    void to (lua_State* state, Value value)
    {
        if constexpr (std::is_enum_v<Value>)
            lua_pushnumber (state, (lua_Number) static_cast<std::underlying_type_t<Value>> (value));
        else
            lua_pushnumber (state, (lua_Number) value);
    }
};

template <typename T>
struct default_converter<T, std::enable_if_t<std::is_enum_v<std::remove_reference_t<T>>
                                             && (! std::is_reference_v<T> || std::is_const_v<std::remove_reference_t<T>>)>>
    : ZarvoIntegerConverter<T> {};

#define ZARVO_CHECKED_INTEGER_CONVERTER(type) \
    template <> struct default_converter<type> : ZarvoIntegerConverter<type> {}; \
    template <> struct default_converter<type const> : ZarvoIntegerConverter<type> {}; \
    template <> struct default_converter<type const&> : ZarvoIntegerConverter<type> {};

ZARVO_CHECKED_INTEGER_CONVERTER (char)
ZARVO_CHECKED_INTEGER_CONVERTER (signed char)
ZARVO_CHECKED_INTEGER_CONVERTER (unsigned char)
ZARVO_CHECKED_INTEGER_CONVERTER (wchar_t)
ZARVO_CHECKED_INTEGER_CONVERTER (char16_t)
ZARVO_CHECKED_INTEGER_CONVERTER (char32_t)
ZARVO_CHECKED_INTEGER_CONVERTER (short)
ZARVO_CHECKED_INTEGER_CONVERTER (unsigned short)
ZARVO_CHECKED_INTEGER_CONVERTER (int)
ZARVO_CHECKED_INTEGER_CONVERTER (unsigned int)
ZARVO_CHECKED_INTEGER_CONVERTER (long)
ZARVO_CHECKED_INTEGER_CONVERTER (unsigned long)
ZARVO_CHECKED_INTEGER_CONVERTER (long long)
ZARVO_CHECKED_INTEGER_CONVERTER (unsigned long long)
#undef ZARVO_CHECKED_INTEGER_CONVERTER

template <>
struct default_converter<ZarvoLuaIndex> : native_converter_base<ZarvoLuaIndex>
{
    static int compute_score (lua_State* state, int index)
    {
        return lua_type (state, index) == LUA_TNUMBER ? 0 : -1;
    }

    ZarvoLuaIndex from (lua_State* state, int index)
    {
        return ZarvoLuaIndex (lua_tonumber (state, index));
    }
};

template <> struct default_converter<const ZarvoLuaIndex> : default_converter<ZarvoLuaIndex> {};
template <> struct default_converter<const ZarvoLuaIndex&> : default_converter<ZarvoLuaIndex> {};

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
