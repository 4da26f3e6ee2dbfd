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
}

ZarvoUsbSession& ZarvoUsbSession::get (lua_State* state)
{
    lua_getfield (state, LUA_REGISTRYINDEX, registryKey);
    auto** stored = static_cast<ZarvoUsbSession**> (lua_touserdata (state, -1));
    lua_pop (state, 1);

    if (stored != nullptr)
        return **stored;

    auto** block = static_cast<ZarvoUsbSession**> (lua_newuserdata (state, sizeof (ZarvoUsbSession*)));
    *block = nullptr;
    lua_createtable (state, 0, 1);
    lua_pushcfunction (state, collect);
    lua_setfield (state, -2, "__gc");
    lua_setmetatable (state, -2);
    lua_setfield (state, LUA_REGISTRYINDEX, registryKey);

    *block = new ZarvoUsbSession();
    (*block)->incReferenceCount();
    return **block;
}

int ZarvoUsbSession::collect (lua_State* state)
{
    auto** block = static_cast<ZarvoUsbSession**> (lua_touserdata (state, 1));

    if (auto* session = std::exchange (*block, nullptr))
    {
        session->markClosing();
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
