/*
 * Runs Lua snippets against the "usb" module while LibusbDouble stands in for the USB library, and
 * checks what devices, handles and descriptors return to a script and when they are released. The
 * fixture opens the simulated device before a test, then closes the Lua state and compares the
 * double's counters with zero, so a leak fails the test too. Results travel as text: eval gives an
 * expression's values joined by commas, and run gives an error message that is empty on success.
 * Lua globals such as dev and h carry state from one snippet to the next.
 */
#include "LibusbDouble.h"
#include "Lua/Usb/UsbTestState.h"

#include <gtest/gtest.h>

namespace
{
class UsbDevices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset has to precede usb.init: it zeroes the counters, so a context or handle made
        // earlier would be missing from the count and its release would unbalance the totals.
        LibusbDouble::reset();
        // A failed assertion here makes GoogleTest skip the test body, which relies on dev and h.
        ASSERT_EQ ("", lua.run ("usb.init () dev = usb.get_device_list ()[1] h = dev:open ()"));
    }

    void TearDown() override
    {
        // Closing the state finalises whatever the script still holds, such as dev, h and the
        // default context. Counters read before this would still include them.
        lua.close();
        const auto counters = LibusbDouble::getCounters();
        EXPECT_EQ (0, counters.violations);
        EXPECT_EQ (0, counters.deviceReferences);
        EXPECT_EQ (0, counters.handles);
        EXPECT_EQ (0, counters.configurations);
        EXPECT_EQ (0, counters.contexts);
    }

    // Evaluates the rows in order in the one Lua state, so a row sees what earlier rows changed. A
    // mismatch is reported with its expression and the remaining rows still run.
    void expectAll (std::initializer_list<std::pair<const char*, const char*>> cases)
    {
        for (const auto& [expression, expected] : cases)
            EXPECT_EQ (expected, lua.eval (expression)) << expression;
    }

    ZarvoTest::UsbTestState lua;
};
} // namespace

TEST_F (UsbDevices, DeviceAndHandleMethods)
{
    // Lua keeps only the first result of a call unless it stands last in the list, so a call
    // expected to fail comes last, where its nil, error name and code all show. Some rows depend
    // on order inside the row: the second release_interface (0) fails because the first has
    // already given the interface up.
    expectAll ({
        { "#usb.get_device_list (), tostring (dev):match ('^device: ') ~= nil", "1, true" },
        { "dev:get_bus_number (), dev:get_device_address ()", "3, 7" },
        { "dev:get_max_packet_size (0x81), dev:get_max_iso_packet_size (0x83)", "64, 16" },
        { "dev:get_max_packet_size (0x99)", "nil, LIBUSB_ERROR_NOT_FOUND, -5" },
        { "h:get_configuration (), h:set_configuration (1), h:set_configuration (9)", "1, true, nil, LIBUSB_ERROR_NOT_FOUND, -5" },
        { "h:claim_interface (0), h:set_interface_alt_setting (0, 1), h:release_interface (0), h:release_interface (0)",
          "true, true, true, nil, LIBUSB_ERROR_NOT_FOUND, -5" },
        { "h:clear_halt (0x81), h:reset_device ()", "true, true" },
        { "h:kernel_driver_active (0), h:detach_kernel_driver (0), h:kernel_driver_active (0), h:attach_kernel_driver (0)",
          "true, true, false, true" },
        { "h:get_string_descriptor_ascii (2, 255), h:get_string_descriptor_ascii (2, 4)", "Test Device, Test" },
        { "h:get_string_descriptor_ascii (9, 255)", "nil, LIBUSB_ERROR_PIPE, -9" },
        { "usb.open_device_with_vid_pid (nil, 0, 0)", "nil" },
        { "tostring (usb.open_device_with_vid_pid (nil, 0x1234, 0x5678)):match ('^device_handle: ') ~= nil", "true" },
    });
}

TEST_F (UsbDevices, StringAndRawDescriptorsGoThroughControlRequests)
{
    // The raw descriptor comes back whole, header included: length 4, type 3 (string), then
    // language 0x0409 with its low byte first.
    EXPECT_EQ ("\x04\x03\x09\x04", lua.eval ("h:get_string_descriptor (0, 0, 255)"));
    auto request = LibusbDouble::getLastControlRequest();
    EXPECT_EQ (0x80, request.requestType);
    EXPECT_EQ (6, request.request);
    // The descriptor type is in the high byte and the index in the low byte: type 3, index 0 gives
    // 0x0300, and index 1 below gives 0x0301.
    EXPECT_EQ (0x0300, request.value);
    EXPECT_EQ (255, request.length);
    EXPECT_EQ (1000u, request.timeout);

    lua.eval ("h:get_string_descriptor (1, 0x409, 65536 + 10)");
    request = LibusbDouble::getLastControlRequest();
    EXPECT_EQ (0x0301, request.value);
    EXPECT_EQ (0x409, request.index);
    EXPECT_EQ (10, request.length) << "wLength is the low 16 bits of the length";

    // A descriptor fetched this way is built from the bytes received alone. Asking for 4 bytes of
    // a configuration fills bLength and wTotalLength, while bNumInterfaces, which lies beyond
    // them, reads 0. No interface list stands behind it either, so raising bNumInterfaces to 200
    // still gives an empty list.
    expectAll ({
        { "h:get_descriptor ('string', 0, 255) == '\\4\\3\\9\\4'", "true" },
        { "(function () local d = dev:get_device_descriptor () local r = h:get_descriptor (1, 0, 18) "
          "local same = true for _, f in ipairs { 'bLength', 'bcdUSB', 'idVendor', 'idProduct', 'bcdDevice', 'iSerialNumber', 'bNumConfigurations' } "
          "do same = same and d[f] == r[f] end return same, tostring (r):match ('^device_descriptor') ~= nil end) ()", "true, true" },
        { "h:get_descriptor ('config', 0, 9).wTotalLength, h:get_descriptor (2, 0, 9).bConfigurationValue", "32, 1" },
        { "#h:get_descriptor ('config', 0, 64).interface, h:get_descriptor ('config', 0, 64).extra", "0, nil" },
        { "(function () local c = h:get_descriptor (2, 0, 4) return c.bLength, c.wTotalLength, c.bNumInterfaces end) ()", "9, 32, 0" },
        { "(function () local c = h:get_descriptor (2, 0, 9) c.bNumInterfaces = 200 return #c.interface end) ()", "0" },
        { "h:get_descriptor (2, 0, 9):free_config_descriptor ()", "" },
        { "h:get_descriptor (9, 0, 9)", "nil, LIBUSB_ERROR_PIPE, -9" },
    });
}

TEST_F (UsbDevices, DescriptorFieldsReadAndWriteTheirWidths)
{
    ASSERT_EQ ("", lua.run ("dd = dev:get_device_descriptor () cfg = dev:get_active_config_descriptor () "
                            "alt = cfg.interface[1].altsetting[1] ep = alt.endpoint[1] ep2 = alt.endpoint[2]"));
    // Writes convert to the field's width: 70000 in 16 bits is 70000 - 65536 = 4464, -1 in 8 bits
    // is 255, and 3.9 loses its fraction. They change only the script's copy of the device
    // descriptor, as a fresh read still gives 4660. Each read of cfg.interface makes a new Lua
    // object, hence the false comparisons, yet these objects share one memory: 0x12345 written
    // through ep is read back along another path as 0x2345, or 9029.
    expectAll ({
        { "dd.idVendor, dd.idProduct, dd.bcdUSB, dd.bMaxPacketSize0, dd.iProduct, dd.bNumConfigurations", "4660, 22136, 512, 64, 2, 1" },
        { "(function () dd.idVendor = 70000 dd.bLength = '7' dd.bDeviceClass = -1 dd.bcdDevice = 3.9 "
          "return dd.idVendor, dd.bLength, dd.bDeviceClass, dd.bcdDevice end) ()", "4464, 7, 255, 3" },
        { "dev:get_device_descriptor ().idVendor", "4660" },
        { "cfg.bConfigurationValue, cfg.MaxPower, cfg.bNumInterfaces, #cfg.interface, cfg.interface[1].num_altsetting",
          "1, 50, 2, 2, 2" },
        { "alt.bNumEndpoints, alt.bInterfaceClass, ep.bEndpointAddress, ep.wMaxPacketSize, ep2.bEndpointAddress", "2, 255, 129, 64, 2" },
        { "cfg.interface[1].altsetting[2].extra, cfg.interface[2].altsetting[1].endpoint[1].bmAttributes", "alt, 3" },
        { "ep.extra, ep2.extra == '\\5\\37\\1'", "nil, true" },
        { "(function () ep.extra = 'ab' local a = ep.extra ep.extra = 12 return a, ep.extra, type (ep.extra) end) ()", "ab, 12, string" },
        { "(function () ep.wMaxPacketSize = 0x12345 return cfg.interface[1].altsetting[1].endpoint[1].wMaxPacketSize end) ()", "9029" },
        { "cfg.interface[1] == cfg.interface[1], rawequal (cfg.interface, cfg.interface)", "false, false" },
        { "cfg.bLength, cfg.foo, tostring (cfg):match ('^config_descriptor: ') ~= nil", "9, nil, true" },
    });
}

// Scripts may raise the counts and point extras at their own strings: list reads stay within what
// the library made, and the library's release frees only its own memory.
TEST_F (UsbDevices, ChangedCountsAndExtrasNeverReachTheLibrarysRelease)
{
    // A list is as long as the smaller of the script's count and the number of entries really
    // made: 250 interfaces still give 2, while lowering the count to 1 gives 1. The rows leave
    // these altered counts and extras in place for the release that follows.
    expectAll ({
        { "(function () cfg = dev:get_config_descriptor (0) cfg.bNumInterfaces = 250 return #cfg.interface end) ()", "2" },
        { "(function () local i = cfg.interface[1] i.num_altsetting = 1000 return #i.altsetting end) ()", "2" },
        { "(function () local a = cfg.interface[1].altsetting[1] a.bNumEndpoints = 99 a.extra = 'mine' return #a.endpoint end) ()", "2" },
        { "(function () cfg.bNumInterfaces = 1 return #cfg.interface end) ()", "1" },
        { "(function () cfg.extra = 'x' cfg.interface[1].altsetting[1].endpoint[1].extra = 'y' return cfg.extra end) ()", "x" },
    });

    // The explicit free is followed by a collection, so a second release by the finaliser would
    // show up as a violation in TearDown.
    ASSERT_EQ ("", lua.run ("cfg:free_config_descriptor () cfg = nil collectgarbage ('collect')"));
    EXPECT_EQ (0, LibusbDouble::getCounters().configurations);
}

TEST_F (UsbDevices, ReferenceTablesKeepParentsAlive)
{
    // Only ep, other and dd stay reachable; the configuration, the list and the handle they came
    // from have no variable of their own. Two collections run because a finalised object can keep
    // what it refers to alive until the next cycle.
    ASSERT_EQ ("", lua.run ("ep = dev:get_config_descriptor (0).interface[1].altsetting[1].endpoint[1] "
                            "other = h:get_device () dd = usb.get_device_list ()[1]:get_device_descriptor () "
                            "dev = nil h = nil collectgarbage ('collect') collectgarbage ('collect')"));
    EXPECT_EQ (1, LibusbDouble::getCounters().configurations);
    // The handle is still open although h is nil, because other was obtained through it.
    EXPECT_EQ (1, LibusbDouble::getCounters().handles);
    expectAll ({ { "ep.bEndpointAddress, other:get_bus_number (), dd.idProduct", "129, 3, 22136" } });

    ASSERT_EQ ("", lua.run ("ep = nil other = nil dd = nil collectgarbage ('collect') collectgarbage ('collect')"));
    EXPECT_EQ (0, LibusbDouble::getCounters().configurations);
    EXPECT_EQ (0, LibusbDouble::getCounters().handles);
    EXPECT_EQ (0, LibusbDouble::getCounters().deviceReferences);
}

TEST_F (UsbDevices, ReleasesHappenOnceExplicitlyOrByTheCollector)
{
    // Releases h and other explicitly while h2 and dev refer to the same device, so each Lua
    // object must give back only its own handle or reference.
    ASSERT_EQ ("", lua.run ("h2 = dev:open () other = h:get_device () h:close () other:unref_device ()"));
    // The last row frees the configuration while i, one of its interfaces, is still held. Reading
    // through i must keep working, so the memory has to outlive the explicit free until i is gone.
    expectAll ({
        { "rawequal (h2:get_device (), dev), h2:get_device ():get_device_address ()", "false, 7" },
        { "dev:get_device_address ()", "7" },
        { "(function () local c = dev:get_config_descriptor (0) local i = c.interface[2] c:free_config_descriptor () "
          "collectgarbage ('collect') return i.altsetting[1].bInterfaceClass end) ()", "3" },
    });
    EXPECT_EQ (1, LibusbDouble::getCounters().handles) << "two handles over one device, one closed";

    // Mixes both routes: h2 is left to the collector, while dev gives up its reference by an
    // explicit call.
    ASSERT_EQ ("", lua.run ("h2 = nil dev:unref_device () collectgarbage ('collect')"));
    EXPECT_EQ (0, LibusbDouble::getCounters().handles);
    EXPECT_EQ (0, LibusbDouble::getCounters().deviceReferences);
    EXPECT_EQ (0, LibusbDouble::getCounters().violations);
}

TEST_F (UsbDevices, OpeningByIdsFindsOnlyMatchingDevices)
{
    // The search reads the descriptor after this change, so the old vendor id 0x1234 no longer
    // matches and 0x1111 does, with the product id unchanged.
    LibusbDouble::getDevice().descriptor.idVendor = 0x1111;
    expectAll ({ { "usb.open_device_with_vid_pid (nil, 0x1234, 0x5678), usb.open_device_with_vid_pid (nil, 0x1111, 0x5678) ~= nil", "nil, true" } });
}
