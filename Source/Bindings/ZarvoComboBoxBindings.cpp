/*
 * Binds the framework's combo box for scripts. Most methods go straight to the box, while opening
 * the popup or the editor first passes a check, because both depend on the state of the user
 * interface. Script listeners go through ZarvoLuaWidgetListeners rather than to the box.
 */
#include "Bindings/ZarvoComboBoxBindings.h"
#include "Bindings/LComponent.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoLuaWidgetListeners.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using juce::ComboBox;

// The box returns a reference to its own value object. The copy shares the same underlying value,
// so setting it changes the selection, and it stays usable after the box is gone.
juce::Value getSelectedIdAsValue (ComboBox& box)                         { return juce::Value (box.getSelectedIdAsValue()); }
// The box expects a C++ listener, so ZarvoLuaWidgetListeners takes the script's value in its
// place.
void addListener (ComboBox& box, const luabind::object& listener)        { ZarvoLuaWidgetListeners::add (box, listener); }
// Has to go through the class that added the listener, as the box does not know the script's
// value.
void removeListener (ComboBox& box, const luabind::object& listener)     { ZarvoLuaWidgetListeners::remove (box, listener); }

// The popup is a menu of the message thread, which a script on a MIDI input thread must not open.
void showPopup (ComboBox& box)
{
    // This is also false when there is no message manager at all, and asking this way does not
    // create one.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        ZarvoBindingLimits::refuse ("ComboBox:showPopup: menus are refused off the message thread");

    // The menu opens asynchronously, so the script runs on before the user has chosen anything.
    box.showPopup();
}

// The editor makes the box's label modal.
void showEditor (ComboBox& box)
{
    // Checked first, because once the editor is open the label is already modal.
    LComponent::checkCanBeModal (box, "ComboBox:showEditor");
    // The framework expects the box's text to be editable here (setEditableText).
    box.showEditor();
}
} // namespace

// "Component" must be registered before this call, as luabind looks it up as the base.
void ZarvoComboBoxBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Component;

    // The casts select the signatures with a NotificationType. Default arguments are lost through
    // a member pointer, so a script has to pass the notification each time. Ids and indexes
    // differ: a first item added with id 10 has index 0, and with nothing selected the id is 0 and
    // the index -1. SettableTooltipClient is not named as a base, so setTooltip is bound on
    // ComboBox itself.
    module (state)
    [
        class_<ComboBox, Component> ("ComboBox")
            .def (constructor<>())
            .def (constructor<const juce::String&>())
            .def ("setEditableText", &ComboBox::setEditableText)
            .def ("isTextEditable", &ComboBox::isTextEditable)
            .def ("setJustificationType", &ComboBox::setJustificationType)
            .def ("getJustificationType", &ComboBox::getJustificationType)
            .def ("addItem", &ComboBox::addItem)
            .def ("addItemList", &ComboBox::addItemList)
            .def ("addSeparator", &ComboBox::addSeparator)
            .def ("addSectionHeading", &ComboBox::addSectionHeading)
            .def ("setItemEnabled", &ComboBox::setItemEnabled)
            .def ("isItemEnabled", &ComboBox::isItemEnabled)
            .def ("changeItemText", &ComboBox::changeItemText)
            .def ("clear", (void (ComboBox::*) (juce::NotificationType)) &ComboBox::clear)
            .def ("getNumItems", &ComboBox::getNumItems)
            .def ("getItemText", &ComboBox::getItemText)
            .def ("getItemId", &ComboBox::getItemId)
            .def ("indexOfItemId", &ComboBox::indexOfItemId)
            .def ("getSelectedId", &ComboBox::getSelectedId)
            .def ("getSelectedIdAsValue", &getSelectedIdAsValue)
            .def ("setSelectedId", (void (ComboBox::*) (int, juce::NotificationType)) &ComboBox::setSelectedId)
            .def ("getSelectedItemIndex", &ComboBox::getSelectedItemIndex)
            .def ("setSelectedItemIndex", (void (ComboBox::*) (int, juce::NotificationType)) &ComboBox::setSelectedItemIndex)
            .def ("getText", &ComboBox::getText)
            .def ("setText", (void (ComboBox::*) (const juce::String&, juce::NotificationType)) &ComboBox::setText)
            .def ("showEditor", &showEditor)
            .def ("showPopup", &showPopup)
            .def ("addListener", &addListener)
            .def ("removeListener", &removeListener)
            .def ("setTextWhenNothingSelected", &ComboBox::setTextWhenNothingSelected)
            .def ("getTextWhenNothingSelected", &ComboBox::getTextWhenNothingSelected)
            .def ("setTextWhenNoChoicesAvailable", &ComboBox::setTextWhenNoChoicesAvailable)
            .def ("setTooltip", &ComboBox::setTooltip)
    ];
}
