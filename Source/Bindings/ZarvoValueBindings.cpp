/*
 * Registers one class purely from the framework's own constructors and member pointers, with no
 * wrappers in between.
 */
#include "Bindings/ZarvoValueBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_data_structures/juce_data_structures.h>

void ZarvoValueBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Value;

    // The copy constructor shares the other value's source, so setting either one changes both;
    // construction from a var starts a separate source.
    module (state)
    [
        class_<Value> ("Value")
            .def (constructor<>())
            .def (constructor<const Value&>())
            .def (constructor<const juce::var&>())
            .def ("getValue", &Value::getValue)
            .def ("toString", &Value::toString)
            .def ("setValue", &Value::setValue)
            .def ("referTo", &Value::referTo)
            .def ("refersToSameSourceAs", &Value::refersToSameSourceAs)
            .def ("addListener", &Value::addListener)
            .def ("removeListener", &Value::removeListener)
            .def ("getValueSource", &Value::getValueSource)
    ];
}
