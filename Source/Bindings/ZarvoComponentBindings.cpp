/*
 * Registers the program's widgets for scripts, with ZarvoComponent as the common base that carries
 * geometry, value, text and look-and-feel. Free functions stand between Lua and C++ where a call
 * needs a check, a choice among overloads or a step into an inner control. The order in wrapForLua
 * matters: helper types come first, then ZarvoComponent, then the widgets that name it as their
 * base. The widget classes listed here have no Lua constructors, so a script receives such objects
 * from C++, whereas it can make a GroupComponent or DragAndDropSourceDetails itself.
 */
#include "Bindings/ZarvoComponentBindings.h"

#include "Bindings/LookAndFeelBase.h"
#include "Bindings/ZarvoCustomLookAndFeel.h"
#include "Bindings/ZarvoFileListBoxBindings.h"
#include "Bindings/ZarvoLuaAudioConverter.h"
#include "Bindings/ZarvoLuaBigInteger.h"
#include "Bindings/ZarvoLuaComponentAnimator.h"
#include "Bindings/ZarvoLuaMemoryBlock.h"
#include "Bindings/ZarvoLuaRectangle.h"
#include "Bindings/ZarvoPanelBindings.h"
#include "Bindings/ZarvoWaveformBindings.h"
#include "Components/Base/ZarvoComponent.h"
#include "Components/Widgets/DragAndDropSourceDetails.h"
#include "Components/Widgets/ZarvoCustomComponent.h"
#include "Components/Widgets/ZarvoButton.h"
#include "Components/Widgets/ZarvoCombo.h"
#include "Components/Widgets/ZarvoFixedImageSlider.h"
#include "Components/Widgets/ZarvoFixedSlider.h"
#include "Components/Widgets/ZarvoImageSlider.h"
#include "Components/Widgets/ZarvoListBox.h"
#include "Components/Widgets/ZarvoImageButton.h"
#include "Components/Widgets/ZarvoLCDLabel.h"
#include "Components/Widgets/ZarvoLabel.h"
#include "Components/Widgets/ZarvoSlider.h"
#include "Components/Widgets/ZarvoToggleButton.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Lua/ZarvoLuaObject.h"
#include "Model/Modulator/ZarvoModulator.h"

#include <cmath>
#include <stdexcept>

namespace
{
// Bound under two Lua names, setComponentValue and setValue, so a change here affects both.
void setValue (ZarvoComponent& c, double value, bool sendChangeMessage)   { c.setComponentValue (value, sendChangeMessage); }
// Serves both getComponentValue and getValue.
double getValue (const ZarvoComponent& c)                                 { return c.getComponentValue(); }
// The integer counterpart of setValue, bound as setComponentMidiValue and setMidiValue.
void setMidiValue (ZarvoComponent& c, int value, bool sendChangeMessage)  { c.setComponentMidiValue (value, sendChangeMessage); }
// Serves both getComponentMidiValue and getMidiValue.
int getMidiValue (const ZarvoComponent& c)                                { return c.getComponentMidiValue(); }
// Its Lua name is getComponentText. The plain getText belongs to the label and combo classes,
// which bind their own.
juce::String getText (const ZarvoComponent& c)                            { return c.getComponentText(); }
// Bound as setComponentText, for the same reason as getText above.
void setText (ZarvoComponent& c, const juce::String& text)                { c.setComponentText (text); }
// Asks for the text of the value passed in, which need not be the component's current value.
juce::String getTextForValue (const ZarvoComponent& c, double value)      { return c.getTextForValue (value); }
// Calls the component's handler directly, whether or not it has the keyboard focus. By the
// framework's convention true means that the key was used.
bool keyPressed (ZarvoComponent& c, const juce::KeyPress& key)            { return c.keyPressed (key); }
// The framework has several repaint overloads; this picks the one without arguments, which marks
// the whole component for redrawing.
void repaint (ZarvoComponent& c)                                          { c.repaint(); }
// The rectangle is built from a copy of the bounds, so changing it in a script does not move the
// component.
ZarvoLuaRectangle getLuaBounds (const ZarvoComponent& c)                  { return ZarvoLuaRectangle (c.getBounds()); }
// Serves getBounds and getRect. The result is a copy, and a script has to pass it to setBounds to
// move the component.
juce::Rectangle<int> getBounds (const ZarvoComponent& c)                  { return c.getBounds(); }
// The second form of the Lua method setBounds, beside the one with four integers; luabind chooses
// by the arguments.
void setBoundsOf (ZarvoComponent& c, const juce::Rectangle<int>& bounds)  { c.setBounds (bounds); }
// Returns a copy, which is the identity for a component without a transform.
juce::AffineTransform getTransform (const ZarvoComponent& c)              { return c.getTransform(); }

// A transform without an inverse leaves the component without a size, and the framework's
// coordinate conversions then divide by zero: such transforms are refused.
void setTransform (ZarvoComponent& c, const juce::AffineTransform& transform)
{
    // This has to come before the singularity test: a NaN compares unequal to zero and would pass
    // there. The translation parts mat02 and mat12 take no part in that test at all, so this is
    // the one place where they are checked.
    for (const auto value : { transform.mat00, transform.mat01, transform.mat02, transform.mat10, transform.mat11, transform.mat12 })
        if (! std::isfinite (value))
            throw std::invalid_argument ("ZarvoComponent:setTransform: the transform holds a number that is not finite");

    // Singular means that mat00 * mat11 - mat10 * mat01 is zero. Scaling the width by 0 gives 0 *
    // 1 - 0 * 0 = 0 and is refused, while a mirror image with mat00 = -1 and mat11 = 1 gives -1
    // and is accepted.
    if (transform.isSingularity())
        throw std::invalid_argument ("ZarvoComponent:setTransform: the transform has no inverse");

    // Reached after both checks, so a refused transform leaves the previous one in place.
    c.setTransform (transform);
}

// The widget takes the look-and-feel and puts it on its inner controls; group and tabs hand it to
// the components they hold.
void setCustomLookAndFeel (ZarvoComponent& c, const luabind::object& value)
{
    // When fromLua yields no look-and-feel, the call does nothing: the component keeps its current
    // one and no error is raised here.
    if (auto* lookAndFeel = ZarvoCustomLookAndFeel::fromLua (value))
    {
        // The framework does not take ownership of a look-and-feel, so the object has to outlive
        // its use by the component.
        c.setLookAndFeel (lookAndFeel);
        // Comes second, so the component itself already uses the new look-and-feel when it passes
        // it on.
        c.customLookAndFeelChanged (lookAndFeel);
    }
}

// The getters for the selection read the inner combo box, while the setters are bound to
// ZarvoCombo's own methods. The id is 0 when nothing is selected.
int getSelectedId (ZarvoCombo& c)                                         { return c.getOwnedComboBox().getSelectedId(); }
// Counts items from 0 and is -1 when no item is selected, unlike the id, which the item was given
// when it was added.
int getSelectedItemIndex (ZarvoCombo& c)                                  { return c.getOwnedComboBox().getSelectedItemIndex(); }
// Bound as getText on ZarvoCombo; it has its own C++ name because getText above already serves the
// common base.
juce::String getComboText (ZarvoCombo& c)                                 { return c.getOwnedComboBox().getText(); }
} // namespace

// ZarvoLuaObject and the framework's Component must be in the state by the time ZarvoComponent is
// registered, because luabind looks up the bases at that moment.
void ZarvoComponentBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;

    ZarvoLuaAudioConverter::wrapForLua (state);
    ZarvoLuaBigInteger::wrapForLua (state);
    ZarvoLuaMemoryBlock::wrapForLua (state);
    // getLuaBounds returns this type, and luabind can hand an object to a script only if its class
    // is registered.
    ZarvoLuaRectangle::wrapForLua (state);
    ZarvoLuaComponentAnimator::wrapForLua (state);

    // ZarvoComponent stands first because the classes after it name it as a base. Three classes
    // share the name "ZarvoToggleButton", so the Lua global ends up as the table of
    // ZarvoImageButton. An object still has the methods of its own C++ class: isToggleButton
    // exists for ZarvoButton and ZarvoImageButton objects but not for ZarvoToggleButton ones.
    // Changing the order of the three would change what the global refers to.
    module (state)
    [
        class_<ZarvoComponent, bases<ZarvoLuaObject, juce::Component>> ("ZarvoComponent")
            .def ("repaint", &repaint)
            .def ("getWidth", &ZarvoComponent::getWidth)
            .def ("getHeight", &ZarvoComponent::getHeight)
            .def ("getX", &ZarvoComponent::getX)
            .def ("getY", &ZarvoComponent::getY)
            .def ("setSize", &ZarvoComponent::setSize)
            .def ("isVisible", &ZarvoComponent::isVisible)
            .def ("setVisible", &ZarvoComponent::setVisible)
            .def ("isMouseButtonDown", &ZarvoComponent::isMouseButtonDown)
            .def ("isMouseOver", &ZarvoComponent::isMouseOver)
            .def ("isMouseOverOrDragging", &ZarvoComponent::isMouseOverOrDragging)
            .def ("keyPressed", &keyPressed)
            .def ("getBounds", &getBounds)
            .def ("getRect", &getBounds)
            .def ("setBounds", (void (juce::Component::*) (int, int, int, int)) &ZarvoComponent::setBounds)
            .def ("setBounds", &setBoundsOf)
            .def ("setTransform", &setTransform)
            .def ("getTransform", &getTransform)
            .def ("getLuaBounds", &getLuaBounds)
            .def ("getComponentText", &getText)
            .def ("setComponentText", &setText)
            .def ("click", &ZarvoComponent::click)
            .def ("setComponentValue", &setValue)
            .def ("setValue", &setValue)
            .def ("getComponentValue", &getValue)
            .def ("getValue", &getValue)
            .def ("setComponentMidiValue", &setMidiValue)
            .def ("setMidiValue", &setMidiValue)
            .def ("getComponentMidiValue", &getMidiValue)
            .def ("getMidiValue", &getMidiValue)
            .def ("getMaximum", &ZarvoComponent::getMaximum)
            .def ("getMinimum", &ZarvoComponent::getMinimum)
            .def ("getTextForValue", &getTextForValue)
            .def ("getOwner", &ZarvoComponent::getOwner)
            .def ("setCustomLookAndFeel", &setCustomLookAndFeel),

        // Classes that share a Lua name each keep their own members; the name refers to the class
        // registered last under it.
        class_<ZarvoToggleButton, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoToggleButton")
            .def ("getToggleState", &ZarvoToggleButton::getToggleState)
            .def ("setToggleState", &ZarvoToggleButton::setToggleState)
            .def ("getValueMap", &ZarvoToggleButton::getValueMap),

        class_<ZarvoButton, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoToggleButton")
            .def ("isToggleButton", &ZarvoButton::isToggleButton)
            .def ("getToggleState", &ZarvoButton::getToggleState)
            .def ("setToggleState", &ZarvoButton::setToggleState)
            .def ("getValueMap", &ZarvoButton::getValueMap),

        class_<ZarvoImageButton, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoToggleButton")
            .def ("isToggleButton", &ZarvoImageButton::isToggleButton)
            .def ("getToggleState", &ZarvoImageButton::getToggleState)
            .def ("setToggleState", &ZarvoImageButton::setToggleState)
            .def ("getValueMap", &ZarvoImageButton::getValueMap),

        class_<ZarvoLabel, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoLabel")
            .def ("setText", &ZarvoLabel::setText)
            .def ("appendText", &ZarvoLabel::appendText)
            .def ("append", &ZarvoLabel::appendText)
            .def ("getText", &ZarvoLabel::getText),

        class_<ZarvoLCDLabel, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoLCDLabel")
            .def ("setText", &ZarvoLCDLabel::setText)
            .def ("appendText", &ZarvoLCDLabel::appendText)
            .def ("append", &ZarvoLCDLabel::appendText)
            .def ("getText", &ZarvoLCDLabel::getText)
    ];

    // Placed after the list above, so that ZarvoComponent is there for classes that build on it.
    ZarvoWaveformBindings::wrapForLua (state);

    // getOwnedComboBox hands out the inner box by reference: it still belongs to the widget and
    // must not be used after the widget is gone. Most list box methods are lambdas that forward to
    // the inner list. A script has to pass all three arguments of selectRow, while
    // selectRangeOfRows leaves the framework's scrolling default in place. The argument of
    // getSelectedRow counts selected rows: with rows 2 and 5 selected, index 1 gives 5, and an
    // index out of range gives -1.
    module (state)
    [
        class_<ZarvoCombo, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoCombo")
            .def ("getOwnedComboBox", &ZarvoCombo::getOwnedComboBox)
            .def ("getSelectedId", &getSelectedId)
            .def ("getSelectedItemIndex", &getSelectedItemIndex)
            .def ("setSelectedId", &ZarvoCombo::setSelectedId)
            .def ("setSelectedItemIndex", &ZarvoCombo::setSelectedItemIndex)
            .def ("getText", &getComboText)
            .def ("setText", &ZarvoCombo::setText)
            .def ("getValueMap", &ZarvoCombo::getValueMap),

        class_<ZarvoListBox, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoListBox")
            .def ("getNumRows", &ZarvoListBox::getNumRows)
            .def ("updateContent", +[] (ZarvoListBox& c) { c.getOwnedListBox().updateContent(); })
            .def ("selectRow", +[] (ZarvoListBox& c, int row, bool dontScroll, bool deselectOthersFirst)
                               { c.getOwnedListBox().selectRow (row, dontScroll, deselectOthersFirst); })
            .def ("selectRangeOfRows", +[] (ZarvoListBox& c, int firstRow, int lastRow) { c.getOwnedListBox().selectRangeOfRows (firstRow, lastRow); })
            .def ("deselectRow", +[] (ZarvoListBox& c, int row) { c.getOwnedListBox().deselectRow (row); })
            .def ("deselectAllRows", +[] (ZarvoListBox& c) { c.getOwnedListBox().deselectAllRows(); })
            .def ("flipRowSelection", +[] (ZarvoListBox& c, int row) { c.getOwnedListBox().flipRowSelection (row); })
            .def ("getNumSelectedRows", +[] (ZarvoListBox& c) { return c.getOwnedListBox().getNumSelectedRows(); })
            .def ("getSelectedRow", +[] (ZarvoListBox& c, int index) { return c.getOwnedListBox().getSelectedRow (index); })
            .def ("getLastRowSelected", +[] (ZarvoListBox& c) { return c.getOwnedListBox().getLastRowSelected(); })
            .def ("isRowSelected", +[] (ZarvoListBox& c, int row) { return c.getOwnedListBox().isRowSelected (row); })
            .def ("getSelectedRows", +[] (ZarvoListBox& c) { return c.getOwnedListBox().getSelectedRows(); })
            .def ("setMultipleSelectionEnabled", +[] (ZarvoListBox& c, bool enabled) { c.getOwnedListBox().setMultipleSelectionEnabled (enabled); })
    ];

    // Like the waveform bindings, this runs when the common base is already registered.
    ZarvoFileListBoxBindings::wrapForLua (state);

    // Four slider classes share the name "ZarvoSlider", and the last, the C++ ZarvoSlider, keeps
    // the global. Of the four, ZarvoFixedSlider alone binds getValueMap, so a script cannot count
    // on it for every slider. GroupComponent derives from the framework's Component directly and
    // has none of ZarvoComponent's methods. The two constructors of DragAndDropSourceDetails with
    // four arguments differ in the second, a component or an image, and luabind chooses by its
    // type.
    module (state)
    [
        class_<ZarvoFixedImageSlider, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoSlider")
            .def ("getOwnedSlider", &ZarvoFixedImageSlider::getOwnedSlider),

        class_<ZarvoImageSlider, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoSlider")
            .def ("getOwnedSlider", &ZarvoImageSlider::getOwnedSlider),

        class_<ZarvoFixedSlider, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoSlider")
            .def ("getOwnedSlider", &ZarvoFixedSlider::getOwnedSlider)
            .def ("getValueMap", &ZarvoFixedSlider::getValueMap),

        class_<ZarvoSlider, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoSlider")
            .def ("getOwnedSlider", &ZarvoSlider::getOwnedSlider),

        class_<ZarvoCustomComponent, ZarvoComponent> ("ZarvoCustomComponent"),

        class_<juce::GroupComponent, juce::Component> ("GroupComponent")
            .def (constructor<const juce::String&, const juce::String&>())
            .def ("setText", &juce::GroupComponent::setText)
            .def ("getText", &juce::GroupComponent::getText),

        class_<DragAndDropSourceDetails> ("DragAndDropSourceDetails")
            .def (constructor<>())
            .def (constructor<const juce::String&, juce::Component*, int, int>())
            .def (constructor<const juce::String&, const juce::Image&, int, int>())
            .def ("getDescription", &DragAndDropSourceDetails::getDescription)
            .def ("getSourceComponent", &DragAndDropSourceDetails::getSourceComponent)
            .def ("getLocalPositionX", &DragAndDropSourceDetails::getLocalPositionX)
            .def ("getLocalPositionY", &DragAndDropSourceDetails::getLocalPositionY)
    ];

    // Comes last, when the component and widget classes above can all be used as bases or results.
    ZarvoPanelBindings::wrapForLua (state);
}
