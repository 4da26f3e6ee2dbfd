/*
 * Drives the MIDI device manager from Lua over loopback ports, so no hardware is involved. The
 * fixture adds two ports, lets the manager list them and publishes it to scripts as a global. The
 * tests then read the enumerations and device lists, and finally send messages from a script and
 * receive them in a C++ listener. Ports added later reach the lists through refreshDevices.
 */
#include "MIDI/ZarvoMIDIDeviceManager.h"

#include "Foundation/ZarvoLuabind.h"
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"
#include "Support/RecordingMidiListener.h"
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

namespace
{
/** A script's view of the device manager of a real panel's manager over the loopback ports
    "Alpha" and "Beta", as the global "devices". */
class ZarvoMIDIDeviceLuaTest : public ::testing::Test
{
protected:
    ZarvoMIDIDeviceLuaTest()
    {
        ports->addPort ("Alpha");
        ports->addPort ("Beta");
        // Has to follow the addPort calls, as the lists are refreshed from the ports that exist at
        // this moment.
        manager->refreshDevices();
        luabind::globals (panel.getState())["devices"] = manager;
    }

    // Reports the Lua error itself and also returns the outcome, so that a caller can wrap it in
    // ASSERT_TRUE and stop before using globals that were never set.
    bool run (const juce::String& code)
    {
        auto& luaManager = *panel.panel.getLuaManager();
        const auto ok = luaManager.runCode (code);
        EXPECT_TRUE (ok) << luaManager.getLastError();
        return ok;
    }

    /** Gives a Lua expression's value as text (or the error text). */
    juce::String evaluate (const juce::String& expression)  { return panel.run (expression); }

    // Must stay first: the members below are taken from the manager inside it.
    ZarvoTest::LuaSnippetPanel panel;
    std::shared_ptr<ZarvoLoopbackMidiPortProvider> ports = panel.manager.ports;
    ZarvoMIDIDeviceManager* manager = &panel.manager->getMIDIDeviceManager();
};
} // namespace

TEST_F (ZarvoMIDIDeviceLuaTest, EnumerationsAreMembersOfTheManagerClass)
{
    struct Case
    {
        const char* name;
        int value;
    };

    // Device types and device states are two enumerations in one class, so values repeat:
    // outputDevice and closed are both 0.
    const Case cases[] = {
        { "outputDevice", 0 }, { "inputDevice", 1 }, { "controllerDevice", 2 }, { "hostInputDevice", 3 },
        { "hostOutputDevice", 4 }, { "oscInputDevice", 5 }, { "oscOutputDevice", 6 }, { "serialDevice", 7 },
        { "closed", 0 }, { "opened", 1 }, { "error", 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (evaluate (juce::String ("ZarvoMIDIDeviceManager.") + c.name), juce::String (c.value)) << c.name;
}

TEST_F (ZarvoMIDIDeviceLuaTest, ScriptsListTheDevices)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    };

    // Indexes count from 0, so with two ports index 2 is out of range: the name is then "-- None"
    // and the device nil. Names must match in case, which is why 'alpha' finds nothing. getState
    // comes out as a boolean, false for a closed device, and getType gives false for an output but
    // true for a controller. The two ports are also listed as controller devices.
    const Case cases[] = {
        { "devices:getNumDevices (ZarvoMIDIDeviceManager.outputDevice)", "2" },
        { "devices:getNumDevices (ZarvoMIDIDeviceManager.controllerDevice)", "2" },
        { "devices:getNumDevices (ZarvoMIDIDeviceManager.serialDevice)", "0" },
        { "devices:getDeviceName (1, ZarvoMIDIDeviceManager.inputDevice)", "Beta" },
        { "devices:getDeviceName (2, ZarvoMIDIDeviceManager.inputDevice)", "-- None" },
        { "devices:getDeviceName (0, ZarvoMIDIDeviceManager.oscInputDevice)", "-- None" },
        { "devices:getManagedDevices (ZarvoMIDIDeviceManager.outputDevice):joinIntoString (',', 0, -1)", "Alpha,Beta" },
        { "devices:getManagedDevices (ZarvoMIDIDeviceManager.hostInputDevice):size()", "0" },
        { "devices:getDeviceByIndex (1, ZarvoMIDIDeviceManager.outputDevice):getName()", "Beta" },
        { "devices:getDeviceByIndex (0, ZarvoMIDIDeviceManager.outputDevice):getType()", "false" },
        { "devices:getDeviceByIndex (0, ZarvoMIDIDeviceManager.controllerDevice):getType()", "true" },
        { "devices:getDeviceByIndex (0, ZarvoMIDIDeviceManager.inputDevice):getState()", "false" },
        { "devices:getDeviceByIndex (2, ZarvoMIDIDeviceManager.outputDevice)", "nil" },
        { "devices:getDeviceByName ('alpha', ZarvoMIDIDeviceManager.outputDevice, false)", "nil" },
        { "devices:getDeviceByName ('Beta', ZarvoMIDIDeviceManager.inputDevice, false):getState()", "false" },
        { "devices:isDeviceOpened (0, ZarvoMIDIDeviceManager.outputDevice)", "false" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (evaluate (c.expression), c.expected) << c.expression;

    ports->addPort ("Gamma");
    ASSERT_TRUE (run ("devices:refreshDevices()"));
    EXPECT_EQ (evaluate ("devices:getManagedDevices (ZarvoMIDIDeviceManager.inputDevice):joinIntoString (',', 0, -1)"), "Alpha,Beta,Gamma");
}

TEST_F (ZarvoMIDIDeviceLuaTest, ScriptSendsAMessageThatArrivesOnTheLoopbackInput)
{
    // The last argument of getDeviceByName decides whether the device is opened as well. The input
    // is fetched with true and needs no further call, while the output is fetched with false and
    // opened by openDevice.
    ASSERT_TRUE (run ("input = devices:getDeviceByName ('Alpha', ZarvoMIDIDeviceManager.inputDevice, true)\n"
                      "output = devices:getDeviceByName ('Alpha', ZarvoMIDIDeviceManager.outputDevice, false)\n"
                      "opened = output:openDevice()"));
    // Lua's "and" gives its last operand only if the earlier ones hold, so "true" means that all
    // three do.
    EXPECT_EQ (evaluate ("opened and output:getState() and input:getState()"), "true");
    EXPECT_EQ (evaluate ("devices:isDeviceOpened (0, ZarvoMIDIDeviceManager.outputDevice)"), "true");

    ZarvoTest::RecordingMidiListener listener;
    // The listener goes on the device the script has already opened, so it must be added before
    // anything is sent.
    manager->getDeviceByName ("Alpha", ZarvoMIDIDeviceType::inputDevice, false)->addListener (&listener);

    ASSERT_TRUE (run ("output:sendMidiMessage (MidiMessage (0x91, 60, 100, 0), 0)\n"
                      "output:sendMidiMessage (MidiMessage (0xb1, 7, 64, 0), 5)"));
    ASSERT_TRUE (listener.waitForMessages (2));
    // Bytes and order must both match: the note on for channel 2 first, then its controller 7.
    EXPECT_EQ (listener.getMessages(), (std::vector<std::vector<juce::uint8>> { { 0x91, 60, 100 }, { 0xb1, 7, 64 } }));

    ASSERT_TRUE (run ("input:closeDevice()\noutput:closeDevice()"));
    EXPECT_EQ (evaluate ("output:getState() or input:getState()"), "false");
    // Sending through a closed output raises no Lua error. The message is simply not delivered, so
    // the count is still 2 after the wait.
    ASSERT_TRUE (run ("output:sendMidiMessage (MidiMessage (0x91, 61, 100, 0), 0)"));
    juce::Thread::sleep (50);
    EXPECT_EQ (listener.getNumMessages(), 2u);
}
