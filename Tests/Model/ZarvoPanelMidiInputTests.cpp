/*
 * Sends MIDI through loopback ports into panels of a headless manager and checks what the panels
 * do with it: the modulator values, what listeners hear, and what goes on to the output device and
 * the host. `Wire` sets up the ports and must exist before a panel that opens them;
 * `addRangedPanel` then readies the panel's modulators for matching. Delivery is not immediate, so
 * a test writes bytes and runs the message loop until a condition holds, then compares exactly. To
 * prove that something did not happen, a test sends a later message on the same port and waits for
 * its effect. The last tests close panels and delete Lua methods while another thread keeps
 * writing.
 */
#include "Model/Modulator/ZarvoModulator.h"
#include "Foundation/ZarvoLuabind.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Foundation/ZarvoMidiMessageType.h"
#include "Support/HeadlessManager.h"
#include "Support/MessageLoop.h"
#include "Support/PanelLuaGlobals.h"
#include "Support/RecordingMidiListener.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <thread>

using namespace ZarvoTest;

namespace
{
using Bytes = std::vector<juce::uint8>;

// Gives a controller message as plain bytes, which vectors can compare with ==. Channels count
// from 1, so `cc (1, 74, 99)` is b0 4a 63.
Bytes cc (int channel, int controller, int value)
{
    return bytesOf (juce::MidiMessage::controllerEvent (channel, controller, value));
}

// The inverse of `bytesOf`. The message copies the bytes, so a temporary vector may be passed.
juce::MidiMessage messageOf (const Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

/** Loopback ports "In", "Ctl" and "Out": the test writes into what the panel reads as its input
    and controller devices, and records what the panel sends to its output device "Out". */
struct Wire
{
    // The manager must outlive this object, which keeps a reference to it; the tests declare it
    // first, so it is destroyed last.
    explicit Wire (HeadlessManager& headless) : manager (headless)
    {
        for (auto name : { "In", "Ctl", "Out" })
            manager.ports->addPort (name);

        // The device manager has to see the new ports before a device can be looked up by name.
        devices().refreshDevices();
        // What a panel sends to the output "Out" comes back on the input of that name, so the
        // recorder listens to the input side.
        out = devices().getDeviceByName ("Out", ZarvoMIDIDeviceType::inputDevice, true);
        out->addListener (&sent);
    }

    ~Wire()
    {
        // The device may be gone by now, as a refresh deletes devices whose port vanished; the
        // weak reference is then null. Otherwise the recorder has to be taken off, because it is
        // destroyed with this object.
        if (auto* device = out.get())
            device->removeListener (&sent);
    }

    ZarvoMIDIDeviceManager& devices()  { return manager->getMIDIDeviceManager(); }

    /** Returns the output whose bytes arrive on the input of the same name. */
    ZarvoMIDIDevice* writer (const juce::String& port)
    {
        return devices().getDeviceByName (port, ZarvoMIDIDeviceType::outputDevice, true);
    }

    // The output is looked up anew for each write, so this still works after a port was removed
    // and added again. The result is used without a null check: the port has to exist.
    void write (const juce::String& port, const Bytes& bytes)  { writer (port)->sendMidiMessage (messageOf (bytes), 0.0); }

    HeadlessManager& manager;
    juce::WeakReference<ZarvoMIDIDevice> out;
    RecordingMidiListener sent;
};

/** Records the messages the panel hands to its listeners, on the message thread. */
struct ReceivedListener final : ZarvoPanel::Listener
{
    void midiReceived (const juce::MidiMessage& message, int) override  { received.push_back (bytesOf (message)); }

    // Filled and read on the message thread, so it needs no lock; a test has to run the message
    // loop for it to grow.
    std::vector<Bytes> received;
};

/** A panel tree reading "In" and "Ctl" and writing "Out", with a CC 74 modulator "Cutoff". */
PanelTreeBuilder wiredPanel()
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Cutoff", 74, 0)
        .property (Ids::panelMidiInputDevice, "In")
        .property (Ids::panelMidiControllerDevice, "Ctl")
        .property (Ids::panelMidiOutputDevice, "Out");
    return builder;
}

/** Adds the panel and gives its modulators the range their sliders would give them (a headless
    panel has no sliders, and a restore takes no range from the saved tree) and, to a CC modulator,
    a controller message with the same controller; leaving edit mode files them again. */
ZarvoPanel* addRangedPanel (HeadlessManager& manager, const juce::ValueTree& tree)
{
    // The panel belongs to the manager; the pointer returned is for use until the panel is closed.
    auto* panel = manager->addPanel (tree, true);

    for (int i = 0; i < panel->getNumModulators(); ++i)
    {
        auto* modulator = panel->getModulatorByIndex (i);
        // 16383 is the largest 14-bit value, enough for the two-byte values these tests send. It
        // is set on the running modulator, after the panel was added.
        modulator->setProperty (Ids::modulatorMax, 16383, false);
        const auto main = modulator->getObjectTree().getChildWithName (Ids::midi);

        // A label has no `midi` child, and modulators with SysEx or multi messages are left as
        // they are.
        if (main.isValid() && (int) main[Ids::midiMessageType] == ZarvoMidiMessageType::CC)
        {
            auto controller = modulator->getMidiMessagePtr (ZarvoMIDIDeviceType::controllerDevice)->getMidiTree();
            // With the number copied, CC 74 arriving on "Ctl" sets "Cutoff" just as it does on
            // "In".
            controller.setProperty (Ids::midiMessageZarvoNumber, main[Ids::midiMessageZarvoNumber], nullptr);
            controller.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::CC, nullptr);
        }
    }

    panel->setEditMode (true);
    // The panel must end outside edit mode, since no input is matched to modulators while it is
    // on.
    panel->setEditMode (false);
    return panel;
}

// Reads the value stored in the modulator's tree, not the live one. It comes back as a `var`, so a
// test can cast it to int for a comparison or print it on failure. The modulator must exist.
juce::var savedValue (ZarvoPanel& panel, const juce::String& modulator)
{
    return panel.getModulatorByName (modulator)->getObjectTree()[Ids::modulatorValue];
}
} // namespace

// Sends messages into either device and checks the modulator, the listener and both thru routes
// for each combination of routing settings.
TEST (ZarvoPanelMidiInput, DeviceInputSetsTheModulatorAndTakesTheThruRoutesTheRoutingAsks)
{
    struct Case
    {
        const char* port;
        int inputChannel;
        bool thruToDevice, thruToHost, channelizeToHost;
        std::vector<Bytes> written;
        int expectedValue;
        // What the listener hears, what reaches "Out" and what reaches the host, in order; an
        // empty list means nothing may arrive there.
        std::vector<Bytes> received, toDevice, toHost;
    };

    // The second row makes the host copy move to channel 5, the host output channel set below,
    // while the copy to the device stays on channel 1. The third row has the same routes without
    // that and keeps channel 1 for both. In the last row CC 75 belongs to no modulator, so the
    // value stays 0.
    const Case cases[] = {
        { "In", 1, false, false, false, { cc (1, 74, 99) }, 99, { cc (1, 74, 99) }, {}, {} },
        { "In", 1, true, true, true, { cc (1, 74, 99) }, 99, { cc (1, 74, 99) }, { cc (1, 74, 99) }, { cc (5, 74, 99) } },
        { "Ctl", 1, true, true, false, { cc (1, 74, 99) }, 99, { cc (1, 74, 99) }, { cc (1, 74, 99) }, { cc (1, 74, 99) } },
        // The input channel filters both devices; an unmatched message still reaches the panel.
        { "Ctl", 2, true, false, false, { cc (1, 74, 99), cc (2, 74, 42) }, 0, { cc (2, 74, 42) }, { cc (2, 74, 42) }, {} },
        { "In", 1, false, false, false, { cc (1, 75, 99) }, 0, { cc (1, 75, 99) }, {}, {} },
    };

    for (const auto& c : cases)
    {
        // A new manager for each case starts with an empty host record and no panel from the case
        // before.
        HeadlessManager manager;
        Wire wire (manager);
        auto* panel = addRangedPanel (manager, wiredPanel()
                                             .property (Ids::panelMidiInputChannelDevice, c.inputChannel)
                                             .property (Ids::panelMidiThruD2D, c.thruToDevice)
                                             .property (Ids::panelMidiThruD2H, c.thruToHost)
                                             .property (Ids::panelMidiThruD2HChannelize, c.channelizeToHost)
                                             .property (Ids::panelMidiOutputChannelHost, 5)
                                             .tree);
        ReceivedListener listener;
        panel->addPanelListener (&listener);
        const auto label = juce::String (c.port) + " channel " + juce::String (c.inputChannel);

        for (const auto& bytes : c.written)
            wire.write (c.port, bytes);

        // The counts are lower bounds, so an expected empty list is met at once and the wait rests
        // on the other conditions. The comparisons after it are exact and also catch a message too
        // many.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return listener.received.size() >= c.received.size()
                                                       && wire.sent.getNumMessages() >= c.toDevice.size()
                                                       && manager.processor.getHostMessages().size() >= c.toHost.size()
                                                       && (int) savedValue (*panel, "Cutoff") == c.expectedValue; }))
            << label;

        EXPECT_EQ (listener.received, c.received) << label;
        EXPECT_EQ (wire.sent.getMessages(), c.toDevice) << label;
        EXPECT_EQ (manager.processor.getHostMessages(), c.toHost) << label;
        EXPECT_EQ (panel->getModulatorByName ("Cutoff")->getModulatorValue(), c.expectedValue) << label;
        // The listener lives in this loop pass and is destroyed before the manager and its panel,
        // so it must be taken off first.
        panel->removePanelListener (&listener);
    }
}

// Checks messages that span several controllers and SysEx messages with a variable part, and that
// a Lua method hears of the former.
TEST (ZarvoPanelMidiInput, AnNrpnListAndASysExWithAWildcardSetTheirModulators)
{
    HeadlessManager manager;
    Wire wire (manager);
    auto builder = wiredPanel();
    // The method appends the size of each message to a global string. `received` is nil on the
    // first call, hence the empty string in its place.
    builder.method ("multiReceived", "function multiReceived (message) received = (received or '') .. message:getSize() .. ';' end")
           .property (Ids::luaPanelMidiMultiReceived, "multiReceived");

    auto nrpn = builder.addModulator ("Nrpn", Ids::uiSlider);
    juce::ValueTree list (Ids::midi);
    list.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi, nullptr);
    // The first two entries carry the number and the last two the value, each split into a high
    // and a low 7-bit half. -2 marks the place of the number, -1 that of the value.
    list.setProperty (Ids::midiMessageMultiList, "CC,ByteValue,MSB7bitValue,99,-2:CC,ByteValue,LSB7bitValue,98,-2:"
                                                 "CC,ByteValue,MSB7bitValue,6,-1:CC,ByteValue,LSB7bitValue,38,-1", nullptr);
    // As two 7-bit halves, 300 is 2 * 128 + 44, which is what controllers 99 and 98 have to bring
    // for the list to match.
    list.setProperty (Ids::midiMessageZarvoNumber, 300, nullptr);
    nrpn.setProperty (Ids::modulatorMax, 16383, nullptr);
    nrpn.appendChild (list, nullptr);

    // A second modulator on the same list takes the same value.
    auto twin = builder.addModulator ("NrpnTwin", Ids::uiSlider);
    twin.setProperty (Ids::modulatorMax, 16383, nullptr);
    // A tree node can have one parent, and `list` already belongs to the first modulator, so the
    // twin gets a copy.
    twin.appendChild (list.createCopy(), nullptr);

    auto sysex = builder.addModulator ("Level", Ids::uiSlider);
    juce::ValueTree formula (Ids::midi);
    formula.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::SysEx, nullptr);
    // The value is read from the ninth byte, at LS, and the tenth, at z4, may differ from message
    // to message: 0a is sent there.
    formula.setProperty (Ids::midiMessageSysExFormula, "F0 41 10 42 12 40 01 20 LS z4 F7", nullptr);
    sysex.setProperty (Ids::modulatorMax, 127, nullptr);
    sysex.appendChild (formula, nullptr);

    auto* panel = addRangedPanel (manager, builder.tree);

    wire.write ("In", { 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x20, 0x55, 0x0a, 0xf7 });
    // It differs in the fifth byte, 13 for 12. Sent after the matching message, it would leave
    // "Level" at 0x66 if it were taken.
    wire.write ("In", { 0xf0, 0x41, 0x10, 0x42, 0x13, 0x40, 0x01, 0x20, 0x66, 0x0a, 0xf7 }); // another address

    // The order is that of the list: 2 and 44 make the number 300, then 1 and 5 make the value 1 *
    // 128 + 5 = 133.
    for (const auto& bytes : { cc (1, 99, 2), cc (1, 98, 44), cc (1, 6, 1), cc (1, 38, 5) })
        wire.write ("In", bytes);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return (int) savedValue (*panel, "Nrpn") == 133
                                                   && (int) savedValue (*panel, "NrpnTwin") == 133
                                                   && (int) savedValue (*panel, "Level") == 0x55; }))
        << savedValue (*panel, "Nrpn").toString() << " " << savedValue (*panel, "NrpnTwin").toString()
        << " " << savedValue (*panel, "Level").toString();
    // Four controller messages of 3 bytes make 12, and the two modulators on the list each cause
    // one call. The method is waited for separately, since the values may be there before it has
    // run.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return luaGlobal (*panel, "received") == "12;12;"; })) << "one whole list per modulator: "
                                                                                                    << luaGlobal (*panel, "received");
    // None of the controllers sent is 74, so the parts of the list must not have touched the plain
    // CC modulator.
    EXPECT_EQ (panel->getModulatorByName ("Cutoff")->getModulatorValue(), 0);
}

// Checks that a formula may also describe short system messages, with the value taken from 7-bit
// data bytes.
TEST (ZarvoPanelMidiInput, ASysExFormulaNotStartingWithF0MatchesMessagesOfItsBytes)
{
    struct Case { const char* formula; Bytes received; int expectedValue; };
    // LS comes first: 0x34 + 0x24 * 128 is 52 + 4608 = 4660, which is 0x1234. In the last row the
    // first byte differs from the formula's, so the value must stay 0.
    const Case cases[] = {
        { "F2 LS MS", { 0xf2, 0x34, 0x24 }, 0x1234 }, // song position
        { "F3 LS", { 0xf3, 0x05 }, 5 },               // song select
        { "F2 LS MS", { 0xf3, 0x05 }, 0 },            // other bytes
    };

    for (const auto& c : cases)
    {
        HeadlessManager manager;
        Wire wire (manager);
        auto builder = wiredPanel();
        auto position = builder.addModulator ("Position", Ids::uiSlider);
        juce::ValueTree formula (Ids::midi);
        formula.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::SysEx, nullptr);
        formula.setProperty (Ids::midiMessageSysExFormula, c.formula, nullptr);
        position.appendChild (formula, nullptr);
        // No range is set on "Position" above; the 16383 given here is what leaves room for
        // 0x1234.
        auto* panel = addRangedPanel (manager, builder.tree);

        wire.write ("In", c.received);
        wire.write ("In", cc (1, 74, 9)); // a message after it shows the input went through

        EXPECT_TRUE (runMessageLoopUntil ([&] { return (int) savedValue (*panel, "Cutoff") == 9; })) << c.formula;
        // The wait above ends with "Cutoff", which says nothing of a late change to "Position".
        // These 20 ms let one show up before the value is read, which matters most where 0 is
        // expected.
        runMessageLoopFor (20);
        EXPECT_EQ ((int) savedValue (*panel, "Position"), c.expectedValue) << c.formula;
    }
}

// Changes the set of modulators of a running panel and checks that input follows it without a
// change of edit mode.
TEST (ZarvoPanelMidiInput, MatchingFollowsModulatorsAddedRemovedAndChangedAfterTheStart)
{
    HeadlessManager manager;
    Wire wire (manager);
    auto* panel = addRangedPanel (manager, wiredPanel().tree);
    auto* cutoff = panel->getModulatorByName ("Cutoff");

    // "Cutoff" moves from controller 74 to 71 through its tree alone; a new modulator then gets
    // controller 72.
    cutoff->getMidiMessagePtr()->getMidiTree().setProperty (Ids::midiMessageZarvoNumber, 71, nullptr);
    auto* added = panel->createNewModulator (Ids::uiSlider);
    added->getObjectTree().setProperty (Ids::modulatorMax, 127, nullptr);
    added->getMidiMessagePtr()->getMidiTree().setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::CC, nullptr);
    added->getMidiMessagePtr()->getMidiTree().setProperty (Ids::midiMessageZarvoNumber, 72, nullptr);
    // The changes take effect on a later pass of the message loop, so it has to run before the
    // first message is written.
    runMessageLoopFor (200);

    // CC 74 now belongs to nobody. "Cutoff" must end at the 12 sent on CC 71, not at 11.
    for (const auto& bytes : { cc (1, 74, 11), cc (1, 71, 12), cc (1, 72, 13) })
        wire.write ("In", bytes);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return cutoff->getModulatorValue() == 12 && added->getModulatorValue() == 13; }))
        << cutoff->getModulatorValue() << " " << added->getModulatorValue();

    ReceivedListener listener;
    panel->addPanelListener (&listener);
    panel->removeModulator (added);
    runMessageLoopFor (200); // the others are filed again on a later message-loop pass
    // CC 72 goes first, so once "Cutoff" has taken 15, the message for the removed modulator has
    // been through the panel as well. The listener hears it though nothing matches it.
    wire.write ("In", cc (1, 72, 14));
    wire.write ("In", cc (1, 71, 15));

    // Messages of the first round may still reach the new listener first: the last two are these.
    const auto lastTwoAre = [&listener] (const std::vector<Bytes>& expected)
    {
        // The size is checked first because `end() - 2` is valid only with two elements or more.
        return listener.received.size() >= 2
            && std::vector<Bytes> (listener.received.end() - 2, listener.received.end()) == expected;
    };
    EXPECT_TRUE (runMessageLoopUntil ([&] { return lastTwoAre ({ cc (1, 72, 14), cc (1, 71, 15) }) && cutoff->getModulatorValue() == 15; }))
        << "a removed modulator is not matched, the others are filed again";
    panel->removePanelListener (&listener);
}

// Steps one panel through opening, edit mode and changes of the static flag, and checks after each
// which modulators take input.
TEST (ZarvoPanelMidiInput, AfterTheOpenAndEachEditModeChangeTheModulatorsNotStaticInTheirTreesAreMatched)
{
    HeadlessManager manager;
    Wire wire (manager);
    auto builder = wiredPanel();
    builder.ccModulator ("Res", 71, 0).ccModulator ("Frozen", 72, 5);
    builder.tree.getChildWithProperty (Ids::name, "Frozen").setProperty (Ids::modulatorIsStatic, true, nullptr);
    builder.addModulator ("Caption", Ids::uiLabel);
    // The panel is added directly because `addRangedPanel` switches edit mode on and off, which
    // would hide whether opening alone makes the modulators match.
    auto* panel = manager->addPanel (builder.tree, true);
    ReceivedListener listener;
    panel->addPanelListener (&listener);

    auto& cutoff = *panel->getModulatorByName ("Cutoff");
    auto& res = *panel->getModulatorByName ("Res");
    auto& frozen = *panel->getModulatorByName ("Frozen");
    // The value after opening is recorded, and the check below compares with it, so the test does
    // not depend on how the restore treats the saved 5.
    const auto frozenAtOpen = frozen.getModulatorValue();

    for (auto* modulator : { &cutoff, &res, &frozen })
        modulator->setProperty (Ids::modulatorMax, 127, false);

    EXPECT_TRUE (panel->getModulatorByName ("Caption")->isStatic());
    EXPECT_TRUE (frozen.isStatic()) << "a slider saved as static stays so";
    EXPECT_FALSE (cutoff.isStatic());

    // Takes pairs of a modulator and its expected live value and is true when all agree, so one
    // wait can cover several modulators.
    const auto valuesAre = [] (std::initializer_list<std::pair<ZarvoModulator*, int>> expected)
    {
        return std::all_of (expected.begin(), expected.end(), [] (const auto& e) { return e.first->getModulatorValue() == e.second; });
    };

    // Each port keeps its order: once the last message of a port has set its modulator, the
    // earlier ones have been matched.
    wire.write ("In", cc (1, 72, 13));
    wire.write ("In", cc (1, 74, 11));
    wire.write ("In", cc (1, 71, 12));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return valuesAre ({ { &cutoff, 11 }, { &res, 12 } }); }));
    EXPECT_EQ (frozen.getModulatorValue(), frozenAtOpen);

    // In edit mode nothing is matched; the panel still hears the message.
    panel->setEditMode (true);
    wire.write ("In", cc (1, 74, 20));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! listener.received.empty() && listener.received.back() == cc (1, 74, 20); }));
    // The listener has heard the message by now, so a match would have had its chance; "Cutoff"
    // keeps the 11 from before.
    EXPECT_EQ (cutoff.getModulatorValue(), 11);

    // Leaving edit mode files the controller message given meanwhile.
    auto controller = res.getMidiMessagePtr (ZarvoMIDIDeviceType::controllerDevice)->getMidiTree();
    // "Res" keeps CC 71 for the input device and gets CC 40 for the controller device, so each
    // device can reach it by its own number.
    controller.setProperty (Ids::midiMessageZarvoNumber, 40, nullptr);
    controller.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::CC, nullptr);
    panel->setEditMode (false);
    wire.write ("Ctl", cc (1, 40, 30));
    wire.write ("In", cc (1, 74, 21));
    // The two messages travel on different ports, which have no order between them, so both values
    // are waited for.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return valuesAre ({ { &cutoff, 21 }, { &res, 30 } }); }));

    // The tree decides: a modulator made dynamic is filed at the next change of edit mode, and
    // one made static again is left out.
    frozen.setProperty (Ids::modulatorIsStatic, false, false);
    EXPECT_FALSE (frozen.isStatic());
    // `isStatic` follows the property at once, but input does so only after edit mode has changed,
    // hence the switch on and off.
    panel->setEditMode (true);
    panel->setEditMode (false);
    wire.write ("In", cc (1, 72, 14));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return valuesAre ({ { &frozen, 14 } }); }));

    frozen.setProperty (Ids::modulatorIsStatic, true, false);
    EXPECT_TRUE (frozen.isStatic());
    panel->setEditMode (true);
    panel->setEditMode (false);
    wire.write ("In", cc (1, 72, 15));
    // Sent behind CC 72 on the same port: when "Cutoff" shows 22, the 15 for "Frozen" has been
    // passed over, and it must still hold 14.
    wire.write ("In", cc (1, 74, 22));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return valuesAre ({ { &cutoff, 22 } }); }));
    EXPECT_EQ (frozen.getModulatorValue(), 14);

    frozen.removeProperty (Ids::modulatorIsStatic);
    EXPECT_FALSE (frozen.isStatic()) << "without the property a modulator is not static";
    panel->removePanelListener (&listener);
}

// Checks that a panel sends its snapshot by itself after loading, spaced in time, with one Lua
// method called before and one after.
TEST (ZarvoPanelMidiInput, SnapshotAfterLoadIsSpacedByItsDelayBetweenThePreAndPostMethods)
{
    HeadlessManager manager;
    Wire wire (manager);
    PanelTreeBuilder builder;
    // Each function stores the event count in the global of its own name, taking the place of the
    // function there, and adds its name to `calls`. "prepost" therefore shows the order and that
    // each ran once.
    builder.method ("pre", "function pre (buffer) pre = buffer:getNumEvents(); calls = (calls or '') .. 'pre' end")
        .method ("post", "function post (buffer) post = buffer:getNumEvents(); calls = (calls or '') .. 'post' end")
        .property (Ids::luaPanelMidiSnapshotPre, "pre")
        .property (Ids::luaPanelMidiSnapshotPost, "post")
        .property (Ids::panelMidiSnapshotAfterLoad, true)
        .property (Ids::panelMidiSnapshotDelay, 40)
        .property (Ids::panelMidiOutputDevice, "Out")
        .ccModulator ("One", 1, 10)
        .ccModulator ("Excluded", 9, 90)
        .ccModulator ("Two", 2, 20)
        .ccModulator ("Three", 3, 30);
    builder.tree.getChildWithProperty (Ids::name, "Excluded").setProperty (Ids::modulatorExcludeFromSnapshot, true, nullptr);
    // The label has no MIDI message and "Excluded" is marked to be left out, so three of the five
    // modulators are in the snapshot.
    builder.addModulator ("Title", Ids::uiLabel);

    // The panel is made here and not through the manager's `addPanel`. Declared last, it is
    // destroyed before the ports and the manager it uses.
    ZarvoPanel panel (*manager, "Snapshot");
    ASSERT_TRUE (panel.restoreState (builder.tree).wasOk());

    ASSERT_TRUE (runMessageLoopUntil ([&] { return luaGlobal (panel, "calls") == "prepost"; }, 3000)) << luaGlobal (panel, "calls");
    EXPECT_EQ (luaGlobal (panel, "pre"), "3");
    EXPECT_EQ (luaGlobal (panel, "post"), "3");
    // Stopping here if fewer than three messages came keeps the reads of `times[1]` and `times[2]`
    // within the list.
    ASSERT_TRUE (wire.sent.waitForMessages (3, 1000));
    EXPECT_EQ (wire.sent.getMessages(), (std::vector<Bytes> { cc (1, 1, 10), cc (1, 2, 20), cc (1, 3, 30) }));

    const auto times = wire.sent.getArrivalTimesMs();
    // The delay is 40 ms; asking for 30 leaves room for timer and delivery jitter. There is no
    // upper limit, as a busy machine may stretch the gaps.
    EXPECT_GE (times[1] - times[0], 30.0);
    EXPECT_GE (times[2] - times[1], 30.0);
    EXPECT_TRUE (manager.capture.getTexts (LogInfo).contains ("Snapshot on load selected, sending now"));
}

// Checks that the method called before a snapshot works on the very buffer that goes out, by
// emptying it, adding to it and leaving it alone.
TEST (ZarvoPanelMidiInput, TheSnapshotMethodsChangeTheBufferThatIsSent)
{
    struct Case { const char* pre; std::vector<Bytes> expected; const char* post; };
    // The added event is CC 7 with value 100 at position 5. With a delay of 1 it comes after the
    // two modulators, so it is sent third, and the method called afterwards counts 3.
    const Case cases[] = {
        { "buffer:clear()", {}, "0" },
        { "buffer:addEvent (MidiMessage (0xb0, 7, 100, 0), 5)", { cc (1, 1, 10), cc (1, 2, 20), cc (1, 7, 100) }, "3" },
        { "", { cc (1, 1, 10), cc (1, 2, 20) }, "2" },
    };

    for (const auto& c : cases)
    {
        HeadlessManager manager;
        Wire wire (manager);
        PanelTreeBuilder builder;
        builder.method ("pre", juce::String ("function pre (buffer) ") + c.pre + " end")
            .method ("post", "function post (buffer) post = buffer:getNumEvents() end")
            .property (Ids::luaPanelMidiSnapshotPre, "pre")
            .property (Ids::luaPanelMidiSnapshotPost, "post")
            .property (Ids::panelMidiSnapshotDelay, 1)
            .property (Ids::panelMidiOutputDevice, "Out")
            .ccModulator ("One", 1, 10)
            .ccModulator ("Two", 2, 20);
        auto* panel = manager->addPanel (builder.tree, true);

        // The snapshot is asked for by hand here, as the tree does not turn on the one after
        // loading.
        panel->sendSnapshot();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return luaGlobal (*panel, "post").isNotEmpty(); }, 3000)) << c.pre;
        EXPECT_EQ (luaGlobal (*panel, "post"), c.post) << c.pre;
        // Waits for one message more than expected, up to 200 ms, so that a surplus one has time
        // to arrive. Running out of time is the normal outcome, and the result is not looked at.
        wire.sent.waitForMessages (c.expected.size() + 1, 200);
        EXPECT_EQ (wire.sent.getMessages(), c.expected) << c.pre;
    }
}

TEST (ZarvoPanelMidiInput, AMidiMessageGivesItsBytesToLuaAsAMemoryBlock)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder().tree, true);
    // `luaL_dostring` returns 0 on success. `getByte` counts from 0, so index 1 is the second
    // byte, 0x41, which prints as 65.
    ASSERT_EQ (0, luaL_dostring (panel->getLuaManager()->getLuaState(),
                                 "local m = ZarvoMidiMessage ('F0 41 10 F7')\n"
                                 "local data, luaData = m:getData(), m:getLuaData()\n"
                                 "bytes = data:getSize() .. ' ' .. data:toHexString (1) .. ' ' .. luaData:getByte (1)"));
    EXPECT_EQ (luaGlobal (*panel, "bytes"), "4 f0 41 10 f7 65");
}

// Takes the input port away from a running panel, then brings it back, and checks the panel's
// devices at each stage.
TEST (ZarvoPanelMidiInput, APortThatVanishesLeavesTheDeviceClosedAndThePanelWorking)
{
    HeadlessManager manager;
    Wire wire (manager);
    auto* panel = addRangedPanel (manager, wiredPanel().tree);
    auto* cutoff = panel->getModulatorByName ("Cutoff");

    ASSERT_NE (panel->getInputDevice(), nullptr);
    EXPECT_TRUE (panel->getInputDevice()->getState());

    ASSERT_TRUE (manager.ports->removePort ("In"));
    // Removing the port closes the device but does not delete it: the panel still has it, in the
    // closed state.
    ASSERT_NE (panel->getInputDevice(), nullptr);
    EXPECT_FALSE (panel->getInputDevice()->getState());

    wire.write ("Ctl", cc (1, 74, 21));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return (int) savedValue (*panel, "Cutoff") == 21; })) << "the controller device still works";

    // A change marked as made in the GUI is sent out. The 21 that came in on "Ctl" is not in the
    // record, because thru to the device is off, so 22 is the single message expected.
    cutoff->getProcessor().setValue ({ 22, ZarvoModulatorValue::changedByGUI });
    EXPECT_TRUE (wire.sent.waitForMessages (1, 2000));
    EXPECT_EQ (wire.sent.getMessages(), (std::vector<Bytes> { cc (1, 74, 22) })) << "and so does the output";

    wire.devices().refreshDevices();
    EXPECT_EQ (panel->getInputDevice(), nullptr) << "the refresh deleted the vanished device";
    // The panel's property still says "In" although the device is gone. Going through "-- None"
    // makes the later setting a change of value.
    panel->setProperty (Ids::panelMidiInputDevice, "-- None", false);

    manager.ports->addPort ("In");
    // The returning port must be known to the device manager before the panel can choose it by
    // name.
    wire.devices().refreshDevices();
    panel->setProperty (Ids::panelMidiInputDevice, "In", false);
    ASSERT_NE (panel->getInputDevice(), nullptr);
    EXPECT_TRUE (panel->getInputDevice()->getState());

    wire.write ("In", cc (1, 74, 23));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return (int) savedValue (*panel, "Cutoff") == 23; })) << "the port is back";
}

// Checks that an input device shared by several users stays open until the last of them lets go.
TEST (ZarvoPanelMidiInput, NoneLeavesAnInputDeviceThatAnotherThreadStillUsesOpen)
{
    HeadlessManager manager;
    Wire wire (manager);
    // This setting replaces the "Ctl" from `wiredPanel`, so the first panel uses "In" both as
    // input and as controller device; the second panel uses it as input.
    auto* first = addRangedPanel (manager, wiredPanel().property (Ids::panelMidiControllerDevice, "In").tree);
    auto* second = addRangedPanel (manager, wiredPanel().tree);

    first->setProperty (Ids::panelMidiInputDevice, "-- None", false);
    EXPECT_TRUE (first->getControllerDevice()->getState()) << "the panel's own controller thread uses it";

    first->setProperty (Ids::panelMidiControllerDevice, "-- None", false);
    EXPECT_TRUE (second->getInputDevice()->getState()) << "another panel uses it";

    wire.write ("In", cc (1, 74, 31));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return (int) savedValue (*second, "Cutoff") == 31; }));
    EXPECT_EQ ((int) savedValue (*first, "Cutoff"), 0) << "the first panel no longer listens";

    second->setProperty (Ids::panelMidiInputDevice, "-- None", false);
    // The device is asked for through the device manager because neither panel refers to it any
    // more.
    EXPECT_FALSE (wire.devices().getDeviceByName ("In", ZarvoMIDIDeviceType::inputDevice, false)->getState())
        << "the last user closes it";
}

// Opens and closes panels 20 times while a second thread writes to both their input devices
// without pause.
TEST (ZarvoPanelMidiInput, ClosingPanelsWhileMidiFlowsStress)
{
    HeadlessManager manager;
    Wire wire (manager);
    // Looked up before the thread starts, so the thread uses the two devices alone and leaves the
    // device manager to this one.
    ZarvoMIDIDevice* writers[] = { wire.writer ("In"), wire.writer ("Ctl") };
    // Read by the writing thread and cleared by this one, so it has to be atomic.
    std::atomic<bool> flowing { true };

    std::thread writer ([&]
    {
        for (int i = 0; flowing; ++i)
        {
            // The device alternates with i, and the value follows i too: even values go to "In"
            // and odd ones to "Ctl", wrapping after 127.
            writers[i % 2]->sendMidiMessage (messageOf (cc (1, 74, i % 128)), 0.0);
            // Sleeping 1 ms on every sixteenth message limits the flood; a sleep of 0 merely
            // offers the processor to other threads.
            juce::Thread::sleep (i % 16 == 0 ? 1 : 0);
        }
    });

    for (int round = 0; round < 20; ++round)
    {
        auto* panel = addRangedPanel (manager, wiredPanel()
                                             .property (Ids::panelMidiThruD2D, true)
                                             .property (Ids::panelMidiThruD2H, true)
                                             .property (Ids::panelMidiSnapshotDelay, 1)
                                             .tree);
        ReceivedListener listener;
        panel->addPanelListener (&listener);

        // Every other panel is closed soon after a snapshot was started, the rest without one.
        if (round % 2 == 0)
            panel->sendSnapshot();

        // More than ten messages heard shows that input is flowing through this panel before it is
        // closed.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return listener.received.size() > 10; })) << round;
        // Running the loop for 0 to 4 ms more shifts the moment of closing from round to round.
        runMessageLoopFor (round % 5);
        panel->removePanelListener (&listener);
        manager->closePanel (panel);
    }

    EXPECT_EQ (manager->getNumPanels(), 0);
    auto* last = addRangedPanel (manager, wiredPanel().tree);
    // The stream passes through many values, so anything above the initial 0 proves that a panel
    // opened after all the closing gets input.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return (int) savedValue (*last, "Cutoff") > 0; })) << "the devices still deliver";

    flowing = false;
    // The flag is cleared first, or the join would wait forever. The thread must be joined before
    // the function ends, since it uses the locals and destroying a joinable `std::thread` ends the
    // program.
    writer.join();
}

// Deletes and recreates a Lua method, again and again, while incoming MIDI is passed through it on
// another thread.
TEST (ZarvoPanelMidiInput, MethodsDeletedWhileTheInputThreadCallsThemStress)
{
    HeadlessManager manager;
    Wire wire (manager);
    ZarvoMIDIDevice* in = wire.writer ("In");
    // The function returns the value unchanged, so "Cutoff" takes what was sent. The text is kept
    // because the method is made from it again in each round.
    const juce::String code = "function fromMidi (mod, message, value)\n    return value\nend";
    auto* panel = addRangedPanel (manager, wiredPanel().method ("fromMidi", code).tree);
    auto* cutoff = panel->getModulatorByName ("Cutoff");
    auto& methods = *panel->getMethodManager();
    std::atomic<bool> flowing { true };

    // The input thread takes every value through the method while it is bound.
    std::thread writer ([&]
    {
        for (int i = 0; flowing; ++i)
        {
            in->sendMidiMessage (messageOf (cc (1, 74, i % 128)), 0.0);
            juce::Thread::sleep (i % 8 == 0 ? 1 : 0);
        }
    });

    // The message thread binds the method, deletes it and makes it anew.
    for (int round = 0; round < 200; ++round)
    {
        cutoff->setProperty (Ids::luaModulatorGetValueFromMIDI, "fromMidi", false);
        // Running the loop for 0 to 2 ms varies how many messages go through the method before it
        // is deleted.
        runMessageLoopFor (round % 3);

        auto* method = methods.getMethodByName ("fromMidi");
        ASSERT_NE (method, nullptr) << round;
        // The modulator is still bound to the method here, which is the case under test: the input
        // thread may be about to call it.
        methods.removeMethod (method->getUuid());
        EXPECT_EQ (methods.getMethodByName ("fromMidi"), nullptr) << round;

        // Unbinding before the method is made again makes the binding at the start of the next
        // round a change of value.
        cutoff->setProperty (Ids::luaModulatorGetValueFromMIDI, "-- None", false);
        methods.addMethod ({}, "fromMidi", code, {});
    }

    flowing = false;
    writer.join();

    // The writing thread has ended, so the message below is the last on the port and its 3 is the
    // value that remains.
    cutoff->setProperty (Ids::luaModulatorGetValueFromMIDI, "fromMidi", false);
    wire.write ("In", cc (1, 74, 3));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return (int) savedValue (*panel, "Cutoff") == 3; })) << "the last method still runs";
}
