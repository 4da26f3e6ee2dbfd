/*
 * Gives scripts typed access to an object's properties by plain text name. The getters fetch a
 * juce::var through the owner's getProperty and convert it; the typed setters meet in
 * setValidProperty, which checks the name and calls the owner's setProperty. No value is kept
 * here.
 */
#include "Lua/ZarvoLuaObject.h"
#include "Foundation/ZarvoLuaConverters.h"

void ZarvoLuaObject::removeProperty (const juce::Identifier& name)
{
    // The null undo manager means that undo cannot bring the property back.
    getObjectTree().removeProperty (name, nullptr);
}

int ZarvoLuaObject::getPropertyInt (const juce::String& name) const
{
    // The conversion is that of juce::var, so a stored 2.7 reads as 2.
    return (int) getProperty (juce::Identifier (name));
}

double ZarvoLuaObject::getPropertyDouble (const juce::String& name) const
{
    return (double) getProperty (juce::Identifier (name));
}

juce::String ZarvoLuaObject::getPropertyString (const juce::String& name) const
{
    return getProperty (juce::Identifier (name)).toString();
}

void ZarvoLuaObject::setPropertyColour (const juce::String& name, juce::Colour value)
{
    // Opaque red is stored as "ffff0000". Read it back with getPropertyString, since
    // getPropertyInt would parse that text as a decimal number and give 0.
    setValidProperty (name, value.toString());
}

void ZarvoLuaObject::setPropertyDouble (const juce::String& name, double value)
{
    setValidProperty (name, value);
}

void ZarvoLuaObject::setPropertyInt (const juce::String& name, int value)
{
    setValidProperty (name, value);
}

void ZarvoLuaObject::setPropertyString (const juce::String& name, const juce::String& value)
{
    setValidProperty (name, value);
}

void ZarvoLuaObject::setValidProperty (const juce::String& name, const juce::var& value)
{
    // An empty name fails this test, for example. The setProperty bound for Lua goes to the owner
    // without passing through here.
    if (juce::Identifier::isValidIdentifier (name))
        setProperty (juce::Identifier (name), value, false);
}

void ZarvoLuaObject::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoLuaObject> ("ZarvoLuaObject")
            .def ("getPropertyInt", &ZarvoLuaObject::getPropertyInt)
            .def ("getPropertyDouble", &ZarvoLuaObject::getPropertyDouble)
            .def ("getPropertyString", &ZarvoLuaObject::getPropertyString)
            .def ("setPropertyInt", &ZarvoLuaObject::setPropertyInt)
            .def ("setPropertyColour", &ZarvoLuaObject::setPropertyColour)
            .def ("setPropertyDouble", &ZarvoLuaObject::setPropertyDouble)
            .def ("setPropertyString", &ZarvoLuaObject::setPropertyString)
            .def ("removeProperty", &ZarvoLuaObject::removeProperty)
            .def ("setProperty", &ZarvoLuaObject::setProperty)
            .def ("getProperty", &ZarvoLuaObject::getProperty)
            .def ("getObjectTree", &ZarvoLuaObject::getObjectTree)
    ];
}
