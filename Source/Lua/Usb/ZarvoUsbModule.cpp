/*
 * Assembles the "usb" module table and registers the object types behind it. luaopen_usb first
 * puts the table at stack index 1, where the registration calls and addFunctions expect it. The
 * context functions are joined into one list that is used twice, as methods of the context type
 * and as plain module functions.
 */
#include "Lua/Usb/ZarvoUsbModule.h"
#include "Lua/Usb/ZarvoUsbConstants.h"
#include "Lua/Usb/ZarvoUsbContexts.h"
#include "Lua/Usb/ZarvoUsbDescriptors.h"
#include "Lua/Usb/ZarvoUsbDevices.h"
#include "Lua/Usb/ZarvoUsbSession.h"
#include "Lua/Usb/ZarvoUsbTransfers.h"

#include <cstring>
#include <vector>

namespace
{
// Takes the low 16 bits, so 65537 counts as 1. On a little-endian machine the value stays the
// same; on a big-endian one 0x1234 becomes 0x3412.
int cpuToLe16 (lua_State* state)
{
    lua_pushinteger (state, libusb_cpu_to_le16 (static_cast<uint16_t> (ZarvoUsbObjects::checkInteger (state, 1))));
    return 1;
}

int le16ToCpu (lua_State* state)
{
    lua_pushinteger (state, libusb_le16_to_cpu (static_cast<uint16_t> (ZarvoUsbObjects::checkInteger (state, 1))));
    return 1;
}

// The table at index 1 is both the target and the first upvalue of each function, which is how the
// functions can reach the module.
void addFunctions (lua_State* state, const luaL_Reg* functions)
{
    for (auto* entry = functions; entry->name != nullptr; ++entry)
    {
        lua_pushvalue (state, 1);
        lua_pushcclosure (state, entry->func, 1);
        lua_setfield (state, 1, entry->name);
    }
}

// The nine context methods in their order: exit and the device functions, the event functions,
// then set_debug.
std::vector<luaL_Reg> getContextMethods()
{
    std::vector<luaL_Reg> methods;

    for (auto* entry = ZarvoUsbContexts::functions; entry->name != nullptr; ++entry)
        if (std::strcmp (entry->name, "set_debug") != 0)
            methods.push_back (*entry);

    for (auto* entry = ZarvoUsbTransfers::eventFunctions; entry->name != nullptr; ++entry)
        methods.push_back (*entry);

    for (auto* entry = ZarvoUsbContexts::functions; entry->name != nullptr; ++entry)
        if (std::strcmp (entry->name, "set_debug") == 0)
            methods.push_back (*entry);

    methods.push_back ({ nullptr, nullptr });
    return methods;
}
} // namespace

extern "C" int luaopen_usb (lua_State* state)
{
    const luaL_Reg none[] = { { nullptr, nullptr } };
    // Registering an empty list still creates or finds the module table and leaves it on top. It
    // then replaces the name at index 1, and the rest of the stack is cut off.
    luaL_register (state, luaL_checkstring (state, 1), none);
    lua_replace (state, 1);
    lua_settop (state, 1);

    ZarvoUsbSession::get (state);
    ZarvoUsbConstants::addTo (state, 1);
    ZarvoUsbDescriptors::registerTypes (state);
    ZarvoUsbDevices::registerTypes (state);
    ZarvoUsbTransfers::registerType (state);

    // The list must stay alive until addFunctions has walked it below; afterwards Lua holds its
    // own copies of the names.
    const auto contextMethods = getContextMethods();
    ZarvoUsbContexts::registerType (state, contextMethods.data());

    const luaL_Reg moduleFunctions[] = {
        { "init", ZarvoUsbContexts::init },
        { "alloc_transfer", ZarvoUsbTransfers::allocTransfer },
        { "cpu_to_le16", cpuToLe16 },
        { "le16_to_cpu", le16ToCpu },
        { nullptr, nullptr }
    };
    addFunctions (state, moduleFunctions);
    addFunctions (state, contextMethods.data());
    return 1;
}

void ZarvoUsbModule::setCallbackLock (lua_State* state, ZarvoRecursiveLock* lock)
{
    ZarvoUsbSession::get (state).setCallbackLock (lock);
}
