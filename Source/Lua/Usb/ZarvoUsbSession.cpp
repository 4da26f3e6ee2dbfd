/*
 * Makes the session on first use and keeps it in the registry as a userdata whose __gc tears it
 * down. Teardown marks the session closing, then abandons pending work, and only then lets go of
 * the default context.
 */
#include "Lua/Usb/ZarvoUsbSession.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <libusb.h>

namespace
{
constexpr auto registryKey = "zarvo.usb.session";
constexpr auto threadKey = "zarvo.usb.thread";
}

ZarvoUsbSession& ZarvoUsbSession::get (lua_State* state)
{
    lua_getfield (state, LUA_REGISTRYINDEX, registryKey);
    auto** stored = static_cast<ZarvoUsbSession**> (lua_touserdata (state, -1));
    lua_pop (state, 1);

    if (stored != nullptr)
        return **stored;

    // The userdata holds only a pointer, still null while the Lua calls below may raise, so an
    // error there leaks no session.
    auto** block = static_cast<ZarvoUsbSession**> (lua_newuserdata (state, sizeof (ZarvoUsbSession*)));
    *block = nullptr;
    lua_createtable (state, 0, 1);
    lua_pushcfunction (state, collect);
    lua_setfield (state, -2, "__gc");
    lua_setmetatable (state, -2);
    lua_setfield (state, LUA_REGISTRYINDEX, registryKey);

    auto* thread = lua_newthread (state);
    lua_setfield (state, LUA_REGISTRYINDEX, threadKey);

    *block = new ZarvoUsbSession();
    (*block)->incReferenceCount();
    (*block)->luaThread = thread;
    return **block;
}

int ZarvoUsbSession::collect (lua_State* state)
{
    auto** block = static_cast<ZarvoUsbSession**> (lua_touserdata (state, 1));

    if (auto* session = std::exchange (*block, nullptr))
    {
        // The state is closing: whatever is still in flight is cancelled and awaited now, while
        // the memory it points into is still there.
        session->markClosing();

        while (! session->pending.isEmpty())
        {
            auto* work = session->pending.getFirst();
            work->abandon();
            // A completed transfer has already removed itself; one that missed its deadline has
            // not, and without this the loop would never end.
            session->pending.removeFirstMatchingValue (work);
        }

        // A transfer left in flight can keep the session alive, so its context is dropped here
        // instead of in the destructor.
        session->defaultContext = nullptr;
        session->decReferenceCount();
    }

    return 0;
}

int ZarvoUsbSession::initialiseDefaultContext()
{
    if (defaultContext == nullptr)
    {
        libusb_context* context = nullptr;

        if (const auto result = libusb_init (&context); result < 0)
            return result;

        defaultContext = new ZarvoUsbContext (context);
    }

    // A failed libusb_init returns before this and is not counted.
    ++defaultContextUsers;
    return LIBUSB_SUCCESS;
}

void ZarvoUsbSession::exitDefaultContext()
{
    if (defaultContext != nullptr && --defaultContextUsers <= 0)
    {
        defaultContextUsers = 0;
        defaultContext = nullptr;
    }
}
