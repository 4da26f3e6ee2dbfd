/*
 * Lets Lua scripts start and end libusb contexts, set their log level, list devices and open one
 * by its ids. Argument 1 picks the context: an object whose block holds a counted ZarvoUsbContext,
 * or the session's default one when it is nil or absent. Listing, opening and log setting resolve
 * it through check, and the first two hand the owner on to the devices and handles they make, so
 * releasing a context object does not end a context that these still use.
 */
#include "Lua/Usb/ZarvoUsbContexts.h"
#include "Lua/Usb/ZarvoUsbContext.h"
#include "Lua/Usb/ZarvoUsbDevices.h"
#include "Lua/Usb/ZarvoUsbHandle.h"
#include "Lua/Usb/ZarvoUsbSession.h"

#include <libusb.h>

namespace
{
// Context methods called before the default context exists answer this failure.
constexpr auto noDefaultContext = LIBUSB_ERROR_INVALID_PARAM;

// luaL_argerror does not return, so callers get a block whose pointer is set. A second exit on the
// same object therefore raises an error.
ZarvoUsbObject* toContextBlock (lua_State* state)
{
    auto* block = static_cast<ZarvoUsbObject*> (luaL_checkudata (state, 1, ZarvoUsbContexts::registryName));

    if (block->pointer == nullptr)
        luaL_argerror (state, 1, "context has already been deinitialized");

    return block;
}
} // namespace

const luaL_Reg ZarvoUsbContexts::functions[] = {
    { "exit", exit },
    { "get_device_list", getDeviceList },
    { "open_device_with_vid_pid", openDeviceWithVidPid },
    { "set_debug", setDebug },
    { nullptr, nullptr }
};

// Index 1 must hold the module table, since each method closure captures it as its upvalue.
void ZarvoUsbContexts::registerType (lua_State* state, const luaL_Reg* contextMethods)
{
    luaL_newmetatable (state, registryName);
    lua_pushcfunction (state, collect);
    lua_setfield (state, -2, "__gc");

    lua_newtable (state);

    for (auto* entry = contextMethods; entry->name != nullptr; ++entry)
    {
        lua_pushvalue (state, 1);
        lua_pushcclosure (state, entry->func, 1);
        lua_setfield (state, -2, entry->name);
    }

    lua_setfield (state, -2, "__index");
    lua_pop (state, 1);
}

ZarvoUsbContext* ZarvoUsbContexts::check (lua_State* state)
{
    if (lua_isnoneornil (state, 1))
        return ZarvoUsbSession::get (state).getDefaultContext();

    return static_cast<ZarvoUsbContext*> (toContextBlock (state)->keeper);
}

int ZarvoUsbContexts::init (lua_State* state)
{
    if (! lua_toboolean (state, 1))
        return ZarvoUsbObjects::pushResult (state, ZarvoUsbSession::get (state).initialiseDefaultContext());

    // The block exists before libusb_init runs, so an allocation error leaves no context open, and
    // it is zeroed before it gets its metatable, so collect finds a null keeper when the start
    // fails.
    auto* block = static_cast<ZarvoUsbObject*> (lua_newuserdata (state, sizeof (ZarvoUsbObject)));
    *block = {};
    luaL_getmetatable (state, registryName);
    lua_setmetatable (state, -2);

    libusb_context* context = nullptr;

    if (const auto result = libusb_init (&context); result < 0)
        return ZarvoUsbObjects::pushFailure (state, result);

    auto* owner = new ZarvoUsbContext (context);
    // This count belongs to the block; exit or collect gives it back.
    owner->incReferenceCount();
    block->pointer = context;
    block->keeper = owner;
    return 1;
}

int ZarvoUsbContexts::exit (lua_State* state)
{
    if (lua_isnoneornil (state, 1))
    {
        ZarvoUsbSession::get (state).exitDefaultContext();
        return 0;
    }

    auto* block = toContextBlock (state);
    block->pointer = nullptr;

    // The library's exit waits for the devices, handles and transfers still made from it.
    if (auto* keeper = std::exchange (block->keeper, nullptr))
        keeper->decReferenceCount();

    return 0;
}

// After exit the keeper is already null, so collection does not drop the same count twice.
int ZarvoUsbContexts::collect (lua_State* state)
{
    auto* block = static_cast<ZarvoUsbObject*> (lua_touserdata (state, 1));
    block->pointer = nullptr;

    if (auto* keeper = std::exchange (block->keeper, nullptr))
        keeper->decReferenceCount();

    return 0;
}

int ZarvoUsbContexts::setDebug (lua_State* state)
{
    auto* context = check (state);
    // The level is read before the null test, so the argument is checked even when there is no
    // default context.
    const auto level = static_cast<int> (ZarvoUsbObjects::checkInteger (state, 2));

    if (context != nullptr)
        libusb_set_option (context->get(), LIBUSB_OPTION_LOG_LEVEL, level);

    return 0;
}

int ZarvoUsbContexts::getDeviceList (lua_State* state)
{
    auto* context = check (state);

    if (context == nullptr)
        return ZarvoUsbObjects::pushFailure (state, noDefaultContext);

    // Only a context object can be the parent; 0 marks the default context, which has no object at
    // index 1.
    const auto parentIndex = lua_isnoneornil (state, 1) ? 0 : 1;
    libusb_device** list = nullptr;
    const auto count = libusb_get_device_list (context->get(), &list);

    if (count < 0)
        return ZarvoUsbObjects::pushFailure (state, static_cast<int> (count));

    lua_createtable (state, static_cast<int> (count), 0);

    for (ssize_t i = 0; i < count; ++i)
    {
        ZarvoUsbObjects::push (state, ZarvoUsbDevices::deviceType, list[i], parentIndex, context);
        lua_rawseti (state, -2, static_cast<int> (i + 1));
    }

    // Each device object has taken over the list's reference to its device.
    libusb_free_device_list (list, 0);
    return 1;
}

int ZarvoUsbContexts::openDeviceWithVidPid (lua_State* state)
{
    auto* context = check (state);
    const auto vendorId = static_cast<uint16_t> (ZarvoUsbObjects::checkInteger (state, 2));
    const auto productId = static_cast<uint16_t> (ZarvoUsbObjects::checkInteger (state, 3));

    if (context == nullptr)
    {
        lua_pushnil (state);
        return 1;
    }

    // The Lua object is made before the device is opened, so an allocation error here cannot
    // strand an open handle. If opening fails, the block keeps its null pointer and nil is
    // returned instead.
    auto& block = ZarvoUsbObjects::push (state, ZarvoUsbDevices::handleType, nullptr,
                                         lua_isnoneornil (state, 1) ? 0 : 1);
    auto* handle = libusb_open_device_with_vid_pid (context->get(), vendorId, productId);

    if (handle == nullptr)
    {
        lua_pushnil (state);
        return 1;
    }

    block.pointer = handle;
    block.keeper = new ZarvoUsbHandle (handle, context);
    block.keeper->incReferenceCount();
    return 1;
}
