/*
 * Publishes the framework's slider to Lua as a subclass of Component, which must already be
 * registered, with setValue going through a one-argument wrapper.
 */
#include "Bindings/ZarvoGuiEventBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A bound member pointer carries no default arguments, so this wrapper lets Lua call setValue with
// the value alone.
void setSliderValue (juce::Slider& slider, double value)      { slider.setValue (value); }
} // namespace

void ZarvoGuiEventBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Component;
    using juce::Slider;

    module (state)
    [
        class_<Slider, Component> ("Slider")
            .def ("getValue", &Slider::getValue)
            .def ("setValue", &setSliderValue)
            .def ("getMinimum", &Slider::getMinimum)
            .def ("getMaximum", &Slider::getMaximum)
            .def ("getInterval", &Slider::getInterval)
    ];
}
