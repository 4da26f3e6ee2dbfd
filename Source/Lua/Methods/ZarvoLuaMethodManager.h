#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaObjectSlot.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoRecursiveLock.h"
#include "Foundation/ZarvoValueTreeObjectList.h"

class ZarvoLuaManager;
class ZarvoMidiMessage;

/** All Lua methods of one panel, kept in nested groups under the luaManagerMethods tree, with a
    live ZarvoLuaMethod for every method tree; the embedded method templates and built-in utility
    methods; and the recursive lock under which every call into the panel's Lua state runs.
*/
class ZarvoLuaMethodManager final : private juce::AsyncUpdater
{
public:
    /** The panel's open method editor, as the manager sees it. */
    class MethodEditor
    {
    public:
        virtual ~MethodEditor() = default;

        /** Appends text in a colour to the editor's output pane. */
        virtual void insertOutput (const juce::String& text, juce::Colour colour) = 0;

        /** Shows a piece of the debugger script's output in the debugger prompt. */
        virtual void setDebuggerOutput (const juce::String& text) = 0;

        /** Runs the modal loop of the editor's window until the debugger prompt gives a command
            (result 1) or the wait ends otherwise (0 when the window closes). */
        virtual int waitForDebuggerCommand() = 0;

        /** As waitForDebuggerCommand, without blocking: the window becomes modal and `onEnd` is
            called with the result when that ends. For a wait on behalf of another thread. */
        virtual void beginDebuggerWait (std::function<void (int result)> onEnd) = 0;

        /** Ends a running wait with the result 0. */
        virtual void endDebuggerWait() = 0;

        /** The command most recently entered in the debugger prompt, taken off its list; empty
            when none was entered. */
        virtual juce::String getDebuggerCommand (bool) = 0;

    private:
        JUCE_DECLARE_WEAK_REFERENCEABLE (MethodEditor)
    };

    /** Shows the alert of a failed call; runs on the message thread. */
    using AlertFunction = std::function<void (const juce::String& title, const juce::String& message)>;

    /** The results of an answering call for the cases in which the answer is not read. */
    template <typename Result>
    struct Answer
    {
        Result whenLuaDisabled;
        Result whenNotValid;
        Result afterError;
    };

    /** The results of the value-for-MIDI and value-from-MIDI calls: the value passed in when Lua
        is off or the method is not valid, 0 after a Lua error. */
    static Answer<int> midiValueAnswer (int value) noexcept  { return { value, value, 0 }; }

    /** Creates the manager of a Lua manager and parses the embedded templates. */
    explicit ZarvoLuaMethodManager (ZarvoLuaManager& owner);

    /** Deletes every method. */
    ~ZarvoLuaMethodManager() override;

    /** Rebuilds groups and methods from a saved luaManagerMethods tree; each method compiles anew. */
    void restoreMethods (const juce::ValueTree& savedMethods);

    /** True when a saved luaManagerMethods tree holds a method of the panel's own: any method but
        the copies of the shipped utilities in the group "Built-In" that opening the panel replaces
        by the program's code (those whose flag replaces them, or whose code is the shipped one). */
    static bool holdsPanelOwnMethods (const juce::ValueTree& savedMethods);

    /** Installs the built-in utility methods into the group "Built-In". */
    void addUtilityMethods();

    /** Adds a group under the root (null parent) or under the group of the parent uuid, if it
        exists. Each change of the methods and groups tells the panel that it changed. */
    void addGroup (const juce::String& name, const juce::Uuid& parentUuid = juce::Uuid::null(),
                   const juce::Uuid& uuid = juce::Uuid::null());

    /** Adds a method with inline code (the default code when empty) to the group, or to the root
        when the group is not in the manager's tree. */
    void addMethod (const juce::ValueTree& group, const juce::String& name, const juce::String& code,
                    const juce::String& linkedProperty, const juce::Uuid& uuid = juce::Uuid::null(),
                    bool replaceExisting = false);

    /** Adds a method whose code is the file (relative to the Lua folder when inside it), to the
        group or to the root when the group is not in the manager's tree. */
    void addMethodFromFile (const juce::ValueTree& group, const juce::File& file,
                            const juce::Uuid& uuid = juce::Uuid::null());

    /** Detaches and removes the method with that uuid; an unknown uuid does nothing. */
    void removeMethod (const juce::Uuid& uuid);

    /** Removes a group with every method and group inside it. */
    void removeGroup (const juce::ValueTree& group);

    /** Removes the method with that uuid (the property editor's "Delete Method"). */
    void deleteMethod (const juce::Uuid& uuid);

    /** The first method with exactly that name, or null. */
    ZarvoLuaMethod* getMethodByName (const juce::String& name) const;

    /** The method with that uuid, or null. */
    ZarvoLuaMethod* getMethodByUuid (const juce::Uuid& uuid) const;

    /** The number of methods. */
    int getNumMethods() const noexcept  { return methods.size(); }

    /** The method at an index in creation order, or null. */
    ZarvoLuaMethod* getMethodByIndex (int index) const noexcept  { return methods.getObject (index); }

    /** The names of all methods in creation order. */
    juce::StringArray getMethodNames() const;

    /** The first group directly under the root with that name, or an invalid tree. */
    juce::ValueTree getGroupByName (const juce::String& name) const;

    /** The group with that uuid at any depth, or an invalid tree. */
    juce::ValueTree getGroupByUuid (const juce::Uuid& uuid) const;

    /** "-- None" followed by the name of every template, in document order. */
    juce::StringArray getTemplateList() const;

    /** The template text for an event property with the method's name filled in; empty (and logged) when none. */
    juce::String getTemplateForProperty (const juce::String& methodName, const juce::String& propertyName) const;

    /** The starting text of a new method: the plain function, or the linked property's template. */
    juce::String getDefaultMethodCode (const juce::String& methodName, const juce::String& linkedProperty) const;

    /** True unless the name starts with a digit or holds a character other than letters, digits and "_". */
    static bool isValidMethodName (const juce::String& name);

    /** The path of a method file inside the Lua folder as a panel stores it: relative, with "/"
        between its parts on every platform, so the panel file works on each. */
    static juce::String getSourcePathInLuaFolder (const juce::File& file, const juce::File& luaFolder);

    /** The number of built-in utility methods. */
    int getNumUtilityMethods() const;

    /** The code of a utility, or "-- No code for utility index " and the index. */
    static juce::String getUtilityMethodCode (int index);

    /** The name of a utility, or "UNKNOWN". */
    static juce::String getUtilityMethodName (int index);

    /** The chunk that a method of this name and code compiles to when they are a shipped
        utility's as addUtilityMethods adds it, compiled once for every panel; null for other
        code, which compiles from its text. */
    static const std::string* findCompiledUtility (const juce::String& name, const juce::String& code);

    /** The description of a utility, or empty. */
    juce::String getUtilityMethodDescription (int index) const;

    /** The uuid text of a utility, or empty. */
    juce::String getUtilityMethodUuid (int index) const;

    /** True when a utility's code replaces a restored copy at every start. */
    bool getUtilityMethodAlwaysUpdate (int index) const;

    /** Turns the trace line of every call on or off; callable from any thread. */
    void setDebug (bool shouldTrace) noexcept  { debug = shouldTrace; }

    /** True when every call writes a trace line. */
    bool getDebug() const noexcept  { return debug.load(); }

    /** The manager setting zarvoLuaDisabled, read now. */
    bool isLuaDisabled() const;

    /** Reads the code of a method kept in a file, from the path its tree names. Fails, reading
        nothing, for a panel that may not use its method files; bytes that are not UTF-8 are read
        as U+FFFD and said so in `repairNote`. A missing file reads as empty code. */
    juce::Result readMethodFile (const juce::ValueTree& methodTree, juce::String& code, juce::String& repairNote) const;

    /** Fails for a panel that may not use its method files, naming the method's file. */
    juce::Result checkMethodFileUse (const juce::ValueTree& methodTree) const;

    /** The recursive lock held by every entry into the panel's Lua state. */
    ZarvoRecursiveLock& getLock() noexcept  { return lock; }

    /** The error text of the last call that failed. */
    juce::String getLastError() const;

    /** Links the panel's open method editor (null unlinks). */
    void setMethodEditor (MethodEditor* editor)  { methodEditor = editor; }

    /** The panel's open method editor, or null. Message thread. */
    MethodEditor* getMethodEditor() const  { return methodEditor.get(); }

    /** Holds the lock for one entry into the panel's Lua state. On the message thread the entry
        is not made while the Lua debugger keeps another thread waiting for the user with the
        lock held (waiting for it would stop the program): the entry logs a WARN naming itself and
        isEntered is false. Elsewhere it waits for the lock as usual. */
    class ScopedEntry
    {
    public:
        ScopedEntry (ZarvoLuaMethodManager& manager, const char* entryName);
        ~ScopedEntry();

        bool isEntered() const noexcept  { return entered; }

    private:
        bool enter (const char* entryName);

        ZarvoLuaMethodManager& manager;
        const bool entered;

        JUCE_DECLARE_NON_COPYABLE (ScopedEntry)
    };

    /** Takes back the Lua object of a slot whose object goes; called by the slot. It does not wait
        for the lock: the next entry into Lua releases the object. */
    void forgetObjectSlot (ZarvoLuaObjectSlot& slot);

    /** Replaces how a failed call's alert is shown; an empty function restores the alert window. */
    void setAlertFunction (AlertFunction function)  { alertFunction = std::move (function); }

    /** The luaManagerMethods tree. */
    juce::ValueTree& getManagerTree() noexcept  { return managerTree; }

    /** The Lua manager that owns this manager. */
    ZarvoLuaManager& getLuaManager() noexcept  { return owner; }

    /** Writes a method's validity into its tree on the message thread; callable from any thread. */
    void writeValidPropertyLater (const juce::ValueTree& methodTree);

    /** Reports a Lua error of a script's listener (a Lua function that a framework callback ran)
        as a method's error is reported: an alert titled "Callback error: " with the listener's
        name, a level-7 log line and the open method editor's output. The caller disables it. */
    void reportListenerError (const juce::String& listenerName, const juce::String& errorText);

    /** Runs the method with the arguments and reports a Lua error with an alert. Pointers reach Lua
        as the objects themselves, std::ref/std::cref arguments by reference, others as copies.
        Returns false only when the method failed in this call. */
    template <typename... Args>
    bool call (ZarvoLuaMethod& method, const Args&... args)
    {
        constexpr bool skipsWithoutFunction = sizeof... (Args) == 1 && (std::is_same_v<Args, ZarvoMidiMessage> && ...);
        return invoke<bool> (method, { true, true, false }, ErrorReport::withAlert, skipsWithoutFunction, args...);
    }

    /** As call, but a Lua error is reported without an alert (for drawing and resizing). */
    template <typename... Args>
    bool callQuietly (ZarvoLuaMethod& method, const Args&... args)
    {
        return invoke<bool> (method, { true, true, false }, ErrorReport::quiet, false, args...);
    }

    /** Runs the method and converts its first result; the answer's fixed results cover the cases
        in which Lua does not run or fails. An answer of the wrong type counts as a Lua error. */
    template <typename Result, typename... Args>
    Result call (const Answer<Result>& answer, ZarvoLuaMethod& method, const Args&... args)
    {
        return invoke<Result> (method, answer, ErrorReport::withAlert, false, args...);
    }

private:
    enum class ErrorReport
    {
        withAlert,
        quiet
    };

    enum class CallStart
    {
        luaDisabled,
        notValid,
        noFunction,
        ready
    };

    template <typename T>
    static decltype (auto) forLua (const T& value)  { return value; }

    template <typename T>
    static auto forLua (const std::reference_wrapper<T>& value)  { return boost::ref (value.get()); }

    template <typename Result, typename... Args>
    Result invoke (ZarvoLuaMethod& method, const Answer<Result>& answer, ErrorReport report,
                   bool skipsWithoutFunction, const Args&... args)
    {
        const ScopedEntry entry (*this, "a method call");

        if (! entry.isEntered())
            return answer.whenNotValid;

        switch (startCall (method, skipsWithoutFunction))
        {
            case CallStart::luaDisabled:    return answer.whenLuaDisabled;
            case CallStart::notValid:
            case CallStart::noFunction:     return answer.whenNotValid;
            case CallStart::ready:          break;
        }

        constexpr bool readsAnswer = ! std::is_same_v<Result, bool>;
        auto* state = getState();
        const auto top = lua_gettop (state);

        int errorHandlerIndex = 0;

        try
        {
            errorHandlerIndex = pushErrorHandler (state) ? top + 1 : 0;
            method.getObject().push (state);
            (pushArgument (state, args), ...);
        }
        catch (const std::exception& e)
        {
            lua_settop (state, top);
            reportError (method, juce::String (e.what()), report);
            return answer.afterError;
        }

        if (! protectedCall (state, method, (int) sizeof... (Args), readsAnswer ? 1 : 0, errorHandlerIndex, report))
        {
            lua_settop (state, top);
            return answer.afterError;
        }

        if constexpr (readsAnswer)
        {
            const auto result = readAnswer<Result> (state);

            if (result.has_value())
            {
                lua_settop (state, top);
                return *result;
            }

            const auto typeName = juce::String (luaL_typename (state, -1));
            lua_settop (state, top);
            reportError (method, "The method answered with a " + typeName + " value, where " + describeAnswer<Result>() + " is needed", report);
            return answer.afterError;
        }
        else
        {
            lua_settop (state, top);
            return true;
        }
    }

    // True when the Lua object on the stack top still converts to the object at the address.
    static bool holdsObject (lua_State* state, void* address, luabind::detail::class_id staticClass)
    {
        auto* instance = luabind::detail::get_instance (state, -1);
        return instance != nullptr && instance->get_instance (staticClass).first == address;
    }

    // A class whose objects keep their Lua object in a slot of their own: final, so that the one
    // Lua object is the one of the class itself.
    template <typename Object, typename = void>
    struct HasObjectSlot : std::false_type {};

    template <typename Object>
    struct HasObjectSlot<Object, std::void_t<decltype (std::declval<Object&>().getLuaObjectSlot())>>
        : std::bool_constant<std::is_final_v<Object> && ! std::is_const_v<Object>> {};

    // Objects passed by pointer are pushed once and then found again in a weak table (per static
    // and dynamic type, keyed by address), which spares a new userdata on every call. Objects
    // with a slot are found there first.
    template <typename T>
    void pushArgument (lua_State* state, const T& value)
    {
        if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>)
        {
            if (value == nullptr)
            {
                lua_pushnil (state);
                return;
            }

            if constexpr (HasObjectSlot<std::remove_pointer_t<T>>::value)
            {
                auto& slot = value->getLuaObjectSlot();

                if (slot.manager.load (std::memory_order_relaxed) == this)
                {
                    lua_rawgeti (state, LUA_REGISTRYINDEX, slot.reference);
                    return;
                }
            }

            if constexpr (std::is_polymorphic_v<std::remove_pointer_t<T>>)
                pushObjectCache (state, typeid (T), typeid (*value));
            else
                pushObjectCache (state, typeid (T), typeid (T));

            auto* address = const_cast<void*> (static_cast<const void*> (value));
            lua_pushlightuserdata (state, address);
            lua_rawget (state, -2);

            if (! lua_isnil (state, -1) && ! holdsObject (state, address, luabind::detail::registered_class<std::remove_cv_t<std::remove_pointer_t<T>>>::id))
            {
                // The object it held was deleted and a new one took its address.
                lua_pop (state, 1);
                lua_pushnil (state);
            }

            if (lua_isnil (state, -1))
            {
                lua_pop (state, 1);
                luabind::detail::convert_to_lua (state, value);
                lua_pushlightuserdata (state, address);
                lua_pushvalue (state, -2);
                lua_rawset (state, -4);
            }

            lua_remove (state, -2);

            if constexpr (HasObjectSlot<std::remove_pointer_t<T>>::value)
                fillObjectSlot (state, value->getLuaObjectSlot());
        }
        else
        {
            luabind::detail::convert_to_lua (state, forLua (value));
        }
    }

    template <typename Result>
    static std::optional<Result> readAnswer (lua_State* state)
    {
        if constexpr (std::is_same_v<Result, int>)
        {
            if (lua_type (state, -1) != LUA_TNUMBER)
                return {};

            const auto number = (double) lua_tonumber (state, -1);

            if (std::isnan (number))
                return {};

            return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), number);
        }
        else if constexpr (std::is_same_v<Result, double>)
        {
            if (lua_type (state, -1) != LUA_TNUMBER)
                return {};

            return (double) lua_tonumber (state, -1);
        }
        else
        {
            const auto converted = luabind::object_cast_nothrow<Result> (luabind::object (luabind::from_stack (state, -1)));

            if (! converted)
                return {};

            return *converted;
        }
    }

    template <typename Result>
    static juce::String describeAnswer()
    {
        if constexpr (std::is_arithmetic_v<Result>)
            return "a number";
        else if constexpr (std::is_same_v<Result, juce::String>)
            return "a string";
        else
            return "an object of the answer's class";
    }

    lua_State* getState() const;
    CallStart startCall (ZarvoLuaMethod& method, bool skipsWithoutFunction);
    bool pushErrorHandler (lua_State* state);
    void pushObjectCache (lua_State* state, const std::type_info& staticType, const std::type_info& dynamicType);
    void fillObjectSlot (lua_State* state, ZarvoLuaObjectSlot& slot);
    void releaseForgottenObjects();
    void emptyObjectSlots();
    bool protectedCall (lua_State* state, ZarvoLuaMethod& method, int numArguments, int numResults, int errorHandlerIndex, ErrorReport report);
    void reportError (ZarvoLuaMethod& method, const juce::String& errorText, ErrorReport report);
    void alertCallbackError (const juce::String& name, const juce::String& errorText, const juce::String& consequence);
    void post (std::function<void()> function);
    void handleAsyncUpdate() override;

    // A live method for every method tree in the groups, in the order they were made.
    class MethodList final : public ZarvoValueTreeObjectList<ZarvoLuaMethod>
    {
    public:
        MethodList (ZarvoLuaMethodManager& manager, const juce::ValueTree& methodsTree);
        ~MethodList() override;

    private:
        bool isSuitableType (const juce::ValueTree& tree) const override;
        std::unique_ptr<ZarvoLuaMethod> createNewObject (const juce::ValueTree& tree) override;

        ZarvoLuaMethodManager& manager;
    };

    void restoreGroups (const juce::ValueTree& savedParent, const juce::Uuid& parentUuid);
    void restoreContents (const juce::ValueTree& savedParent, const juce::ValueTree& targetGroup, const juce::ValueTree& savedBuiltIn);
    static bool holdsPanelOwnMethods (const juce::ValueTree& savedParent, const juce::ValueTree& savedBuiltIn,
                                      const juce::XmlElement* utilityList);
    static bool isShippedUtility (const juce::XmlElement* utilityList, const juce::ValueTree& savedMethod);
    static juce::String getUtilityCode (const juce::XmlElement& utility);
    static const juce::XmlElement& getTemplates();
    void restoreMethod (const juce::ValueTree& savedMethod, const juce::ValueTree& targetGroup);
    juce::ValueTree makeFileMethodTree (const juce::File& file, const juce::Uuid& uuid) const;
    juce::ValueTree getTargetGroup (const juce::ValueTree& group) const;
    void appendMethodTree (const juce::ValueTree& group, const juce::ValueTree& methodTree);
    static const juce::XmlElement* getUtility (int index);

    // A shipped utility's name and trimmed code as every panel holds them, and that code compiled.
    struct CompiledUtility
    {
        juce::String name, code;
        std::string chunk;
    };

    static const std::vector<CompiledUtility>& getCompiledUtilities();
    static juce::String getEmbeddedText (const juce::String& resourceName);

    std::atomic<bool> debug { false };
    juce::String lastError;
    juce::ValueTree managerTree;
    MethodList methods { *this, managerTree };
    ZarvoLuaManager& owner;
    const juce::XmlElement& templates;
    const juce::XmlElement* utilities = nullptr;
    ZarvoRecursiveLock lock;
    juce::WeakReference<MethodEditor> methodEditor;
    AlertFunction alertFunction;
    juce::CriticalSection queueLock;
    std::vector<std::function<void()>> pending;

    struct ObjectCache
    {
        const std::type_info* staticType;
        const std::type_info* dynamicType;
        int tableReference;
    };

    std::vector<ObjectCache> objectCaches;
    int errorHandlerReference = LUA_NOREF;

    // The slots holding a Lua object of this manager, and the references of those whose object
    // went, released at the next entry; under objectSlotLock.
    juce::CriticalSection objectSlotLock;
    std::vector<ZarvoLuaObjectSlot*> objectSlots;
    std::vector<int> forgottenReferences;
    std::atomic<bool> hasForgottenObjects { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodManager)
};
