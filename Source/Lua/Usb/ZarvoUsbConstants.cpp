/*
 * Puts libusb's constants into a Lua module table and turns a script's enumeration argument back
 * into the C integer. Two static tables drive it: a flat list of name and value pairs, and a list
 * of enumerations that each become a nested table. addTo writes both into the module;
 * checkEnumeration later reads the nested tables from that same module, through the first upvalue
 * of the running C function. So addTo has to fill the module before a script passes a name, and a
 * function that calls checkEnumeration has to be a closure with the module as upvalue 1.
 */
#include "Lua/Usb/ZarvoUsbConstants.h"
#include "Lua/Usb/ZarvoUsbObjects.h"

// Lua's own lauxlib.h has no C++ guard, so without this block its functions would get C++ linkage
// names and fail to link against a Lua library built as C.
extern "C"
{
#include <lauxlib.h>
}

#include <libusb.h>

#include <initializer_list>

namespace
{
// One constant set directly on the module table. The same values appear again in the enumerations
// below, so a new constant needs a row in both tables to be reachable both ways.
struct Constant
{
    // The key in the module, in upper case. The enumeration fields are lower case, so the two
    // kinds of key cannot overwrite each other in the one table.
    const char* name;
    int value;
};

// Each name is libusb's without its "LIBUSB_" prefix.
const Constant flatConstants[] = {
    { "CLASS_WIRELESS", LIBUSB_CLASS_WIRELESS },
    { "CLASS_DATA", LIBUSB_CLASS_DATA },
    { "CLASS_PER_INTERFACE", LIBUSB_CLASS_PER_INTERFACE },
    { "CLASS_HUB", LIBUSB_CLASS_HUB },
    { "CLASS_VENDOR_SPEC", LIBUSB_CLASS_VENDOR_SPEC },
    { "CLASS_PRINTER", LIBUSB_CLASS_PRINTER },
    { "CLASS_PTP", LIBUSB_CLASS_PTP },
    { "CLASS_APPLICATION", LIBUSB_CLASS_APPLICATION },
    { "CLASS_MASS_STORAGE", LIBUSB_CLASS_MASS_STORAGE },
    { "CLASS_HID", LIBUSB_CLASS_HID },
    { "CLASS_COMM", LIBUSB_CLASS_COMM },
    { "CLASS_AUDIO", LIBUSB_CLASS_AUDIO },
    { "DT_DEVICE", LIBUSB_DT_DEVICE },
    { "DT_HUB", LIBUSB_DT_HUB },
    { "DT_REPORT", LIBUSB_DT_REPORT },
    { "DT_HID", LIBUSB_DT_HID },
    { "DT_STRING", LIBUSB_DT_STRING },
    { "DT_CONFIG", LIBUSB_DT_CONFIG },
    { "DT_INTERFACE", LIBUSB_DT_INTERFACE },
    { "DT_PHYSICAL", LIBUSB_DT_PHYSICAL },
    { "DT_ENDPOINT", LIBUSB_DT_ENDPOINT },
    { "ENDPOINT_OUT", LIBUSB_ENDPOINT_OUT },
    { "ENDPOINT_IN", LIBUSB_ENDPOINT_IN },
    { "TRANSFER_TYPE_INTERRUPT", LIBUSB_TRANSFER_TYPE_INTERRUPT },
    { "TRANSFER_TYPE_BULK", LIBUSB_TRANSFER_TYPE_BULK },
    { "TRANSFER_TYPE_CONTROL", LIBUSB_TRANSFER_TYPE_CONTROL },
    { "TRANSFER_TYPE_ISOCHRONOUS", LIBUSB_TRANSFER_TYPE_ISOCHRONOUS },
    { "ISO_SYNC_TYPE_ASYNC", LIBUSB_ISO_SYNC_TYPE_ASYNC },
    { "ISO_SYNC_TYPE_ADAPTIVE", LIBUSB_ISO_SYNC_TYPE_ADAPTIVE },
    { "ISO_SYNC_TYPE_NONE", LIBUSB_ISO_SYNC_TYPE_NONE },
    { "ISO_SYNC_TYPE_SYNC", LIBUSB_ISO_SYNC_TYPE_SYNC },
    { "ISO_USAGE_TYPE_IMPLICIT", LIBUSB_ISO_USAGE_TYPE_IMPLICIT },
    { "ISO_USAGE_TYPE_DATA", LIBUSB_ISO_USAGE_TYPE_DATA },
    { "ISO_USAGE_TYPE_FEEDBACK", LIBUSB_ISO_USAGE_TYPE_FEEDBACK },
    { "REQUEST_GET_CONFIGURATION", LIBUSB_REQUEST_GET_CONFIGURATION },
    { "REQUEST_SET_ADDRESS", LIBUSB_REQUEST_SET_ADDRESS },
    { "REQUEST_SET_FEATURE", LIBUSB_REQUEST_SET_FEATURE },
    { "REQUEST_SYNCH_FRAME", LIBUSB_REQUEST_SYNCH_FRAME },
    { "REQUEST_SET_CONFIGURATION", LIBUSB_REQUEST_SET_CONFIGURATION },
    { "REQUEST_GET_STATUS", LIBUSB_REQUEST_GET_STATUS },
    { "REQUEST_SET_INTERFACE", LIBUSB_REQUEST_SET_INTERFACE },
    { "REQUEST_CLEAR_FEATURE", LIBUSB_REQUEST_CLEAR_FEATURE },
    { "REQUEST_GET_INTERFACE", LIBUSB_REQUEST_GET_INTERFACE },
    { "REQUEST_SET_DESCRIPTOR", LIBUSB_REQUEST_SET_DESCRIPTOR },
    { "REQUEST_GET_DESCRIPTOR", LIBUSB_REQUEST_GET_DESCRIPTOR },
    { "REQUEST_TYPE_CLASS", LIBUSB_REQUEST_TYPE_CLASS },
    { "REQUEST_TYPE_RESERVED", LIBUSB_REQUEST_TYPE_RESERVED },
    { "REQUEST_TYPE_VENDOR", LIBUSB_REQUEST_TYPE_VENDOR },
    { "REQUEST_TYPE_STANDARD", LIBUSB_REQUEST_TYPE_STANDARD },
    { "RECIPIENT_DEVICE", LIBUSB_RECIPIENT_DEVICE },
    { "RECIPIENT_INTERFACE", LIBUSB_RECIPIENT_INTERFACE },
    { "RECIPIENT_OTHER", LIBUSB_RECIPIENT_OTHER },
    { "RECIPIENT_ENDPOINT", LIBUSB_RECIPIENT_ENDPOINT },
    { "ERROR_OVERFLOW", LIBUSB_ERROR_OVERFLOW },
    { "ERROR_TIMEOUT", LIBUSB_ERROR_TIMEOUT },
    { "ERROR_ACCESS", LIBUSB_ERROR_ACCESS },
    { "ERROR_OTHER", LIBUSB_ERROR_OTHER },
    { "ERROR_NOT_SUPPORTED", LIBUSB_ERROR_NOT_SUPPORTED },
    { "ERROR_BUSY", LIBUSB_ERROR_BUSY },
    { "ERROR_NO_MEM", LIBUSB_ERROR_NO_MEM },
    { "ERROR_NO_DEVICE", LIBUSB_ERROR_NO_DEVICE },
    { "ERROR_NOT_FOUND", LIBUSB_ERROR_NOT_FOUND },
    { "ERROR_PIPE", LIBUSB_ERROR_PIPE },
    { "ERROR_INVALID_PARAM", LIBUSB_ERROR_INVALID_PARAM },
    { "ERROR_IO", LIBUSB_ERROR_IO },
    { "ERROR_INTERRUPTED", LIBUSB_ERROR_INTERRUPTED },
    { "TRANSFER_ERROR", LIBUSB_TRANSFER_ERROR },
    { "TRANSFER_OVERFLOW", LIBUSB_TRANSFER_OVERFLOW },
    { "TRANSFER_TIMED_OUT", LIBUSB_TRANSFER_TIMED_OUT },
    { "TRANSFER_CANCELLED", LIBUSB_TRANSFER_CANCELLED },
    { "TRANSFER_NO_DEVICE", LIBUSB_TRANSFER_NO_DEVICE },
    { "TRANSFER_COMPLETED", LIBUSB_TRANSFER_COMPLETED },
    { "TRANSFER_STALL", LIBUSB_TRANSFER_STALL },
};

// One value of an enumeration, stored under two keys so that a script can use either spelling.
struct Member
{
    const char* libusbName;
    const char* shortName;
    int value;
};

// One nested table of the module. The initializer_list only refers to its array of members; that
// array lives as long as the table because the list is initialised in place in a static object. A
// list assigned from a temporary inside a function would be left dangling.
struct EnumerationTable
{
    // The key under which addTo stores the nested table and checkEnumeration finds it again.
    const char* field;
    // Used only in the error text for a bad argument, as the type that was expected.
    const char* typeName;
    std::initializer_list<Member> members;
};

// checkEnumeration uses the number of an Enumeration value as the index into this array, so the
// rows must stay in the order of that enum. A row inserted or moved here alone would make names
// resolve against the wrong enumeration.
const EnumerationTable enumerations[] = {
    { "class_code", "enum libusb_class_code",
      { { "LIBUSB_CLASS_WIRELESS", "wireless", LIBUSB_CLASS_WIRELESS },
        { "LIBUSB_CLASS_DATA", "data", LIBUSB_CLASS_DATA },
        { "LIBUSB_CLASS_PER_INTERFACE", "per_interface", LIBUSB_CLASS_PER_INTERFACE },
        { "LIBUSB_CLASS_HUB", "hub", LIBUSB_CLASS_HUB },
        { "LIBUSB_CLASS_VENDOR_SPEC", "vendor_spec", LIBUSB_CLASS_VENDOR_SPEC },
        { "LIBUSB_CLASS_PRINTER", "printer", LIBUSB_CLASS_PRINTER },
        { "LIBUSB_CLASS_PTP", "ptp", LIBUSB_CLASS_PTP },
        { "LIBUSB_CLASS_APPLICATION", "application", LIBUSB_CLASS_APPLICATION },
        { "LIBUSB_CLASS_MASS_STORAGE", "mass_storage", LIBUSB_CLASS_MASS_STORAGE },
        { "LIBUSB_CLASS_HID", "hid", LIBUSB_CLASS_HID },
        { "LIBUSB_CLASS_COMM", "comm", LIBUSB_CLASS_COMM },
        { "LIBUSB_CLASS_AUDIO", "audio", LIBUSB_CLASS_AUDIO } } },
    { "descriptor_type", "enum libusb_descriptor_type",
      { { "LIBUSB_DT_DEVICE", "device", LIBUSB_DT_DEVICE },
        { "LIBUSB_DT_HUB", "hub", LIBUSB_DT_HUB },
        { "LIBUSB_DT_REPORT", "report", LIBUSB_DT_REPORT },
        { "LIBUSB_DT_HID", "hid", LIBUSB_DT_HID },
        { "LIBUSB_DT_STRING", "string", LIBUSB_DT_STRING },
        { "LIBUSB_DT_CONFIG", "config", LIBUSB_DT_CONFIG },
        { "LIBUSB_DT_INTERFACE", "interface", LIBUSB_DT_INTERFACE },
        { "LIBUSB_DT_PHYSICAL", "physical", LIBUSB_DT_PHYSICAL },
        { "LIBUSB_DT_ENDPOINT", "endpoint", LIBUSB_DT_ENDPOINT } } },
    { "endpoint_direction", "enum libusb_endpoint_direction",
      { { "LIBUSB_ENDPOINT_OUT", "out", LIBUSB_ENDPOINT_OUT },
        { "LIBUSB_ENDPOINT_IN", "in", LIBUSB_ENDPOINT_IN } } },
    { "transfer_type", "enum libusb_transfer_type",
      { { "LIBUSB_TRANSFER_TYPE_INTERRUPT", "interrupt", LIBUSB_TRANSFER_TYPE_INTERRUPT },
        { "LIBUSB_TRANSFER_TYPE_BULK", "bulk", LIBUSB_TRANSFER_TYPE_BULK },
        { "LIBUSB_TRANSFER_TYPE_CONTROL", "control", LIBUSB_TRANSFER_TYPE_CONTROL },
        { "LIBUSB_TRANSFER_TYPE_ISOCHRONOUS", "isochronous", LIBUSB_TRANSFER_TYPE_ISOCHRONOUS } } },
    { "iso_sync_type", "enum libusb_iso_sync_type",
      { { "LIBUSB_ISO_SYNC_TYPE_ASYNC", "async", LIBUSB_ISO_SYNC_TYPE_ASYNC },
        { "LIBUSB_ISO_SYNC_TYPE_ADAPTIVE", "adaptive", LIBUSB_ISO_SYNC_TYPE_ADAPTIVE },
        { "LIBUSB_ISO_SYNC_TYPE_NONE", "none", LIBUSB_ISO_SYNC_TYPE_NONE },
        { "LIBUSB_ISO_SYNC_TYPE_SYNC", "sync", LIBUSB_ISO_SYNC_TYPE_SYNC } } },
    { "iso_usage_type", "enum libusb_iso_usage_type",
      { { "LIBUSB_ISO_USAGE_TYPE_IMPLICIT", "implicit", LIBUSB_ISO_USAGE_TYPE_IMPLICIT },
        { "LIBUSB_ISO_USAGE_TYPE_DATA", "data", LIBUSB_ISO_USAGE_TYPE_DATA },
        { "LIBUSB_ISO_USAGE_TYPE_FEEDBACK", "feedback", LIBUSB_ISO_USAGE_TYPE_FEEDBACK } } },
    { "standard_request", "enum libusb_standard_request",
      { { "LIBUSB_REQUEST_GET_CONFIGURATION", "get_configuration", LIBUSB_REQUEST_GET_CONFIGURATION },
        { "LIBUSB_REQUEST_SET_ADDRESS", "set_address", LIBUSB_REQUEST_SET_ADDRESS },
        { "LIBUSB_REQUEST_SET_FEATURE", "set_feature", LIBUSB_REQUEST_SET_FEATURE },
        { "LIBUSB_REQUEST_SYNCH_FRAME", "synch_frame", LIBUSB_REQUEST_SYNCH_FRAME },
        { "LIBUSB_REQUEST_SET_CONFIGURATION", "set_configuration", LIBUSB_REQUEST_SET_CONFIGURATION },
        { "LIBUSB_REQUEST_GET_STATUS", "get_status", LIBUSB_REQUEST_GET_STATUS },
        { "LIBUSB_REQUEST_SET_INTERFACE", "set_interface", LIBUSB_REQUEST_SET_INTERFACE },
        { "LIBUSB_REQUEST_CLEAR_FEATURE", "clear_feature", LIBUSB_REQUEST_CLEAR_FEATURE },
        { "LIBUSB_REQUEST_GET_INTERFACE", "get_interface", LIBUSB_REQUEST_GET_INTERFACE },
        { "LIBUSB_REQUEST_SET_DESCRIPTOR", "set_descriptor", LIBUSB_REQUEST_SET_DESCRIPTOR },
        { "LIBUSB_REQUEST_GET_DESCRIPTOR", "get_descriptor", LIBUSB_REQUEST_GET_DESCRIPTOR } } },
    { "request_type", "enum libusb_request_type",
      { { "LIBUSB_REQUEST_TYPE_CLASS", "class", LIBUSB_REQUEST_TYPE_CLASS },
        { "LIBUSB_REQUEST_TYPE_RESERVED", "reserved", LIBUSB_REQUEST_TYPE_RESERVED },
        { "LIBUSB_REQUEST_TYPE_VENDOR", "vendor", LIBUSB_REQUEST_TYPE_VENDOR },
        { "LIBUSB_REQUEST_TYPE_STANDARD", "standard", LIBUSB_REQUEST_TYPE_STANDARD } } },
    { "request_recipient", "enum libusb_request_recipient",
      { { "LIBUSB_RECIPIENT_DEVICE", "device", LIBUSB_RECIPIENT_DEVICE },
        { "LIBUSB_RECIPIENT_INTERFACE", "interface", LIBUSB_RECIPIENT_INTERFACE },
        { "LIBUSB_RECIPIENT_OTHER", "other", LIBUSB_RECIPIENT_OTHER },
        { "LIBUSB_RECIPIENT_ENDPOINT", "endpoint", LIBUSB_RECIPIENT_ENDPOINT } } },
    { "error", "enum libusb_error",
      { { "LIBUSB_ERROR_OVERFLOW", "overflow", LIBUSB_ERROR_OVERFLOW },
        { "LIBUSB_ERROR_TIMEOUT", "timeout", LIBUSB_ERROR_TIMEOUT },
        { "LIBUSB_ERROR_ACCESS", "access", LIBUSB_ERROR_ACCESS },
        { "LIBUSB_ERROR_OTHER", "other", LIBUSB_ERROR_OTHER },
        { "LIBUSB_ERROR_NOT_SUPPORTED", "not_supported", LIBUSB_ERROR_NOT_SUPPORTED },
        { "LIBUSB_ERROR_BUSY", "busy", LIBUSB_ERROR_BUSY },
        { "LIBUSB_ERROR_NO_MEM", "no_mem", LIBUSB_ERROR_NO_MEM },
        { "LIBUSB_ERROR_NO_DEVICE", "no_device", LIBUSB_ERROR_NO_DEVICE },
        { "LIBUSB_ERROR_NOT_FOUND", "not_found", LIBUSB_ERROR_NOT_FOUND },
        { "LIBUSB_ERROR_PIPE", "pipe", LIBUSB_ERROR_PIPE },
        { "LIBUSB_ERROR_INVALID_PARAM", "invalid_param", LIBUSB_ERROR_INVALID_PARAM },
        { "LIBUSB_ERROR_IO", "io", LIBUSB_ERROR_IO },
        { "LIBUSB_ERROR_INTERRUPTED", "interrupted", LIBUSB_ERROR_INTERRUPTED } } },
    // Two short names here are not the lower-case remainder: "out" and "device".
    { "transfer_status", "enum libusb_transfer_status",
      { { "LIBUSB_TRANSFER_ERROR", "error", LIBUSB_TRANSFER_ERROR },
        { "LIBUSB_TRANSFER_OVERFLOW", "overflow", LIBUSB_TRANSFER_OVERFLOW },
        { "LIBUSB_TRANSFER_TIMED_OUT", "out", LIBUSB_TRANSFER_TIMED_OUT },
        { "LIBUSB_TRANSFER_CANCELLED", "cancelled", LIBUSB_TRANSFER_CANCELLED },
        { "LIBUSB_TRANSFER_NO_DEVICE", "device", LIBUSB_TRANSFER_NO_DEVICE },
        { "LIBUSB_TRANSFER_COMPLETED", "completed", LIBUSB_TRANSFER_COMPLETED },
        { "LIBUSB_TRANSFER_STALL", "stall", LIBUSB_TRANSFER_STALL } } },
};
} // namespace

// moduleIndex must be an absolute stack index or a pseudo-index: values are pushed before it is
// used, so a relative index such as -1 would then point at the pushed value instead of the module.
// The stack is left at the height it had on entry.
void ZarvoUsbConstants::addTo (lua_State* state, int moduleIndex)
{
    for (const auto& constant : flatConstants)
    {
        lua_pushinteger (state, constant.value);
        // Pops the integer, so the stack does not grow over the loop.
        lua_setfield (state, moduleIndex, constant.name);
    }

    for (const auto& enumeration : enumerations)
    {
        // Sized for two keys per member in the hash part, which avoids rehashing while it fills:
        // the 4 transfer types reserve 8 entries.
        lua_createtable (state, 0, static_cast<int> (enumeration.members.size() * 2));

        for (const auto& member : enumeration.members)
        {
            lua_pushinteger (state, member.value);
            // With the integer on top, the nested table lies at -2; the call pops the integer and
            // puts the table back on top for the next push.
            lua_setfield (state, -2, member.libusbName);
            lua_pushinteger (state, member.value);
            lua_setfield (state, -2, member.shortName);
        }

        // Pops the finished nested table into the module, which from then on keeps it alive.
        lua_setfield (state, moduleIndex, enumeration.field);
    }
}

// Accepts a number or a member's name and raises a Lua error for anything else. For the transfer
// type, "bulk" and "LIBUSB_TRANSFER_TYPE_BULK" both give LIBUSB_TRANSFER_TYPE_BULK, while the flat
// name "TRANSFER_TYPE_BULK" is not a key of the nested table and is refused. The argument index
// must be positive, since it is used again after other values were pushed.
int ZarvoUsbConstants::checkEnumeration (lua_State* state, int argument, Enumeration enumeration)
{
    // The index is not checked against the array, so each Enumeration value needs its row.
    const auto& table = enumerations[static_cast<int> (enumeration)];

    // lua_type is used because lua_isnumber would also accept numeric strings; the string "2" is
    // therefore looked up as a name and refused. A real number is taken without a check that it
    // belongs to the enumeration, so values with no name here, and combined flags, can be passed.
    if (lua_type (state, argument) == LUA_TNUMBER)
        return static_cast<int> (ZarvoUsbObjects::truncate (lua_tonumber (state, argument)));

    if (lua_type (state, argument) == LUA_TSTRING)
    {
        // The pseudo-index refers to the C function now running. The table is read at each call,
        // so a change a script makes to it affects later lookups.
        lua_getfield (state, lua_upvalueindex (1), table.field);

        // If the field no longer holds a table, control falls through to the argument error below,
        // where indexing it would raise a less helpful one.
        if (lua_istable (state, -1))
        {
            // The lookup replaces the key on the stack top with its result, so a copy is used and
            // the argument stays in place for the error report.
            lua_pushvalue (state, argument);
            lua_gettable (state, -2);

            // An unknown name gives nil and falls through. For the transfer status "timed_out"
            // does so, because its short name is "out".
            if (lua_type (state, -1) == LUA_TNUMBER)
            {
                const auto value = static_cast<int> (ZarvoUsbObjects::truncate (lua_tonumber (state, -1)));
                // Removes the looked-up number and the nested table, so the caller's stack is as
                // before; the value was read first.
                lua_pop (state, 2);
                return value;
            }
        }
    }

    // Does not return: it raises the Lua error, naming the argument's position, the expected type
    // and the type received. Values left by a failed lookup need no pop because the error unwinds
    // the stack. The return statement only satisfies the int signature. As the error may leave by
    // a long jump, a caller should hold no C++ object that needs its destructor at this point.
    return luaL_typerror (state, argument, table.typeName);
}
