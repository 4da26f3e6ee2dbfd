/*
 * Lets a script replace single methods of the framework's V2 look with Lua functions. setMethod
 * stores a function under the method's name; each override passes its own name and arguments to
 * ask, which enters the Lua state, pushes the arguments, calls the function and has an Answer type
 * check and convert the result. An empty answer, whether from a missing function, a refused entry,
 * an error or an unusable result, sends the override to V2. Objects that a function creates pass
 * through handOver, which moves them out of Lua's ownership with the help of a registry of live
 * factory objects.
 */
#include "Bindings/LookAndFeelBase.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuaStackGuard.h"
#include "Foundation/ZarvoLuabind.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"

#include <luabind/detail/class_registry.hpp>

#include <map>
#include <stdexcept>
#include <type_traits>

using juce::Graphics;
using juce::String;

namespace
{
// What a method without a result gives after its function ran.
struct Drawn {};

// The result kinds of the create methods: an object whose ownership passes to the caller, a
// drawable that this look-and-feel keeps, an object no factory function makes (only nil, for the
// framework's own), and the caret, for which nil means none.
template <typename T> struct Handed { T* object = nullptr; };
struct KeptDrawable { const juce::Drawable* object = nullptr; };
template <typename T> struct NotFromLua {};
struct Caret { juce::CaretComponent* object = nullptr; };
// Filled from two Lua results, the width first.
struct IdealSize { int width = 0, height = 0; };

// Looks the type up in the class registry of this one Lua state, so the answer can differ between
// states with different bindings.
bool isRegistered (lua_State* state, const std::type_info& type)
{
    return luabind::detail::class_registry::get_registry (state)->find_class (luabind::type_id (type)) != nullptr;
}

// A component reaches Lua as its own class when that is bound (luabind then finds the most
// derived bound class itself), else as a Component.
template <typename T>
void pushComponent (lua_State* state, T& component)
{
    // The reference wrapper makes Lua refer to the caller's component, as components cannot be
    // copied. A type without its own class still gives the script the Component methods, and a
    // const component stays const.
    if (isRegistered (state, typeid (std::remove_cv_t<T>)))
        luabind::detail::convert_to_lua (state, boost::ref (component));
    else if constexpr (std::is_const_v<T>)
        luabind::detail::convert_to_lua (state, boost::ref (static_cast<const juce::Component&> (component)));
    else
        luabind::detail::convert_to_lua (state, boost::ref (static_cast<juce::Component&> (component)));
}

// Pushes exactly one value for each argument, whatever its type, since ask tells Lua the argument
// count from the C++ parameter list. The branch is chosen at compile time and the order matters:
// the last branch copies, so types that cannot or must not be copied have to be caught before it.
template <typename T>
void pushArgument (lua_State* state, T& value)
{
    using Plain = std::remove_cv_t<T>;

    if constexpr (std::is_pointer_v<Plain>)
    {
        // A null pointer still takes up its place as nil, so the arguments after it keep their
        // positions. Other pointers are pushed as the object they point to.
        if (value == nullptr)
            lua_pushnil (state);
        else
            pushArgument (state, *value);
    }
    else if constexpr (std::is_base_of_v<juce::Component, Plain>)
    {
        pushComponent (state, value);
    }
    else if constexpr (std::is_same_v<Plain, juce::DirectoryContentsDisplayComponent>)
    {
        // This interface is not itself a component, but the framework's file lists inherit from
        // both, so a cross-cast finds the component side.
        if (auto* component = dynamic_cast<juce::Component*> (&value))
            pushComponent (state, *component);
        else
            lua_pushnil (state);
    }
    else if constexpr (std::is_same_v<Plain, juce::TextLayout>)
    {
        // The text layout has no Lua class.
        lua_pushnil (state);
    }
    else if constexpr (std::is_enum_v<Plain>)
    {
        // Enumerators arrive as plain integers; Slider::LinearHorizontal, the first slider style,
        // arrives as 0.
        lua_pushinteger (state, (lua_Integer) value);
    }
    else if constexpr (std::is_same_v<Plain, String>)
    {
        ZarvoLuaConversion::pushText (state, value);
    }
    else if constexpr (std::is_same_v<Plain, juce::Point<int>>)
    {
        // Integer points reach the script as float points: (10, 20) arrives as (10.0, 20.0).
        luabind::detail::convert_to_lua (state, value.toFloat());
    }
    else if constexpr (std::is_arithmetic_v<Plain>)
    {
        luabind::detail::convert_to_lua (state, value);
    }
    else if constexpr (! std::is_const_v<T> && (std::is_same_v<T, Graphics> || std::is_same_v<T, juce::Path>
                                                 || std::is_same_v<T, juce::Image>))
    {
        // The graphics context, the path to fill and the cached image: the caller's own objects.
        luabind::detail::convert_to_lua (state, boost::ref (value));
    }
    else
    {
        // Lua gets a copy of its own, which a script may keep after the call. A const Path or
        // const Image also ends here, because the branch above takes only objects that the
        // function may change.
        luabind::detail::convert_to_lua (state, Plain (value));
    }
}

// Puts back the graphics context's state that a function changed before it drew or failed.
class SavedGraphicsState final
{
public:
    SavedGraphicsState() = default;

    // Runs on each way out of ask, so the V2 method that may draw next starts with the context as
    // the caller set it up.
    ~SavedGraphicsState()
    {
        if (graphics != nullptr)
            graphics->restoreState();
    }

    // ask calls this for each argument; for a type other than Graphics it does nothing. Only the
    // first context is saved, which keeps one save for the one restore.
    template <typename T>
    void keep (T& argument)
    {
        if constexpr (std::is_same_v<T, Graphics>)
        {
            if (graphics == nullptr)
            {
                graphics = &argument;
                graphics->saveState();
            }
        }
    }

private:
    // Null until keep meets a graphics context; the context belongs to the caller.
    Graphics* graphics = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SavedGraphicsState)
};

// The exception is caught in ask, which logs it and gives an empty answer. A wrong result of
// getMenuBarFont reads "LookAndFeel getMenuBarFont: the function must give a Font".
[[noreturn]] void refuseResult (const char* name, const char* expected)
{
    throw std::runtime_error (std::string ("LookAndFeel ") + name + ": the function must give " + expected);
}

// Returns a copy, so the result stays valid when Lua later collects the object it came from.
template <typename T>
T valueResult (lua_State* state, int index, const char* name, const char* className)
{
    if (auto* value = ZarvoLuaConversion::boundObject<T> (state, index))
        return *value;

    // Needs no return after it, since refuseResult is declared as not returning.
    refuseResult (name, className);
}
} // namespace

//==============================================================================
template <typename Result>
struct LookAndFeelBase::Answer
{
    // Lua fills missing results with nil and drops surplus ones, so this many values are on the
    // stack after a successful call.
    static constexpr int numResults = 1;

    // Converts the result at the given stack index or throws through refuseResult. The name serves
    // only the error text.
    static std::optional<Result> from (LookAndFeelBase&, lua_State* state, int index, const char* name)
    {
        // Whatever the function returned is ignored; having run without an error is enough.
        if constexpr (std::is_same_v<Result, Drawn>)
            return Drawn {};
        else if constexpr (std::is_same_v<Result, int>)
        {
            int value = 0;

            // The type is compared directly because lua_isnumber would also accept a text such as
            // "12".
            if (lua_type (state, index) != LUA_TNUMBER || ! ZarvoLuaConversion::integerFromNumber (lua_tonumber (state, index), value))
                refuseResult (name, "an integer");

            return value;
        }
        else if constexpr (std::is_same_v<Result, bool>)
        {
            // Lua's own truth test would take the number 0 as true and a missing result as false,
            // so just a real boolean is accepted.
            if (lua_type (state, index) != LUA_TBOOLEAN)
                refuseResult (name, "a boolean");

            return lua_toboolean (state, index) != 0;
        }
        else if constexpr (std::is_same_v<Result, juce::Font>)
            return valueResult<juce::Font> (state, index, name, "a Font");
        else if constexpr (std::is_same_v<Result, juce::Path>)
            return valueResult<juce::Path> (state, index, name, "a Path");
        else if constexpr (std::is_same_v<Result, juce::Rectangle<int>>)
            return valueResult<juce::Rectangle<int>> (state, index, name, "a Rectangle");
        else if constexpr (std::is_same_v<Result, juce::MouseCursor>)
            return valueResult<juce::MouseCursor> (state, index, name, "a MouseCursor");
        else if constexpr (std::is_same_v<Result, juce::AttributedString>)
            return valueResult<juce::AttributedString> (state, index, name, "an AttributedString");
        else if constexpr (std::is_same_v<Result, juce::Typeface::Ptr>)
        {
            juce::Typeface::Ptr typeface;

            // A script can hold a typeface through a counted pointer or as the object itself. Both
            // ways end in a counted pointer, which keeps the typeface alive after the Lua value is
            // gone.
            if (auto* held = ZarvoLuaConversion::boundObject<juce::Typeface::Ptr> (state, index))
                typeface = *held;
            else if (auto* face = ZarvoLuaConversion::boundObject<juce::Typeface> (state, index))
                typeface = face;

            // Also catches a counted pointer that is itself null.
            if (typeface == nullptr)
                refuseResult (name, "a Typeface");

            return typeface;
        }
        else if constexpr (std::is_same_v<Result, Caret>)
        {
            // This is an answer with a null object, not an empty answer, so the override returns
            // null instead of asking V2 for a caret.
            if (lua_isnil (state, index))
                return Caret {};

            refuseResult (name, "nil: no factory function makes a caret");
        }
        else
        {
            // This branch is compiled only for a Result that no branch above handles. The
            // condition is then false and stops the build, so a new result kind cannot be
            // forgotten here.
            static_assert (std::is_same_v<Result, Caret>, "a result kind without a conversion");
        }
    }
};

template <typename T>
struct LookAndFeelBase::Answer<Handed<T>>
{
    static constexpr int numResults = 1;

    static std::optional<Handed<T>> from (LookAndFeelBase& owner, lua_State* state, int index, const char* name)
    {
        // Nil gives an empty answer here, so V2 creates the object.
        if (lua_isnil (state, index))
            return {};

        // On success Lua no longer owns the object and the framework's caller has to delete it.
        if (auto handed = owner.handOver<T> (luabind::object (luabind::from_stack (state, index)), name))
            return Handed<T> { *handed };

        return {};
    }
};

template <>
struct LookAndFeelBase::Answer<KeptDrawable>
{
    static constexpr int numResults = 1;

    static std::optional<KeptDrawable> from (LookAndFeelBase& owner, lua_State* state, int index, const char* name)
    {
        if (lua_isnil (state, index))
            return {};

        // The pointer given on is not an owning one: keptDrawables holds the drawable under the
        // method's name.
        if (auto kept = owner.handOver<juce::Drawable> (luabind::object (luabind::from_stack (state, index)), name))
            return KeptDrawable { *kept };

        return {};
    }
};

template <typename T>
struct LookAndFeelBase::Answer<NotFromLua<T>>
{
    static constexpr int numResults = 1;

    static std::optional<NotFromLua<T>> from (LookAndFeelBase&, lua_State* state, int index, const char* name)
    {
        // Nil and a refused value both end without an answer, so the override goes on to V2 in
        // either case; the difference is that a refused value is logged.
        if (! lua_isnil (state, index))
            refuseResult (name, "nil: no factory function makes this object");

        return {};
    }
};

template <>
struct LookAndFeelBase::Answer<IdealSize>
{
    // ask requests two values from Lua and passes the index of the first.
    static constexpr int numResults = 2;

    static std::optional<IdealSize> from (LookAndFeelBase&, lua_State* state, int index, const char* name)
    {
        IdealSize size;

        // For a function that returns 120, 24 the width is read at index and the height at index +
        // 1. If it returns only 120, the second value is nil and the pair is refused.
        if (lua_type (state, index) != LUA_TNUMBER || lua_type (state, index + 1) != LUA_TNUMBER
            || ! ZarvoLuaConversion::integerFromNumber (lua_tonumber (state, index), size.width)
            || ! ZarvoLuaConversion::integerFromNumber (lua_tonumber (state, index + 1), size.height))
            refuseResult (name, "two integers, the ideal width and height");

        return size;
    }
};

//==============================================================================
LookAndFeelBase::~LookAndFeelBase()
{
    // Releases the references to the Lua functions before the members are destroyed. The Lua state
    // must still be open at this point.
    methods.clear();
}

// Stores the value as the function for one method name, replacing an earlier one. Nil or an
// invalid value removes the entry, which brings back the V2 method. The name is not compared with
// the list of overrides, so a misspelled one is stored but not called.
void LookAndFeelBase::setMethod (const String& name, const luabind::object& value)
{
    // Validity is tested first because an invalid object has no Lua state in which its type could
    // be looked up.
    if (! value.is_valid() || luabind::type (value) == LUA_TNIL)
    {
        methods.remove (name);
        return;
    }

    // The first stored method ties this object to one Lua state; later calls keep it. Until then
    // state is null and ask leaves at once.
    if (state == nullptr)
    {
        auto* manager = ZarvoLuaManager::fromState (value.interpreter());

        if (manager == nullptr)
            throw std::invalid_argument ("LookAndFeel:setMethod: this Lua state belongs to no panel");

        // Takes the manager's state, not the interpreter of the value, which can be a coroutine
        // with a shorter life.
        state = manager->getLuaState();
        stateMethods = &manager->getMethodManager();
    }

    methods.set (name, value);
    // A new function may log its own first failure even if the one before it had already been
    // reported.
    reported.removeString (name);
}

// Adds the functions of the table to those already set; methods that the table does not mention
// keep their function. A value that is not a table is ignored.
void LookAndFeelBase::setImplementation (const luabind::object& table)
{
    if (! table.is_valid() || luabind::type (table) != LUA_TTABLE)
        return;

    // Lua gives no fixed order for the entries. When a wrong key throws, the functions visited
    // before it stay set.
    for (luabind::iterator entry (table), end; entry != end; ++entry)
    {
        if (luabind::type (entry.key()) != LUA_TSTRING)
            throw std::invalid_argument ("LookAndFeel:setImplementation: every key must be a method name (a string)");

        luabind::object value = *entry;

        // Other values are skipped, so the table may also carry data of the script under string
        // keys.
        if (luabind::type (value) == LUA_TFUNCTION)
            setMethod (luabind::object_cast<String> (entry.key()), value);
    }
}

// Remembers the Lua object that stands for this look-and-feel, so that ask can hold on to it
// during a call.
void LookAndFeelBase::setLuaObject (lua_State* callingState, int index)
{
    auto* manager = ZarvoLuaManager::fromState (callingState);

    // The first object is kept for good. The value at the index must be this very C++ object;
    // another look-and-feel, or a value of another type, changes nothing.
    if (luaObject.has_value() || manager == nullptr || ZarvoLuaConversion::boundObject<LookAndFeelBase> (callingState, index) != this)
        return;

    luaObject.emplace (manager->getLuaState(), callingState, index);
}

// Gives null for an invalid value and for one that is no LookAndFeelBase.
LookAndFeelBase* LookAndFeelBase::fromLua (const luabind::object& value)
{
    if (! value.is_valid())
        return nullptr;

    auto* luaState = value.interpreter();
    // Takes the pushed value off again after the return value has been worked out.
    const ZarvoLuaStackGuard guard (luaState);
    value.push (luaState);
    return ZarvoLuaConversion::boundObject<LookAndFeelBase> (luaState, -1);
}

// Logs the first failure of a method and stays silent about it until setMethod stores a new
// function. Drawing methods run on each repaint, so a broken one would otherwise fill the log.
void LookAndFeelBase::report (const String& name, const String& text)
{
    if (reported.contains (name))
        return;

    reported.add (name);
    ZarvoLog::logToGlobal (text, LogWarn);
}

namespace
{
// The live factory objects, by address, with the Lua object that owns each (null once handed on).
struct FactoryObjects
{
    // Held for each access to owners.
    juce::CriticalSection lock;
    std::map<const juce::Component*, const void*> owners;
};

FactoryObjects& getFactoryObjects()
{
    // Built on first use, which C++ makes safe between threads and which avoids depending on the
    // order of static objects.
    static FactoryObjects objects;
    return objects;
}
} // namespace

// Enters the address with no Lua owner. Until setLuaOwner names one, handOver refuses the object.
LookAndFeelBase::FactoryObject::FactoryObject (const juce::Component& self)
    : component (&self)
{
    auto& objects = getFactoryObjects();
    const juce::ScopedLock scopedLock (objects.lock);
    objects.owners[component] = nullptr;
}

// Removing the entry is what lets handOver tell a living object from an address that a Lua value
// still holds.
LookAndFeelBase::FactoryObject::~FactoryObject()
{
    auto& objects = getFactoryObjects();
    const juce::ScopedLock scopedLock (objects.lock);
    objects.owners.erase (component);
}

// The second pointer must be the luabind instance of the object, since handOver compares it with
// the instance it finds on the stack. An address that is not registered is ignored.
void LookAndFeelBase::FactoryObject::setLuaOwner (const juce::Component* object, const void* luaObject)
{
    auto& objects = getFactoryObjects();
    const juce::ScopedLock scopedLock (objects.lock);

    if (auto entry = objects.owners.find (object); entry != objects.owners.end())
        entry->second = luaObject;
}

// Moves an object from Lua's ownership to C++ and returns it, or throws through refuseResult. It
// first obtains just the address, then proves through the registry that the object lives and
// belongs to this Lua value, and only after that looks at its class and releases it.
template <typename T>
std::optional<T*> LookAndFeelBase::handOver (const luabind::object& result, const char* name)
{
    const ZarvoLuaStackGuard guard (state);
    result.push (state);
    // Null for a value that is not a bound object, such as a number or a plain table.
    auto* instance = luabind::detail::get_instance (state, -1);

    // Only an address: the object behind it may be gone. Drawables have no component base in Lua.
    const juce::Component* address = nullptr;

    if (instance != nullptr)
    {
        address = ZarvoLuaConversion::boundObject<juce::Component> (state, -1);

        // The Drawable pointer converts to its component base, which is the address the registry
        // uses as its key.
        if (address == nullptr)
            address = ZarvoLuaConversion::boundObject<juce::Drawable> (state, -1);
    }

    if (address == nullptr)
        refuseResult (name, "an object of the method's class, or nil");

    // A function may return the same drawable on each call. It was handed on the first time, so
    // the ownership test below would refuse it; the drawable already kept is returned instead.
    if constexpr (std::is_same_v<T, juce::Drawable>)
        if (keptDrawables[name] != nullptr && static_cast<const juce::Component*> (keptDrawables[name].get()) == address)
            return keptDrawables[name].get();

    T* object = nullptr;

    {
        // Held over the test and the change of owner, so two calls cannot both take one object,
        // and a FactoryObject destructor has to wait until the class has been checked.
        auto& objects = getFactoryObjects();
        const juce::ScopedLock scopedLock (objects.lock);
        const auto entry = objects.owners.find (address);

        // No entry means that the object is gone or came from no factory function. A different
        // owner means that it was handed on before, or that a newer object now lives at the same
        // address.
        if (entry == objects.owners.end() || entry->second != instance)
            refuseResult (name, "an object made by a factory function (such as createLabel) that was not handed on before");

        // The first use of the object itself, allowed because its entry shows that it lives. A
        // Label returned for createSliderButton fails this cast, as it is no Button.
        object = dynamic_cast<T*> (const_cast<juce::Component*> (address));

        // Refused before anything changes, so Lua still owns the object and will free it.
        if (object == nullptr)
            refuseResult (name, "an object of the method's class, or nil");

        // If the function returns this object again, null no longer matches the instance and it is
        // refused; otherwise two owners would delete it.
        entry->second = nullptr;
    }

    // Lua's collector no longer deletes the object from here on.
    instance->release();

    // Deletes the drawable kept for this method until now, so a pointer returned earlier for the
    // same name ends here.
    if constexpr (std::is_same_v<T, juce::Drawable>)
        keptDrawables[name].reset (object);

    return object;
}

// Calls the script's function for one method and converts its result; the Lua object itself is not
// passed as an argument. No exception leaves it, because the callers are framework callbacks such
// as painting.
template <typename Result, typename... Args>
std::optional<Result> LookAndFeelBase::ask (const char* name, Args&&... args)
{
    // The quick way out for a look-and-feel on which no script has set a method.
    if (state == nullptr)
        return {};

    // Covers the lookup in methods, the call and the conversion of the result, which work on the
    // same Lua state.
    const ZarvoLuaMethodManager::ScopedEntry entry (*stateMethods, "a Lua look-and-feel call");

    if (! entry.isEntered())
        return {};

    const String key (name);

    // A method without a function is the normal case, so nothing is logged.
    if (! methods.contains (key))
        return {};

    luabind::object self;

    // Holds a reference to the Lua object until ask returns. Without it, a function that drops the
    // script's last reference could have this look-and-feel collected in the middle of its own
    // call.
    if (luaObject.has_value())
    {
        const ZarvoLuaStackGuard guard (state);
        luaObject->get (state);

        // The Lua object is already gone, so no script function is called any more.
        if (lua_isnil (state, -1))
            return {};

        self = luabind::object (luabind::from_stack (state, -1));
    }

    // A copy, so the running function may replace or remove itself through setMethod.
    const auto function = methods[key];
    // Declared outside the try block, so the context is restored after the handlers have run as
    // well.
    SavedGraphicsState savedGraphics;
    (savedGraphics.keep (args), ...);

    try
    {
        // Clears whatever is left on the stack, including results and error messages, once the
        // answer has been converted to C++ values.
        const ZarvoLuaStackGuard guard (state);
        function.push (state);
        (pushArgument (state, args), ...);

        constexpr auto numResults = Answer<Result>::numResults;

        // On failure Lua replaces the function and its arguments with a single error value at the
        // top of the stack.
        if (lua_pcall (state, (int) sizeof... (Args), numResults, 0) != 0)
        {
            // An error can be a value of any Lua type, so one that is neither text nor number gets
            // a fixed sentence.
            report (key, lua_isstring (state, -1) ? ZarvoLuaConversion::textFromLua (state, -1)
                                                  : "LookAndFeel " + key + ": the function failed with an error that is no text");
            return {};
        }

        // The index of the first result: with the stack top at 7 and two results it is 7 - 2 + 1 =
        // 6, and the second is at 7.
        return Answer<Result>::from (*this, state, lua_gettop (state) - numResults + 1, name);
    }
    catch (const std::exception& e)
    {
        // Refused results arrive here, as do arguments that could not be converted.
        report (key, String::fromUTF8 (e.what()));
    }
    catch (...)
    {
        report (key, "LookAndFeel " + key + ": the call failed");
    }

    return {};
}

// True when the function ran without an error, even if it drew nothing; V2 is then skipped.
template <typename... Args>
bool LookAndFeelBase::draw (const char* name, Args&&... args)
{
    return ask<Drawn> (name, std::forward<Args> (args)...).has_value();
}

//==============================================================================
// Each override asks the script's function and falls back to the V2 look without one, or when
// the function failed or gave nothing usable.

#define ZARVO_LUA_DRAW(method, ...) \
    if (! draw (#method, __VA_ARGS__)) \
        LookAndFeel_V2::method (__VA_ARGS__);

// The method's own name becomes the key that scripts use, so renaming an override would change the
// script interface. The ## drops the comma before an empty argument list, as in
// getDefaultScrollbarWidth.
#define ZARVO_LUA_ASK(Type, method, ...) \
    if (auto answer = ask<Type> (#method, ##__VA_ARGS__)) \
        return *answer; \
    return LookAndFeel_V2::method (__VA_ARGS__);

// Serves the result kinds with an object member. An answer that holds a null object, as for the
// caret, is returned as null and does not lead to V2.
#define ZARVO_LUA_CREATE(Kind, method, ...) \
    if (auto answer = ask<Kind> (#method, ##__VA_ARGS__)) \
        return answer->object; \
    return LookAndFeel_V2::method (__VA_ARGS__);

bool LookAndFeelBase::areScrollbarButtonsVisible()                          { ZARVO_LUA_ASK (bool, areScrollbarButtonsVisible) }
int LookAndFeelBase::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)    { ZARVO_LUA_ASK (int, getMinimumScrollbarThumbSize, bar) }
int LookAndFeelBase::getDefaultScrollbarWidth()                             { ZARVO_LUA_ASK (int, getDefaultScrollbarWidth) }
int LookAndFeelBase::getScrollbarButtonSize (juce::ScrollBar& bar)          { ZARVO_LUA_ASK (int, getScrollbarButtonSize, bar) }

juce::ImageEffectFilter* LookAndFeelBase::getScrollbarEffect()
{
    // The answer is dropped on purpose, as it is empty in any case. The call still runs the
    // script's function and logs a result other than nil.
    ask<NotFromLua<juce::ImageEffectFilter>> ("getScrollbarEffect");
    return LookAndFeel_V2::getScrollbarEffect();
}

juce::Typeface::Ptr LookAndFeelBase::getTypefaceForFont (const juce::Font& font)  { ZARVO_LUA_ASK (juce::Typeface::Ptr, getTypefaceForFont, font) }
juce::MouseCursor LookAndFeelBase::getMouseCursorFor (juce::Component& c)         { ZARVO_LUA_ASK (juce::MouseCursor, getMouseCursorFor, c) }
juce::Path LookAndFeelBase::getTickShape (float height)                           { ZARVO_LUA_ASK (juce::Path, getTickShape, height) }
juce::Path LookAndFeelBase::getCrossShape (float height)                          { ZARVO_LUA_ASK (juce::Path, getCrossShape, height) }

void LookAndFeelBase::drawSpinningWaitAnimation (Graphics& g, const juce::Colour& colour, int x, int y, int w, int h)
{
    ZARVO_LUA_DRAW (drawSpinningWaitAnimation, g, colour, x, y, w, h)
}

std::unique_ptr<juce::DropShadower> LookAndFeelBase::createDropShadowerForComponent (juce::Component& c)
{
    // As with the scrollbar effect, the function can take note of the component, but the shadower
    // comes from V2.
    ask<NotFromLua<juce::DropShadower>> ("createDropShadowerForComponent", c);
    return LookAndFeel_V2::createDropShadowerForComponent (c);
}

void LookAndFeelBase::drawButtonBackground (Graphics& g, juce::Button& b, const juce::Colour& colour, bool isHighlighted, bool isDown)
{
    ZARVO_LUA_DRAW (drawButtonBackground, g, b, colour, isHighlighted, isDown)
}

void LookAndFeelBase::drawButtonText (Graphics& g, juce::TextButton& b, bool isHighlighted, bool isDown)
{
    ZARVO_LUA_DRAW (drawButtonText, g, b, isHighlighted, isDown)
}

void LookAndFeelBase::drawToggleButton (Graphics& g, juce::ToggleButton& b, bool isHighlighted, bool isDown)
{
    ZARVO_LUA_DRAW (drawToggleButton, g, b, isHighlighted, isDown)
}

void LookAndFeelBase::changeToggleButtonWidthToFitText (juce::ToggleButton& b)
{
    // Nothing is drawn here; the macro serves any method without a result. The function gets the
    // real button and has to set the width itself, since V2 no longer does once it has run.
    ZARVO_LUA_DRAW (changeToggleButtonWidthToFitText, b)
}

void LookAndFeelBase::drawTickBox (Graphics& g, juce::Component& c, float x, float y, float w, float h, bool ticked,
                                   bool isEnabled, bool isHighlighted, bool isDown)
{
    ZARVO_LUA_DRAW (drawTickBox, g, c, x, y, w, h, ticked, isEnabled, isHighlighted, isDown)
}

void LookAndFeelBase::drawImageButton (Graphics& g, juce::Image* image, int imageX, int imageY, int imageW, int imageH,
                                       const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton& b)
{
    // The image goes over as the caller's own object, or as nil when the pointer is null.
    ZARVO_LUA_DRAW (drawImageButton, g, image, imageX, imageY, imageW, imageH, overlayColour, imageOpacity, b)
}

void LookAndFeelBase::fillTextEditorBackground (Graphics& g, int width, int height, juce::TextEditor& editor)
{
    ZARVO_LUA_DRAW (fillTextEditorBackground, g, width, height, editor)
}

void LookAndFeelBase::drawTextEditorOutline (Graphics& g, int width, int height, juce::TextEditor& editor)
{
    ZARVO_LUA_DRAW (drawTextEditorOutline, g, width, height, editor)
}

juce::CaretComponent* LookAndFeelBase::createCaretComponent (juce::Component* keyFocusOwner)
{
    // A function that returns nil turns the caret off; without a function V2 supplies one.
    ZARVO_LUA_CREATE (Caret, createCaretComponent, keyFocusOwner)
}

// The returned drawable stays owned by this object, so callers must not delete it. It lasts until
// the function returns a different one or this look-and-feel is destroyed.
const juce::Drawable* LookAndFeelBase::getDefaultFolderImage()          { ZARVO_LUA_CREATE (KeptDrawable, getDefaultFolderImage) }
const juce::Drawable* LookAndFeelBase::getDefaultDocumentFileImage()    { ZARVO_LUA_CREATE (KeptDrawable, getDefaultDocumentFileImage) }

juce::AttributedString LookAndFeelBase::createFileChooserHeaderText (const String& title, const String& instructions)
{
    ZARVO_LUA_ASK (juce::AttributedString, createFileChooserHeaderText, title, instructions)
}

// The caller owns the returned button. The function therefore needs to make a new one for each
// call, since a button that was already handed on is refused.
juce::Button* LookAndFeelBase::createFileBrowserGoUpButton()  { ZARVO_LUA_CREATE (Handed<juce::Button>, createFileBrowserGoUpButton) }

void LookAndFeelBase::layoutFileBrowserComponent (juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* list,
                                                  juce::FilePreviewComponent* preview, juce::ComboBox* currentPathBox,
                                                  juce::TextEditor* filenameBox, juce::Button* goUpButton)
{
    // Each pointer that is null arrives as nil in its place, and the list arrives as a component,
    // so the function can set the bounds of those that exist.
    ZARVO_LUA_DRAW (layoutFileBrowserComponent, browser, list, preview, currentPathBox, filenameBox, goUpButton)
}

void LookAndFeelBase::drawTreeviewPlusMinusBox (Graphics& g, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                                bool isOpen, bool isMouseOver)
{
    ZARVO_LUA_DRAW (drawTreeviewPlusMinusBox, g, area, backgroundColour, isOpen, isMouseOver)
}

void LookAndFeelBase::drawBubble (Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    ZARVO_LUA_DRAW (drawBubble, g, bubble, tip, body)
}

juce::AlertWindow* LookAndFeelBase::createAlertWindow (const String& title, const String& message, const String& button1,
                                                       const String& button2, const String& button3, juce::MessageBoxIconType iconType,
                                                       int numButtons, juce::Component* associatedComponent)
{
    // The function sees the request with the icon type as an integer, but the window that opens is
    // the one V2 makes.
    ask<NotFromLua<juce::AlertWindow>> ("createAlertWindow", title, message, button1, button2, button3, iconType, numButtons,
                                        associatedComponent);
    return LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons, associatedComponent);
}

void LookAndFeelBase::drawAlertBox (Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    // The layout arrives as nil in the fourth place, so a script has to draw the message by other
    // means.
    ZARVO_LUA_DRAW (drawAlertBox, g, window, textArea, layout)
}

int LookAndFeelBase::getAlertBoxWindowFlags()                { ZARVO_LUA_ASK (int, getAlertBoxWindowFlags) }
int LookAndFeelBase::getAlertWindowButtonHeight()            { ZARVO_LUA_ASK (int, getAlertWindowButtonHeight) }
juce::Font LookAndFeelBase::getAlertWindowMessageFont()      { ZARVO_LUA_ASK (juce::Font, getAlertWindowMessageFont) }
juce::Font LookAndFeelBase::getAlertWindowFont()             { ZARVO_LUA_ASK (juce::Font, getAlertWindowFont) }

void LookAndFeelBase::drawPopupMenuBackground (Graphics& g, int width, int height)
{
    ZARVO_LUA_DRAW (drawPopupMenuBackground, g, width, height)
}

juce::Font LookAndFeelBase::getPopupMenuFont()  { ZARVO_LUA_ASK (juce::Font, getPopupMenuFont) }

void LookAndFeelBase::drawPopupMenuUpDownArrow (Graphics& g, int width, int height, bool isScrollUpArrow)
{
    ZARVO_LUA_DRAW (drawPopupMenuUpDownArrow, g, width, height, isScrollUpArrow)
}

void LookAndFeelBase::getIdealPopupMenuItemSize (const String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    // The two sizes go to the function as numbers; it answers with the two sizes to use.
    if (auto size = ask<IdealSize> ("getIdealPopupMenuItemSize", text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight))
    {
        // Both sizes are written together and only from a valid pair. After a refused result the
        // V2 call below still gets the caller's original values.
        idealWidth = size->width;
        idealHeight = size->height;
        return;
    }

    LookAndFeel_V2::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
}

int LookAndFeelBase::getMenuWindowFlags()       { ZARVO_LUA_ASK (int, getMenuWindowFlags) }
int LookAndFeelBase::getDefaultMenuBarHeight()  { ZARVO_LUA_ASK (int, getDefaultMenuBarHeight) }

void LookAndFeelBase::drawMenuBarBackground (Graphics& g, int width, int height, bool isMouseOverBar, juce::MenuBarComponent& bar)
{
    ZARVO_LUA_DRAW (drawMenuBarBackground, g, width, height, isMouseOverBar, bar)
}

int LookAndFeelBase::getMenuBarItemWidth (juce::MenuBarComponent& bar, int itemIndex, const String& itemText)
{
    ZARVO_LUA_ASK (int, getMenuBarItemWidth, bar, itemIndex, itemText)
}

juce::Font LookAndFeelBase::getMenuBarFont (juce::MenuBarComponent& bar, int itemIndex, const String& itemText)
{
    ZARVO_LUA_ASK (juce::Font, getMenuBarFont, bar, itemIndex, itemText)
}

void LookAndFeelBase::drawMenuBarItem (Graphics& g, int width, int height, int itemIndex, const String& itemText, bool isMouseOverItem,
                                       bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent& bar)
{
    ZARVO_LUA_DRAW (drawMenuBarItem, g, width, height, itemIndex, itemText, isMouseOverItem, isMenuOpen, isMouseOverBar, bar)
}

void LookAndFeelBase::drawComboBox (Graphics& g, int width, int height, bool isMouseButtonDown, int buttonX, int buttonY,
                                    int buttonW, int buttonH, juce::ComboBox& box)
{
    ZARVO_LUA_DRAW (drawComboBox, g, width, height, isMouseButtonDown, buttonX, buttonY, buttonW, buttonH, box)
}

juce::Font LookAndFeelBase::getComboBoxFont (juce::ComboBox& box)          { ZARVO_LUA_ASK (juce::Font, getComboBoxFont, box) }
// V2 makes the label when the function returns nil or something that cannot be handed over.
juce::Label* LookAndFeelBase::createComboBoxTextBox (juce::ComboBox& box)  { ZARVO_LUA_CREATE (Handed<juce::Label>, createComboBoxTextBox, box) }

void LookAndFeelBase::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    ZARVO_LUA_DRAW (positionComboBoxText, box, label)
}

void LookAndFeelBase::drawLabel (Graphics& g, juce::Label& label)
{
    ZARVO_LUA_DRAW (drawLabel, g, label)
}

// For styles other than bars, V2 draws through drawLinearSliderBackground and
// drawLinearSliderThumb, so a script can replace just one of them. A script function for this
// method that succeeds skips both, unless it draws those parts itself.
void LookAndFeelBase::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                        float maxSliderPos, const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    ZARVO_LUA_DRAW (drawLinearSlider, g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider)
}

void LookAndFeelBase::drawLinearSliderBackground (Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                                  float maxSliderPos, const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    ZARVO_LUA_DRAW (drawLinearSliderBackground, g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider)
}

void LookAndFeelBase::drawLinearSliderThumb (Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                             float maxSliderPos, const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    ZARVO_LUA_DRAW (drawLinearSliderThumb, g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider)
}

int LookAndFeelBase::getSliderThumbRadius (juce::Slider& slider)  { ZARVO_LUA_ASK (int, getSliderThumbRadius, slider) }

// The position is a proportion from 0 to 1 between the two angles in radians: 0.5 between 4 and 8
// points to 6.
void LookAndFeelBase::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    ZARVO_LUA_DRAW (drawRotarySlider, g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider)
}

juce::Button* LookAndFeelBase::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    // Asked once for each of the two buttons; isIncrement tells them apart, and each call must
    // return a separate object.
    ZARVO_LUA_CREATE (Handed<juce::Button>, createSliderButton, slider, isIncrement)
}

juce::Label* LookAndFeelBase::createSliderTextBox (juce::Slider& slider)
{
    ZARVO_LUA_CREATE (Handed<juce::Label>, createSliderTextBox, slider)
}

juce::ImageEffectFilter* LookAndFeelBase::getSliderEffect (juce::Slider& slider)
{
    // The effect a function returns is not used; a result other than nil is logged and V2 decides.
    ask<NotFromLua<juce::ImageEffectFilter>> ("getSliderEffect", slider);
    return LookAndFeel_V2::getSliderEffect (slider);
}

void LookAndFeelBase::drawCornerResizer (Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    ZARVO_LUA_DRAW (drawCornerResizer, g, w, h, isMouseOver, isMouseDragging)
}

void LookAndFeelBase::drawResizableFrame (Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    ZARVO_LUA_DRAW (drawResizableFrame, g, w, h, border)
}

void LookAndFeelBase::fillResizableWindowBackground (Graphics& g, int w, int h, const juce::BorderSize<int>& border, juce::ResizableWindow& window)
{
    ZARVO_LUA_DRAW (fillResizableWindowBackground, g, w, h, border, window)
}

void LookAndFeelBase::drawResizableWindowBorder (Graphics& g, int w, int h, const juce::BorderSize<int>& border, juce::ResizableWindow& window)
{
    ZARVO_LUA_DRAW (drawResizableWindowBorder, g, w, h, border, window)
}

void LookAndFeelBase::drawDocumentWindowTitleBar (juce::DocumentWindow& window, Graphics& g, int w, int h, int titleSpaceX,
                                                  int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft)
{
    // The icon is null for a window without one and arrives as nil. Otherwise the script gets its
    // own Image, which shares the pixels with the original.
    ZARVO_LUA_DRAW (drawDocumentWindowTitleBar, window, g, w, h, titleSpaceX, titleSpaceW, icon, drawTitleTextOnLeft)
}

// The type arrives as the framework's number for it: 1 for minimise, 2 for maximise and 4 for
// close.
juce::Button* LookAndFeelBase::createDocumentWindowButton (int buttonType)
{
    ZARVO_LUA_CREATE (Handed<juce::Button>, createDocumentWindowButton, buttonType)
}

void LookAndFeelBase::positionDocumentWindowButtons (juce::DocumentWindow& window, int titleBarX, int titleBarY, int titleBarW,
                                                     int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                                     juce::Button* closeButton, bool positionTitleBarButtonsOnLeft)
{
    // A window may lack some of the buttons; those arrive as nil, so the function has to test each
    // one before placing it.
    ZARVO_LUA_DRAW (positionDocumentWindowButtons, window, titleBarX, titleBarY, titleBarW, titleBarH, minimiseButton,
                    maximiseButton, closeButton, positionTitleBarButtonsOnLeft)
}

juce::Rectangle<int> LookAndFeelBase::getTooltipBounds (const String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea)
{
    // The screen position arrives as a float point, yet the answer must be a rectangle of
    // integers; one of floats is a different class and is refused.
    ZARVO_LUA_ASK (juce::Rectangle<int>, getTooltipBounds, tipText, screenPos, parentArea)
}

void LookAndFeelBase::drawTooltip (Graphics& g, const String& text, int width, int height)
{
    ZARVO_LUA_DRAW (drawTooltip, g, text, width, height)
}

int LookAndFeelBase::getTabButtonSpaceAroundImage()                                  { ZARVO_LUA_ASK (int, getTabButtonSpaceAroundImage) }
int LookAndFeelBase::getTabButtonOverlap (int tabDepth)                              { ZARVO_LUA_ASK (int, getTabButtonOverlap, tabDepth) }
int LookAndFeelBase::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) { ZARVO_LUA_ASK (int, getTabButtonBestWidth, button, tabDepth) }

juce::Rectangle<int> LookAndFeelBase::getTabButtonExtraComponentBounds (const juce::TabBarButton& button, juce::Rectangle<int>& textArea,
                                                                        juce::Component& extraComp)
{
    // The text area goes to the function as a copy: a script does not change it for the caller.
    const auto area = textArea;

    if (auto answer = ask<juce::Rectangle<int>> ("getTabButtonExtraComponentBounds", button, area, extraComp))
        return *answer;

    // V2 gets the caller's own text area and may shrink it to make room, which a script's answer
    // does not do.
    return LookAndFeel_V2::getTabButtonExtraComponentBounds (button, textArea, extraComp);
}

void LookAndFeelBase::drawTabButton (juce::TabBarButton& button, Graphics& g, bool isMouseOver, bool isMouseDown)
{
    ZARVO_LUA_DRAW (drawTabButton, button, g, isMouseOver, isMouseDown)
}

void LookAndFeelBase::drawTabButtonText (juce::TabBarButton& button, Graphics& g, bool isMouseOver, bool isMouseDown)
{
    ZARVO_LUA_DRAW (drawTabButtonText, button, g, isMouseOver, isMouseDown)
}

void LookAndFeelBase::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, Graphics& g, int w, int h)
{
    ZARVO_LUA_DRAW (drawTabAreaBehindFrontButton, bar, g, w, h)
}

void LookAndFeelBase::createTabButtonShape (juce::TabBarButton& button, juce::Path& path, bool isMouseOver, bool isMouseDown)
{
    // The path is the caller's own object. The function has to add its outline to that path; a
    // path that it returns is ignored.
    ZARVO_LUA_DRAW (createTabButtonShape, button, path, isMouseOver, isMouseDown)
}

juce::Button* LookAndFeelBase::createTabBarExtrasButton()  { ZARVO_LUA_CREATE (Handed<juce::Button>, createTabBarExtrasButton) }

void LookAndFeelBase::drawPropertyPanelSectionHeader (Graphics& g, const String& name, bool isOpen, int width, int height)
{
    ZARVO_LUA_DRAW (drawPropertyPanelSectionHeader, g, name, isOpen, width, height)
}

void LookAndFeelBase::drawPropertyComponentBackground (Graphics& g, int width, int height, juce::PropertyComponent& property)
{
    ZARVO_LUA_DRAW (drawPropertyComponentBackground, g, width, height, property)
}

void LookAndFeelBase::drawPropertyComponentLabel (Graphics& g, int width, int height, juce::PropertyComponent& property)
{
    ZARVO_LUA_DRAW (drawPropertyComponentLabel, g, width, height, property)
}

juce::Rectangle<int> LookAndFeelBase::getPropertyComponentContentPosition (juce::PropertyComponent& property)
{
    // The answer must be a bound rectangle object; four separate numbers would be refused.
    ZARVO_LUA_ASK (juce::Rectangle<int>, getPropertyComponentContentPosition, property)
}

juce::Button* LookAndFeelBase::createFilenameComponentBrowseButton (const String& text)
{
    ZARVO_LUA_CREATE (Handed<juce::Button>, createFilenameComponentBrowseButton, text)
}

void LookAndFeelBase::layoutFilenameComponent (juce::FilenameComponent& filename, juce::ComboBox* filenameBox, juce::Button* browseButton)
{
    // Either child may be null and then arrives as nil.
    ZARVO_LUA_DRAW (layoutFilenameComponent, filename, filenameBox, browseButton)
}

void LookAndFeelBase::drawGroupComponentOutline (Graphics& g, int w, int h, const String& text, const juce::Justification& justification,
                                                 juce::GroupComponent& group)
{
    ZARVO_LUA_DRAW (drawGroupComponentOutline, g, w, h, text, justification, group)
}

void LookAndFeelBase::drawTableHeaderBackground (Graphics& g, juce::TableHeaderComponent& header)
{
    ZARVO_LUA_DRAW (drawTableHeaderBackground, g, header)
}

void LookAndFeelBase::drawCallOutBoxBackground (juce::CallOutBox& box, Graphics& g, const juce::Path& path, juce::Image& cachedImage)
{
    // The cached image is passed by reference, so what a function stores in it is there at the
    // next call. The path is a copy, and changes to it do not reach the box.
    ZARVO_LUA_DRAW (drawCallOutBoxBackground, box, g, path, cachedImage)
}

void LookAndFeelBase::paintToolbarBackground (Graphics& g, int width, int height, juce::Toolbar& toolbar)
{
    ZARVO_LUA_DRAW (paintToolbarBackground, g, width, height, toolbar)
}

juce::Button* LookAndFeelBase::createToolbarMissingItemsButton (juce::Toolbar& toolbar)
{
    // Ownership of the button passes to the caller, and nil leaves the choice to V2.
    ZARVO_LUA_CREATE (Handed<juce::Button>, createToolbarMissingItemsButton, toolbar)
}

void LookAndFeelBase::paintToolbarButtonBackground (Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown,
                                                    juce::ToolbarItemComponent& item)
{
    ZARVO_LUA_DRAW (paintToolbarButtonBackground, g, width, height, isMouseOver, isMouseDown, item)
}

void LookAndFeelBase::paintToolbarButtonLabel (Graphics& g, int x, int y, int width, int height, const String& text,
                                               juce::ToolbarItemComponent& item)
{
    ZARVO_LUA_DRAW (paintToolbarButtonLabel, g, x, y, width, height, text, item)
}

void LookAndFeelBase::drawConcertinaPanelHeader (Graphics& g, const juce::Rectangle<int>& area, bool isMouseOver, bool isMouseDown,
                                                 juce::ConcertinaPanel& concertina, juce::Component& panel)
{
    ZARVO_LUA_DRAW (drawConcertinaPanelHeader, g, area, isMouseOver, isMouseDown, concertina, panel)
}

void LookAndFeelBase::drawProgressBar (Graphics& g, juce::ProgressBar& bar, int width, int height, double progress, const String& textToShow)
{
    // The progress goes over unchanged, including values outside 0 to 1, which the framework uses
    // for work of unknown length. A function has to handle those too.
    ZARVO_LUA_DRAW (drawProgressBar, g, bar, width, height, progress, textToShow)
}

void LookAndFeelBase::drawStretchableLayoutResizerBar (Graphics& g, int w, int h, bool isVerticalBar, bool isMouseOver, bool isMouseDragging)
{
    ZARVO_LUA_DRAW (drawStretchableLayoutResizerBar, g, w, h, isVerticalBar, isMouseOver, isMouseDragging)
}

void LookAndFeelBase::drawKeymapChangeButton (Graphics& g, int width, int height, juce::Button& button, const String& keyDescription)
{
    ZARVO_LUA_DRAW (drawKeymapChangeButton, g, width, height, button, keyDescription)
}

void LookAndFeelBase::drawLevelMeter (Graphics& g, int width, int height, float level)
{
    ZARVO_LUA_DRAW (drawLevelMeter, g, width, height, level)
}

void LookAndFeelBase::drawLasso (Graphics& g, juce::Component& lasso)
{
    // The lasso is passed as a component, so the function can take the area to draw from its size.
    ZARVO_LUA_DRAW (drawLasso, g, lasso)
}
