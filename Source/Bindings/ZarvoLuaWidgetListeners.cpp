/*
 * Passes widget events on to functions in script tables. Adding looks up the state's listener list
 * in the Lua registry, creates it on first use, and stores a listener of the widget's kind unless
 * that table already listens to that widget. An event then runs through the listener's shared call
 * routine, which finds the table's function by name and runs it protected, under the method
 * manager's lock. The list owns every listener and drops it when the script removes it, the widget
 * is deleted or the state closes.
 */
#include "Bindings/ZarvoLuaWidgetListeners.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoLuaStackGuard.h"
#include "Foundation/ZarvoUtilities.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"

namespace
{
// The registry slot under which forState stores the state's list and finds it again.
const char* const registryKey = "ZarvoLuaWidgetListeners";
} // namespace

/** One script table listening to one widget. */
class ZarvoLuaWidgetListeners::Listener : private juce::ComponentListener
{
public:
    // Watches the widget as a component, so its deletion is noticed. The luabind object refers to
    // the table in Lua, which keeps it from being collected while the listener lives.
    Listener (ZarvoLuaWidgetListeners& ownerToUse, juce::Component& widgetToUse, const luabind::object& tableToUse)
        : owner (ownerToUse), widget (&widgetToUse), table (tableToUse)
    {
        widget->addComponentListener (this);
    }

    ~Listener() override
    {
        // Null after componentBeingDeleted, which has already unregistered the listener.
        if (widget != nullptr)
            widget->removeComponentListener (this);
    }

    bool isFor (const juce::Component& otherWidget, const luabind::object& otherTable) const
    {
        if (widget != &otherWidget)
            return false;

        // Raw equality: a script's __eq must not run here.
        auto* state = table.interpreter();
        // The two tables pushed below are not popped here; restoring the stack is left to the
        // guard.
        const ZarvoLuaStackGuard guard (state);
        table.push (state);
        otherTable.push (state);
        return lua_rawequal (state, -1, -2) != 0;
    }

protected:
    /** False once the widget is being deleted: then it must not be touched any more. */
    bool isAttached() const noexcept  { return widget != nullptr; }

    /** Calls the table's function of that name, if it has one, with the arguments. */
    template <typename... Args>
    void call (const char* callbackName, Args... args)
    {
        auto* state = table.interpreter();
        auto* manager = ZarvoLuaManager::fromState (state);

        // A listener that has failed once stays silent from then on, so a broken callback is not
        // reported at every event. Nothing is called into a state that is closing either.
        if (failed || manager == nullptr || manager->isClosing())
            return;

        auto& methods = manager->getMethodManager();
        // The script can remove this listener or delete its widget during the call; the weak
        // reference tells afterwards whether the object still exists.
        const juce::WeakReference<Listener> self (this);
        juce::String error;

        {
            // Held from the first push to the last read of the error message, and released with
            // the scope before the error is reported.
            const ZarvoRecursiveLock::ScopedLockType lock (methods.getLock());
            const ZarvoLuaStackGuard guard (state);

            try
            {
                // Pushed first, so it lies at guard.getTop() + 1, the index that lua_pcall is
                // given for its error handler. The table and then the function follow above it.
                lua_pushcfunction (state, add_file_and_line);
                table.push (state);
                lua_pushstring (state, callbackName);
                // Replaces the name on the stack by the table's own entry. Being raw, it runs no
                // __index of the script, which would be outside the protected call.
                lua_rawget (state, -2);

                // A table need not have a function for every callback; a missing one is no error.
                if (! lua_isfunction (state, -1))
                    return;

                (luabind::detail::convert_to_lua (state, args), ...);

                // The arguments were pushed from left to right just above, so editorShown calls
                // its function with two. No results are kept. An error value that is not text is
                // described by its type.
                if (lua_pcall (state, (int) sizeof... (Args), 0, guard.getTop() + 1) != 0)
                    error = lua_isstring (state, -1) ? juce::String::fromUTF8 (lua_tostring (state, -1))
                                                     : juce::String ("(error object is a ") + luaL_typename (state, -1) + " value)";
            }
            catch (const std::exception& e)
            {
                // Keeps an exception from passing into the framework code that sent the event.
                error = e.what();
            }
            catch (...)
            {
                error = "Unknown C++ exception";
            }
        }

        if (error.isEmpty())
            return;

        // The script may have deleted the widget, and with it this listener, before it failed.
        if (self != nullptr)
            failed = true;

        // Uses locals only, since the listener itself may be gone by now.
        methods.reportListenerError (callbackName, error);
    }

private:
    void componentBeingDeleted (juce::Component&) override
    {
        // The order matters: unregister while the pointer is still good, then clear it, because
        // forget deletes this listener and the destructors test it. By this time the widget's
        // derived part is already destroyed, so WidgetListener must not call removeListener on it.
        widget->removeComponentListener (this);
        widget = nullptr;
        // Deletes this object, so no member may be used after it.
        owner.forget (this);
    }

    ZarvoLuaWidgetListeners& owner;
    // Null once the widget is being deleted; isAttached reads it.
    juce::Component* widget;
    luabind::object table;
    // Set by the first error of a callback and never reset; to be heard again, the table has to be
    // removed and added anew.
    bool failed = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Listener)
    JUCE_DECLARE_NON_COPYABLE (Listener)
};

namespace
{
/** A listener of one widget class: registered with the widget while both live. */
template <typename Widget, typename FrameworkListener>
class WidgetListener : public ZarvoLuaWidgetListeners::Listener,
                       public FrameworkListener
{
public:
    // The base registers for the deletion of the widget, and this constructor then registers for
    // its events, so two registrations have to be undone.
    WidgetListener (ZarvoLuaWidgetListeners& ownerToUse, Widget& widgetToUse, const luabind::object& tableToUse)
        : Listener (ownerToUse, widgetToUse, tableToUse), target (widgetToUse)
    {
        target.addListener (this);
    }

    ~WidgetListener() override
    {
        // Runs before the base destructor, while the base can still tell whether the widget
        // exists.
        if (isAttached())
            target.removeListener (this);
    }

private:
    // The widget under its own type, which addListener and removeListener need; usable only while
    // isAttached is true.
    Widget& target;
};

// As in the classes below, each override passes on its own name, which is the key looked up in the
// script's table, together with the widget that sent the event.
class ButtonListener final : public WidgetListener<juce::Button, juce::Button::Listener>
{
public:
    using WidgetListener::WidgetListener;

    void buttonClicked (juce::Button* button) override       { call ("buttonClicked", button); }
    void buttonStateChanged (juce::Button* button) override  { call ("buttonStateChanged", button); }
};

class SliderListener final : public WidgetListener<juce::Slider, juce::Slider::Listener>
{
public:
    using WidgetListener::WidgetListener;

    void sliderValueChanged (juce::Slider* slider) override  { call ("sliderValueChanged", slider); }
    void sliderDragStarted (juce::Slider* slider) override   { call ("sliderDragStarted", slider); }
    void sliderDragEnded (juce::Slider* slider) override     { call ("sliderDragEnded", slider); }
};

class LabelListener final : public WidgetListener<juce::Label, juce::Label::Listener>
{
public:
    using WidgetListener::WidgetListener;

    void labelTextChanged (juce::Label* label) override                       { call ("labelTextChanged", label); }
    // The editor goes as a pointer because call takes its arguments by value, and a reference
    // would ask for a copy of the component.
    void editorShown (juce::Label* label, juce::TextEditor& editor) override  { call ("editorShown", label, &editor); }
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override { call ("editorHidden", label, &editor); }
};

class ComboBoxListener final : public WidgetListener<juce::ComboBox, juce::ComboBox::Listener>
{
public:
    using WidgetListener::WidgetListener;

    void comboBoxChanged (juce::ComboBox* comboBox) override  { call ("comboBoxChanged", comboBox); }
};

class TextEditorListener final : public WidgetListener<juce::TextEditor, juce::TextEditor::Listener>
{
public:
    using WidgetListener::WidgetListener;

    // The framework gives a reference here, so its address is passed, for the same reason as in
    // LabelListener.
    void textEditorTextChanged (juce::TextEditor& editor) override       { call ("textEditorTextChanged", &editor); }
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override  { call ("textEditorReturnKeyPressed", &editor); }
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override  { call ("textEditorEscapeKeyPressed", &editor); }
    void textEditorFocusLost (juce::TextEditor& editor) override         { call ("textEditorFocusLost", &editor); }
};

} // namespace

// Nil adds nothing, and adding the same table to the same button again has no effect, so an event
// is not delivered twice. The same table may listen to several widgets. The overloads below differ
// only in the listener class they create.
void ZarvoLuaWidgetListeners::add (juce::Button& button, const luabind::object& table)
{
    if (checkListenerTable (table))
        if (auto* listeners = forState (table.interpreter()); listeners->find (button, table) == nullptr)
            listeners->adopt (std::make_unique<ButtonListener> (*listeners, button, table));
}

void ZarvoLuaWidgetListeners::add (juce::Slider& slider, const luabind::object& table)
{
    if (checkListenerTable (table))
        if (auto* listeners = forState (table.interpreter()); listeners->find (slider, table) == nullptr)
            listeners->adopt (std::make_unique<SliderListener> (*listeners, slider, table));
}

void ZarvoLuaWidgetListeners::add (juce::Label& label, const luabind::object& table)
{
    if (checkListenerTable (table))
        if (auto* listeners = forState (table.interpreter()); listeners->find (label, table) == nullptr)
            listeners->adopt (std::make_unique<LabelListener> (*listeners, label, table));
}

void ZarvoLuaWidgetListeners::add (juce::ComboBox& comboBox, const luabind::object& table)
{
    if (checkListenerTable (table))
        if (auto* listeners = forState (table.interpreter()); listeners->find (comboBox, table) == nullptr)
            listeners->adopt (std::make_unique<ComboBoxListener> (*listeners, comboBox, table));
}

void ZarvoLuaWidgetListeners::add (juce::TextEditor& textEditor, const luabind::object& table)
{
    if (checkListenerTable (table))
        if (auto* listeners = forState (table.interpreter()); listeners->find (textEditor, table) == nullptr)
            listeners->adopt (std::make_unique<TextEditorListener> (*listeners, textEditor, table));
}

// One function serves all widget kinds, because find compares only the component's address and the
// table. A value that is no table, or a pair that was never added, changes nothing.
void ZarvoLuaWidgetListeners::remove (juce::Component& widget, const luabind::object& table)
{
    if (luabind::type (table) != LUA_TTABLE)
        return;

    auto* listeners = forState (table.interpreter());

    if (auto* listener = listeners->find (widget, table))
        listeners->forget (listener);
}

// Gives false for nil, which callers take as nothing to add, and refuses any other value that is
// not a table.
bool ZarvoLuaWidgetListeners::checkListenerTable (const luabind::object& table)
{
    const auto type = luabind::type (table);

    if (type != LUA_TNIL && type != LUA_TTABLE)
        ZarvoBindingLimits::refuse ("addListener: a listener is a table of functions named after the listener's callbacks, or nil");

    return type == LUA_TTABLE;
}

ZarvoLuaWidgetListeners* ZarvoLuaWidgetListeners::forState (lua_State* state)
{
    // Before the first use the field is nil, for which lua_touserdata gives null. An emptied box
    // counts as missing too.
    lua_getfield (state, LUA_REGISTRYINDEX, registryKey);
    auto* box = static_cast<ZarvoLuaWidgetListeners**> (lua_touserdata (state, -1));
    lua_pop (state, 1);

    if (box != nullptr && *box != nullptr)
        return *box;

    // Kept in the registry until the state closes, when the collector deletes it and with it every
    // listener of the state.
    box = static_cast<ZarvoLuaWidgetListeners**> (lua_newuserdata (state, sizeof (ZarvoLuaWidgetListeners*)));
    *box = new ZarvoLuaWidgetListeners();
    // The metatable is attached only after the pointer has been stored, so the collector cannot
    // meet a box without a value. The calls that follow pop what was pushed and leave the stack as
    // it was.
    lua_newtable (state);
    lua_pushcfunction (state, closeState);
    lua_setfield (state, -2, "__gc");
    lua_setmetatable (state, -2);
    lua_setfield (state, LUA_REGISTRYINDEX, registryKey);
    return *box;
}

// Called by the collector with the box as its argument.
int ZarvoLuaWidgetListeners::closeState (lua_State* state)
{
    auto* box = static_cast<ZarvoLuaWidgetListeners**> (lua_touserdata (state, 1));
    // Deletes the listeners along with the list, and each one unregisters from a widget that still
    // exists. The pointer is then cleared, so forState cannot hand out the deleted list.
    delete *box;
    *box = nullptr;
    return 0;
}

void ZarvoLuaWidgetListeners::adopt (std::unique_ptr<Listener> listener)
{
    // The widgets hold plain pointers to the listeners. The list stores owning pointers, so a
    // listener keeps its address when the vector grows.
    listeners.push_back (std::move (listener));
}

void ZarvoLuaWidgetListeners::forget (Listener* listener)
{
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
    {
        if (it->get() == listener)
        {
            // Taken out of the list first: deleting it can reach the list again.
            auto removed = std::move (*it);
            // Erases the emptied entry while the listener is still alive; it is deleted on return,
            // when the list is whole again. A listener that is not in the list is ignored.
            listeners.erase (it);
            return;
        }
    }
}

// The result still belongs to the list and is valid only until that listener is forgotten.
ZarvoLuaWidgetListeners::Listener* ZarvoLuaWidgetListeners::find (const juce::Component& widget, const luabind::object& table) const
{
    for (const auto& listener : listeners)
        if (listener->isFor (widget, table))
            return listener.get();

    return nullptr;
}
