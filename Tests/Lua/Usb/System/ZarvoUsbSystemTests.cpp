/*
 * Evaluates Lua expressions in a bare Lua state and compares their printed results, then times how
 * long event handling blocks. It covers argument handling, context lifetime and waiting, which
 * need no device.
 */
#include "Lua/Usb/UsbTestState.h"

#include <gtest/gtest.h>

#include <chrono>

// The "usb" module against the real libusb of this machine, which has no USB bus: the library
// initialises and lists no devices.

TEST (ZarvoUsbSystem, ContextsOnABusWithoutDevices)
{
    ZarvoTest::UsbTestState lua;
    // The order matters: the first row runs before usb.init () and so fails, later rows use the
    // context it opens, and the last row closes it. A select ('#', ...) of 1 shows that a device
    // not found gives a single nil without an error name.
    const std::pair<const char*, const char*> cases[] = {
        { "usb.get_device_list ()", "nil, LIBUSB_ERROR_INVALID_PARAM, -2" },
        { "usb.init ()", "true" },
        { "#usb.get_device_list (), type (usb.get_device_list ())", "0, table" },
        { "usb.open_device_with_vid_pid (nil, 0, 0)", "nil" },
        { "select ('#', usb.open_device_with_vid_pid (nil, 0x1234, 0x5678))", "1" },
        { "type (usb.init (true).get_device_list)", "function" },
        { "#usb.init (true):get_device_list ()", "0" },
        { "usb.handle_events_timeout (nil, 0), usb.pollfds_handle_timeouts ()", "true, true" },
       #if JUCE_WINDOWS
        // libusb on Windows waits on its own events and has no descriptors to poll.
        { "type (usb.get_pollfds ())", "nil" },
       #else
        { "type (usb.get_pollfds ())", "table" },
       #endif
        { "(function () local c = usb.init (true) usb.exit (c) return pcall (usb.exit, c) end) ()",
          "false, bad argument #1 to '?' (context has already been deinitialized)" },
        { "(function () local c = usb.init (true) c:exit () return pcall (c.get_device_list, c) end) ()",
          "false, bad argument #1 to '?' (context has already been deinitialized)" },
        { "select ('#', usb.exit ())", "0" },
    };

    for (const auto& [expression, expected] : cases)
        EXPECT_EQ (expected, lua.eval (expression)) << expression;
}

TEST (ZarvoUsbSystem, EventHandlingWaitsForTheGivenSeconds)
{
    ZarvoTest::UsbTestState lua;
    ASSERT_EQ ("", lua.run ("ctx = usb.init (true)"));

    // 1.5 covers whole seconds and a fraction together. The context is a global so that it
    // outlives the chunk that made it.
    const std::pair<double, const char*> waits[] = { { 0.25, "ctx:handle_events_timeout (0.25)" },
                                                     { 1.5, "usb.handle_events_timeout (ctx, 1.5)" } };

    for (const auto& [seconds, call] : waits)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ ("true", lua.eval (call)) << call;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The wait may end up to 5 percent early, so 1.5 seconds must take at least 1.425 and less
        // than 2.5.
        EXPECT_GE (elapsed.count(), seconds * 0.95) << call;
        EXPECT_LT (elapsed.count(), seconds + 1.0) << call;
    }
}
