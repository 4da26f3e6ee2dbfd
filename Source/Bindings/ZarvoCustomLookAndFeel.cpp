/*
 * Turns a Lua value into a look-and-feel pointer, or logs what the value was and gives null.
 */
#include "Bindings/ZarvoCustomLookAndFeel.h"
#include "Bindings/LookAndFeelBase.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuaStackGuard.h"
#include "Foundation/ZarvoLuabind.h"

namespace
{
juce::String describe (const luabind::object& value)
{
    if (! value.is_valid())
        return "nil";

    auto* state = value.interpreter();
    const ZarvoLuaStackGuard guard (state);
    value.push (state);

    // Luabind is asked first: to plain Lua a class instance is just a userdata, so the type name
    // below could not tell which class it has.
    if (auto* instance = luabind::detail::get_instance (state, -1))
        return "an object of the class " + juce::String (instance->crep()->name());

    return "a " + juce::String (lua_typename (state, lua_type (state, -1)));
}
} // namespace

LookAndFeelBase* ZarvoCustomLookAndFeel::fromLua (const luabind::object& value)
{
    if (auto* lookAndFeel = LookAndFeelBase::fromLua (value))
        return lookAndFeel;

    ZarvoLog::logToGlobal ("Unable to cast passed LookAndFeel object to anything usable: " + describe (value) + " is not a LookAndFeel", LogWarn);
    return nullptr;
}
