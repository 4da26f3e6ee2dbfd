/*
 * Implements the Lua methods of device and device_handle objects on top of libusb. A method takes
 * its object from argument 1, which raises a Lua error for a released one, converts its other
 * arguments, calls the library and pushes the result, or the three values of pushFailure when the
 * call reports an error. Requests that may wait for the device go through callBlocking, which
 * refuses them inside a completion callback and keeps the handle open meanwhile. A device block
 * holds its context as keeper and a handle block holds a ZarvoUsbHandle; objects made here also
 * reference their parent through Lua, so the parent is not collected while they are reachable.
 */
#include "Lua/Usb/ZarvoUsbDevices.h"
#include "Lua/Usb/ZarvoUsbConstants.h"
#include "Lua/Usb/ZarvoUsbDescriptors.h"
#include "Lua/Usb/ZarvoUsbTransfers.h"

namespace
{
using Objects = ZarvoUsbObjects;

// Limits one request of requestDescriptor. libusb takes 0 as "no limit", so with 0 a device that
// never answers would block the script for good.
constexpr unsigned int descriptorTimeoutMs = 1000;

libusb_device* checkDevice (lua_State* state)
{
    return static_cast<libusb_device*> (Objects::check (state, 1, ZarvoUsbDevices::deviceType));
}

// Relies on device blocks carrying their context as keeper, as getDevice sets them up; a device
// block pushed with another kind of keeper would make this cast invalid.
ZarvoUsbContext* getDeviceContext (lua_State* state)
{
    return static_cast<ZarvoUsbContext*> (Objects::checkObject (state, 1, ZarvoUsbDevices::deviceType).keeper);
}

// Keeps the low eight bits instead of rejecting large values: 257 becomes 1 and -1 becomes 255.
uint8_t checkByte (lua_State* state, int argument)
{
    return static_cast<uint8_t> (Objects::checkInteger (state, argument));
}

// Wraps at 32 bits, so signed and unsigned spellings of a value agree: 4294967295 and -1 both give
// -1, which set_configuration takes as "unconfigured".
int checkInt (lua_State* state, int argument)
{
    return static_cast<int> (static_cast<int32_t> (static_cast<uint32_t> (Objects::checkInteger (state, argument))));
}

// For library calls that return a count or a negative error code in the same integer; 0 is a valid
// count, not a failure.
int pushCount (lua_State* state, int result)
{
    if (result < 0)
        return Objects::pushFailure (state, result);

    lua_pushinteger (state, result);
    return 1;
}

// Gives back the one reference the block owns, such as the one libusb_ref_device takes in
// getDevice. releaseBlock drops the context only afterwards.
void unrefDevice (ZarvoUsbObject& block)
{
    libusb_unref_device (static_cast<libusb_device*> (block.pointer));
}

// Only asks for the close. With transfers in flight the library handle stays open after the Lua
// object is dead, and the last completion closes it.
void closeHandle (ZarvoUsbObject& block)
{
    static_cast<ZarvoUsbHandle*> (block.keeper)->requestClose();
}

int getBusNumber (lua_State* state)
{
    lua_pushinteger (state, libusb_get_bus_number (checkDevice (state)));
    return 1;
}

int getDeviceAddress (lua_State* state)
{
    lua_pushinteger (state, libusb_get_device_address (checkDevice (state)));
    return 1;
}

int getMaxPacketSize (lua_State* state)
{
    auto* device = checkDevice (state);
    return pushCount (state, libusb_get_max_packet_size (device, checkByte (state, 2)));
}

int getMaxIsoPacketSize (lua_State* state)
{
    auto* device = checkDevice (state);
    return pushCount (state, libusb_get_max_iso_packet_size (device, checkByte (state, 2)));
}

// Ends the object before the collector would. The block stays behind with a null pointer, so a
// later method call on it raises an error and its collection releases nothing.
int unrefDeviceNow (lua_State* state)
{
    return Objects::releaseNow (state, 1, ZarvoUsbDevices::deviceType);
}

int openDevice (lua_State* state)
{
    auto* device = checkDevice (state);
    auto* context = getDeviceContext (state);
    // The Lua object is created before the device is opened, because its allocation can raise an
    // error that would otherwise leak the open handle. If the open fails, the block still has a
    // null pointer and collecting it closes nothing.
    auto& block = Objects::push (state, ZarvoUsbDevices::handleType, nullptr, 1);
    libusb_device_handle* handle = nullptr;

    if (const auto result = libusb_open (device, &handle); result < 0)
        return Objects::pushFailure (state, result);

    block.pointer = handle;
    // The block takes its counted reference by hand here, since push was given no keeper;
    // releaseBlock gives it back.
    block.keeper = new ZarvoUsbHandle (handle, context);
    block.keeper->incReferenceCount();
    return 1;
}

int getDeviceDescriptor (lua_State* state)
{
    auto* device = checkDevice (state);
    // The descriptor lives in Lua memory, so on failure it is left to the collector and needs no
    // cleanup.
    auto* descriptor = static_cast<libusb_device_descriptor*> (lua_newuserdata (state, sizeof (libusb_device_descriptor)));

    if (const auto result = libusb_get_device_descriptor (device, descriptor); result < 0)
        return Objects::pushFailure (state, result);

    // Index -1 makes the userdata holding the descriptor the parent. Without that reference it
    // could be collected while the new object still points into it.
    Objects::push (state, ZarvoUsbDescriptors::deviceDescriptorType, descriptor, -1);
    return 1;
}

// Shared ending of the three configuration getters. On success the configuration passes to the
// pushed object, with the device at index 1 as parent; on failure there is nothing to free.
int pushConfigurationResult (lua_State* state, int result, libusb_config_descriptor* configuration)
{
    if (result < 0)
        return Objects::pushFailure (state, result);

    ZarvoUsbDescriptors::pushConfiguration (state, configuration, 1);
    return 1;
}

int getActiveConfigDescriptor (lua_State* state)
{
    auto* device = checkDevice (state);
    libusb_config_descriptor* configuration = nullptr;
    const auto result = libusb_get_active_config_descriptor (device, &configuration);
    return pushConfigurationResult (state, result, configuration);
}

int getConfigDescriptor (lua_State* state)
{
    auto* device = checkDevice (state);
    const auto index = checkByte (state, 2);
    libusb_config_descriptor* configuration = nullptr;
    const auto result = libusb_get_config_descriptor (device, index, &configuration);
    return pushConfigurationResult (state, result, configuration);
}

int getConfigDescriptorByValue (lua_State* state)
{
    auto* device = checkDevice (state);
    const auto value = checkByte (state, 2);
    libusb_config_descriptor* configuration = nullptr;
    const auto result = libusb_get_config_descriptor_by_value (device, value, &configuration);
    return pushConfigurationResult (state, result, configuration);
}

// Handle methods ------------------------------------------------------------------------------

libusb_device_handle* checkOpenHandle (lua_State* state)
{
    // The check raises a Lua error for a released handle, so the callers, which hand the pointer
    // straight to libusb, get no pointer from a dead object.
    return ZarvoUsbDevices::checkHandle (state, 1).get();
}

int closeHandleNow (lua_State* state)
{
    return Objects::releaseNow (state, 1, ZarvoUsbDevices::handleType);
}

int getDevice (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    // Pushed with a null pointer first, so an allocation error cannot lose a device reference. The
    // new object shares the handle's context and keeps the handle object as its parent.
    auto& block = Objects::push (state, ZarvoUsbDevices::deviceType, nullptr, 1, &handle.getContext());
    // libusb_get_device does not add a reference, but unrefDevice will drop one, so one has to be
    // taken here.
    block.pointer = libusb_ref_device (libusb_get_device (handle.get()));
    return 1;
}

int getConfiguration (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    int configuration = 0;
    // The lambda contains only the library call. A Lua error raised inside it would skip the
    // decrement of blockingCalls, and the handle could then no longer close when idle.
    const auto result = ZarvoUsbDevices::callBlocking (state, handle, [&] (auto* h) { return libusb_get_configuration (h, &configuration); });

    if (result < 0)
        return Objects::pushFailure (state, result);

    lua_pushinteger (state, configuration);
    return 1;
}

int setConfiguration (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    // Converted before the blocking call because a bad argument raises a Lua error, which must not
    // happen inside callBlocking. The other blocking methods follow the same order.
    const auto configuration = checkInt (state, 2);
    return Objects::pushResult (state, ZarvoUsbDevices::callBlocking (state, handle, [&] (auto* h) { return libusb_set_configuration (h, configuration); }));
}

int claimInterface (lua_State* state)
{
    // Claiming calls the library directly, so unlike release_interface it is not refused with
    // LIBUSB_ERROR_BUSY inside a completion callback.
    auto* handle = checkOpenHandle (state);
    return Objects::pushResult (state, libusb_claim_interface (handle, checkInt (state, 2)));
}

int releaseInterface (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    const auto number = checkInt (state, 2);
    return Objects::pushResult (state, ZarvoUsbDevices::callBlocking (state, handle, [&] (auto* h) { return libusb_release_interface (h, number); }));
}

int setInterfaceAltSetting (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    const auto number = checkInt (state, 2);
    const auto setting = checkInt (state, 3);
    return Objects::pushResult (state, ZarvoUsbDevices::callBlocking (state, handle, [&] (auto* h) { return libusb_set_interface_alt_setting (h, number, setting); }));
}

int clearHalt (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    const auto endpoint = checkByte (state, 2);
    return Objects::pushResult (state, ZarvoUsbDevices::callBlocking (state, handle, [&] (auto* h) { return libusb_clear_halt (h, endpoint); }));
}

int resetDevice (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    return Objects::pushResult (state, ZarvoUsbDevices::callBlocking (state, handle, [] (auto* h) { return libusb_reset_device (h); }));
}

int kernelDriverActive (lua_State* state)
{
    auto* handle = checkOpenHandle (state);
    const auto result = libusb_kernel_driver_active (handle, checkInt (state, 2));

    if (result < 0)
        return Objects::pushFailure (state, result);

    // Both 0 and 1 are successes, so pushResult would not do here: it would turn "no driver
    // active" into true.
    lua_pushboolean (state, result == 1);
    return 1;
}

int detachKernelDriver (lua_State* state)
{
    auto* handle = checkOpenHandle (state);
    return Objects::pushResult (state, libusb_detach_kernel_driver (handle, checkInt (state, 2)));
}

int attachKernelDriver (lua_State* state)
{
    auto* handle = checkOpenHandle (state);
    return Objects::pushResult (state, libusb_attach_kernel_driver (handle, checkInt (state, 2)));
}

int getStringDescriptorAscii (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    const auto index = checkByte (state, 2);
    const auto length = Objects::checkLength (state, 3);
    // Lua owns the buffer, so it is reclaimed on each way out, including a Lua error while the
    // result string is being pushed.
    auto* buffer = static_cast<unsigned char*> (lua_newuserdata (state, static_cast<size_t> (length)));
    const auto result = ZarvoUsbDevices::callBlocking (state, handle, [&] (auto* h) { return libusb_get_string_descriptor_ascii (h, index, buffer, length); });

    if (result < 0)
        return Objects::pushFailure (state, result);

    // The length is capped at the buffer size, so the copy cannot read past the end whatever count
    // the library returns.
    lua_pushlstring (state, reinterpret_cast<const char*> (buffer), static_cast<size_t> (juce::jmin (result, length)));
    return 1;
}

// A standard GET_DESCRIPTOR request into a new buffer of the length; returns the byte count or the
// failure code, and leaves the buffer on the stack.
int requestDescriptor (lua_State* state, ZarvoUsbHandle& handle, int value, int index, int length, unsigned char*& buffer)
{
    buffer = static_cast<unsigned char*> (lua_newuserdata (state, static_cast<size_t> (length)));
    // The request carries a 16-bit length, so 70000 asks for 4464 bytes. Wrapping can only shrink
    // a length that is not negative, so the request never exceeds the buffer.
    const auto requestLength = static_cast<uint16_t> (length);
    auto* data = buffer;
    const auto result = ZarvoUsbDevices::callBlocking (state, handle, [&] (auto* h) {
        // The direction bit alone is the full request type, since the standard type and the device
        // recipient are both zero in libusb.
        return libusb_control_transfer (h, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR, static_cast<uint16_t> (value),
                                        static_cast<uint16_t> (index), data, requestLength, descriptorTimeoutMs);
    });
    // Callers guarantee a length of at least 0, so a negative error code passes through the
    // minimum unchanged.
    return juce::jmin (result, length);
}

int getStringDescriptor (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    const auto index = checkByte (state, 2);
    const auto language = static_cast<uint16_t> (Objects::checkInteger (state, 3));
    const auto length = Objects::checkLength (state, 4);
    unsigned char* buffer = nullptr;
    // The descriptor type goes in the high byte and the index in the low one: string type 3 with
    // index 2 gives 0x0302. The language id travels in the index field of the request.
    const auto result = requestDescriptor (state, handle, (LIBUSB_DT_STRING << 8) | index, language, length, buffer);

    if (result < 0)
        return Objects::pushFailure (state, result);

    // The bytes go back as received, header included, with no conversion to ASCII as in
    // getStringDescriptorAscii.
    lua_pushlstring (state, reinterpret_cast<const char*> (buffer), static_cast<size_t> (result));
    return 1;
}

int getDescriptor (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    // The narrowed type serves twice, as the high byte of the request value and as the choice of
    // object in pushFromBytes, so both see the same number.
    const auto type = static_cast<uint8_t> (ZarvoUsbConstants::checkEnumeration (state, 2, ZarvoUsbConstants::Enumeration::descriptorType));
    const auto index = checkByte (state, 3);
    const auto length = Objects::checkLength (state, 4);
    unsigned char* buffer = nullptr;
    const auto result = requestDescriptor (state, handle, (type << 8) | index, 0, length, buffer);

    if (result < 0)
        return Objects::pushFailure (state, result);

    // A short answer passes on only the received count, not the requested length. The buffer may
    // be collected afterwards because pushFromBytes copies it.
    ZarvoUsbDescriptors::pushFromBytes (state, type, buffer, result, 1);
    return 1;
}

// The row of nulls ends the walk in addClosures, so new methods go above it; the same holds for
// the handle table.
const luaL_Reg deviceMethods[] = {
    { "get_bus_number", getBusNumber },
    { "get_device_address", getDeviceAddress },
    { "get_max_packet_size", getMaxPacketSize },
    { "get_max_iso_packet_size", getMaxIsoPacketSize },
    { "unref_device", unrefDeviceNow },
    { "open", openDevice },
    { "get_device_descriptor", getDeviceDescriptor },
    { "get_active_config_descriptor", getActiveConfigDescriptor },
    { "get_config_descriptor", getConfigDescriptor },
    { "get_config_descriptor_by_value", getConfigDescriptorByValue },
    { nullptr, nullptr }
};

const luaL_Reg handleMethods[] = {
    { "close", closeHandleNow },
    { "get_device", getDevice },
    { "get_configuration", getConfiguration },
    { "set_configuration", setConfiguration },
    { "claim_interface", claimInterface },
    { "release_interface", releaseInterface },
    { "set_interface_alt_setting", setInterfaceAltSetting },
    { "clear_halt", clearHalt },
    { "reset_device", resetDevice },
    { "kernel_driver_active", kernelDriverActive },
    { "detach_kernel_driver", detachKernelDriver },
    { "attach_kernel_driver", attachKernelDriver },
    { "get_string_descriptor_ascii", getStringDescriptorAscii },
    { "get_string_descriptor", getStringDescriptor },
    { "get_descriptor", getDescriptor },
    { "control_transfer", ZarvoUsbTransfers::controlTransfer },
    { "bulk_transfer", ZarvoUsbTransfers::bulkTransfer },
    { "interrupt_transfer", ZarvoUsbTransfers::interruptTransfer },
    { nullptr, nullptr }
};
} // namespace

// The metatable's collector keeps the address of this object, so it must outlive each Lua state
// the type is registered in. With false here, a reference table is made only when push gets a
// parent.
const ZarvoUsbObjects::Type ZarvoUsbDevices::deviceType { "struct libusb_device", "device", false, unrefDevice };
const ZarvoUsbObjects::Type ZarvoUsbDevices::handleType { "struct libusb_device_handle", "device_handle", false, closeHandle };

// The module table must be at stack index 1, because registerType binds it to each method as an
// upvalue. Neither type has fields, hence the null lists.
void ZarvoUsbDevices::registerTypes (lua_State* state)
{
    ZarvoUsbObjects::registerType (state, deviceType, deviceMethods, nullptr);
    ZarvoUsbObjects::registerType (state, handleType, handleMethods, nullptr);
}

ZarvoUsbHandle& ZarvoUsbDevices::checkHandle (lua_State* state, int argument)
{
    // An object that passes the check has a keeper, because openDevice sets pointer and keeper
    // together and releaseBlock clears both.
    return *static_cast<ZarvoUsbHandle*> (ZarvoUsbObjects::checkObject (state, argument, handleType).keeper);
}
