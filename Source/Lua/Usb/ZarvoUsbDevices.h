#pragma once

#include "Lua/Usb/ZarvoUsbHandle.h"
#include "Lua/Usb/ZarvoUsbObjects.h"
#include "Lua/Usb/ZarvoUsbSession.h"

#include <libusb.h>

/** The device and device_handle objects of the "usb" module: a device owns one reference to a
    library device, a handle one open library handle (through a shared ZarvoUsbHandle).
*/
class ZarvoUsbDevices final
{
public:
    /** The device type; releasing unrefs the library device. */
    static const ZarvoUsbObjects::Type deviceType;

    /** The device_handle type; releasing asks its ZarvoUsbHandle for the close. */
    static const ZarvoUsbObjects::Type handleType;

    /** Creates the metatables of both types (device first). */
    static void registerTypes (lua_State* state);

    /** The shared handle of the live handle object at the argument (the checks of checkObject). */
    static ZarvoUsbHandle& checkHandle (lua_State* state, int argument);

    /** The blocking call's result, or LIBUSB_ERROR_BUSY without calling when a completion
        callback of the state is running (libusb refuses blocking calls from its event handling). */
    template <typename Call>
    static int callBlocking (lua_State* state, ZarvoUsbHandle& handle, Call&& call)
    {
        if (ZarvoUsbSession::get (state).isInCallback())
            return LIBUSB_ERROR_BUSY;

        return handle.callBlocking (std::forward<Call> (call));
    }

private:
    ZarvoUsbDevices() = delete;
};
