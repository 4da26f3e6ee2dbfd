#include "Bindings/ZarvoGuiEventBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
int getMouseX (const juce::MouseEvent& e)                     { return e.x; }
int getMouseY (const juce::MouseEvent& e)                     { return e.y; }
juce::ModifierKeys getMouseModifiers (const juce::MouseEvent& e) { return e.mods; }
juce::Component* getEventComponent (const juce::MouseEvent& e) { return e.eventComponent; }
int getTextCharacter (const juce::KeyPress& key)              { return (int) key.getTextCharacter(); }
void setSliderValue (juce::Slider& slider, double value)      { slider.setValue (value); }
} // namespace

void ZarvoGuiEventBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Component;
    using juce::KeyPress;
    using juce::ModifierKeys;
    using juce::MouseEvent;
    using juce::Slider;

    module (state)
    [
        class_<Component> ("Component")
            .def ("getName", &Component::getName)
            .def ("getWidth", &Component::getWidth)
            .def ("getHeight", &Component::getHeight)
            .def ("repaint", (void (Component::*)()) &Component::repaint),

        class_<Slider, Component> ("Slider")
            .def ("getValue", &Slider::getValue)
            .def ("setValue", &setSliderValue)
            .def ("getMinimum", &Slider::getMinimum)
            .def ("getMaximum", &Slider::getMaximum)
            .def ("getInterval", &Slider::getInterval),

        class_<ModifierKeys> ("ModifierKeys")
            .def ("isShiftDown", &ModifierKeys::isShiftDown)
            .def ("isCtrlDown", &ModifierKeys::isCtrlDown)
            .def ("isAltDown", &ModifierKeys::isAltDown)
            .def ("isCommandDown", &ModifierKeys::isCommandDown)
            .def ("isPopupMenu", &ModifierKeys::isPopupMenu)
            .def ("isLeftButtonDown", &ModifierKeys::isLeftButtonDown)
            .def ("isRightButtonDown", &ModifierKeys::isRightButtonDown),

        class_<MouseEvent> ("MouseEvent")
            .property ("x", &getMouseX)
            .property ("y", &getMouseY)
            .property ("mods", &getMouseModifiers)
            .property ("eventComponent", &getEventComponent)
            .def ("getNumberOfClicks", &MouseEvent::getNumberOfClicks)
            .def ("getDistanceFromDragStartX", &MouseEvent::getDistanceFromDragStartX)
            .def ("getDistanceFromDragStartY", &MouseEvent::getDistanceFromDragStartY)
            .def ("getLengthOfMousePress", &MouseEvent::getLengthOfMousePress)
            .def ("mouseWasClicked", &MouseEvent::mouseWasClicked),

        class_<KeyPress> ("KeyPress")
            .def ("getKeyCode", &KeyPress::getKeyCode)
            .def ("getTextCharacter", &getTextCharacter)
            .def ("getModifiers", &KeyPress::getModifiers)
            .def ("getTextDescription", &KeyPress::getTextDescription)
    ];
}
