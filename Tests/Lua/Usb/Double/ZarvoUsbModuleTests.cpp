/*
 * Checks the "usb" module's own table and contexts through Lua: the functions, constants and
 * enumeration tables it exposes, how contexts are created, counted and released, and the error
 * text that wrong calls raise. Expected values come from the tables at the top, which the first
 * test compares with the live Lua table in both directions. The fixture only resets the double and
 * does not initialise the module, so each test decides when usb.init runs. Tests concerned with
 * lifetimes read the double's counters themselves, after the release or collection they examine.
 */
#include "LibusbDouble.h"
#include "Lua/Usb/UsbTestState.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// libusb's published values, written out here rather than taken from its header.
const std::map<std::string, int> expectedConstants {
    { "CLASS_WIRELESS", 0xe0 }, { "CLASS_DATA", 10 }, { "CLASS_PER_INTERFACE", 0 }, { "CLASS_HUB", 9 },
    { "CLASS_VENDOR_SPEC", 0xff }, { "CLASS_PRINTER", 7 }, { "CLASS_PTP", 6 }, { "CLASS_APPLICATION", 0xfe },
    { "CLASS_MASS_STORAGE", 8 }, { "CLASS_HID", 3 }, { "CLASS_COMM", 2 }, { "CLASS_AUDIO", 1 },
    { "DT_DEVICE", 1 }, { "DT_HUB", 0x29 }, { "DT_REPORT", 0x22 }, { "DT_HID", 0x21 }, { "DT_STRING", 3 },
    { "DT_CONFIG", 2 }, { "DT_INTERFACE", 4 }, { "DT_PHYSICAL", 0x23 }, { "DT_ENDPOINT", 5 },
    { "ENDPOINT_OUT", 0 }, { "ENDPOINT_IN", 0x80 },
    { "TRANSFER_TYPE_INTERRUPT", 3 }, { "TRANSFER_TYPE_BULK", 2 }, { "TRANSFER_TYPE_CONTROL", 0 }, { "TRANSFER_TYPE_ISOCHRONOUS", 1 },
    { "ISO_SYNC_TYPE_ASYNC", 1 }, { "ISO_SYNC_TYPE_ADAPTIVE", 2 }, { "ISO_SYNC_TYPE_NONE", 0 }, { "ISO_SYNC_TYPE_SYNC", 3 },
    { "ISO_USAGE_TYPE_IMPLICIT", 2 }, { "ISO_USAGE_TYPE_DATA", 0 }, { "ISO_USAGE_TYPE_FEEDBACK", 1 },
    { "REQUEST_GET_CONFIGURATION", 8 }, { "REQUEST_SET_ADDRESS", 5 }, { "REQUEST_SET_FEATURE", 3 }, { "REQUEST_SYNCH_FRAME", 12 },
    { "REQUEST_SET_CONFIGURATION", 9 }, { "REQUEST_GET_STATUS", 0 }, { "REQUEST_SET_INTERFACE", 11 }, { "REQUEST_CLEAR_FEATURE", 1 },
    { "REQUEST_GET_INTERFACE", 10 }, { "REQUEST_SET_DESCRIPTOR", 7 }, { "REQUEST_GET_DESCRIPTOR", 6 },
    { "REQUEST_TYPE_CLASS", 0x20 }, { "REQUEST_TYPE_RESERVED", 0x60 }, { "REQUEST_TYPE_VENDOR", 0x40 }, { "REQUEST_TYPE_STANDARD", 0 },
    { "RECIPIENT_DEVICE", 0 }, { "RECIPIENT_INTERFACE", 1 }, { "RECIPIENT_OTHER", 3 }, { "RECIPIENT_ENDPOINT", 2 },
    { "ERROR_OVERFLOW", -8 }, { "ERROR_TIMEOUT", -7 }, { "ERROR_ACCESS", -3 }, { "ERROR_OTHER", -99 },
    { "ERROR_NOT_SUPPORTED", -12 }, { "ERROR_BUSY", -6 }, { "ERROR_NO_MEM", -11 }, { "ERROR_NO_DEVICE", -4 },
    { "ERROR_NOT_FOUND", -5 }, { "ERROR_PIPE", -9 }, { "ERROR_INVALID_PARAM", -2 }, { "ERROR_IO", -1 }, { "ERROR_INTERRUPTED", -10 },
    { "TRANSFER_ERROR", 1 }, { "TRANSFER_OVERFLOW", 6 }, { "TRANSFER_TIMED_OUT", 2 }, { "TRANSFER_CANCELLED", 3 },
    { "TRANSFER_NO_DEVICE", 5 }, { "TRANSFER_COMPLETED", 0 }, { "TRANSFER_STALL", 4 },
};

// One enumeration table of the module and the keys it must hold. Values are not repeated here:
// they are looked up in expectedConstants by constant name.
struct EnumerationCase
{
    // Key of the enumeration's table inside usb, for example usb.class_code.
    const char* field;
    const char* prefix;
    std::vector<std::pair<const char*, const char*>> members; // constant name without "LIBUSB_", short name
};

// The short name is the constant's name in lower case without its prefix, except in
// transfer_status, where only the last word counts: TRANSFER_TIMED_OUT becomes "out" and
// TRANSFER_NO_DEVICE becomes "device". A new constant needs an entry both here and in
// expectedConstants, because the test below looks the value up there.
const std::vector<EnumerationCase> enumerationCases {
    { "class_code", "CLASS_", { { "CLASS_WIRELESS", "wireless" }, { "CLASS_DATA", "data" }, { "CLASS_PER_INTERFACE", "per_interface" },
                                { "CLASS_HUB", "hub" }, { "CLASS_VENDOR_SPEC", "vendor_spec" }, { "CLASS_PRINTER", "printer" },
                                { "CLASS_PTP", "ptp" }, { "CLASS_APPLICATION", "application" }, { "CLASS_MASS_STORAGE", "mass_storage" },
                                { "CLASS_HID", "hid" }, { "CLASS_COMM", "comm" }, { "CLASS_AUDIO", "audio" } } },
    { "descriptor_type", "DT_", { { "DT_DEVICE", "device" }, { "DT_HUB", "hub" }, { "DT_REPORT", "report" }, { "DT_HID", "hid" },
                                  { "DT_STRING", "string" }, { "DT_CONFIG", "config" }, { "DT_INTERFACE", "interface" },
                                  { "DT_PHYSICAL", "physical" }, { "DT_ENDPOINT", "endpoint" } } },
    { "endpoint_direction", "ENDPOINT_", { { "ENDPOINT_OUT", "out" }, { "ENDPOINT_IN", "in" } } },
    { "transfer_type", "TRANSFER_TYPE_", { { "TRANSFER_TYPE_INTERRUPT", "interrupt" }, { "TRANSFER_TYPE_BULK", "bulk" },
                                           { "TRANSFER_TYPE_CONTROL", "control" }, { "TRANSFER_TYPE_ISOCHRONOUS", "isochronous" } } },
    { "iso_sync_type", "ISO_SYNC_TYPE_", { { "ISO_SYNC_TYPE_ASYNC", "async" }, { "ISO_SYNC_TYPE_ADAPTIVE", "adaptive" },
                                           { "ISO_SYNC_TYPE_NONE", "none" }, { "ISO_SYNC_TYPE_SYNC", "sync" } } },
    { "iso_usage_type", "ISO_USAGE_TYPE_", { { "ISO_USAGE_TYPE_IMPLICIT", "implicit" }, { "ISO_USAGE_TYPE_DATA", "data" },
                                             { "ISO_USAGE_TYPE_FEEDBACK", "feedback" } } },
    { "standard_request", "REQUEST_", { { "REQUEST_GET_CONFIGURATION", "get_configuration" }, { "REQUEST_SET_ADDRESS", "set_address" },
                                        { "REQUEST_SET_FEATURE", "set_feature" }, { "REQUEST_SYNCH_FRAME", "synch_frame" },
                                        { "REQUEST_SET_CONFIGURATION", "set_configuration" }, { "REQUEST_GET_STATUS", "get_status" },
                                        { "REQUEST_SET_INTERFACE", "set_interface" }, { "REQUEST_CLEAR_FEATURE", "clear_feature" },
                                        { "REQUEST_GET_INTERFACE", "get_interface" }, { "REQUEST_SET_DESCRIPTOR", "set_descriptor" },
                                        { "REQUEST_GET_DESCRIPTOR", "get_descriptor" } } },
    { "request_type", "REQUEST_TYPE_", { { "REQUEST_TYPE_CLASS", "class" }, { "REQUEST_TYPE_RESERVED", "reserved" },
                                         { "REQUEST_TYPE_VENDOR", "vendor" }, { "REQUEST_TYPE_STANDARD", "standard" } } },
    { "request_recipient", "RECIPIENT_", { { "RECIPIENT_DEVICE", "device" }, { "RECIPIENT_INTERFACE", "interface" },
                                           { "RECIPIENT_OTHER", "other" }, { "RECIPIENT_ENDPOINT", "endpoint" } } },
    { "error", "ERROR_", { { "ERROR_OVERFLOW", "overflow" }, { "ERROR_TIMEOUT", "timeout" }, { "ERROR_ACCESS", "access" },
                           { "ERROR_OTHER", "other" }, { "ERROR_NOT_SUPPORTED", "not_supported" }, { "ERROR_BUSY", "busy" },
                           { "ERROR_NO_MEM", "no_mem" }, { "ERROR_NO_DEVICE", "no_device" }, { "ERROR_NOT_FOUND", "not_found" },
                           { "ERROR_PIPE", "pipe" }, { "ERROR_INVALID_PARAM", "invalid_param" }, { "ERROR_IO", "io" },
                           { "ERROR_INTERRUPTED", "interrupted" } } },
    { "transfer_status", "TRANSFER_", { { "TRANSFER_ERROR", "error" }, { "TRANSFER_OVERFLOW", "overflow" }, { "TRANSFER_TIMED_OUT", "out" },
                                        { "TRANSFER_CANCELLED", "cancelled" }, { "TRANSFER_NO_DEVICE", "device" },
                                        { "TRANSFER_COMPLETED", "completed" }, { "TRANSFER_STALL", "stall" } } },
};

// Leaves the module uninitialised, which the test of calls made before usb.init depends on. Each
// test gets its own Lua state, so the count of usb.init calls does not carry over.
class UsbModule : public ::testing::Test
{
protected:
    void SetUp() override  { LibusbDouble::reset(); }

    ZarvoTest::UsbTestState lua;
};
} // namespace

// Walks the usb table through the C API and sorts its keys by the type of their values, then
// compares each group with what is expected. Extra entries fail as well as absent ones.
TEST_F (UsbModule, TableHoldsExactlyItsFunctionsConstantsAndEnumerations)
{
    EXPECT_EQ ("true, true", lua.eval ("usb == package.loaded.usb, type (usb) == 'table'"));

    std::set<std::string> functions, numbers, tables;
    lua_getglobal (lua.state, "usb");
    // A nil key asks lua_next for the first entry; the table then sits just below the key.
    lua_pushnil (lua.state);

    while (lua_next (lua.state, -2) != 0)
    {
        // The key is at -2 and the value at -1. lua_tostring would convert a number key in place
        // and confuse the next lua_next, so this walk relies on string keys.
        const std::string key = lua_tostring (lua.state, -2);
        const auto type = lua_type (lua.state, -1);
        (type == LUA_TFUNCTION ? functions : type == LUA_TNUMBER ? numbers : tables).insert (key);

        if (type == LUA_TNUMBER)
        {
            const auto expected = expectedConstants.find (key);
            // This has to be a fatal assertion, because the next line dereferences the iterator. A
            // constant unknown to expectedConstants therefore ends the test here.
            ASSERT_NE (expected, expectedConstants.end()) << key;
            EXPECT_EQ (expected->second, lua_tointeger (lua.state, -1)) << key;
        }

        // Removes the value but leaves the key, from which lua_next continues.
        lua_pop (lua.state, 1);
    }

    // The final lua_next has already popped the last key, so only the usb table is left to remove.
    lua_pop (lua.state, 1);

    EXPECT_EQ ((std::set<std::string> { "init", "exit", "get_device_list", "open_device_with_vid_pid", "handle_events",
                                        "handle_events_timeout", "handle_events_completed", "get_pollfds",
                                        "pollfds_handle_timeouts", "set_debug", "alloc_transfer", "cpu_to_le16", "le16_to_cpu" }),
               functions);
    // The loop has shown that every number found is in expectedConstants. As that map has 73
    // entries, an equal count proves that none is absent.
    EXPECT_EQ (73u, numbers.size());
    // Whatever is neither a function nor a number landed in this set, so a stray string or boolean
    // would raise the count above the 11 enumerations.
    EXPECT_EQ (11u, tables.size());

    for (const auto& enumeration : enumerationCases)
    {
        // Each member is stored under two keys, its full name and its short name, so the 2 members
        // of endpoint_direction make 4 entries. A larger count would reveal a key that
        // enumerationCases does not list.
        EXPECT_EQ (std::to_string (2 * enumeration.members.size()),
                   lua.eval ("(function () local n = 0 for _ in pairs (usb." + std::string (enumeration.field) + ") do n = n + 1 end return n end) ()"))
            << enumeration.field;

        for (const auto& [constant, shortName] : enumeration.members)
        {
            const auto value = std::to_string (expectedConstants.at (constant));
            // The short name is indexed as a string because it may be a Lua keyword:
            // usb.endpoint_direction.in would not parse. Both keys must give the same number, so
            // CLASS_HUB expects "9, 9".
            EXPECT_EQ (value + ", " + value,
                       lua.eval ("usb." + std::string (enumeration.field) + ".LIBUSB_" + constant + ", usb." + enumeration.field + "['" + shortName + "']"))
                << enumeration.field << " " << constant;
        }
    }
}

TEST_F (UsbModule, EdgeCasesOfTheConstants)
{
    // Covers what the general comparison does not spell out: timed_out is no key, and a success
    // constant exists under neither name. The byte order helpers keep the low 16 bits, so 65537
    // gives 1 and -1 gives 65535, and they accept a numeric string. The expected 258 assumes a
    // little-endian machine; swapped bytes would give 513.
    const std::pair<const char*, const char*> cases[] = {
        { "usb.DT_CONFIG, usb.descriptor_type.LIBUSB_DT_CONFIG, usb.descriptor_type.config", "2, 2, 2" },
        { "usb.transfer_status.timed_out, usb.transfer_status.out, usb.transfer_status.device", "nil, 2, 5" },
        { "usb.error.io, usb.ERROR_OTHER, usb.SUCCESS, usb.LIBUSB_SUCCESS", "-1, -99, nil, nil" },
        { "usb.cpu_to_le16 (65537), usb.le16_to_cpu (-1), usb.cpu_to_le16 ('258')", "1, 65535, 258" },
    };

    for (const auto& [expression, expected] : cases)
        EXPECT_EQ (expected, lua.eval (expression)) << expression;
}

TEST_F (UsbModule, ContextsFollowTheResultConventions)
{
    // usb.init () returns true for the default context, while usb.init (true) returns a context
    // object that carries the functions as methods. Leaving a context twice raises an error by
    // either call style. Through pcall Lua has no name for the function, hence the '?' in the
    // messages. The last row counts results, which tells returning nothing from returning nil.
    const std::pair<const char*, const char*> cases[] = {
        { "usb.init ()", "true" },
        { "type (usb.init (true).get_device_list)", "function" },
        { "(function () local c = usb.init (true) usb.exit (c) return pcall (usb.exit, c) end) ()",
          "false, bad argument #1 to '?' (context has already been deinitialized)" },
        { "(function () local c = usb.init (true) c:exit () return pcall (c.exit, c) end) ()",
          "false, bad argument #1 to '?' (context has already been deinitialized)" },
        { "pcall (usb.get_device_list, 5)", "false, bad argument #1 to '?' (libusb_context expected, got number)" },
        { "(function () local c = usb.init (true) return select ('#', c:set_debug (3)) end) ()", "0" },
    };

    for (const auto& [expression, expected] : cases)
        EXPECT_EQ (expected, lua.eval (expression)) << expression;

    EXPECT_EQ (3, LibusbDouble::getLastDebugLevel());
    // Two rows above create contexts without leaving them, so only the collector can release
    // those. The default context, opened by the first row, is not tied to a Lua object and
    // remains.
    lua.run ("collectgarbage ('collect')");
    EXPECT_EQ (1, LibusbDouble::getCounters().contexts) << "only the default context stays";
}

TEST_F (UsbModule, DefaultContextIsCountedAndNeverReachedBeforeInit)
{
    // Before usb.init a call on the default context reports failure instead of raising an error,
    // and the zero count afterwards shows that no context was opened behind the script's back.
    EXPECT_EQ ("nil, LIBUSB_ERROR_INVALID_PARAM, -2", lua.eval ("usb.get_device_list ()"));
    EXPECT_EQ ("nil", lua.eval ("usb.open_device_with_vid_pid (nil, 0x1234, 0x5678)"));
    EXPECT_EQ (0, LibusbDouble::getCounters().contexts);

    // The second init adds to a count rather than opening another context, so it takes two exits
    // to close it. After the first exit the device list still works.
    EXPECT_EQ ("true, true", lua.eval ("usb.init (), usb.init ()"));
    EXPECT_EQ (1, LibusbDouble::getCounters().contexts);
    lua.run ("usb.exit ()");
    EXPECT_EQ ("1", lua.eval ("#usb.get_device_list ()"));
    // The collection comes first because devices from the list just read would hold the context
    // open past the last exit.
    lua.run ("collectgarbage ('collect') usb.exit ()");
    EXPECT_EQ (0, LibusbDouble::getCounters().contexts);
}

TEST_F (UsbModule, ExitWaitsForTheObjectsMadeFromTheContext)
{
    // Leaves the context while a device and a handle made from it are alive. The library's context
    // must stay open for them, which the count of 1 and the working dev call confirm.
    lua.run ("ctx = usb.init (true) dev = ctx:get_device_list ()[1] h = dev:open () ctx:exit ()");
    EXPECT_EQ (1, LibusbDouble::getCounters().contexts);
    EXPECT_EQ ("3", lua.eval ("dev:get_bus_number ()"));

    // Giving up the last two objects closes the context at once, with no collection needed.
    // Closing it any earlier would have counted as a violation, since dev and h were still in use.
    lua.run ("h:close () dev:unref_device ()");
    EXPECT_EQ (0, LibusbDouble::getCounters().contexts);
    EXPECT_EQ (0, LibusbDouble::getCounters().violations);
}

// Every bad call raises a Lua error and leaves the process intact (run under AddressSanitizer).
TEST_F (UsbModule, BadCallsRaiseLuaErrors)
{
    // Prepares one good object of each kind, plus gone, closed and freed, which are already
    // released. In Lua 5.1 newproxy () makes a userdata of zero size, so small has no room for a
    // completion flag and is no object of the module.
    ASSERT_EQ ("", lua.run ("usb.init () ctx = usb.init (true) dev = usb.get_device_list ()[1] h = dev:open () "
                            "cfg = dev:get_config_descriptor (0) ep = cfg.interface[1].altsetting[1].endpoint[1] "
                            "t = usb.alloc_transfer () dd = dev:get_device_descriptor () "
                            "gone = usb.get_device_list ()[1] gone:unref_device () "
                            "closed = dev:open () closed:close () "
                            "freed = dev:get_config_descriptor (0) freed:free_config_descriptor () "
                            "small = newproxy ()"));

    // Each row pairs a bad call with part of the message it must raise. Lengths are judged as
    // 32-bit signed values, so 2^32 - 1 counts as -1 and is refused as negative. Control data
    // stops at 65535 bytes, the most a 16-bit length can state. Descriptor types may be names or
    // numbers, but a string of digits such as '1' is neither. The last rows fetch accessors from a
    // metatable and call them on a foreign object, which yields the "already been released"
    // message instead of a type error.
    const std::pair<const char*, const char*> cases[] = {
        { "dev.get_bus_number (h)", "struct libusb_device expected, got userdata" },
        { "h.close (dev)", "struct libusb_device_handle expected, got userdata" },
        { "dev.open ({})", "struct libusb_device expected, got table" },
        { "gone:get_bus_number ()", "device has already been released" },
        { "gone:unref_device ()", "device has already been released" },
        { "closed:get_configuration ()", "device_handle has already been released" },
        { "closed:close ()", "device_handle has already been released" },
        { "freed:free_config_descriptor ()", "config_descriptor has already been released" },
        { "return freed.bLength", "config_descriptor has already been released" },
        { "dev:get_max_packet_size ('x')", "number expected, got string" },
        { "h:get_string_descriptor_ascii (1, -1)", "length must not be negative" },
        { "h:get_string_descriptor (1, 0x409, -5)", "length must not be negative" },
        { "h:get_descriptor ('bogus', 0, 18)", "enum libusb_descriptor_type expected, got string" },
        { "h:get_descriptor ('1', 0, 18)", "enum libusb_descriptor_type expected, got string" },
        { "h:get_descriptor ({}, 0, 18)", "enum libusb_descriptor_type expected, got table" },
        { "h:control_transfer (0x80, 6, 0x100, 0, 'x')", "number expected, got string" },
        { "h:control_transfer (0x40, 1, 0, 0, 4)", "string expected, got number" },
        { "h:control_transfer (0x40, 1, 0, 0, string.rep ('x', 65536))", "data longer than 65535 bytes" },
        { "h:bulk_transfer (0x81, -1)", "length must not be negative" },
        { "h:bulk_transfer (0x81, 2^32 - 1)", "length must not be negative" },
        { "h:bulk_transfer (0x02, {})", "string expected, got table" },
        { "h:interrupt_transfer (0x83, 'x')", "number expected, got string" },
        { "usb.alloc_transfer (-1)", "number of packets must not be negative" },
        { "dd.foo = 1", "no setter for field foo" },
        { "dev.foo = 1", "no setter for field foo" },
        { "dd.bLength = 'x'", "invalid value for field bLength (number expected, got string)" },
        { "ep.extra = {}", "invalid value for field extra (string expected, got table)" },
        { "cfg.interface = {}", "no setter for field interface" },
        { "t.buffer = true", "invalid value for field buffer (string or number expected, got boolean)" },
        { "t.buffer = -1", "invalid value for field buffer (size out of range)" },
        { "t.buffer = 2^40", "invalid value for field buffer (size out of range)" },
        { "t.callback = 1", "invalid value for field callback (function expected, got number)" },
        { "t.dev_handle = dev", "invalid value for field dev_handle (device_handle expected, got userdata)" },
        { "t.dev_handle = closed", "device_handle has already been released" },
        { "t.timeout = 'soon'", "invalid value for field timeout (number expected, got string)" },
        { "usb.handle_events_completed (nil, 1)", "userdata expected, got number" },
        { "usb.handle_events_completed (nil, small)", "userdata too small for a completion flag" },
        { "usb.handle_events_timeout (nil, 'x')", "number expected, got string" },
        { "getmetatable (dd).getters.bLength (h)", "device_descriptor has already been released" },
        { "getmetatable (ep).setters.extra (dev, 'x')", "endpoint_descriptor has already been released" },
        { "getmetatable (t).getters.buffer (small)", "transfer has already been released" },
    };

    for (const auto& [code, expected] : cases)
    {
        // Assignments and return statements run as written, and a plain call becomes the value of
        // a local, so gone:unref_device () runs as local r = gone:unref_device (). The test for an
        // assignment looks for " = " with its spaces, so new rows must keep that spacing.
        const std::string chunk = juce::String (code).startsWith ("return") || juce::String (code).contains (" = ")
                                      ? code
                                      : std::string ("local r = ") + code;
        const auto error = lua.run (chunk);
        // Searches for a part of the message, so the position and argument number Lua adds need
        // not be listed. A call that raises nothing gives an empty string, which fails the search
        // too.
        EXPECT_NE (std::string::npos, error.find (expected)) << code << " gave: " << error;
    }

    // Reading an unknown field gives nil, whereas writing one raises an error, as the dd.foo row
    // shows.
    EXPECT_EQ ("nil", lua.eval ("dd.nothing"));
    // The state still holds live objects of each kind here. Closing it must release them all, and
    // must not release gone, closed or freed a second time, which the violation count would
    // reveal.
    lua.close();
    EXPECT_EQ (0, LibusbDouble::getCounters().violations);
    EXPECT_EQ (0, LibusbDouble::getCounters().handles);
    EXPECT_EQ (0, LibusbDouble::getCounters().transfers);
    EXPECT_EQ (0, LibusbDouble::getCounters().configurations);
    EXPECT_EQ (0, LibusbDouble::getCounters().contexts);
}
