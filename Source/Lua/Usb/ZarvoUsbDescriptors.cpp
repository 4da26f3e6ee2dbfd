/*
 * Exposes libusb's descriptor structures to Lua as objects with readable and mostly writable
 * fields. A configuration made by the library enters through pushConfiguration, which wraps it in
 * a counted owner; reading its interfaces, then their settings and endpoints, makes child objects
 * that point into the same memory and share that owner. Raw descriptor bytes enter through
 * pushFromBytes, which copies them into memory held by Lua, without an owner, so their lists read
 * as empty. Field access runs through small template functions, listed in one table per structure
 * and tied to the types by registerTypes.
 */
#include "Lua/Usb/ZarvoUsbDescriptors.h"

#include <libusb.h>

#include <cstddef>
#include <cstring>
#include <map>

namespace
{
using Objects = ZarvoUsbObjects;

/** A configuration made by the library, shared by its config_descriptor object and every object
    read from it, and freed when the last of them lets go. Scripts may change the counts and extra
    bytes that the library's release walks, so the values the library made are kept here: list
    reads never go past them, and they are put back before the release.
*/
class OwnedConfiguration final : public juce::ReferenceCountedObject
{
public:
    // Records the whole tree before a script can reach it. One interface with two settings of one
    // endpoint each gives six entries: the configuration, the interface, two settings and two
    // endpoints.
    explicit OwnedConfiguration (libusb_config_descriptor* configurationToOwn)
        : configuration (configurationToOwn)
    {
        remember (configuration, configuration->bNumInterfaces, configuration->extra, configuration->extra_length);

        for (int i = 0; i < configuration->bNumInterfaces; ++i)
        {
            const auto& anInterface = configuration->interface[i];
            // libusb_interface has no extra bytes, so only its count matters here.
            remember (&anInterface, anInterface.num_altsetting, nullptr, 0);

            for (int j = 0; j < anInterface.num_altsetting; ++j)
            {
                const auto& setting = anInterface.altsetting[j];
                remember (&setting, setting.bNumEndpoints, setting.extra, setting.extra_length);

                // Nothing hangs below an endpoint, so its count is 0 and only its extra bytes are
                // kept.
                for (int k = 0; k < setting.bNumEndpoints; ++k)
                    remember (&setting.endpoint[k], 0, setting.endpoint[k].extra, setting.endpoint[k].extra_length);
            }
        }
    }

    // Works from the top down, putting each count back before the loop that depends on it. Without
    // this, a lowered count would leave memory unfreed, a raised one would send the release past
    // the array, and a replaced extra pointer would make it free a string that belongs to Lua.
    ~OwnedConfiguration() override
    {
        restore (*configuration);
        configuration->bNumInterfaces = static_cast<uint8_t> (originals[configuration].count);

        for (int i = 0; i < configuration->bNumInterfaces; ++i)
        {
            // The library declares its nested arrays const, although the fields are changed
            // through the Lua objects; the cast allows the original values to be written back.
            auto& anInterface = const_cast<libusb_interface&> (configuration->interface[i]);
            anInterface.num_altsetting = originals[&anInterface].count;

            for (int j = 0; j < anInterface.num_altsetting; ++j)
            {
                auto& setting = const_cast<libusb_interface_descriptor&> (anInterface.altsetting[j]);
                restore (setting);
                setting.bNumEndpoints = static_cast<uint8_t> (originals[&setting].count);

                for (int k = 0; k < setting.bNumEndpoints; ++k)
                    restore (const_cast<libusb_endpoint_descriptor&> (setting.endpoint[k]));
            }
        }

        libusb_free_config_descriptor (configuration);
    }

    /** The number of elements a list read may walk: the count a script sees, never more than the
        library made; 0 for a structure not of this configuration. */
    int getBound (const void* structure, int count) const
    {
        const auto found = originals.find (structure);
        // With 2 elements recorded, a script's count of 5 gives 2, a count of 1 gives 1 and a
        // negative count gives 0.
        return found == originals.end() ? 0 : juce::jlimit (0, found->second.count, count);
    }

private:
    // The values one structure had when the library made it. The extra pointer is kept as it was,
    // not copied, so the bytes stay the library's to free.
    struct Original
    {
        int count;
        const unsigned char* extra;
        int extraLength;
    };

    void remember (const void* structure, int count, const unsigned char* extra, int extraLength)
    {
        originals[structure] = { count, extra, extraLength };
    }

    // Serves the structures that have extra bytes; the counts have different names in each, so the
    // destructor restores them itself. The structure must have been remembered, or the lookup
    // would add an entry of zeros.
    template <typename Structure>
    void restore (Structure& structure)
    {
        const auto& original = originals[&structure];
        structure.extra = original.extra;
        structure.extra_length = original.extraLength;
    }

    libusb_config_descriptor* const configuration;
    // Keyed by address, which works because the structures stay in place until the configuration
    // is freed.
    std::map<const void*, Original> originals;

    JUCE_DECLARE_NON_COPYABLE (OwnedConfiguration)
};

// Links a C structure to its Lua type at compile time. There is no general definition, so using a
// structure without a line below fails to build.
template <typename Structure> const Objects::Type& typeOf();
template <> const Objects::Type& typeOf<libusb_device_descriptor>()    { return ZarvoUsbDescriptors::deviceDescriptorType; }
template <> const Objects::Type& typeOf<libusb_endpoint_descriptor>()  { return ZarvoUsbDescriptors::endpointDescriptorType; }
template <> const Objects::Type& typeOf<libusb_interface_descriptor>() { return ZarvoUsbDescriptors::interfaceDescriptorType; }
template <> const Objects::Type& typeOf<libusb_interface>()            { return ZarvoUsbDescriptors::interfaceType; }
template <> const Objects::Type& typeOf<libusb_config_descriptor>()    { return ZarvoUsbDescriptors::configDescriptorType; }

template <typename Structure>
Structure& toStructure (lua_State* state)
{
    return *static_cast<Structure*> (Objects::to (state, 1, typeOf<Structure>()));
}

// The setters take the object and the value; __newindex also passes the key, which names the field
// in the error text.
const char* fieldName (lua_State* state)
{
    // lua_tostring gives null if index 3 is absent or holds neither a string nor a number, as when
    // a setter is called with just the object and the value.
    const auto* name = lua_tostring (state, 3);
    return name != nullptr ? name : "?";
}

// The member pointer is a template argument, so each field gets its own plain C function and needs
// no upvalue to know which field to read.
template <typename Structure, typename Value, Value Structure::*member>
int getNumber (lua_State* state)
{
    lua_pushinteger (state, static_cast<lua_Integer> (toStructure<Structure> (state).*member));
    return 1;
}

// Writes straight into the structure, cast to the field's own type. A changed count is therefore
// visible at once, but getBound still limits what a list read walks.
template <typename Structure, typename Value, Value Structure::*member>
int setNumber (lua_State* state)
{
    auto& structure = toStructure<Structure> (state);
    structure.*member = static_cast<Value> (Objects::checkFieldNumber (state, fieldName (state)));
    return 0;
}

// The explicit length keeps zero bytes inside the data. A null pointer or a length of 0 reads as
// nil, so an empty string written by setExtra comes back as nil.
template <typename Structure>
int getExtra (lua_State* state)
{
    const auto& structure = toStructure<Structure> (state);

    if (structure.extra == nullptr || structure.extra_length <= 0)
        lua_pushnil (state);
    else
        lua_pushlstring (state, reinterpret_cast<const char*> (structure.extra), static_cast<size_t> (structure.extra_length));

    return 1;
}

template <typename Structure>
int setExtra (lua_State* state)
{
    auto& structure = toStructure<Structure> (state);

    if (lua_type (state, 2) != LUA_TSTRING && lua_type (state, 2) != LUA_TNUMBER)
        Objects::fieldTypeError (state, "extra", "string", 2);

    size_t length = 0;
    // Converts a number in place, so the number 12 becomes the two bytes of "12". This must come
    // before the value is pushed, so that the string, not the number, is what gets referenced.
    const auto* bytes = lua_tolstring (state, 2, &length);
    lua_pushvalue (state, 2);
    // The structure will point into memory owned by Lua, valid only while the string is reachable,
    // so the object has to hold on to it.
    Objects::setReference (state, 1, "extra");
    structure.extra = reinterpret_cast<const unsigned char*> (bytes);
    structure.extra_length = static_cast<int> (length);
    return 0;
}

// Gives null when the object has no keeper or one of another kind, as for structures built from
// raw bytes. It does not check argument 1 itself, so callers run toStructure first.
OwnedConfiguration* getOwner (lua_State* state)
{
    return dynamic_cast<OwnedConfiguration*> (static_cast<ZarvoUsbObject*> (lua_touserdata (state, 1))->keeper);
}

// Builds a new table on each read. Every child gets the object at index 1 as parent and the shared
// owner as keeper, so it can outlive the list. Without an owner the bound is 0 and the elements
// pointer, null in raw structures, is not used.
template <typename Child>
int pushList (lua_State* state, const Child* elements, const void* structure, int count)
{
    auto* owner = getOwner (state);
    const auto bound = owner != nullptr ? owner->getBound (structure, count) : 0;
    lua_createtable (state, bound, 0);

    for (int i = 0; i < bound; ++i)
    {
        Objects::push (state, typeOf<Child>(), const_cast<Child*> (elements + i), 1, owner);
        lua_rawseti (state, -2, i + 1);
    }

    return 1;
}

// The structure's own address is the key under which its original count was recorded, so it must
// be passed on, not a copy.
int getInterfaces (lua_State* state)
{
    const auto& configuration = toStructure<libusb_config_descriptor> (state);
    return pushList (state, configuration.interface, &configuration, configuration.bNumInterfaces);
}

int getAltsettings (lua_State* state)
{
    const auto& anInterface = toStructure<libusb_interface> (state);
    return pushList (state, anInterface.altsetting, &anInterface, anInterface.num_altsetting);
}

int getEndpoints (lua_State* state)
{
    const auto& setting = toStructure<libusb_interface_descriptor> (state);
    return pushList (state, setting.endpoint, &setting, setting.bNumEndpoints);
}

// Children read earlier share the owner, so the configuration's memory stays until they let go
// too.
int freeConfigDescriptor (lua_State* state)
{
    return Objects::releaseNow (state, 1, ZarvoUsbDescriptors::configDescriptorType);
}

// Makes one table row: the C field name as the Lua name, then a getter and a setter whose value
// type is taken from the field itself.
#define ZARVO_USB_FIELD(Structure, field) \
    { #field, getNumber<Structure, decltype (Structure::field), &Structure::field>, setNumber<Structure, decltype (Structure::field), &Structure::field> }

const Objects::Field deviceDescriptorFields[] = {
    ZARVO_USB_FIELD (libusb_device_descriptor, bLength),
    ZARVO_USB_FIELD (libusb_device_descriptor, bDescriptorType),
    ZARVO_USB_FIELD (libusb_device_descriptor, bcdUSB),
    ZARVO_USB_FIELD (libusb_device_descriptor, bDeviceClass),
    ZARVO_USB_FIELD (libusb_device_descriptor, bDeviceSubClass),
    ZARVO_USB_FIELD (libusb_device_descriptor, bDeviceProtocol),
    ZARVO_USB_FIELD (libusb_device_descriptor, bMaxPacketSize0),
    ZARVO_USB_FIELD (libusb_device_descriptor, idVendor),
    ZARVO_USB_FIELD (libusb_device_descriptor, idProduct),
    ZARVO_USB_FIELD (libusb_device_descriptor, bcdDevice),
    ZARVO_USB_FIELD (libusb_device_descriptor, iManufacturer),
    ZARVO_USB_FIELD (libusb_device_descriptor, iProduct),
    ZARVO_USB_FIELD (libusb_device_descriptor, iSerialNumber),
    ZARVO_USB_FIELD (libusb_device_descriptor, bNumConfigurations),
    { nullptr, nullptr, nullptr }
};

const Objects::Field endpointDescriptorFields[] = {
    ZARVO_USB_FIELD (libusb_endpoint_descriptor, bLength),
    ZARVO_USB_FIELD (libusb_endpoint_descriptor, bDescriptorType),
    ZARVO_USB_FIELD (libusb_endpoint_descriptor, bEndpointAddress),
    ZARVO_USB_FIELD (libusb_endpoint_descriptor, bmAttributes),
    ZARVO_USB_FIELD (libusb_endpoint_descriptor, wMaxPacketSize),
    ZARVO_USB_FIELD (libusb_endpoint_descriptor, bInterval),
    ZARVO_USB_FIELD (libusb_endpoint_descriptor, bRefresh),
    ZARVO_USB_FIELD (libusb_endpoint_descriptor, bSynchAddress),
    { "extra", getExtra<libusb_endpoint_descriptor>, setExtra<libusb_endpoint_descriptor> },
    { nullptr, nullptr, nullptr }
};

// The endpoint list has no setter, so scripts can change the count but not the array pointer; the
// other list fields follow the same pattern.
const Objects::Field interfaceDescriptorFields[] = {
    ZARVO_USB_FIELD (libusb_interface_descriptor, bLength),
    ZARVO_USB_FIELD (libusb_interface_descriptor, bDescriptorType),
    ZARVO_USB_FIELD (libusb_interface_descriptor, bInterfaceNumber),
    ZARVO_USB_FIELD (libusb_interface_descriptor, bAlternateSetting),
    ZARVO_USB_FIELD (libusb_interface_descriptor, bNumEndpoints),
    ZARVO_USB_FIELD (libusb_interface_descriptor, bInterfaceClass),
    ZARVO_USB_FIELD (libusb_interface_descriptor, bInterfaceSubClass),
    ZARVO_USB_FIELD (libusb_interface_descriptor, bInterfaceProtocol),
    ZARVO_USB_FIELD (libusb_interface_descriptor, iInterface),
    { "endpoint", getEndpoints, nullptr },
    { "extra", getExtra<libusb_interface_descriptor>, setExtra<libusb_interface_descriptor> },
    { nullptr, nullptr, nullptr }
};

const Objects::Field interfaceFields[] = {
    { "altsetting", getAltsettings, nullptr },
    ZARVO_USB_FIELD (libusb_interface, num_altsetting),
    { nullptr, nullptr, nullptr }
};

const Objects::Field configDescriptorFields[] = {
    ZARVO_USB_FIELD (libusb_config_descriptor, bLength),
    ZARVO_USB_FIELD (libusb_config_descriptor, bDescriptorType),
    ZARVO_USB_FIELD (libusb_config_descriptor, wTotalLength),
    ZARVO_USB_FIELD (libusb_config_descriptor, bNumInterfaces),
    ZARVO_USB_FIELD (libusb_config_descriptor, bConfigurationValue),
    ZARVO_USB_FIELD (libusb_config_descriptor, iConfiguration),
    ZARVO_USB_FIELD (libusb_config_descriptor, bmAttributes),
    ZARVO_USB_FIELD (libusb_config_descriptor, MaxPower),
    { "interface", getInterfaces, nullptr },
    { "extra", getExtra<libusb_config_descriptor>, setExtra<libusb_config_descriptor> },
    { nullptr, nullptr, nullptr }
};

#undef ZARVO_USB_FIELD

const luaL_Reg configDescriptorMethods[] = { { "free_config_descriptor", freeConfigDescriptor }, { nullptr, nullptr } };

// Pushes a zeroed structure of the size with the leading bytes of the descriptor copied in, so that
// nothing past the standard layout (the structure's pointers) comes from the device.
void* pushRawStructure (lua_State* state, size_t size, size_t layoutSize, const unsigned char* bytes, int count)
{
    auto* structure = lua_newuserdata (state, size);
    // Clears the pointers and extra_length, so the getters see no list and no extra bytes.
    std::memset (structure, 0, size);
    // Copies the smallest safe amount for short or long input: 4 bytes of an interface descriptor
    // fill bLength to bAlternateSetting and leave the rest 0, and a negative count copies nothing.
    std::memcpy (structure, bytes, juce::jmin (layoutSize, static_cast<size_t> (juce::jmax (0, count))));
    return structure;
}
} // namespace

const ZarvoUsbObjects::Type ZarvoUsbDescriptors::deviceDescriptorType { "struct libusb_device_descriptor", "device_descriptor", false, nullptr };
const ZarvoUsbObjects::Type ZarvoUsbDescriptors::endpointDescriptorType { "struct libusb_endpoint_descriptor", "endpoint_descriptor", true, nullptr };
const ZarvoUsbObjects::Type ZarvoUsbDescriptors::interfaceDescriptorType { "struct libusb_interface_descriptor", "interface_descriptor", true, nullptr };
const ZarvoUsbObjects::Type ZarvoUsbDescriptors::interfaceType { "struct libusb_interface", "interface", false, nullptr };
const ZarvoUsbObjects::Type ZarvoUsbDescriptors::configDescriptorType { "struct libusb_config_descriptor", "config_descriptor", true, nullptr };

void ZarvoUsbDescriptors::registerTypes (lua_State* state)
{
    ZarvoUsbObjects::registerType (state, deviceDescriptorType, nullptr, deviceDescriptorFields);
    ZarvoUsbObjects::registerType (state, endpointDescriptorType, nullptr, endpointDescriptorFields);
    ZarvoUsbObjects::registerType (state, interfaceDescriptorType, nullptr, interfaceDescriptorFields);
    ZarvoUsbObjects::registerType (state, interfaceType, nullptr, interfaceFields);
    // Only the configuration has a method besides its fields; the others pass null.
    ZarvoUsbObjects::registerType (state, configDescriptorType, configDescriptorMethods, configDescriptorFields);
}

void ZarvoUsbDescriptors::pushConfiguration (lua_State* state, libusb_config_descriptor* configuration, int parentIndex)
{
    // Holds a count while the object is being pushed. When this pointer goes out of scope, the Lua
    // objects alone keep the configuration alive.
    const juce::ReferenceCountedObjectPtr<OwnedConfiguration> owner (new OwnedConfiguration (configuration));
    ZarvoUsbObjects::push (state, configDescriptorType, configuration, parentIndex, owner.get());
}

void ZarvoUsbDescriptors::pushFromBytes (lua_State* state, int descriptorType, const unsigned char* bytes, int size, int parentIndex)
{
    // Makes a negative index absolute before anything is pushed. With 5 values on the stack, -1
    // becomes 5; left as -1, it would mean the new structure after the next push.
    if (parentIndex < 0)
        parentIndex = lua_gettop (state) + parentIndex + 1;

    const Objects::Type* type = nullptr;
    void* structure = nullptr;

    switch (descriptorType)
    {
        // This structure has no pointers, so its full size may be filled from the bytes.
        case LIBUSB_DT_DEVICE:
            type = &deviceDescriptorType;
            structure = pushRawStructure (state, sizeof (libusb_device_descriptor), sizeof (libusb_device_descriptor), bytes, size);
            break;
        // The copy stops before the interface pointer. bNumInterfaces may then read 3 while the
        // interface list is still empty, as the bytes carry no library-made array.
        case LIBUSB_DT_CONFIG:
            type = &configDescriptorType;
            structure = pushRawStructure (state, sizeof (libusb_config_descriptor), offsetof (libusb_config_descriptor, interface), bytes, size);
            break;
        case LIBUSB_DT_INTERFACE:
            type = &interfaceDescriptorType;
            structure = pushRawStructure (state, sizeof (libusb_interface_descriptor), offsetof (libusb_interface_descriptor, endpoint), bytes, size);
            break;
        case LIBUSB_DT_ENDPOINT:
            type = &endpointDescriptorType;
            structure = pushRawStructure (state, sizeof (libusb_endpoint_descriptor), offsetof (libusb_endpoint_descriptor, extra), bytes, size);
            break;
        // Other descriptor types come back as a plain string of the bytes, with no object and no
        // parent; a negative size gives an empty string.
        default:
            lua_pushlstring (state, reinterpret_cast<const char*> (bytes), static_cast<size_t> (juce::jmax (0, size)));
            return;
    }

    ZarvoUsbObjects::push (state, *type, structure, parentIndex);
    // The object only points at the structure, which Lua would collect once nothing refers to it.
    // The stack holds the structure and the object; a copy of the structure is pushed and stored
    // as the object's "buffer" reference, then the first one is removed from below, leaving the
    // object on top as the result.
    lua_pushvalue (state, -2);
    ZarvoUsbObjects::setReference (state, -2, "buffer");
    lua_remove (state, -2);
}
