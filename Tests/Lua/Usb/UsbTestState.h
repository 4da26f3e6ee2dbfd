#pragma once

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Foundation/ZarvoRecursiveLock.h"
#include "Lua/Usb/ZarvoUsbModule.h"

#include <memory>
#include <string>

namespace ZarvoTest
{
/** A Lua state opened as a panel's is: the standard libraries, then "usb" through luaopen_usb with
    the one argument "usb", with a recursive callback lock set as the Lua manager sets its
    method-manager lock. Closing deletes the lock first and then the state, in the Lua manager's
    order, so nothing may use the lock while the state closes. */
class UsbTestState final
{
public:
    UsbTestState()
        : lock (std::make_unique<ZarvoRecursiveLock>()),
          state (luaL_newstate())
    {
        luaL_openlibs (state);
        lua_pushcfunction (state, luaopen_usb);
        lua_pushstring (state, "usb");
        lua_call (state, 1, 0);
        ZarvoUsbModule::setCallbackLock (state, lock.get());
    }

    ~UsbTestState()  { close(); }

    /** Deletes the lock, then closes the state. */
    void close()
    {
        lock.reset();

        if (state != nullptr)
            lua_close (std::exchange (state, nullptr));
    }

    /** Runs a chunk; the error message, or an empty text. */
    std::string run (const std::string& code)
    {
        std::string error;

        if (luaL_loadbuffer (state, code.data(), code.size(), "test") != 0 || lua_pcall (state, 0, 0, 0) != 0)
        {
            const auto* message = lua_tostring (state, -1);
            error = message != nullptr ? message : "(no message)";
            lua_pop (state, 1);
        }

        return error;
    }

    /** The values of an expression list joined by ", " through tostring, or "error: " and the message. */
    std::string eval (const std::string& expressions)
    {
        const auto code = "local function pack (...) return select ('#', ...), { ... } end "
                          "local n, t = pack (" + expressions + ") local parts = {} "
                          "for i = 1, n do parts[i] = tostring (t[i]) end result_text = table.concat (parts, ', ')";
        const auto error = run (code);

        if (! error.empty())
            return "error: " + error;

        lua_getglobal (state, "result_text");
        std::string text = lua_tostring (state, -1);
        lua_pop (state, 1);
        return text;
    }

    std::unique_ptr<ZarvoRecursiveLock> lock;
    lua_State* state;
};
} // namespace ZarvoTest
