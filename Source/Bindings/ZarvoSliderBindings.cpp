/*
 * Binds the framework's slider to Lua as a class derived from Component. Methods that can take any
 * argument as it comes are bound directly; the others go through the functions here, which check
 * the numbers, copy value objects or accept Lua listeners. A check that fails calls
 * ZarvoBindingLimits::refuse, which leaves by an exception, so the slider keeps its former
 * settings. The range comes first in a script's set-up, since the mid point of the skew is checked
 * against it.
 */
#include "Bindings/ZarvoSliderBindings.h"
#include "Bindings/LComponent.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoLuaWidgetListeners.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
using juce::NotificationType;
using juce::Slider;

// A value that is not finite would reach the slider's drawing and dragging as a position.
void checkFinite (double number, const char* what)
{
    // The name passed in becomes part of the error text: for setValue it reads "Slider:setValue:
    // the value must be a finite number".
    if (! std::isfinite (number))
        ZarvoBindingLimits::refuse (std::string ("Slider:") + what + ": the value must be a finite number");
}

// The angles are radians clockwise from the top. They are not compared with each other, so an end
// below the start is accepted.
void setRotaryParameters (Slider& slider, float startAngle, float endAngle, bool stopAtEnd)
{
    // Two full turns, about 12.566.
    constexpr auto limit = juce::MathConstants<float>::twoPi * 2.0f;

    // Stated as what must hold and then negated, because each comparison with NaN is false and NaN
    // is refused this way. Angles of 3.77 and 8.8 pass; 12.6 does not.
    if (! (startAngle >= 0.0f && startAngle < limit && endAngle >= 0.0f && endAngle < limit))
        ZarvoBindingLimits::refuse ("Slider:setRotaryParameters: the angles must be from 0 to below 4 pi");

    slider.setRotaryParameters (startAngle, endAngle, stopAtEnd);
}

void setMouseDragSensitivity (Slider& slider, int distance)
{
    // The distance is how far the mouse moves to cover the whole range, and the framework divides
    // by it, so 0 cannot work.
    if (distance < 1)
        ZarvoBindingLimits::refuse ("Slider:setMouseDragSensitivity: the distance must be at least 1 pixel");

    slider.setMouseDragSensitivity (distance);
}

// The text box's editor makes the box modal.
void showTextBox (Slider& slider)
{
    // The check comes first, while nothing has been opened yet.
    LComponent::checkCanBeModal (slider, "Slider:showTextBox");
    slider.showTextBox();
}

void setVelocityModeParameters (Slider& slider, double sensitivity, int threshold, double offset,
                                bool userCanPressKeyToSwapMode, juce::ModifierKeys::Flags modifiers)
{
    // Both doubles are checked before the slider is touched, so a bad offset does not leave a new
    // sensitivity behind. The threshold is an int and cannot be NaN or infinite.
    checkFinite (sensitivity, "setVelocityModeParameters");
    checkFinite (offset, "setVelocityModeParameters");
    slider.setVelocityModeParameters (sensitivity, threshold, offset, userCanPressKeyToSwapMode, modifiers);
}

// A factor of 1 spaces the values evenly, and one below 1 gives the low values more of the length.
// On a range of 0 to 10 with 0.5 and no symmetric skew, half the length stands for 0.5 squared, a
// quarter of the range, so 2.5.
void setSkewFactor (Slider& slider, double factor, bool symmetricSkew)
{
    // The framework divides by the factor when it turns a position into a value, which rules out
    // 0. NaN and infinity are stopped by isfinite.
    if (! (std::isfinite (factor) && factor > 0.0))
        ZarvoBindingLimits::refuse ("Slider:setSkewFactor: the factor must be a finite number above 0");

    slider.setSkewFactor (factor, symmetricSkew);
}

// Works out the factor that puts midPoint at half the length: log (0.5) / log (proportion of
// midPoint in the range). For 25 on a range of 0 to 100 that is log (0.5) / log (0.25) = 0.5.
void setSkewFactorFromMidPoint (Slider& slider, double midPoint)
{
    // Both ends are excluded: the minimum would need the logarithm of 0, and the maximum has the
    // logarithm 0, by which the formula would divide. The limits are the slider's present ones, so
    // call setRange before this. A later setRange keeps the factor, not the mid point.
    if (! (midPoint > slider.getMinimum() && midPoint < slider.getMaximum()))
        ZarvoBindingLimits::refuse ("Slider:setSkewFactorFromMidPoint: the mid point must lie inside the range");

    slider.setSkewFactorFromMidPoint (midPoint);
}

void setRange (Slider& slider, double minimum, double maximum, double interval)
{
    // The difference is tested as well because two finite limits can lie too far apart: 1e308 -
    // (-1e308) overflows to infinity. Equal limits are refused, as a range without width has no
    // positions. An interval of 0 means no steps; infinity would pass the test for 0 or more,
    // hence its own isfinite.
    if (! (std::isfinite (minimum) && std::isfinite (maximum) && std::isfinite (maximum - minimum)
           && minimum < maximum && std::isfinite (interval) && interval >= 0.0))
        ZarvoBindingLimits::refuse ("Slider:setRange: the minimum must be below the maximum and the interval 0 or more, all finite numbers");

    slider.setRange (minimum, maximum, interval);
}

void setValue (Slider& slider, double value, NotificationType notification)
{
    // Only NaN and infinity stop here. A finite value outside the range goes on, and the framework
    // limits it to the range: 150 on a slider of 0 to 100 becomes 100.
    checkFinite (value, "setValue");
    slider.setValue (value, notification);
}

// The lower and upper values belong to the styles with two or three values. With allowNudging a
// minimum above the other values pushes them up; without it, the minimum is held back by them.
void setMinValue (Slider& slider, double value, NotificationType notification, bool allowNudging)
{
    checkFinite (value, "setMinValue");
    slider.setMinValue (value, notification, allowNudging);
}

// The mirror of setMinValue: with allowNudging a low maximum pushes the other values down.
void setMaxValue (Slider& slider, double value, NotificationType notification, bool allowNudging)
{
    checkFinite (value, "setMaxValue");
    slider.setMaxValue (value, notification, allowNudging);
}

void setMinAndMaxValues (Slider& slider, double minimum, double maximum, NotificationType notification)
{
    // Both are checked before either is set, so the pair changes together or not at all. Their
    // order is not tested, as the framework swaps a pair given the wrong way round.
    checkFinite (minimum, "setMinAndMaxValues");
    checkFinite (maximum, "setMinAndMaxValues");
    slider.setMinAndMaxValues (minimum, maximum, notification);
}

void setDoubleClickReturnValue (Slider& slider, bool enabled, double value, juce::ModifierKeys modifiers)
{
    // Checked even when enabled is false, so a script that turns the feature off must still pass a
    // finite value. The modifiers are the keys that make a single click do the same.
    checkFinite (value, "setDoubleClickReturnValue");
    slider.setDoubleClickReturnValue (enabled, value, modifiers);
}

// Copies of the slider's value objects refer to the same values and stay valid without it.
juce::Value getValueObject (Slider& slider)                              { return juce::Value (slider.getValueObject()); }
juce::Value getMinValueObject (Slider& slider)                           { return juce::Value (slider.getMinValueObject()); }
juce::Value getMaxValueObject (Slider& slider)                           { return juce::Value (slider.getMaxValueObject()); }

// Scripts have no C++ Slider::Listener to hand over, so a listener is any Lua object that
// ZarvoLuaWidgetListeners accepts for this slider.
void addListener (Slider& slider, const luabind::object& listener)       { ZarvoLuaWidgetListeners::add (slider, listener); }
void removeListener (Slider& slider, const luabind::object& listener)    { ZarvoLuaWidgetListeners::remove (slider, listener); }
} // namespace

void ZarvoSliderBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Component;

    // Component must be registered in the state before this runs, as luabind looks the base class
    // up to give Slider its inherited methods. C++ default arguments do not reach Lua: a script
    // passes each argument of a bound method, such as the notification of setValue.
    // NotificationType is registered as a bare type, without values. The enum values become
    // constants of the class, read as Slider.Rotary; the group names such as SliderStyle do not
    // appear in that path.
    module (state)
    [
        class_<NotificationType> ("NotificationType"),

        class_<Slider, Component> ("Slider")
            .def ("setSliderStyle", &Slider::setSliderStyle)
            .def ("getSliderStyle", &Slider::getSliderStyle)
            .def ("setRotaryParameters", &setRotaryParameters)
            .def ("setMouseDragSensitivity", &setMouseDragSensitivity)
            .def ("getMouseDragSensitivity", &Slider::getMouseDragSensitivity)
            .def ("setVelocityBasedMode", &Slider::setVelocityBasedMode)
            .def ("getVelocityBasedMode", &Slider::getVelocityBasedMode)
            .def ("setVelocityModeParameters", &setVelocityModeParameters)
            .def ("getVelocitySensitivity", &Slider::getVelocitySensitivity)
            .def ("getVelocityThreshold", &Slider::getVelocityThreshold)
            .def ("getVelocityOffset", &Slider::getVelocityOffset)
            .def ("getVelocityModeIsSwappable", &Slider::getVelocityModeIsSwappable)
            .def ("setSkewFactor", &setSkewFactor)
            .def ("setSkewFactorFromMidPoint", &setSkewFactorFromMidPoint)
            .def ("getSkewFactor", &Slider::getSkewFactor)
            .def ("setIncDecButtonsMode", &Slider::setIncDecButtonsMode)
            .def ("setTextBoxStyle", &Slider::setTextBoxStyle)
            .def ("getTextBoxPosition", &Slider::getTextBoxPosition)
            .def ("getTextBoxWidth", &Slider::getTextBoxWidth)
            .def ("getTextBoxHeight", &Slider::getTextBoxHeight)
            .def ("setTextBoxIsEditable", &Slider::setTextBoxIsEditable)
            .def ("isTextBoxEditable", &Slider::isTextBoxEditable)
            .def ("showTextBox", &showTextBox)
            .def ("hideTextBox", &Slider::hideTextBox)
            .def ("setValue", &setValue)
            .def ("getValue", &Slider::getValue)
            .def ("getValueObject", &getValueObject)
            .def ("setRange", &setRange)
            .def ("getMaximum", &Slider::getMaximum)
            .def ("getMinimum", &Slider::getMinimum)
            .def ("getInterval", &Slider::getInterval)
            .def ("getMinValue", &Slider::getMinValue)
            .def ("getMinValueObject", &getMinValueObject)
            .def ("setMinValue", &setMinValue)
            .def ("getMaxValue", &Slider::getMaxValue)
            .def ("getMaxValueObject", &getMaxValueObject)
            .def ("setMaxValue", &setMaxValue)
            .def ("setMinAndMaxValues", &setMinAndMaxValues)
            .def ("addListener", &addListener)
            .def ("removeListener", &removeListener)
            .def ("setDoubleClickReturnValue", &setDoubleClickReturnValue)
            .def ("getDoubleClickReturnValue", &Slider::getDoubleClickReturnValue)
            .def ("setChangeNotificationOnlyOnRelease", &Slider::setChangeNotificationOnlyOnRelease)
            .def ("setSliderSnapsToMousePosition", &Slider::setSliderSnapsToMousePosition)
            .def ("getSliderSnapsToMousePosition", &Slider::getSliderSnapsToMousePosition)
            .def ("setPopupDisplayEnabled", &Slider::setPopupDisplayEnabled)
            .def ("getCurrentPopupDisplay", &Slider::getCurrentPopupDisplay)
            .def ("setPopupMenuEnabled", &Slider::setPopupMenuEnabled)
            .def ("setScrollWheelEnabled", &Slider::setScrollWheelEnabled)
            .def ("getThumbBeingDragged", &Slider::getThumbBeingDragged)
            .def ("startedDragging", &Slider::startedDragging)
            .def ("stoppedDragging", &Slider::stoppedDragging)
            .def ("valueChanged", &Slider::valueChanged)
            .def ("getValueFromText", &Slider::getValueFromText)
            .def ("getTextFromValue", &Slider::getTextFromValue)
            .def ("setTextValueSuffix", &Slider::setTextValueSuffix)
            .def ("getTextValueSuffix", &Slider::getTextValueSuffix)
            .def ("proportionOfLengthToValue", &Slider::proportionOfLengthToValue)
            .def ("valueToProportionOfLength", &Slider::valueToProportionOfLength)
            .def ("getPositionOfValue", &Slider::getPositionOfValue)
            .def ("updateText", &Slider::updateText)
            .def ("isHorizontal", &Slider::isHorizontal)
            .def ("isVertical", &Slider::isVertical)
            .enum_ ("TextEntryBoxPosition")
            [
                value ("NoTextBox", Slider::NoTextBox),
                value ("TextBoxLeft", Slider::TextBoxLeft),
                value ("TextBoxRight", Slider::TextBoxRight),
                value ("TextBoxAbove", Slider::TextBoxAbove),
                value ("TextBoxBelow", Slider::TextBoxBelow)
            ]
            .enum_ ("SliderStyle")
            [
                value ("LinearHorizontal", Slider::LinearHorizontal),
                value ("LinearVertical", Slider::LinearVertical),
                value ("LinearBar", Slider::LinearBar),
                value ("LinearBarVertical", Slider::LinearBarVertical),
                value ("Rotary", Slider::Rotary),
                value ("RotaryHorizontalDrag", Slider::RotaryHorizontalDrag),
                value ("RotaryVerticalDrag", Slider::RotaryVerticalDrag),
                value ("RotaryHorizontalVerticalDrag", Slider::RotaryHorizontalVerticalDrag),
                value ("IncDecButtons", Slider::IncDecButtons),
                value ("TwoValueHorizontal", Slider::TwoValueHorizontal),
                value ("TwoValueVertical", Slider::TwoValueVertical),
                value ("ThreeValueHorizontal", Slider::ThreeValueHorizontal),
                value ("ThreeValueVertical", Slider::ThreeValueVertical)
            ]
            .enum_ ("DragMode")
            [
                value ("notDragging", Slider::notDragging),
                value ("absoluteDrag", Slider::absoluteDrag),
                value ("velocityDrag", Slider::velocityDrag)
            ]
    ];
}
