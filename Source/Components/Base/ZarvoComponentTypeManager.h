#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoComponent;
class ZarvoModulator;

/** The one place that knows the kinds of panel component: it makes a widget from its type name
    (`uiType`), names the type of a widget, answers questions about kinds, builds the editor's
    "Add component" menu and reads the text forms of the slider style and keyboard orientation.
*/
class ZarvoComponentTypeManager final
{
public:
    /** Makes the widget of a type name for a modulator; a name outside the registry makes a
        custom component. The widget's tree joins the modulator's tree; the caller owns the widget. */
    static std::unique_ptr<ZarvoComponent> createComponentForType (const juce::Identifier& typeName, ZarvoModulator& owner);

    /** Makes the widget of a saved tree's `uiType` and restores it from the whole tree; null (and
        nothing changed) for a tree without `uiType`. */
    static std::unique_ptr<ZarvoComponent> createComponentFromTree (const juce::ValueTree& savedTree, ZarvoModulator& owner);

    /** Returns the type name of a widget's class; `uiNone` for any other object. */
    static juce::Identifier getTypeName (const juce::Component* component);

    /** True for the kinds registered as running no script of the panel while their component
        is restored, laid out or given a value; false for any other name. */
    static bool runsNoScript (const juce::String& typeName);

    /** True for the kinds registered as carrying no value, whose modulators are static, and for
        `uiNone`, the type of a modulator without a component; false for any other name. */
    static bool isStatic (const juce::Identifier& typeName);

    /** True for a group or tabs widget. */
    static bool isGroupingComponent (const juce::Component* component);

    /** Returns the framework's slider style for a style name; RotaryVerticalDrag for any other text. */
    static juce::Slider::SliderStyle getSliderStyle (const juce::String& styleName);

    /** Returns the keyboard orientation number (0 horizontal, 1 facing left, 2 facing right) of a name. */
    static int getKeyboardOrientation (const juce::String& orientationName);

    /** Returns the "Add component" menu; the component items are enabled as asked. */
    static juce::PopupMenu getComponentMenu (bool enabled);

private:
    ZarvoComponentTypeManager() = delete;
};
