/*
 * Registers the label class for Lua on top of what Component offers. Plain accessors are bound
 * straight to the framework, while wrappers guard the calls where a script's argument or the
 * label's state has to be checked first. Listeners take another route: the Lua object goes to
 * ZarvoLuaWidgetListeners together with the label, since it is not a framework listener itself.
 */
#include "Bindings/ZarvoLabelBindings.h"
#include "Bindings/LComponent.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoLuaWidgetListeners.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using juce::Label;

// The copied Value still refers to the label's own text source, so a script that sets it changes
// the label.
juce::Value getTextValue (Label& label)                                  { return juce::Value (label.getTextValue()); }
void addListener (Label& label, const luabind::object& listener)         { ZarvoLuaWidgetListeners::add (label, listener); }
void removeListener (Label& label, const luabind::object& listener)      { ZarvoLuaWidgetListeners::remove (label, listener); }

// A label attached to itself would move itself without end.
void attachToComponent (Label& label, juce::Component* owner, bool onLeft)
{
    // A null owner passes this test and leaves the label detached.
    if (owner == &label)
        ZarvoBindingLimits::refuse ("Label:attachToComponent: a label cannot be attached to itself");

    label.attachToComponent (owner, onLeft);
}

void setMinimumHorizontalScale (Label& label, float scale)
{
    // NaN and infinities are refused here; finite values go on without clamping.
    if (! std::isfinite (scale))
        ZarvoBindingLimits::refuse ("Label:setMinimumHorizontalScale: the scale must be a finite number");

    label.setMinimumHorizontalScale (scale);
}

// The editor makes the label modal.
void showEditor (Label& label)
{
    // The check has to come first, because once showEditor has run the label is already modal.
    LComponent::checkCanBeModal (label, "Label:showEditor");
    label.showEditor();
}
} // namespace

void ZarvoLabelBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Component;

    // Luabind needs a base class to be registered before its subclass, so Component must be in the
    // state when this runs. No constructor is bound here.
    module (state)
    [
        class_<Label, Component> ("Label")
            .def ("setText", &Label::setText)
            .def ("getText", &Label::getText)
            .def ("getTextValue", &getTextValue)
            .def ("setFont", &Label::setFont)
            .def ("getFont", &Label::getFont)
            .def ("setJustificationType", &Label::setJustificationType)
            .def ("getJustificationType", &Label::getJustificationType)
            .def ("setBorderSize", &Label::setBorderSize)
            .def ("attachToComponent", &attachToComponent)
            .def ("getAttachedComponent", &Label::getAttachedComponent)
            .def ("isAttachedOnLeft", &Label::isAttachedOnLeft)
            .def ("setMinimumHorizontalScale", &setMinimumHorizontalScale)
            .def ("getMinimumHorizontalScale", &Label::getMinimumHorizontalScale)
            .def ("addListener", &addListener)
            .def ("removeListener", &removeListener)
            .def ("setEditable", &Label::setEditable)
            .def ("isEditableOnSingleClick", &Label::isEditableOnSingleClick)
            .def ("isEditableOnDoubleClick", &Label::isEditableOnDoubleClick)
            .def ("doesLossOfFocusDiscardChanges", &Label::doesLossOfFocusDiscardChanges)
            .def ("isEditable", &Label::isEditable)
            .def ("showEditor", &showEditor)
            .def ("hideEditor", &Label::hideEditor)
            .def ("isBeingEdited", &Label::isBeingEdited)
            .enum_ ("ColourIds")
            [
                value ("backgroundColourId", Label::backgroundColourId),
                value ("textColourId", Label::textColourId),
                value ("outlineColourId", Label::outlineColourId)
            ]
    ];
}
