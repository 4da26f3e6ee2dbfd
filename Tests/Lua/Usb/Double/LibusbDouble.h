#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

/** A double of the libusb functions that the "usb" module calls, for tests that need a device:
    this machine has no USB bus, so the library's own device side is what it replaces (none of the
    program's classes; the product always links the real libusb).
    It serves one device (in every context) whose descriptors the test can change, answers
    control requests, synchronous transfers and asynchronous transfers from per-endpoint replies,
    and counts every library object it hands out, so that a test can see leaks, double releases
    and objects used after their context has gone ("violations").
    An asynchronous IN transfer stays in flight until a reply is queued for its endpoint or it is
    cancelled; an OUT transfer completes at the next event handling. Event handling, including the
    event loop inside synchronous transfers, runs the completion callbacks on the calling thread.
*/
namespace LibusbDouble
{
struct Endpoint
{
    uint8_t address;
    uint8_t attributes;
    uint16_t maxPacketSize;
    std::string extra;
};

struct AltSetting
{
    uint8_t interfaceClass;
    std::vector<Endpoint> endpoints;
    std::string extra;
};

struct Configuration
{
    uint8_t value;
    uint8_t maxPower;
    std::vector<std::vector<AltSetting>> interfaces;
    std::string extra;
};

struct Device
{
    libusb_device_descriptor descriptor;
    uint8_t busNumber;
    uint8_t address;
    std::vector<Configuration> configurations;
    std::vector<std::string> strings;
};

/** The last control request seen. */
struct ControlRequest
{
    uint8_t requestType = 0;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    uint16_t length = 0;
    unsigned int timeout = 0;
};

struct Counters
{
    int contexts = 0;
    int deviceReferences = 0;
    int handles = 0;
    int configurations = 0;
    int transfers = 0;
    int inFlight = 0;
    int cancelled = 0;
    int violations = 0;
};

/** Starts afresh with the default device (or none), no replies and zero counters. */
void reset (bool withDevice = true);

/** The device model; changes apply to descriptors read afterwards. */
Device& getDevice();

/** Queues the reply to the next IN transfer (synchronous or asynchronous) on the endpoint: the
    bytes and the library result (0, or LIBUSB_ERROR_TIMEOUT for partial data). */
void queueReply (uint8_t endpoint, const std::string& data, int result = 0);

/** The bytes of every OUT transfer (synchronous or asynchronous), in order. */
std::vector<std::string> getSentData();

ControlRequest getLastControlRequest();
timeval getLastEventTimeout();
int getLastDebugLevel();
Counters getCounters();
} // namespace LibusbDouble
