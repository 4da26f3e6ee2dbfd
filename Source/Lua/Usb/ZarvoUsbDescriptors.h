#pragma once

#include "Lua/Usb/ZarvoUsbObjects.h"

struct libusb_config_descriptor;

/** The five descriptor object types of the "usb" module, with their field getters and setters and
    the list getters that walk a configuration.
*/
class ZarvoUsbDescriptors final
{
public:
    static const ZarvoUsbObjects::Type deviceDescriptorType;
    static const ZarvoUsbObjects::Type endpointDescriptorType;
    static const ZarvoUsbObjects::Type interfaceDescriptorType;
    static const ZarvoUsbObjects::Type interfaceType;
    static const ZarvoUsbObjects::Type configDescriptorType;

    /** Creates the five metatables: device descriptor, endpoint, interface descriptor, interface,
        configuration. */
    static void registerTypes (lua_State* state);

    /** Pushes a config_descriptor that owns the library's configuration (the parent at the index
        goes into its reference table). */
    static void pushConfiguration (lua_State* state, libusb_config_descriptor* configuration, int parentIndex);

    /** Pushes the object that a raw descriptor of the type stands for (device, configuration,
        interface or endpoint), over a copy of the received bytes and with the parent at the index;
        for any other type pushes the bytes as a string. */
    static void pushFromBytes (lua_State* state, int descriptorType, const unsigned char* bytes, int size, int parentIndex);

private:
    ZarvoUsbDescriptors() = delete;
};
