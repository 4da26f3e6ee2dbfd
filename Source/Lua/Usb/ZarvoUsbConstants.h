#pragma once

extern "C"
{
#include <lua.h>
}

/** The constants of the "usb" module: the flat constants with libusb's values, the enumeration
    tables that map each member's libusb name and short name to its value, and the conversion of an
    enumeration argument.
*/
class ZarvoUsbConstants final
{
public:
    /** The enumerations, in the order of their tables in the module table. */
    enum class Enumeration
    {
        classCode,
        descriptorType,
        endpointDirection,
        transferType,
        isoSyncType,
        isoUsageType,
        standardRequest,
        requestType,
        requestRecipient,
        error,
        transferStatus
    };

    /** Sets the flat constants, then the enumeration tables, into the table at the index. */
    static void addTo (lua_State* state, int moduleIndex);

    /** The argument as a member of the enumeration: a number truncated toward zero, or a name
        looked up now in the enumeration's table of the module table (the closure's upvalue);
        anything else raises the type error naming the enumeration. */
    static int checkEnumeration (lua_State* state, int argument, Enumeration enumeration);

private:
    ZarvoUsbConstants() = delete;
};
