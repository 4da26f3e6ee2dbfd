/*
 * Binds the framework's buttons for scripts, with small free functions where the C++ method cannot
 * be bound as it is. Numbers that stand for enum values are checked before they are cast, and
 * script listeners are handed to ZarvoLuaWidgetListeners. The three wrap methods depend on each
 * other: wrapButton comes first, because luabind looks up a base class when a derived one is
 * registered, and the other two name Button as their base.
 */
#include "Bindings/ZarvoButtonBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoLuaWidgetListeners.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using juce::Button;

// A copy of the button's value object refers to the same value, so it changes the toggle state as
// the button's own does, and stays valid after the button is gone.
juce::Value getToggleStateValue (Button& button)                             { return juce::Value (button.getToggleStateValue()); }

// The script's listener is a Lua value and not a Button::Listener, so the button cannot take it
// directly and ZarvoLuaWidgetListeners connects the two.
void addListener (Button& button, const luabind::object& listener)           { ZarvoLuaWidgetListeners::add (button, listener); }
// Goes through the same class as addListener, because the button itself does not know the script's
// value.
void removeListener (Button& button, const luabind::object& listener)        { ZarvoLuaWidgetListeners::remove (button, listener); }
// Takes the button itself as its first parameter, so the call is bound for Button whichever base
// class declares the method.
juce::String getTooltip (Button& button)                                     { return button.getTooltip(); }

// The button keeps the notification and the state in their own types and reads them back: a
// number that is none of their values has no value of the type.
void setToggleState (Button& button, bool shouldBeOn, int notification)
{
    // The check comes before the cast, so 3 (sendNotificationAsync) passes while -1 or 4 throws
    // and leaves the toggle state as it was.
    if (notification < juce::dontSendNotification || notification > juce::sendNotificationAsync)
        ZarvoBindingLimits::refuse ("Button:setToggleState: the notification must be a NotificationType (0 to 3)");

    // The range check above makes this cast yield one of the four named values.
    button.setToggleState (shouldBeOn, static_cast<juce::NotificationType> (notification));
}

// Takes a plain number because "ButtonState" is registered without any constants that a script
// could name.
void setState (Button& button, int state)
{
    // The enum runs from buttonNormal (0) over buttonOver (1) to buttonDown (2), so 3 is refused
    // before the button changes.
    if (state < Button::buttonNormal || state > Button::buttonDown)
        ZarvoBindingLimits::refuse ("Button:setState: the state must be a ButtonState (0 to 2)");

    // The state was checked above, so the cast gives a named ButtonState.
    button.setState (static_cast<Button::ButtonState> (state));
}
} // namespace

// "Component" must already be registered in the state, as it is a base of Button that is not
// registered here.
void ZarvoButtonBindings::wrapButton (lua_State* state)
{
    using namespace luabind;
    using juce::Component;
    using juce::SettableTooltipClient;

    // The list is registered in order, so SettableTooltipClient has to stand before Button, which
    // names it as a base.
    module (state)
    [
        class_<SettableTooltipClient> ("SettableTooltipClient"),

        class_<Button::ButtonState> ("ButtonState"),

        class_<Button, bases<Component, SettableTooltipClient>> ("Button")
            .def ("setButtonText", &Button::setButtonText)
            .def ("getButtonText", &Button::getButtonText)
            .def ("isDown", &Button::isDown)
            .def ("isOver", &Button::isOver)
            .def ("setToggleState", &setToggleState)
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
            .def ("setState", &setState)
    ];
}

// Call it after wrapButton: the methods for text, state and listeners come from Button.
void ZarvoButtonBindings::wrapTextButton (lua_State* state)
{
    using namespace luabind;
    using juce::TextButton;

    // Both constructors need at least a name. A button made this way belongs to its Lua object and
    // is deleted when that object is collected.
    module (state)
    [
        class_<TextButton, Button> ("TextButton")
            .def (constructor<const juce::String&>())
            .def (constructor<const juce::String&, const juce::String&>())
    ];
}

// Like wrapTextButton, it needs Button in the state first.
void ZarvoButtonBindings::wrapToggleButton (lua_State* state)
{
    using namespace luabind;
    using juce::ToggleButton;

    // The number of arguments decides the constructor, and ownership is as for TextButton.
    module (state)
    [
        class_<ToggleButton, Button> ("ToggleButton")
            .def (constructor<>())
            .def (constructor<const juce::String&>())
            .def ("changeWidthToFitText", &ToggleButton::changeWidthToFitText)
    ];
}
