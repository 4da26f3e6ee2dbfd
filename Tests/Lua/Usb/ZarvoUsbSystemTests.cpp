/*
 * Exercises the module through a fake panel's evaluate () and Lua manager: its presence in two
 * panels at once, context lifetime, error reporting, and the real time that event handling blocks.
 */
#include "Support/ZarvoLuaTestDoubles.h"

#include <gtest/gtest.h>

// The "usb" module in a panel's Lua state, against the real libusb of this machine, which has no
// USB bus: the library initialises and lists no devices.

TEST (ZarvoUsbSystem, EveryPanelStateHasTheModuleAfterTheStandardLibrariesAndBit)
{
    ZarvoTest::FakeLuaPanel first;
    ZarvoTest::FakeLuaPanel second;

    for (auto* panel : { &first, &second })
    {
        EXPECT_EQ ("true", panel->evaluate ("type (usb) == 'table' and package.loaded.usb == usb and type (bit) == 'table'"));
        EXPECT_EQ ("true", panel->evaluate ("usb.init ()"));
    }

    EXPECT_EQ ("false", first.evaluate ("rawequal (usb, nil)"));
}

TEST (ZarvoUsbSystem, ContextsAndEventHandlingOnABusWithoutDevices)
{
    ZarvoTest::FakeLuaPanel panel;
    // Rows share one state, so usb.init () comes first and the usb.exit () that ends its context
    // comes last. Contexts from usb.init (true) are separate objects with methods of their own.
    const std::pair<const char*, const char*> cases[] = {
        { "usb.init ()", "true" },
        { "#usb.get_device_list ()", "0" },
        { "usb.open_device_with_vid_pid (nil, 0, 0)", "nil" },
        { "select ('#', usb.open_device_with_vid_pid (nil, 0x1234, 0x5678))", "1" },
        { "tostring (usb.init (true).get_device_list ~= nil)", "true" },
        { "#usb.init (true):get_device_list ()", "0" },
        { "usb.handle_events_timeout (nil, 0)", "true" },
        { "select ('#', usb.exit ())", "0" },
    };

    for (const auto& [expression, expected] : cases)
        EXPECT_EQ (juce::String (expected), panel.evaluate (expression)) << expression;

    // The exited context stays reachable through the global ctx, so the second chunk gets a Lua
    // error, which makes runCode () return false and sets the last error.
    EXPECT_TRUE (panel.getLuaManager().runCode ("ctx = usb.init (true) ctx:exit ()"));
    EXPECT_FALSE (panel.getLuaManager().runCode ("ctx:exit ()"));
    EXPECT_TRUE (panel.getLuaManager().getLastError().endsWith ("(context has already been deinitialized)"));
}

TEST (ZarvoUsbSystem, EventHandlingWaitsForTheGivenSeconds)
{
    ZarvoTest::FakeLuaPanel panel;
    ASSERT_TRUE (panel.getLuaManager().runCode ("ctx = usb.init (true)"));

    const std::pair<double, const char*> waits[] = { { 0.25, "ctx:handle_events_timeout (0.25)" },
                                                     { 0.5, "usb.handle_events_timeout (ctx, 0.5)" } };

    for (const auto& [seconds, call] : waits)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ ("true", panel.evaluate (call)) << call;
        const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        // The wait may end up to 10 percent early: 0.25 seconds must take at least 0.225 and less
        // than 1.25.
        EXPECT_GE (elapsed, seconds * 0.9) << call;
        EXPECT_LT (elapsed, seconds + 1.0) << call;
    }
}
