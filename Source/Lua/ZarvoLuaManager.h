#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>
#include <memory>
#include <string>

class ZarvoLuaAllocator;
class ZarvoLuaDebugger;
class ZarvoLuaMethodManager;
class ZarvoLuaRegistrarList;
struct lua_State;

/** A panel's Lua runtime: its one Lua state with the standard libraries, "bit", luabind and the
    classes of the owner's registrars, the panel's method manager, and the running of chunks of
    code.
    With the manager setting zarvoLuaDisabled on at construction no state is made.
*/
class ZarvoLuaManager final
{
public:
    /** What the Lua runtime needs of the panel that owns it (and of that panel's manager). */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** The manager setting zarvoLuaDisabled, read anew at every call; callable from any thread. */
        virtual bool isLuaDisabled() const = 0;

        /** Tells the panel that its methods or groups changed. */
        virtual void luaManagerChanged() = 0;

        /** The panel's Lua folder: "lua" inside the folder named like the panel file without extension. */
        virtual juce::File getLuaDirectory() const = 0;

        /** The file a file method's luaMethodSourcePath names: absolute as is, relative from the Lua folder. */
        virtual juce::File getLuaMethodSourceFile (const juce::ValueTree& methodTree) const = 0;

        /** True when the methods' files may be read and written, wherever their paths lead: the
            user trusted the panel to run its Lua. False for a panel opened without Lua. */
        virtual bool canUseMethodFiles() const = 0;

        /** The registrars that fill the new Lua state, run in their order. */
        virtual const ZarvoLuaRegistrarList& getLuaRegistrars() const = 0;

        /** Shows the panel's Lua method editor window, making it when needed; a panel without a
            user interface has none. Message thread. */
        virtual void showLuaMethodEditor() = 0;
    };

    /** Creates the method manager and, unless Lua is disabled, the Lua state with its registrations. */
    explicit ZarvoLuaManager (Owner& owner);

    /** Ends a debugger wait, waits for the Lua code still running, deletes the methods, then
        closes the Lua state and deletes the debugger. */
    ~ZarvoLuaManager();

    /** Runs a chunk under the given name ("_runtime" when empty); on failure logs and keeps the error. */
    bool runCode (const juce::String& code, const juce::String& chunkName = {});

    /** As runCode, for a chunk that compileChunk compiled under the same name. */
    bool runCompiledChunk (const std::string& compiledChunk, const juce::String& chunkName);

    /** The code compiled as runCode would compile it under the name, in the binary form that
        runCompiledChunk loads without parsing the text again; empty when the code does not compile.
        It needs no Lua manager and is callable from any thread. */
    static std::string compileChunk (const juce::String& code, const juce::String& chunkName);

    /** The text of the last failed runCode: "ERROR: " and the Lua message. */
    juce::String getLastError() const;

    /** Restores the methods from a saved luaManager tree, then installs the utility methods. */
    void restoreState (const juce::ValueTree& savedTree);

    /** The panel's method manager; exists also when Lua is disabled. */
    ZarvoLuaMethodManager& getMethodManager() noexcept  { return *methodManager; }

    /** Ends debugging for good: code paused in the debugger on another thread is let go and
        this waits until that code has returned. The panel calls it first when it closes. */
    void stopDebugging();

    /** The panel's debugger bridge, or null when Lua was disabled at construction. */
    ZarvoLuaDebugger* getLuaDebugger() const noexcept  { return debugger.get(); }

    /** The panel's Lua state, or null when Lua was disabled at construction. */
    lua_State* getLuaState() const noexcept  { return luaState; }

    /** The manager setting zarvoLuaDisabled, read now. */
    bool isLuaDisabled() const  { return owner.isLuaDisabled(); }

    /** The luaManager tree, holding the luaManagerMethods tree; the panel adds it to its own tree. */
    juce::ValueTree& getLuaManagerTree() noexcept  { return managerTree; }

    /** The panel that owns this runtime. */
    Owner& getOwner() noexcept  { return owner; }

    /** Registers the runtime's own classes (the scriptable object base and the multi-timer). */
    static void registerRuntimeClasses (lua_State* state);

    /** The Lua manager whose state (or a coroutine of it) this is, or null for a state that no
        Lua manager made. */
    static ZarvoLuaManager* fromState (lua_State* state);

    /** Counts in a thread that is about to run Lua code of this state beside the panel's other
        callers (each of its entries into Lua holds the method-manager lock); false once the
        manager has begun to close, when the thread must not start. */
    bool addScriptThread();

    /** Counts out a script thread after its last use of the state. */
    void removeScriptThread();

    /** True once the manager has begun to close: script threads end their Lua code at the next
        chance, and the manager waits until all of them are counted out before it deletes its
        methods and closes the state. Callable from any thread. */
    bool isClosing() const noexcept  { return closing.load(); }

private:
    void createLuaState();
    void stopScriptThreads();
    bool runChunk (const char* chunk, size_t numBytes, const juce::String& chunkName);

    std::unique_ptr<ZarvoLuaAllocator> allocator;
    std::unique_ptr<ZarvoLuaMethodManager> methodManager;
    std::unique_ptr<ZarvoLuaDebugger> debugger;
    juce::String lastError;
    juce::CriticalSection lastErrorLock;
    juce::ValueTree managerTree;
    Owner& owner;
    lua_State* luaState = nullptr;
    juce::CriticalSection scriptThreadLock;
    juce::WaitableEvent scriptThreadStopped;
    int numScriptThreads = 0;
    std::atomic<bool> closing { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaManager)
};
