/*
 * Implements the libusb C functions on top of an in-memory device, so code that calls libusb runs
 * without hardware and its leaks and misuse can be counted. One shared state behind a recursive
 * mutex holds the device model, the replies queued for its endpoints, the data sent to it and the
 * set of live objects. Submitted transfers wait in a pending list until an event function runs,
 * which completes them and calls their callbacks; synchronous transfers run such a round first. A
 * test calls reset(), queues replies, drives the code and then reads the counters, where each
 * release must have matched its acquisition.
 */
#include "LibusbDouble.h"

#if defined (_WIN32)
 #include <winsock2.h>
#else
 #include <poll.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>

// There is at most one per context. Its count starts at zero, and falling back to zero does not
// delete it: it lives until libusb_exit().
struct libusb_device
{
    libusb_context* context;
    int references;
};

struct libusb_device_handle
{
    libusb_device* device;
    std::set<int> claimed;
    // True means that a kernel driver holds the interface. A number that is not in the map counts
    // as having none.
    std::map<int, bool> kernelDrivers;
};

struct libusb_context
{
    // Created by deviceOf() on first use and owned by the context.
    libusb_device* device = nullptr;
    // Above zero while callbacks of this context run. Event handling is then refused as busy, and
    // so is libusb_exit().
    int handlers = 0;
};

namespace LibusbDouble
{
namespace
{
// One queued answer of an IN endpoint. Data and result are independent, so a timeout that still
// delivers some bytes can be played back.
struct Reply
{
    std::string data;
    int result;
};

// A submitted transfer that has not completed. Cancelling only sets the flag; the entry stays
// until the next event round of its context.
struct Pending
{
    libusb_transfer* transfer;
    bool cancelled;
};

struct State
{
    // Recursive because the functions call each other with the lock held: libusb_open(), for
    // instance, locks and then calls libusb_ref_device(), which locks again.
    std::recursive_mutex mutex;
    Device device;
    bool hasDevice = true;
    // Keyed by the full endpoint address including the direction bit, so replies for 0x81 are
    // never found under 0x01.
    std::map<uint8_t, std::deque<Reply>> replies;
    std::vector<std::string> sent;
    // These four sets hold the pointers handed out and not yet given back. Looking a pointer up
    // here before using it lets a double release be counted as a violation instead of corrupting
    // memory.
    std::set<libusb_context*> contexts;
    std::set<libusb_device_handle*> handles;
    std::set<libusb_config_descriptor*> configurations;
    std::set<libusb_transfer*> transfers;
    std::vector<Pending> pending;
    ControlRequest lastControl;
    timeval lastTimeout {};
    int debugLevel = 0;
    Counters counters;
};

State& state()
{
    static State instance;
    return instance;
}

using Lock = std::lock_guard<std::recursive_mutex>;

Device makeDefaultDevice()
{
    Device device {};
    auto& d = device.descriptor;
    // The 1, 2, 3 near the end are the string indexes of manufacturer, product and serial number.
    // They count from one, so 1 refers to the first entry of device.strings. The last 1 is the
    // number of configurations and has to match the single one added below.
    d = { LIBUSB_DT_DEVICE_SIZE, LIBUSB_DT_DEVICE, 0x0200, 0, 0, 0, 64, 0x1234, 0x5678, 0x0100, 1, 2, 3, 1 };
    device.busNumber = 3;
    device.address = 7;
    device.strings = { "Zarvo Test", "Test Device", "0001" };

    Configuration configuration { 1, 50, {}, "" };
    // Interface 0 has two alternate settings: one with a bulk IN and a bulk OUT endpoint, the
    // latter with extra bytes, and one with no endpoints but extra bytes of its own. Interface 1
    // adds an interrupt endpoint, so both empty and filled arrays and extras occur.
    configuration.interfaces.push_back ({ { 0xff, { { 0x81, LIBUSB_TRANSFER_TYPE_BULK, 64, "" },
                                                    { 0x02, LIBUSB_TRANSFER_TYPE_BULK, 64, std::string ("\x05\x25\x01", 3) } }, "" },
                                          { 0xff, {}, "alt" } });
    configuration.interfaces.push_back ({ { 0x03, { { 0x83, LIBUSB_TRANSFER_TYPE_INTERRUPT, 16, "" } }, "" } });
    device.configurations.push_back (configuration);
    return device;
}

// Counts a misuse of the API instead of aborting, so a test can check the number at its end.
// Callers hold the lock.
void violation()
{
    ++state().counters.violations;
}

// Allocates with malloc because libusb_free_config_descriptor() releases it with free. Empty
// extras give a null pointer and length 0, which free accepts.
const unsigned char* copyExtra (const std::string& extra, int& length)
{
    length = static_cast<int> (extra.size());

    if (extra.empty())
        return nullptr;

    auto* bytes = static_cast<unsigned char*> (std::malloc (extra.size()));
    std::memcpy (bytes, extra.data(), extra.size());
    return bytes;
}

// Turns the model into the nested C structures of libusb, with a separate allocation for each
// array and each extra. The counts stored here are what libusb_free_config_descriptor() later
// walks by, so they have to match the arrays exactly.
libusb_config_descriptor* buildConfiguration (const Configuration& model)
{
    auto* configuration = static_cast<libusb_config_descriptor*> (std::calloc (1, sizeof (libusb_config_descriptor)));
    configuration->bLength = LIBUSB_DT_CONFIG_SIZE;
    configuration->bDescriptorType = LIBUSB_DT_CONFIG;
    configuration->bNumInterfaces = static_cast<uint8_t> (model.interfaces.size());
    configuration->bConfigurationValue = model.value;
    configuration->bmAttributes = 0x80;
    configuration->MaxPower = model.maxPower;
    configuration->extra = copyExtra (model.extra, configuration->extra_length);

    // The additional element keeps the request above zero bytes when the list is empty, where
    // calloc might return null. The arrays below do the same, for example for a setting without
    // endpoints.
    auto* interfaces = static_cast<libusb_interface*> (std::calloc (model.interfaces.size() + 1, sizeof (libusb_interface)));
    // Grows with each interface and endpoint descriptor and its extras. The default device gives 9
    // + (9 + 7 + 7 + 3) + (9 + 3) + (9 + 7) = 63.
    int totalLength = LIBUSB_DT_CONFIG_SIZE;

    for (size_t i = 0; i < model.interfaces.size(); ++i)
    {
        const auto& settings = model.interfaces[i];
        auto* altsettings = static_cast<libusb_interface_descriptor*> (std::calloc (settings.size() + 1, sizeof (libusb_interface_descriptor)));

        for (size_t j = 0; j < settings.size(); ++j)
        {
            auto& setting = altsettings[j];
            setting.bLength = LIBUSB_DT_INTERFACE_SIZE;
            setting.bDescriptorType = LIBUSB_DT_INTERFACE;
            // Interface and setting numbers come from the position in the model, so the order of
            // its vectors decides them.
            setting.bInterfaceNumber = static_cast<uint8_t> (i);
            setting.bAlternateSetting = static_cast<uint8_t> (j);
            setting.bNumEndpoints = static_cast<uint8_t> (settings[j].endpoints.size());
            setting.bInterfaceClass = settings[j].interfaceClass;
            setting.extra = copyExtra (settings[j].extra, setting.extra_length);
            totalLength += LIBUSB_DT_INTERFACE_SIZE + setting.extra_length;

            auto* endpoints = static_cast<libusb_endpoint_descriptor*> (std::calloc (settings[j].endpoints.size() + 1, sizeof (libusb_endpoint_descriptor)));

            for (size_t k = 0; k < settings[j].endpoints.size(); ++k)
            {
                const auto& endpointModel = settings[j].endpoints[k];
                auto& endpoint = endpoints[k];
                endpoint.bLength = LIBUSB_DT_ENDPOINT_SIZE;
                endpoint.bDescriptorType = LIBUSB_DT_ENDPOINT;
                endpoint.bEndpointAddress = endpointModel.address;
                endpoint.bmAttributes = endpointModel.attributes;
                endpoint.wMaxPacketSize = endpointModel.maxPacketSize;
                endpoint.bInterval = 1;
                endpoint.extra = copyExtra (endpointModel.extra, endpoint.extra_length);
                totalLength += LIBUSB_DT_ENDPOINT_SIZE + endpoint.extra_length;
            }

            setting.endpoint = endpoints;
        }

        interfaces[i].altsetting = altsettings;
        interfaces[i].num_altsetting = static_cast<int> (settings.size());
    }

    configuration->interface = interfaces;
    configuration->wTotalLength = static_cast<uint16_t> (totalLength);
    return configuration;
}

// Returns the same device for a context each time, so a second enumeration yields the same
// pointer. It takes no reference; the caller does that, with the lock held.
libusb_device* deviceOf (libusb_context* context)
{
    if (context->device == nullptr)
        context->device = new libusb_device { context, 0 };

    return context->device;
}

// Needs the lock, since it walks the pending list.
bool isInFlight (libusb_transfer* transfer)
{
    const auto& pending = state().pending;
    return std::any_of (pending.begin(), pending.end(), [&] (const Pending& p) { return p.transfer == transfer; });
}

// Fills a transfer from the queued reply of its endpoint; false when the device has nothing to send.
bool answer (libusb_transfer* transfer)
{
    auto& s = state();

    // An OUT transfer always succeeds in full. Its buffer is read now, during the event round and
    // not at submission, so it must stay alive and unchanged until the callback.
    if ((transfer->endpoint & LIBUSB_ENDPOINT_IN) == 0)
    {
        s.sent.emplace_back (reinterpret_cast<const char*> (transfer->buffer), static_cast<size_t> (transfer->length));
        transfer->actual_length = transfer->length;
        transfer->status = LIBUSB_TRANSFER_COMPLETED;
        return true;
    }

    auto& queue = s.replies[transfer->endpoint];

    if (queue.empty())
        return false;

    // Copied before the pop, which destroys the element in the queue.
    const auto reply = queue.front();
    queue.pop_front();
    // A reply longer than the buffer is cut and the rest is lost with the popped entry: 10 bytes
    // into a length of 4 deliver 4. The max keeps a negative length from turning into a huge
    // size_t.
    const auto count = std::min<size_t> (reply.data.size(), static_cast<size_t> (std::max (0, transfer->length)));
    std::memcpy (transfer->buffer, reply.data.data(), count);
    transfer->actual_length = static_cast<int> (count);
    // Only a timeout result changes the status here; with other results the transfer counts as
    // completed.
    transfer->status = reply.result == LIBUSB_ERROR_TIMEOUT ? LIBUSB_TRANSFER_TIMED_OUT : LIBUSB_TRANSFER_COMPLETED;
    return true;
}

// Completes the transfers of the context that are ready, calling their callbacks outside the lock.
int handleEvents (libusb_context* context)
{
    std::vector<libusb_transfer*> completed;

    {
        const Lock lock (state().mutex);
        auto& s = state();

        // Checked before the context is dereferenced, as a context already closed must not be
        // read.
        if (s.contexts.count (context) == 0)
        {
            violation();
            return LIBUSB_ERROR_INVALID_PARAM;
        }

        // Callbacks run with the count raised, so a callback that handles events or starts a
        // synchronous transfer on its own context gets this error instead of recursing.
        if (context->handlers > 0)
            return LIBUSB_ERROR_BUSY;

        for (auto it = s.pending.begin(); it != s.pending.end();)
        {
            auto* transfer = it->transfer;

            // Pending transfers of all contexts share one list, so those of other contexts are
            // left for their own event rounds.
            if (transfer->dev_handle == nullptr || transfer->dev_handle->device->context != context)
            {
                ++it;
                continue;
            }

            // Cancellation is looked at before the reply queue, so a cancelled transfer consumes
            // no reply and the next one on that endpoint receives it.
            if (it->cancelled)
            {
                transfer->status = LIBUSB_TRANSFER_CANCELLED;
                transfer->actual_length = 0;
            }
            else if (! answer (transfer))
            {
                ++it;
                continue;
            }

            completed.push_back (transfer);
            // Removed from the list before its callback runs. The callback may therefore submit
            // the transfer again without getting a busy error, or free it without a violation.
            it = s.pending.erase (it);
            --s.counters.inFlight;
        }

        // Raised before the lock is released, so the context can't be closed between here and the
        // decrement below: libusb_exit() refuses while the count is above zero.
        ++context->handlers;
    }

    // Callbacks run in the order of submission. A transfer submitted by one of them waits for the
    // next round, since this list is already fixed.
    for (auto* transfer : completed)
        if (transfer->callback != nullptr)
            transfer->callback (transfer);

    const Lock lock (state().mutex);
    --context->handlers;
    return LIBUSB_SUCCESS;
}

// Shared by bulk and interrupt transfers. The event round comes first, so a pending transfer on
// the same endpoint takes the oldest reply: with one pending and one reply queued, this call ends
// in a timeout with 0 bytes. If the round fails, transferred is left untouched.
int endpointTransfer (libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length, int* transferred)
{
    if (const auto result = handleEvents (handle->device->context); result < 0)
        return result;

    const Lock lock (state().mutex);
    auto& s = state();
    *transferred = 0;

    if ((endpoint & LIBUSB_ENDPOINT_IN) == 0)
    {
        s.sent.emplace_back (reinterpret_cast<const char*> (data), static_cast<size_t> (length));
        *transferred = length;
        return 0;
    }

    auto& queue = s.replies[endpoint];

    // Returns at once; the time limit given by the caller plays no part, so tests don't have to
    // wait.
    if (queue.empty())
        return LIBUSB_ERROR_TIMEOUT;

    const auto reply = queue.front();
    queue.pop_front();
    const auto count = std::min<size_t> (reply.data.size(), static_cast<size_t> (length));
    std::memcpy (data, reply.data.data(), count);
    *transferred = static_cast<int> (count);
    // The queued result is returned along with the bytes, so a caller can see a failure and a
    // non-zero count together, as with a partial read.
    return reply.result;
}

// Copies the descriptor's bytes as they lie in memory, so its 16-bit fields appear in the byte
// order of the host.
std::string describe (const libusb_device_descriptor& d)
{
    return std::string (reinterpret_cast<const char*> (&d), LIBUSB_DT_DEVICE_SIZE);
}
} // namespace

// Restores the default device and forgets replies, sent data and counters. Call it with no
// context, handle or transfer open: the counters restart at zero while the sets of live objects
// are left as they are.
void reset (bool withDevice)
{
    const Lock lock (state().mutex);
    auto& s = state();
    s.device = makeDefaultDevice();
    s.hasDevice = withDevice;
    s.replies.clear();
    s.sent.clear();
    s.lastControl = {};
    s.lastTimeout = {};
    s.debugLevel = 0;
    s.counters = {};
}

// Hands out the model itself, so edits show in the libusb calls that follow. The lock doesn't
// cover the use of the reference; change the device while no other thread is in a libusb call.
Device& getDevice()                        { return state().device; }
ControlRequest getLastControlRequest()     { const Lock lock (state().mutex); return state().lastControl; }
timeval getLastEventTimeout()              { const Lock lock (state().mutex); return state().lastTimeout; }
int getLastDebugLevel()                    { const Lock lock (state().mutex); return state().debugLevel; }
Counters getCounters()                     { const Lock lock (state().mutex); return state().counters; }
std::vector<std::string> getSentData()     { const Lock lock (state().mutex); return state().sent; }

// Replies are used in the order queued for their endpoint, one per transfer, whatever part of the
// data fits.
void queueReply (uint8_t endpoint, const std::string& data, int result)
{
    const Lock lock (state().mutex);
    state().replies[endpoint].push_back ({ data, result });
}
} // namespace LibusbDouble

using namespace LibusbDouble;

extern "C"
{
int LIBUSB_CALL libusb_init (libusb_context** context)
{
    if (context == nullptr)
        return LIBUSB_ERROR_NOT_SUPPORTED; // the module keeps a context of its own per Lua state

    const Lock lock (state().mutex);
    *context = new libusb_context();
    state().contexts.insert (*context);
    ++state().counters.contexts;
    return LIBUSB_SUCCESS;
}

// A violation if the context is unknown, has callbacks running or its device is still referenced,
// by an open handle for example. The erase comes first in the condition, so an unknown pointer is
// never dereferenced. The device is deleted here and not when its count reaches zero.
void LIBUSB_CALL libusb_exit (libusb_context* context)
{
    const Lock lock (state().mutex);
    auto& s = state();

    if (s.contexts.erase (context) == 0 || context->handlers > 0
        || (context->device != nullptr && context->device->references > 0))
    {
        violation();
        return;
    }

    delete context->device;
    delete context;
    --s.counters.contexts;
}

int LIBUSB_CALL libusb_set_option (libusb_context*, enum libusb_option option, ...)
{
    va_list arguments;
    va_start (arguments, option);

    // The variadic argument is read only for this option, whose argument is an int. Other options
    // succeed without any effect.
    if (option == LIBUSB_OPTION_LOG_LEVEL)
    {
        const Lock lock (state().mutex);
        state().debugLevel = va_arg (arguments, int);
    }

    va_end (arguments);
    return LIBUSB_SUCCESS;
}

const char* LIBUSB_CALL libusb_error_name (int code)
{
    switch (code)
    {
        case LIBUSB_SUCCESS:             return "LIBUSB_SUCCESS";
        case LIBUSB_ERROR_IO:            return "LIBUSB_ERROR_IO";
        case LIBUSB_ERROR_INVALID_PARAM: return "LIBUSB_ERROR_INVALID_PARAM";
        case LIBUSB_ERROR_ACCESS:        return "LIBUSB_ERROR_ACCESS";
        case LIBUSB_ERROR_NO_DEVICE:     return "LIBUSB_ERROR_NO_DEVICE";
        case LIBUSB_ERROR_NOT_FOUND:     return "LIBUSB_ERROR_NOT_FOUND";
        case LIBUSB_ERROR_BUSY:          return "LIBUSB_ERROR_BUSY";
        case LIBUSB_ERROR_TIMEOUT:       return "LIBUSB_ERROR_TIMEOUT";
        case LIBUSB_ERROR_OVERFLOW:      return "LIBUSB_ERROR_OVERFLOW";
        case LIBUSB_ERROR_PIPE:          return "LIBUSB_ERROR_PIPE";
        case LIBUSB_ERROR_INTERRUPTED:   return "LIBUSB_ERROR_INTERRUPTED";
        case LIBUSB_ERROR_NO_MEM:        return "LIBUSB_ERROR_NO_MEM";
        case LIBUSB_ERROR_NOT_SUPPORTED: return "LIBUSB_ERROR_NOT_SUPPORTED";
        case LIBUSB_ERROR_OTHER:         return "LIBUSB_ERROR_OTHER";
        default:                         return "**UNKNOWN**";
    }
}

ssize_t LIBUSB_CALL libusb_get_device_list (libusb_context* context, libusb_device*** list)
{
    const Lock lock (state().mutex);
    // The list has one entry more than there are devices, left null by calloc as the end mark.
    // Without a device the caller still gets a list to free, and a count of 0.
    const auto count = state().hasDevice ? 1 : 0;
    *list = static_cast<libusb_device**> (std::calloc (static_cast<size_t> (count + 1), sizeof (libusb_device*)));

    // The list owns one reference per entry, which libusb_free_device_list() gives back if asked
    // to.
    if (count == 1)
        (*list)[0] = libusb_ref_device (deviceOf (context));

    return count;
}

// With unrefDevices at 0 the references pass to the caller, who then has to release each device.
void LIBUSB_CALL libusb_free_device_list (libusb_device** list, int unrefDevices)
{
    for (auto** entry = list; unrefDevices != 0 && *entry != nullptr; ++entry)
        libusb_unref_device (*entry);

    std::free (list);
}

libusb_device* LIBUSB_CALL libusb_ref_device (libusb_device* device)
{
    const Lock lock (state().mutex);
    ++device->references;
    ++state().counters.deviceReferences;
    return device;
}

void LIBUSB_CALL libusb_unref_device (libusb_device* device)
{
    const Lock lock (state().mutex);

    // A release without a matching reference is counted and ignored, so the count never goes below
    // zero.
    if (state().contexts.count (device->context) == 0 || device->references <= 0)
    {
        violation();
        return;
    }

    --device->references;
    --state().counters.deviceReferences;
}

uint8_t LIBUSB_CALL libusb_get_bus_number (libusb_device*)      { return state().device.busNumber; }
uint8_t LIBUSB_CALL libusb_get_device_address (libusb_device*)  { return state().device.address; }

// Searches only the first alternate setting of each interface in the first configuration. On the
// default device 0x81 gives 64 and 0x83 gives 16; an endpoint that exists only in a later setting
// is not found.
int LIBUSB_CALL libusb_get_max_packet_size (libusb_device*, unsigned char endpoint)
{
    const Lock lock (state().mutex);

    for (const auto& settings : state().device.configurations.front().interfaces)
        for (const auto& candidate : settings.front().endpoints)
            if (candidate.address == endpoint)
                return candidate.maxPacketSize;

    return LIBUSB_ERROR_NOT_FOUND;
}

int LIBUSB_CALL libusb_get_max_iso_packet_size (libusb_device* device, unsigned char endpoint)
{
    return libusb_get_max_packet_size (device, endpoint);
}

int LIBUSB_CALL libusb_get_device_descriptor (libusb_device*, libusb_device_descriptor* descriptor)
{
    const Lock lock (state().mutex);
    *descriptor = state().device.descriptor;
    return LIBUSB_SUCCESS;
}

// Builds a new copy at each call, so later edits of the model don't reach descriptors already
// handed out. Each one has to be returned through libusb_free_config_descriptor().
int LIBUSB_CALL libusb_get_config_descriptor (libusb_device*, uint8_t index, libusb_config_descriptor** configuration)
{
    const Lock lock (state().mutex);
    auto& s = state();

    if (index >= s.device.configurations.size())
        return LIBUSB_ERROR_NOT_FOUND;

    *configuration = buildConfiguration (s.device.configurations[index]);
    s.configurations.insert (*configuration);
    ++s.counters.configurations;
    return LIBUSB_SUCCESS;
}

// The first configuration always counts as the active one.
int LIBUSB_CALL libusb_get_active_config_descriptor (libusb_device* device, libusb_config_descriptor** configuration)
{
    return libusb_get_config_descriptor (device, 0, configuration);
}

// Translates the configuration's value into its index, as the two differ: on the default device,
// value 1 is at index 0.
int LIBUSB_CALL libusb_get_config_descriptor_by_value (libusb_device* device, uint8_t value, libusb_config_descriptor** configuration)
{
    const Lock lock (state().mutex);
    const auto& configurations = state().device.configurations;

    for (size_t i = 0; i < configurations.size(); ++i)
        if (configurations[i].value == value)
            return libusb_get_config_descriptor (device, static_cast<uint8_t> (i), configuration);

    return LIBUSB_ERROR_NOT_FOUND;
}

// Walks the configuration by its counts and frees every extra, as the library does.
void LIBUSB_CALL libusb_free_config_descriptor (libusb_config_descriptor* configuration)
{
    const Lock lock (state().mutex);

    // Erasing first turns a second release into a violation, before any of the freed memory is
    // read.
    if (state().configurations.erase (configuration) == 0)
    {
        violation();
        return;
    }

    for (int i = 0; i < configuration->bNumInterfaces; ++i)
    {
        const auto& anInterface = configuration->interface[i];

        for (int j = 0; j < anInterface.num_altsetting; ++j)
        {
            const auto& setting = anInterface.altsetting[j];

            // Works from the inside out, since each array and extra can only be reached through
            // its parent. The casts are needed because libusb declares these pointers const.
            for (int k = 0; k < setting.bNumEndpoints; ++k)
                std::free (const_cast<unsigned char*> (setting.endpoint[k].extra));

            std::free (const_cast<libusb_endpoint_descriptor*> (setting.endpoint));
            std::free (const_cast<unsigned char*> (setting.extra));
        }

        std::free (const_cast<libusb_interface_descriptor*> (anInterface.altsetting));
    }

    std::free (const_cast<libusb_interface*> (configuration->interface));
    std::free (const_cast<unsigned char*> (configuration->extra));
    std::free (configuration);
    --state().counters.configurations;
}

// The handle holds a reference to the device until libusb_close(). It starts with a kernel driver
// on interface 0 only, so a caller has something to detach there and nothing on interface 1.
int LIBUSB_CALL libusb_open (libusb_device* device, libusb_device_handle** handle)
{
    const Lock lock (state().mutex);
    *handle = new libusb_device_handle { libusb_ref_device (device), {}, { { 0, true } } };
    state().handles.insert (*handle);
    ++state().counters.handles;
    return LIBUSB_SUCCESS;
}

// The caller receives no device reference of its own: the one held by the handle is the only one
// taken, and closing the handle returns it.
libusb_device_handle* LIBUSB_CALL libusb_open_device_with_vid_pid (libusb_context* context, uint16_t vendorId, uint16_t productId)
{
    const Lock lock (state().mutex);
    const auto& d = state().device.descriptor;

    if (! state().hasDevice || d.idVendor != vendorId || d.idProduct != productId)
        return nullptr;

    libusb_device_handle* handle = nullptr;
    libusb_open (deviceOf (context), &handle);
    return handle;
}

// Cancelling a transfer is not enough before closing: its entry stays pending until an event round
// has completed it, and closing earlier is a violation.
void LIBUSB_CALL libusb_close (libusb_device_handle* handle)
{
    const Lock lock (state().mutex);
    auto& s = state();

    if (s.handles.erase (handle) == 0
        || std::any_of (s.pending.begin(), s.pending.end(), [&] (const Pending& p) { return p.transfer->dev_handle == handle; }))
    {
        violation();
        return;
    }

    libusb_unref_device (handle->device);
    delete handle;
    --s.counters.handles;
}

libusb_device* LIBUSB_CALL libusb_get_device (libusb_device_handle* handle)
{
    return handle->device;
}

int LIBUSB_CALL libusb_get_configuration (libusb_device_handle*, int* configuration)
{
    *configuration = state().device.configurations.front().value;
    return LIBUSB_SUCCESS;
}

// Only checks that some configuration has this value. libusb_get_configuration() goes on reporting
// the first one.
int LIBUSB_CALL libusb_set_configuration (libusb_device_handle*, int configuration)
{
    const Lock lock (state().mutex);

    for (const auto& candidate : state().device.configurations)
        if (candidate.value == configuration)
            return LIBUSB_SUCCESS;

    return LIBUSB_ERROR_NOT_FOUND;
}

// Claiming an interface twice succeeds and is stored once, so a single release undoes both.
int LIBUSB_CALL libusb_claim_interface (libusb_device_handle* handle, int number)
{
    const Lock lock (state().mutex);

    if (number < 0 || static_cast<size_t> (number) >= state().device.configurations.front().interfaces.size())
        return LIBUSB_ERROR_NOT_FOUND;

    handle->claimed.insert (number);
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_release_interface (libusb_device_handle* handle, int number)
{
    const Lock lock (state().mutex);
    return handle->claimed.erase (number) == 1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int LIBUSB_CALL libusb_set_interface_alt_setting (libusb_device_handle* handle, int number, int setting)
{
    const Lock lock (state().mutex);

    // Besides demanding a claim, this guards the index below, because libusb_claim_interface()
    // accepts only numbers within the interface list. On the default device interface 0 then takes
    // settings 0 and 1, interface 1 only 0.
    if (handle->claimed.count (number) == 0)
        return LIBUSB_ERROR_NOT_FOUND;

    const auto& settings = state().device.configurations.front().interfaces[static_cast<size_t> (number)];
    return setting >= 0 && static_cast<size_t> (setting) < settings.size() ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int LIBUSB_CALL libusb_clear_halt (libusb_device_handle*, unsigned char)  { return LIBUSB_SUCCESS; }
int LIBUSB_CALL libusb_reset_device (libusb_device_handle*)                { return LIBUSB_SUCCESS; }

int LIBUSB_CALL libusb_kernel_driver_active (libusb_device_handle* handle, int number)
{
    const Lock lock (state().mutex);
    // The lookup adds a missing number with the value false, so an unknown interface reports no
    // driver rather than an error.
    return handle->kernelDrivers[number] ? 1 : 0;
}

// A second detach in a row fails with not found, because the first one cleared the flag.
int LIBUSB_CALL libusb_detach_kernel_driver (libusb_device_handle* handle, int number)
{
    const Lock lock (state().mutex);

    if (! handle->kernelDrivers[number])
        return LIBUSB_ERROR_NOT_FOUND;

    handle->kernelDrivers[number] = false;
    return LIBUSB_SUCCESS;
}

// Succeeds only where no driver is attached, which includes interfaces that never had one.
int LIBUSB_CALL libusb_attach_kernel_driver (libusb_device_handle* handle, int number)
{
    const Lock lock (state().mutex);

    if (handle->kernelDrivers[number])
        return LIBUSB_ERROR_BUSY;

    handle->kernelDrivers[number] = true;
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_get_string_descriptor_ascii (libusb_device_handle*, uint8_t index, unsigned char* data, int length)
{
    const Lock lock (state().mutex);
    const auto& strings = state().device.strings;

    // Index 0 is not a text in USB, so strings count from 1 and the last valid index equals the
    // size of the list.
    if (index == 0 || index > strings.size())
        return LIBUSB_ERROR_PIPE;

    const auto& text = strings[index - 1u];
    // The text is cut to the buffer and gets no closing zero, so only the returned count tells its
    // end. Index 2 with a length of 4 yields "Test" and returns 4.
    const auto count = std::min<int> (static_cast<int> (text.size()), length);
    std::memcpy (data, text.data(), static_cast<size_t> (count));
    return count;
}

int LIBUSB_CALL libusb_control_transfer (libusb_device_handle* handle, uint8_t requestType, uint8_t request, uint16_t value,
                                         uint16_t index, unsigned char* data, uint16_t length, unsigned int timeout)
{
    // As with endpoint transfers, pending transfers are completed first. If that fails, the
    // request isn't recorded as the last one.
    if (const auto result = handleEvents (handle->device->context); result < 0)
        return result;

    const Lock lock (state().mutex);
    auto& s = state();
    s.lastControl = { requestType, request, value, index, length, timeout };

    std::string reply;

    // An exact comparison, so only standard IN requests to the device get descriptors. Class and
    // vendor requests, or those to an interface, carry further bits and fall through to the
    // counting pattern below.
    if (requestType == LIBUSB_ENDPOINT_IN && request == LIBUSB_REQUEST_GET_DESCRIPTOR)
    {
        // The high byte of the value selects the descriptor type, the low byte its index: 0x0302
        // asks for string 2.
        const auto type = value >> 8;
        const auto descriptorIndex = value & 0xff;

        if (type == LIBUSB_DT_DEVICE)
        {
            reply = describe (s.device.descriptor);
        }
        else if (type == LIBUSB_DT_CONFIG && static_cast<size_t> (descriptorIndex) < s.device.configurations.size())
        {
            const auto& model = s.device.configurations[static_cast<size_t> (descriptorIndex)];
            reply = { LIBUSB_DT_CONFIG_SIZE, LIBUSB_DT_CONFIG, 32, 0, static_cast<char> (model.interfaces.size()),
                      static_cast<char> (model.value), 0, static_cast<char> (0x80), static_cast<char> (model.maxPower) };
            // The explicit length is needed because the literal contains zero bytes, where a
            // string made from the bare pointer would end.
            reply += std::string ("\x09\x04\x00\x00\x02\xff\x00\x00\x00", 9);
        }
        else if (type == LIBUSB_DT_STRING && descriptorIndex == 0)
        {
            // By the USB standard, string index 0 returns the list of language identifiers and no
            // text, hence the separate branch ahead of the indexed strings.
            reply = std::string ("\x04\x03\x09\x04", 4);
        }
        else if (type == LIBUSB_DT_STRING && static_cast<size_t> (descriptorIndex) <= s.device.strings.size())
        {
            const auto& text = s.device.strings[static_cast<size_t> (descriptorIndex) - 1];
            // Two header bytes plus two per character, so "0001" gives 10. The loop adds a zero
            // after each character, which forms little-endian UTF-16 as long as the text is ASCII.
            reply = { static_cast<char> (2 + 2 * text.size()), LIBUSB_DT_STRING };

            for (const auto character : text)
                reply += std::string ({ character, 0 });
        }
        else
        {
            // Unknown descriptors answer like a stalled control endpoint.
            return LIBUSB_ERROR_PIPE;
        }
    }
    else if ((requestType & LIBUSB_ENDPOINT_IN) != 0)
    {
        // Other IN requests return the bytes 0, 1, 2 and so on up to the requested length,
        // starting over after 255, so a test can predict the content from the length alone.
        for (int i = 0; i < length; ++i)
            reply += static_cast<char> (i);
    }
    else
    {
        // The payload joins the same list as the data of OUT endpoints, in order of arrival. The
        // request's setup fields are kept separately in lastControl.
        s.sent.emplace_back (reinterpret_cast<const char*> (data), length);
        return length;
    }

    // A descriptor longer than the requested length is cut, which is normal in USB: asking for 8
    // bytes of the 18-byte device descriptor returns 8.
    const auto count = std::min<size_t> (reply.size(), length);
    std::memcpy (data, reply.data(), count);
    return static_cast<int> (count);
}

int LIBUSB_CALL libusb_bulk_transfer (libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                                      int* transferred, unsigned int)
{
    return endpointTransfer (handle, endpoint, data, length, transferred);
}

int LIBUSB_CALL libusb_interrupt_transfer (libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                                           int* transferred, unsigned int)
{
    return endpointTransfer (handle, endpoint, data, length, transferred);
}

libusb_transfer* LIBUSB_CALL libusb_alloc_transfer (int isoPackets)
{
    const Lock lock (state().mutex);
    // The packet descriptors lie directly behind the structure in the same block, so their number
    // is fixed here. Zeroed memory also means that the handle is null, and submission is refused
    // until the caller fills it in.
    auto* transfer = static_cast<libusb_transfer*> (std::calloc (1, sizeof (libusb_transfer)
                                                                        + static_cast<size_t> (isoPackets) * sizeof (libusb_iso_packet_descriptor)));
    transfer->num_iso_packets = isoPackets;
    state().transfers.insert (transfer);
    ++state().counters.transfers;
    return transfer;
}

void LIBUSB_CALL libusb_free_transfer (libusb_transfer* transfer)
{
    const Lock lock (state().mutex);

    // A transfer in flight must not be freed, since its pending entry would be left pointing at
    // released memory. Cancel it and run an event round first.
    if (state().transfers.erase (transfer) == 0 || isInFlight (transfer))
    {
        violation();
        return;
    }

    std::free (transfer);
    --state().counters.transfers;
}

int LIBUSB_CALL libusb_submit_transfer (libusb_transfer* transfer)
{
    const Lock lock (state().mutex);
    auto& s = state();

    // The transfer and its handle must both be live. The two automatic free flags are refused
    // because handleEvents() does not carry them out, and a caller relying on them would leak.
    if (s.transfers.count (transfer) == 0 || transfer->dev_handle == nullptr || s.handles.count (transfer->dev_handle) == 0
        || (transfer->flags & (LIBUSB_TRANSFER_FREE_BUFFER | LIBUSB_TRANSFER_FREE_TRANSFER)) != 0)
    {
        violation();
        return LIBUSB_ERROR_INVALID_PARAM;
    }

    // Submitting twice is reported to the caller but not counted as a violation.
    if (isInFlight (transfer))
        return LIBUSB_ERROR_BUSY;

    s.pending.push_back ({ transfer, false });
    ++s.counters.inFlight;
    return LIBUSB_SUCCESS;
}

// The callback doesn't run here. The next event round delivers it with the cancelled status and a
// length of 0. A transfer that is not pending, or is already cancelled, gives not found.
int LIBUSB_CALL libusb_cancel_transfer (libusb_transfer* transfer)
{
    const Lock lock (state().mutex);

    for (auto& pending : state().pending)
    {
        if (pending.transfer == transfer && ! pending.cancelled)
        {
            pending.cancelled = true;
            ++state().counters.cancelled;
            return LIBUSB_SUCCESS;
        }
    }

    return LIBUSB_ERROR_NOT_FOUND;
}

int LIBUSB_CALL libusb_handle_events (libusb_context* context)
{
    return handleEvents (context);
}

int LIBUSB_CALL libusb_handle_events_timeout (libusb_context* context, struct timeval* timeout)
{
    {
        // The inner scope releases the lock before the events are handled; otherwise this thread
        // would still hold it while the callbacks run. The timeout is only recorded for the test
        // and never waited for.
        const Lock lock (state().mutex);
        state().lastTimeout = *timeout;
    }

    return handleEvents (context);
}

int LIBUSB_CALL libusb_handle_events_completed (libusb_context* context, int* completed)
{
    // A flag that is already set skips the event round, so other pending transfers stay where they
    // are.
    return *completed != 0 ? LIBUSB_SUCCESS : handleEvents (context);
}

const libusb_pollfd** LIBUSB_CALL libusb_get_pollfds (libusb_context*)
{
    static const libusb_pollfd readable { 5, POLLIN };
    static const libusb_pollfd both { 6, POLLIN | POLLOUT };
    static const libusb_pollfd idle { 7, 0 };
    // Three entries and a closing null. Only the array is allocated; the entries are static and
    // cover a read, a read and write, and an empty event mask, so their descriptor numbers must
    // not be polled as real ones.
    auto** list = static_cast<const libusb_pollfd**> (std::calloc (4, sizeof (libusb_pollfd*)));
    list[0] = &readable;
    list[1] = &both;
    list[2] = &idle;
    return list;
}

void LIBUSB_CALL libusb_free_pollfds (const libusb_pollfd** list)
{
    // Frees the array alone, as the entries it points to are static.
    std::free (list);
}

int LIBUSB_CALL libusb_pollfds_handle_timeouts (libusb_context*)
{
    // In libusb, 1 tells the caller that it needs no timers of its own for transfer timeouts.
    return 1;
}
}
