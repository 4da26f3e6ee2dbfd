#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <luabind/object.hpp>

#include <memory>
#include <vector>

struct lua_State;

/** The listeners that scripts give the framework's widgets: a Lua table whose functions are named
    after the framework listener's callbacks (buttonClicked, sliderValueChanged, comboBoxChanged,
    textEditorTextChanged and the others), each called with the same arguments as the framework
    gives its own listeners. A table without one of the functions leaves that callback out.

    The listeners of a Lua state belong to that state: they go when the script removes them, when
    their widget is deleted and at the latest when the state closes. Each call runs on the message
    thread under the panel's method-manager lock; a Lua error or an exception in it is caught, reported
    as a panel method's error is (an alert "Callback error: " with the callback's name and a log
    line) and removes the listener, so that it does not fail on every later event.
*/
class ZarvoLuaWidgetListeners final
{
public:
    /** Adds the table as a listener of the widget (once, however often it is added); nil adds
        nothing. Any other value is refused with a Lua error. */
    static void add (juce::Button& button, const luabind::object& table);
    static void add (juce::Slider& slider, const luabind::object& table);
    static void add (juce::Label& label, const luabind::object& table);
    static void add (juce::ComboBox& comboBox, const luabind::object& table);
    static void add (juce::TextEditor& textEditor, const luabind::object& table);

    /** Removes the table from the widget's listeners; nil or a table that is not one of them does
        nothing. */
    static void remove (juce::Component& widget, const luabind::object& table);

    class Listener;

private:
    ZarvoLuaWidgetListeners() = default;

    static ZarvoLuaWidgetListeners* forState (lua_State* state);
    static bool checkListenerTable (const luabind::object& table);
    static int closeState (lua_State* state);

    void adopt (std::unique_ptr<Listener> listener);
    void forget (Listener* listener);
    Listener* find (const juce::Component& widget, const luabind::object& table) const;

    std::vector<std::unique_ptr<Listener>> listeners;

    JUCE_DECLARE_NON_COPYABLE (ZarvoLuaWidgetListeners)
};
