#pragma once

#include "Lua/Usb/ZarvoUsbObjects.h"

/** The transfers of the "usb" module: the transfer object for asynchronous transfers, whose
    completion runs its Lua callback inside the event-handling calls of the same Lua state (under
    the state's callback lock); the synchronous transfer methods of a device handle; and the
    event-handling functions of a context.
    A transfer in flight stays alive until its completion has come back, also when its object is
    freed or collected; when the Lua state closes, its transfers in flight are cancelled and their
    completions are awaited without running Lua.
*/
class ZarvoUsbTransfers final
{
public:
    /** The transfer type; its objects own one library transfer and its buffer. */
    static const ZarvoUsbObjects::Type transferType;

    /** Creates the transfer metatable. */
    static void registerType (lua_State* state);

    /** The event-handling context functions, for the module table and the context methods. */
    static const luaL_Reg eventFunctions[];

    /** usb.alloc_transfer ([isoPackets]): a new transfer object, or nil and "allocation error". */
    static int allocTransfer (lua_State* state);

    /** handle:control_transfer (requestType, request, value, index, data or length [, timeout]). */
    static int controlTransfer (lua_State* state);

    /** handle:bulk_transfer (endpoint, data or length [, timeout]). */
    static int bulkTransfer (lua_State* state);

    /** handle:interrupt_transfer (endpoint, data or length [, timeout]). */
    static int interruptTransfer (lua_State* state);

private:
    ZarvoUsbTransfers() = delete;
};
