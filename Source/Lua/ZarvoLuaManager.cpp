#include "Lua/ZarvoLuaManager.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaAllocator.h"
#include "Lua/ZarvoLuaDebugger.h"
#include "Lua/ZarvoLuaMultiTimer.h"
#include "Lua/ZarvoLuaObject.h"
#include "Lua/ZarvoLuaRegistrarList.h"
#include "Lua/Usb/ZarvoUsbModule.h"
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoLuaObjectWrapper.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoUtilities.h"

#include <cstdio>

extern "C" int luaopen_bit (lua_State* state);

namespace
{
// The registry key under which a state keeps its Lua manager.
const char* const luaManagerKey = "ZarvoLuaManager";

// The name a chunk runs under: its own, or "_runtime".
juce::String nameOfChunk (const juce::String& chunkName)
{
    return chunkName.isNotEmpty() ? chunkName : juce::String ("_runtime");
}

// The writer of lua_dump that appends the compiled bytes to a string.
int appendToString (lua_State*, const void* bytes, size_t numBytes, void* target)
{
    static_cast<std::string*> (target)->append (static_cast<const char*> (bytes), numBytes);
    return 0;
}

// What a state does with an error outside any protected call, as the standard state does: it says
// so, and Lua then ends the program.
int reportUnprotectedError (lua_State* state)
{
    std::fprintf (stderr, "PANIC: unprotected error in call to Lua API (%s)\n", lua_tostring (state, -1));
    return 0;
}

// Holds the garbage collector while a new state is filled with the libraries and the registrars'
// classes. That only adds to the state (its few temporaries are collected once it ends), so the
// collector's steps while the heap grows from nothing would traverse it again and again for nothing.
struct ScopedCollectorPause
{
    explicit ScopedCollectorPause (lua_State* s) : state (s)  { lua_gc (state, LUA_GCSTOP, 0); }
    ~ScopedCollectorPause()                                     { lua_gc (state, LUA_GCRESTART, 0); }

    lua_State* const state;

    JUCE_DECLARE_NON_COPYABLE (ScopedCollectorPause)
};
} // namespace

ZarvoLuaManager::ZarvoLuaManager (Owner& ownerPanel)
    : managerTree (Ids::luaManager),
      owner (ownerPanel)
{
    methodManager = std::make_unique<ZarvoLuaMethodManager> (*this);

    if (owner.isLuaDisabled())
    {
        ZarvoLog::logToGlobal ("ZarvoLuaManager::ctor, lua is disabled", LogInfo);
        managerTree.addChild (methodManager->getManagerTree(), -1, nullptr);
        return;
    }

    createLuaState();
    managerTree.addChild (methodManager->getManagerTree(), -1, nullptr);
    debugger = std::make_unique<ZarvoLuaDebugger> (*this);
}

ZarvoLuaManager::~ZarvoLuaManager()
{
    stopDebugging();
    stopScriptThreads();
    methodManager.reset();

    if (luaState != nullptr)
        lua_close (luaState);

    debugger.reset();
}

void ZarvoLuaManager::stopDebugging()
{
    if (debugger == nullptr)
        return;

    debugger->close();

    // The thread that the debugger let go runs its code to the end; this waits until it has.
    const ZarvoRecursiveLock::ScopedLockType lock (methodManager->getLock());
}

void ZarvoLuaManager::createLuaState()
{
    allocator = std::make_unique<ZarvoLuaAllocator>();
    luaState = lua_newstate (&ZarvoLuaAllocator::reallocate, allocator.get());
    lua_atpanic (luaState, reportUnprotectedError);
    const ScopedCollectorPause pause (luaState);
    luaL_openlibs (luaState);

    lua_pushlightuserdata (luaState, this);
    lua_setfield (luaState, LUA_REGISTRYINDEX, luaManagerKey);

    lua_getglobal (luaState, "package");
    lua_getfield (luaState, -1, "preload");
    lua_pushcfunction (luaState, luaopen_bit);
    lua_setfield (luaState, -2, "bit");
    lua_pop (luaState, 2);

    lua_pushcfunction (luaState, luaopen_bit);
    lua_pushstring (luaState, "bit");
    lua_call (luaState, 1, 0);

    lua_pushcfunction (luaState, luaopen_usb);
    lua_pushstring (luaState, "usb");
    lua_call (luaState, 1, 0);
    ZarvoUsbModule::setCallbackLock (luaState, &methodManager->getLock());

    luabind::open (luaState);
    luabind::bind_class_info (luaState);
    luabind::set_pcall_callback (add_file_and_line);

    owner.getLuaRegistrars().registerAll (luaState);
}

void ZarvoLuaManager::registerRuntimeClasses (lua_State* state)
{
    ZarvoLuaObject::wrapForLua (state);
    ZarvoLuaObjectWrapper::wrapForLua (state);
    ZarvoLuaMultiTimer::wrapForLua (state);
}

ZarvoLuaManager* ZarvoLuaManager::fromState (lua_State* state)
{
    if (state == nullptr)
        return nullptr;

    lua_getfield (state, LUA_REGISTRYINDEX, luaManagerKey);
    auto* manager = static_cast<ZarvoLuaManager*> (lua_touserdata (state, -1));
    lua_pop (state, 1);
    return manager;
}

bool ZarvoLuaManager::addScriptThread()
{
    const juce::ScopedLock lock (scriptThreadLock);

    if (closing)
        return false;

    ++numScriptThreads;
    return true;
}

void ZarvoLuaManager::removeScriptThread()
{
    // Signalled under the lock, so the closing manager cannot be gone before the signal.
    const juce::ScopedLock lock (scriptThreadLock);
    jassert (numScriptThreads > 0);
    --numScriptThreads;
    scriptThreadStopped.signal();
}

void ZarvoLuaManager::stopScriptThreads()
{
    {
        const juce::ScopedLock lock (scriptThreadLock);
        closing = true;
    }

    for (;;)
    {
        {
            const juce::ScopedLock lock (scriptThreadLock);

            if (numScriptThreads == 0)
                return;
        }

        scriptThreadStopped.wait (100);
    }
}

bool ZarvoLuaManager::runCode (const juce::String& code, const juce::String& chunkName)
{
    return runChunk (code.toRawUTF8(), code.getNumBytesAsUTF8(), chunkName);
}

bool ZarvoLuaManager::runCompiledChunk (const std::string& compiledChunk, const juce::String& chunkName)
{
    return runChunk (compiledChunk.data(), compiledChunk.size(), chunkName);
}

std::string ZarvoLuaManager::compileChunk (const juce::String& code, const juce::String& chunkName)
{
    std::unique_ptr<lua_State, decltype (&lua_close)> state (luaL_newstate(), lua_close);
    std::string compiled;

    if (state == nullptr
        || luaL_loadbuffer (state.get(), code.toRawUTF8(), code.getNumBytesAsUTF8(), nameOfChunk (chunkName).toRawUTF8()) != 0
        || lua_dump (state.get(), appendToString, &compiled) != 0)
        return {};

    return compiled;
}

bool ZarvoLuaManager::runChunk (const char* chunk, size_t numBytes, const juce::String& chunkName)
{
    const ZarvoLuaMethodManager::ScopedEntry entry (*methodManager, "running Lua code");

    if (! entry.isEntered() || luaState == nullptr || owner.isLuaDisabled())
        return false;

    const auto top = lua_gettop (luaState);

    if (luaL_loadbuffer (luaState, chunk, numBytes, nameOfChunk (chunkName).toRawUTF8()) == 0
        && lua_pcall (luaState, 0, 0, 0) == 0)
        return true;

    const auto message = lua_isstring (luaState, -1)
                           ? juce::String::fromUTF8 (lua_tostring (luaState, -1))
                           : "(error object is a " + juce::String (luaL_typename (luaState, -1)) + " value)";

    {
        const juce::ScopedLock errorLock (lastErrorLock);
        lastError = "ERROR: " + message;
    }

    ZarvoLog::logToGlobal ("ERROR: " + message, LogLuaError);
    lua_settop (luaState, top);
    return false;
}

juce::String ZarvoLuaManager::getLastError() const
{
    const juce::ScopedLock lock (lastErrorLock);
    return lastError;
}

void ZarvoLuaManager::restoreState (const juce::ValueTree& savedTree)
{
    const auto savedMethods = savedTree.getChildWithName (Ids::luaManagerMethods);

    if (savedMethods.isValid())
        methodManager->restoreMethods (savedMethods);

    methodManager->addUtilityMethods();
}
