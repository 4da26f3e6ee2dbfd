#pragma once

#include "Lua/Bindings/ZarvoLuaConverters.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace ZarvoTest
{
inline juce::String joinStringArray (const juce::StringArray& strings, const juce::String& separator)
{
    return strings.joinIntoString (separator);
}

/** Registers minimal Lua classes for the framework's MidiMessage, StringArray and Result, which the
    program's classes take and return; the framework bindings will register the real ones. */
inline void registerFrameworkStandIns (lua_State* state)
{
    luabind::module (state)
    [
        luabind::class_<juce::MidiMessage> ("MidiMessage")
            .def (luabind::constructor<int, int, int, double>()),
        luabind::class_<juce::StringArray> ("StringArray")
            .def ("size", &juce::StringArray::size)
            .def ("joinIntoString", &joinStringArray),
        luabind::class_<juce::Result> ("Result")
            .def ("wasOk", &juce::Result::wasOk)
            .def ("getErrorMessage", &juce::Result::getErrorMessage)
    ];
}
} // namespace ZarvoTest
