#include "Bindings/ZarvoButtonBindings.h"
#include "Bindings/ZarvoLuaWidgetListeners.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using juce::Button;

// A copy of the button's value object refers to the same value, so it changes the toggle state as
// the button's own does, and stays valid after the button is gone.
juce::Value getToggleStateValue (Button& button)                             { return juce::Value (button.getToggleStateValue()); }

void addListener (Button& button, const luabind::object& listener)           { ZarvoLuaWidgetListeners::add (button, listener); }
void removeListener (Button& button, const luabind::object& listener)        { ZarvoLuaWidgetListeners::remove (button, listener); }
juce::String getTooltip (Button& button)                                     { return button.getTooltip(); }
} // namespace

void ZarvoButtonBindings::wrapButton (lua_State* state)
{
    using namespace luabind;
    using juce::Component;
    using juce::SettableTooltipClient;

    module (state)
    [
        class_<SettableTooltipClient> ("SettableTooltipClient"),

        class_<Button::ButtonState> ("ButtonState"),

        class_<Button, bases<Component, SettableTooltipClient>> ("Button")
            .def ("setButtonText", &Button::setButtonText)
            .def ("getButtonText", &Button::getButtonText)
            .def ("isDown", &Button::isDown)
            .def ("isOver", &Button::isOver)
            .def ("setToggleState", (void (Button::*) (bool, juce::NotificationType)) &Button::setToggleState)
            .def ("getToggleState", &Button::getToggleState)
            .def ("getToggleStateValue", &getToggleStateValue)
            .def ("setClickingTogglesState", &Button::setClickingTogglesState)
            .def ("getClickingTogglesState", &Button::getClickingTogglesState)
            .def ("setRadioGroupId", &Button::setRadioGroupId)
            .def ("getRadioGroupId", &Button::getRadioGroupId)
            .def ("addListener", &addListener)
            .def ("removeListener", &removeListener)
            .def ("triggerClick", &Button::triggerClick)
            .def ("setCommandToTrigger", &Button::setCommandToTrigger)
            .def ("getCommandID", &Button::getCommandID)
            .def ("addShortcut", &Button::addShortcut)
            .def ("clearShortcuts", &Button::clearShortcuts)
            .def ("isRegisteredForShortcut", &Button::isRegisteredForShortcut)
            .def ("setRepeatSpeed", &Button::setRepeatSpeed)
            .def ("setTriggeredOnMouseDown", &Button::setTriggeredOnMouseDown)
            .def ("getMillisecondsSinceButtonDown", &Button::getMillisecondsSinceButtonDown)
            .def ("setTooltip", &Button::setTooltip)
            .def ("getTooltip", &getTooltip)
            .def ("setConnectedEdges", &Button::setConnectedEdges)
            .def ("getConnectedEdgeFlags", &Button::getConnectedEdgeFlags)
            .def ("isConnectedOnLeft", &Button::isConnectedOnLeft)
            .def ("isConnectedOnRight", &Button::isConnectedOnRight)
            .def ("isConnectedOnTop", &Button::isConnectedOnTop)
            .def ("isConnectedOnBottom", &Button::isConnectedOnBottom)
            .def ("setState", &Button::setState)
    ];
}

void ZarvoButtonBindings::wrapTextButton (lua_State* state)
{
    using namespace luabind;
    using juce::TextButton;

    module (state)
    [
        class_<TextButton, Button> ("TextButton")
            .def (constructor<const juce::String&>())
            .def (constructor<const juce::String&, const juce::String&>())
    ];
}

void ZarvoButtonBindings::wrapToggleButton (lua_State* state)
{
    using namespace luabind;
    using juce::ToggleButton;

    module (state)
    [
        class_<ToggleButton, Button> ("ToggleButton")
            .def (constructor<>())
            .def (constructor<const juce::String&>())
            .def ("changeWidthToFitText", &ToggleButton::changeWidthToFitText)
    ];
}
