#pragma once

#include "Lua/Usb/ZarvoUsbObjects.h"

class ZarvoUsbContext;

/** The context object of the "usb" module and the context functions that do not handle events:
    init, exit, set_debug, get_device_list and open_device_with_vid_pid.
*/
class ZarvoUsbContexts final
{
public:
    /** The registry name of the context metatable. */
    static constexpr const char* registryName = "libusb_context";

    /** Creates the context metatable: __gc and an __index table of the nine context methods. */
    static void registerType (lua_State* state, const luaL_Reg* contextMethods);

    /** The context argument 1 stands for: a live context object, or the state's default context for
        nil or none (null while the default is not initialised). Raises the argument errors for any
        other value and for a released context. */
    static ZarvoUsbContext* check (lua_State* state);

    /** The context functions of this class, for the module table and the __index table. */
    static const luaL_Reg functions[];

    /** usb.init ([new]): a new context object, or true after initialising the default context. */
    static int init (lua_State* state);

private:
    static int exit (lua_State* state);
    static int setDebug (lua_State* state);
    static int getDeviceList (lua_State* state);
    static int openDeviceWithVidPid (lua_State* state);
    static int collect (lua_State* state);

    ZarvoUsbContexts() = delete;
};
