/*
 * Drives the device manager and its devices through a loopback port provider, where bytes sent to
 * an output port come back on the input of the same name, so no MIDI hardware is needed. Delivery
 * is asynchronous: a test typically opens both ends, registers a recording listener on the input,
 * sends through the output and waits for the listener's count before it reads the bytes. Where
 * nothing may arrive, a short sleep replaces that wait. Opening, closing, port removal and refresh
 * are observed through the device state, the manager's tree and the captured log. The two stress
 * tests at the end close or delete devices while deliveries are still in progress.
 */
#include "Foundation/ZarvoIDs.h"
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Support/LogCapture.h"
#include "Support/MessageLoop.h"
#include "Support/RecordingMidiListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using ZarvoTest::bytesOf;
using ZarvoTest::RecordingMidiListener;
using Bytes = std::vector<juce::uint8>;

namespace
{
// The three real device types. The tables below also pass plain numbers such as 3, 5 or -1, which
// stand for no type, to pin down how each manager call treats them.
constexpr int out = ZarvoMIDIDeviceType::outputDevice;
constexpr int in = ZarvoMIDIDeviceType::inputDevice;
constexpr int controller = ZarvoMIDIDeviceType::controllerDevice;

// Change messages are delivered by the message loop, so the count moves only while a test pumps
// that loop.
struct CountingChangeListener final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override  { ++count; }
    int count = 0;
};

// Gives each test its own two ports and a manager built on them. Alpha is added first, so it has
// index 0 and Beta index 1 in both the input and the output list; the expected indices in the
// tests rest on that order.
class ZarvoMIDIDeviceManagerTest : public ::testing::Test
{
protected:
    ZarvoMIDIDeviceManagerTest()
    {
        // The ports must exist before the manager is built: the tests expect it to list them
        // without a call to refreshDevices.
        ports->addPort ("Alpha");
        ports->addPort ("Beta");
        manager = std::make_unique<ZarvoMIDIDeviceManager> (owner, ports);
    }

    // Looks the device up and asks the manager to open it in the same call. A failure is recorded
    // but does not stop the test, since a fatal assertion cannot be used in a function that
    // returns a value; callers that use the result directly rely on the device being there.
    ZarvoMIDIDevice* open (const juce::String& name, int type)
    {
        auto* device = manager->getDeviceByName (name, type, true);
        EXPECT_NE (nullptr, device) << name;
        EXPECT_TRUE (device != nullptr && device->getState()) << name;
        return device;
    }

    // Members are destroyed in reverse order, so the manager goes first, while the owner it was
    // given by reference and the ports still exist. The log capture is built first and goes last,
    // so it covers the whole life of the manager.
    ZarvoTest::LogCapture logCapture;
    std::shared_ptr<ZarvoLoopbackMidiPortProvider> ports = std::make_shared<ZarvoLoopbackMidiPortProvider>();
    juce::ChangeBroadcaster owner;
    std::unique_ptr<ZarvoMIDIDeviceManager> manager;
};
} // namespace

TEST_F (ZarvoMIDIDeviceManagerTest, ListsAnswerForEveryType)
{
    // The expected name at index 1 is "second"; a type without devices answers with the "-- None"
    // placeholder there, just as an index out of range does.
    struct Case { int type; int count; const char* second; bool hasNames; };
    const Case cases[] = {
        { out, 2, "Beta", true },       { in, 2, "Beta", true },        { controller, 2, "Beta", true },
        { 3, 0, "-- None", false },     { 4, 0, "-- None", false },     { 5, 0, "-- None", false },
        { 6, 0, "-- None", false },     { 7, 0, "-- None", false },     { -1, 0, "-- None", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.count, manager->getNumDevices (c.type)) << c.type;
        EXPECT_EQ (juce::String (c.second), manager->getDeviceName (1, c.type)) << c.type;
        // With two ports, 2 is the first index past the end and -1 lies before the start. Both
        // must give the placeholder or null for each type.
        EXPECT_EQ (juce::String ("-- None"), manager->getDeviceName (2, c.type)) << c.type;
        EXPECT_EQ (juce::String ("-- None"), manager->getDeviceName (-1, c.type)) << c.type;
        EXPECT_EQ (nullptr, manager->getDeviceByIndex (2, c.type)) << c.type;
        EXPECT_EQ (c.hasNames ? juce::StringArray ("Alpha", "Beta") : juce::StringArray(),
                   manager->getManagedDevices (c.type)) << c.type;
    }

    // A controller is not a device of its own: its list hands out the same objects as the input
    // list. Opening or closing through one type therefore shows through the other. Inputs and
    // outputs stay separate objects even when their port names match.
    EXPECT_EQ (manager->getDeviceByIndex (0, in), manager->getDeviceByIndex (0, controller));
    EXPECT_NE (manager->getDeviceByIndex (0, in), manager->getDeviceByIndex (0, out));
}

TEST_F (ZarvoMIDIDeviceManagerTest, EveryDeviceHasItsTreeUnderTheManagerTree)
{
    const auto tree = manager->getManagerTree();
    ASSERT_TRUE (tree.hasType (Ids::midiDeviceManager));
    // Two ports give two inputs and two outputs. Controllers add no children because they share
    // the input devices.
    ASSERT_EQ (4, tree.getNumChildren());

    struct Case { const char* name; juce::String identifier; int index; bool isInput; };
    const Case cases[] = {
        { "Alpha", ZarvoLoopbackMidiPortProvider::getInputIdentifier ("Alpha"), 0, true },
        { "Beta", ZarvoLoopbackMidiPortProvider::getInputIdentifier ("Beta"), 1, true },
        { "Alpha", ZarvoLoopbackMidiPortProvider::getOutputIdentifier ("Alpha"), 0, false },
        { "Beta", ZarvoLoopbackMidiPortProvider::getOutputIdentifier ("Beta"), 1, false },
    };
    // The position of each property is compared as well as its presence, so adding a property to
    // the tree or setting them in another order fails here.
    const juce::Identifier order[] = { Ids::midiDevState, Ids::name, Ids::midiDevId, Ids::midiDevIndex, Ids::midiDevType };

    for (int i = 0; i < 4; ++i)
    {
        const auto child = tree.getChild (i);
        const auto& c = cases[i];
        EXPECT_TRUE (child.hasType (Ids::midiDev)) << i;
        ASSERT_EQ (5, child.getNumProperties()) << i;

        for (int p = 0; p < 5; ++p)
            EXPECT_EQ (order[p], child.getPropertyName (p)) << i;

        // Listing a device does not open it, so the state starts as false.
        EXPECT_FALSE ((bool) child[Ids::midiDevState]) << i;
        EXPECT_EQ (juce::String (c.name), child[Ids::name].toString()) << i;
        EXPECT_EQ (c.identifier, child[Ids::midiDevId].toString()) << i;
        EXPECT_EQ (c.index, (int) child[Ids::midiDevIndex]) << i;
        EXPECT_EQ (c.isInput, (bool) child[Ids::midiDevType]) << i;
        // Comparing two ValueTrees asks whether they refer to the same underlying node, not
        // whether their contents match. This proves that the device writes its state into the
        // manager's tree and not into a copy.
        EXPECT_EQ (child, manager->getDeviceByIndex (c.index, c.isInput ? in : out)->getDeviceTree()) << i;
    }
}

// Built without the fixture, which would add two ports. With empty lists even index 0 is out of
// range, for real and unknown types alike.
TEST (ZarvoMIDIDeviceManager, NoPortsMeansEmptyLists)
{
    juce::ChangeBroadcaster owner;
    ZarvoMIDIDeviceManager manager (owner, std::make_shared<ZarvoLoopbackMidiPortProvider>());

    for (int type = 0; type < 8; ++type)
    {
        EXPECT_EQ (0, manager.getNumDevices (type)) << type;
        EXPECT_EQ (juce::String ("-- None"), manager.getDeviceName (0, type)) << type;
        EXPECT_TRUE (manager.getManagedDevices (type).isEmpty()) << type;
        EXPECT_FALSE (manager.isDeviceOpened (0, type)) << type;
        // Asking to open a device that does not exist is reported by the return value.
        EXPECT_FALSE (manager.setDeviceState (0, type, true)) << type;
    }

    EXPECT_EQ (0, manager.getManagerTree().getNumChildren());
}

// An unknown type falls through to the input list here: with only Beta's input open, index 1 with
// type 5 or 7 answers true. The name lookup and setDeviceState are stricter and find nothing for
// type 5.
TEST_F (ZarvoMIDIDeviceManagerTest, IsDeviceOpenedTakesEveryTypeButOutputAsInput)
{
    open ("Beta", in);

    struct Case { int index; int type; bool opened; };
    const Case cases[] = {
        { 1, in, true }, { 1, controller, true }, { 1, 5, true }, { 1, 7, true }, { 1, out, false },
        { 0, in, false }, { 2, in, false }, { -1, 5, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.opened, manager->isDeviceOpened (c.index, c.type)) << c.index << " " << c.type;

    // Opening Alpha's output must leave the input of the same name closed, since the two keep
    // separate states.
    open ("Alpha", out);
    EXPECT_TRUE (manager->isDeviceOpened (0, out));
    EXPECT_FALSE (manager->isDeviceOpened (0, in));
}

// Upper and lower case count, and so does a trailing space: "alpha" and "Alpha " both miss the
// port "Alpha". Types 3 and 5 match nothing even with a valid name.
TEST_F (ZarvoMIDIDeviceManagerTest, FindsDevicesByExactNameOnly)
{
    struct Case { const char* name; int type; int expectedIndex; int listType; };
    const Case cases[] = {
        { "Alpha", out, 0, out },  { "Beta", in, 1, in },      { "Beta", controller, 1, in },
        { "alpha", in, -1, in },   { "BETA", out, -1, out },   { "Alpha ", in, -1, in },
        { "Gamma", in, -1, in },   { "", out, -1, out },       { "Alpha", 3, -1, in },
        { "Alpha", 5, -1, in },
    };

    for (const auto& c : cases)
    {
        // The expected object is taken from the index lookup, so the name lookup has to return
        // that very device. The "Beta" controller row expects the input at index 1.
        auto* expected = c.expectedIndex < 0 ? nullptr : manager->getDeviceByIndex (c.expectedIndex, c.listType);
        EXPECT_EQ (expected, manager->getDeviceByName (c.name, c.type, false)) << c.name << " " << c.type;
        // The second lookup also asks for opening. It must return the same pointer as the first,
        // and for a device that was found the state is then open.
        EXPECT_EQ (expected, manager->getDeviceByName (c.name, c.type, true)) << c.name << " " << c.type;

        if (expected != nullptr)
        {
            EXPECT_TRUE (expected->getState()) << c.name;
        }
    }

    // A name that is not found gives null without a log entry, even when opening was requested.
    // Only a device that exists and fails to open is worth a warning.
    EXPECT_TRUE (logCapture.getRecords().empty());
}

// A second open must keep the port it already has. If it replaced the port, the pointer taken
// before the call would no longer match.
TEST_F (ZarvoMIDIDeviceManagerTest, OpeningAnOpenDeviceChangesNothing)
{
    for (int type : { in, out })
    {
        auto* device = open ("Alpha", type);
        auto* port = device->getFrameworkInput();

        EXPECT_TRUE (device->openDevice());
        EXPECT_TRUE (device->getState());
        EXPECT_EQ (port, device->getFrameworkInput());
        // Only an input has a framework input; for an output the pointer stays null even while it
        // is open.
        EXPECT_EQ (type == in, port != nullptr);
    }
}

TEST_F (ZarvoMIDIDeviceManagerTest, APortThatCannotOpenLeavesTheDeviceClosedAndSaysWhy)
{
    // The port goes away after the manager has listed it, and no refresh follows. The device
    // therefore still exists and is found by name, but has nothing to open.
    ASSERT_TRUE (ports->removePort ("Alpha"));

    struct Case { int type; const char* warning; };
    // The "in" and "controller" rows reach the same device object. The warning still differs,
    // because it names the type that the caller asked for.
    const Case cases[] = {
        { out, "ZarvoMidiDeviceManager::getDeviceByName OUT \"Alpha\" failed to open" },
        { in, "ZarvoMidiDeviceManager::getDeviceByName IN \"Alpha\" failed to open" },
        { controller, "ZarvoMidiDeviceManager::getDeviceByName CONTROL \"Alpha\" failed to open" },
    };
    juce::StringArray expectedWarnings;

    for (const auto& c : cases)
    {
        // A failed open returns the device and not null, so a caller has to look at getState to
        // learn whether it can be used.
        auto* device = manager->getDeviceByName ("Alpha", c.type, true);
        ASSERT_NE (nullptr, device) << c.type;
        EXPECT_FALSE (device->getState()) << c.type;
        EXPECT_FALSE ((bool) device->getDeviceTree()[Ids::midiDevState]) << c.type;
        expectedWarnings.add (c.warning);
    }

    EXPECT_EQ (expectedWarnings, logCapture.getTexts (LogWarn));

    // Each failed attempt leaves two entries: an error from the device, which does not know the
    // requested type, and a warning from the manager, which does. Three attempts give three of
    // each, in the order of the calls.
    const auto errors = logCapture.getTexts (LogError);
    ASSERT_EQ (3, errors.size());

    for (const auto& error : errors)
        EXPECT_EQ (juce::String ("ZarvoMIDIDevice::openDevice failed to open device \"Alpha\""), error);

    EXPECT_EQ (3, logCapture.getNumAlerts());
}

// Compares whole byte sequences, so a changed status, channel or data byte is noticed as well as a
// lost message. Beta's listener is there to show that ports do not leak into each other.
TEST_F (ZarvoMIDIDeviceManagerTest, SentBytesArriveExactlyOnTheInputOfTheSameName)
{
    auto* alphaOut = open ("Alpha", out);
    RecordingMidiListener alpha, beta;
    open ("Alpha", in)->addListener (&alpha);
    open ("Beta", in)->addListener (&beta);

    // These are only the inner bytes. createSysExMessage puts 0xf0 before them and 0xf7 after
    // them, so eight bytes have to arrive.
    const juce::uint8 sysex[] = { 0x41, 0x10, 0x42, 0x12, 0x00, 0x7f };
    // The list mixes messages of one, two and three bytes with a SysEx, and uses limits such as
    // channel 16, note 127 and the highest pitch wheel value, 0x3fff.
    const juce::MidiMessage messages[] = {
        juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
        juce::MidiMessage::noteOff (16, 127, (juce::uint8) 0),
        juce::MidiMessage::controllerEvent (3, 7, 0),
        juce::MidiMessage::pitchWheel (2, 0x3fff),
        juce::MidiMessage::programChange (10, 127),
        juce::MidiMessage::channelPressureChange (4, 1),
        juce::MidiMessage::aftertouchChange (5, 64, 99),
        juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)),
        juce::MidiMessage::midiClock(),
        juce::MidiMessage::songPositionPointer (1000),
    };

    for (const auto& m : messages)
        alphaOut->sendMidiMessage (m, 0.0);

    // A single message goes at sample 1 of its start, so wait before a buffer that starts at sample 0.
    ASSERT_TRUE (alpha.waitForMessages (std::size (messages)));
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 1, 2), 10);
    alphaOut->sendMidiBuffer (buffer, 0.0);

    ASSERT_TRUE (alpha.waitForMessages (std::size (messages) + 2));
    const auto received = alpha.getMessages();

    for (size_t i = 0; i < std::size (messages); ++i)
        EXPECT_EQ (bytesOf (messages[i]), received[i]) << i;

    // 0xb0 is a controller change on channel 1. The last data byte, 1 and then 2, tells the two
    // events of the buffer apart and shows that they kept their order.
    EXPECT_EQ ((Bytes { 0xb0, 1, 1 }), received[std::size (messages)]);
    EXPECT_EQ ((Bytes { 0xb0, 1, 2 }), received[std::size (messages) + 1]);

    // The wait above ends once enough messages are there, so it cannot notice a surplus. The pause
    // gives a duplicate or a stray message time to show up before the counts are compared.
    juce::Thread::sleep (50);
    EXPECT_EQ (std::size (messages) + 2, alpha.getNumMessages());
    EXPECT_EQ (0u, beta.getNumMessages());
}

// Offsets add up within a burst. With 40 ms each, the two notes are due 40 and 80 ms after the
// start, the buffer at 120 ms and its second event at 130 ms.
TEST_F (ZarvoMIDIDeviceManagerTest, SendsFollowTheScheduleOfOffsets)
{
    // Times are in milliseconds. The slack allows for a message that arrives slightly ahead of its
    // computed time, through clock and sample rounding.
    constexpr double offset = 40.0, slack = 1.5;
    auto* alphaOut = open ("Alpha", out);
    RecordingMidiListener listener;
    open ("Alpha", in)->addListener (&listener);

    // A burst with one offset is spaced by that offset, each after the scheduled start of the one before.
    const auto burstStart = juce::Time::getMillisecondCounterHiRes();
    alphaOut->sendMidiMessage (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1), offset);
    alphaOut->sendMidiMessage (juce::MidiMessage::noteOn (1, 2, (juce::uint8) 1), offset);

    juce::MidiBuffer buffer;
    // Sample positions count from the scheduled start of the buffer. At 44100 samples per second,
    // 441 samples are 10 ms.
    buffer.addEvent (juce::MidiMessage::noteOn (1, 3, (juce::uint8) 1), 0);
    buffer.addEvent (juce::MidiMessage::noteOn (1, 4, (juce::uint8) 1), 441); // 10 ms into the buffer
    alphaOut->sendMidiBuffer (buffer, offset);

    ASSERT_TRUE (listener.waitForMessages (4));
    auto times = listener.getArrivalTimesMs();
    // Only lower bounds are checked for the burst, because a busy machine may deliver late but
    // must not deliver early.
    EXPECT_GE (times[0], burstStart + offset - slack);
    EXPECT_GE (times[1], burstStart + 2 * offset - slack);
    EXPECT_GE (times[2], burstStart + 3 * offset - slack);
    EXPECT_GE (times[3], burstStart + 3 * offset + 10.0 - slack);

    // Once the schedule lies in the past, a send starts from now.
    juce::Thread::sleep (200);
    const auto lateStart = juce::Time::getMillisecondCounterHiRes();
    alphaOut->sendMidiMessage (juce::MidiMessage::noteOn (1, 5, (juce::uint8) 1), offset);

    ASSERT_TRUE (listener.waitForMessages (5));
    times = listener.getArrivalTimesMs();
    // If the old schedule simply went on, this note would be due 160 ms after the burst began.
    // That moment has passed by now, so it would arrive at once and miss the lower bound. The wide
    // upper bound only rules out a send that is put off far too long.
    EXPECT_GE (times[4], lateStart + offset - slack);
    EXPECT_LT (times[4], lateStart + offset + 1000.0);

    const auto received = listener.getMessages();

    // Notes 1 to 5 were sent in that order, so the note number doubles as a sequence number: entry
    // 2 must be 90 03 01.
    for (juce::uint8 i = 0; i < 5; ++i)
        EXPECT_EQ ((Bytes { 0x90, (juce::uint8) (i + 1), 1 }), received[i]);
}

TEST_F (ZarvoMIDIDeviceManagerTest, ListenersGetTheirChannelSysExAndSystemMessages)
{
    auto* alphaOut = open ("Alpha", out);
    auto* alphaIn = open ("Alpha", in);
    // The number is the channel that a listener reports to the device. Channel 0 takes messages
    // from every channel, and 3 only those of channel 3, plus messages that carry no channel.
    RecordingMidiListener every (0), third (3);
    alphaIn->addListener (&every);
    alphaIn->addListener (&third);
    // Adding the same listener again must have no effect. If it were registered twice, the
    // messages for "third" would arrive in pairs and the comparison below would fail.
    alphaIn->addListener (&third);

    const juce::uint8 sysex[] = { 0x7e, 0x01 };
    const juce::MidiMessage messages[] = {
        juce::MidiMessage::controllerEvent (3, 1, 1),
        juce::MidiMessage::controllerEvent (4, 1, 2),
        juce::MidiMessage::createSysExMessage (sysex, 2),
        juce::MidiMessage::midiClock(),
        juce::MidiMessage::noteOn (3, 1, (juce::uint8) 3),
    };

    for (const auto& m : messages)
        alphaOut->sendMidiMessage (m, 0.0);

    ASSERT_TRUE (every.waitForMessages (5));
    // That one listener has all five messages does not mean the other has already been given the
    // last one, so allow a moment before reading it.
    juce::Thread::sleep (20);

    std::vector<Bytes> expectedForThird;

    // Index 1 is left out because it is the controller change on channel 4. The SysEx at 2 and the
    // clock at 3 have no channel and pass the filter.
    for (int i : { 0, 2, 3, 4 })
        expectedForThird.push_back (bytesOf (messages[i]));

    EXPECT_EQ (5u, every.getNumMessages());
    EXPECT_EQ (expectedForThird, third.getMessages());
}

TEST_F (ZarvoMIDIDeviceManagerTest, PartialSysExReachesEveryListener)
{
    auto* alphaIn = open ("Alpha", in);
    RecordingMidiListener every (0), third (3);
    alphaIn->addListener (&every);
    alphaIn->addListener (&third);

    const juce::uint8 piece[] = { 0xf0, 0x41, 0x10 };
    // Calls the device's input callback directly, in place of a port. The listeners are served
    // within this call, so the results can be read without a wait.
    alphaIn->handlePartialSysexMessage (nullptr, piece, 3, 1.5);

    // An unfinished SysEx has no channel to filter by, so the listener for channel 3 gets it too.
    for (auto* listener : { &every, &third })
        EXPECT_EQ ((std::vector<Bytes> { { 0xf0, 0x41, 0x10 } }), listener->getPartials());
}

TEST_F (ZarvoMIDIDeviceManagerTest, DeviceMidiIsLoggedInAndOut)
{
    // The log options are single bits joined with "or". Both directions are switched on, together
    // with the device name and the raw bytes that the checks below look for.
    constexpr int logIn = 256, logOut = 512, logDevice = 1024, logRaw = 32;
    logCapture.getLog().setLogOptions (logIn | logOut | logDevice | logRaw);

    auto* alphaOut = open ("Alpha", out);
    RecordingMidiListener listener;
    open ("Alpha", in)->addListener (&listener);

    alphaOut->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 7, 100), 0.0);
    // Wait for the first message before sending the buffer, so that its log lines come ahead of
    // those for the buffer and the fixed order of the table holds.
    ASSERT_TRUE (listener.waitForMessages (1));
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 1), 0);
    buffer.addEvent (juce::MidiMessage::noteOff (2, 60), 5);
    alphaOut->sendMidiBuffer (buffer, 0.0);
    ASSERT_TRUE (listener.waitForMessages (3));

    // The first three rows are output lines, the last three input lines for the same messages.
    // Channel 2 gives the status 91 for note on and 81 for note off, and note 60 is 3c.
    struct Case { int level; const char* device; const char* raw; };
    const Case cases[] = {
        { LogMidiOut, "Dev:[Alpha[JUCE]]", "b0 07 64" },
        { LogMidiOut, "Dev:[Alpha[JUCE]]", "91 3c 01" },
        { LogMidiOut, "Dev:[Alpha[JUCE]]", "81 3c 00" },
        { LogMidiIn, "Dev:[Alpha]", "b0 07 64" },
        { LogMidiIn, "Dev:[Alpha]", "91 3c 01" },
        { LogMidiIn, "Dev:[Alpha]", "81 3c 00" },
    };

    const auto outLines = logCapture.getTexts (LogMidiOut);
    const auto inLines = logCapture.getTexts (LogMidiIn);
    ASSERT_EQ (3, outLines.size());
    ASSERT_EQ (3, inLines.size());

    for (int i = 0; i < 6; ++i)
    {
        const auto& line = i < 3 ? outLines[i] : inLines[i - 3];
        EXPECT_TRUE (line.startsWith (cases[i].device)) << line;
        EXPECT_TRUE (line.contains (cases[i].raw)) << line;
    }

    // The "[JUCE]" suffix belongs to output lines only, which keeps the two directions apart in a
    // log.
    EXPECT_FALSE (inLines[0].contains ("[JUCE]"));
}

TEST_F (ZarvoMIDIDeviceManagerTest, AClosedOutputSendsAndLogsNothing)
{
    // Logging is switched on for both directions, so an empty log at the end shows that the closed
    // device wrote nothing and not merely that logging was off.
    logCapture.getLog().setLogOptions (256 | 512);
    // Passing false finds the device without opening it. The input is opened below, so that
    // anything sent by mistake would be recorded.
    auto* alphaOut = manager->getDeviceByName ("Alpha", out, false);
    RecordingMidiListener listener;
    open ("Alpha", in)->addListener (&listener);

    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::midiStart(), 0);
    alphaOut->sendMidiMessage (juce::MidiMessage::midiStop(), 0.0);
    alphaOut->sendMidiBuffer (buffer, 0.0);

    juce::Thread::sleep (50);
    EXPECT_EQ (0u, listener.getNumMessages());
    EXPECT_TRUE (logCapture.getRecords().empty());
}

// Closing drops the registrations for good. Whoever wants messages after a reopen has to add its
// listener again.
TEST_F (ZarvoMIDIDeviceManagerTest, ClosingForgetsEveryListener)
{
    auto* alphaOut = open ("Alpha", out);
    auto* alphaIn = open ("Alpha", in);
    RecordingMidiListener first, second, later;
    alphaIn->addListener (&first);
    alphaIn->addListener (&second);

    alphaIn->closeDevice();
    EXPECT_FALSE (alphaIn->getState());
    EXPECT_EQ (nullptr, alphaIn->getFrameworkInput());

    ASSERT_TRUE (alphaIn->openDevice());
    alphaIn->addListener (&later);
    alphaOut->sendMidiMessage (juce::MidiMessage::midiContinue(), 0.0);

    // The arrival at "later" proves that the message went through the reopened port, so the zero
    // counts below cannot come from a message that was never delivered.
    ASSERT_TRUE (later.waitForMessages (1));
    juce::Thread::sleep (20);
    EXPECT_EQ (0u, first.getNumMessages());
    EXPECT_EQ (0u, second.getNumMessages());

    alphaOut->closeDevice();
    EXPECT_FALSE ((bool) alphaOut->getDeviceTree()[Ids::midiDevState]);
}

// Removing a port closes both of its devices but does not delete them. They stay in the manager's
// lists and can be opened again once the port is back.
TEST_F (ZarvoMIDIDeviceManagerTest, AVanishedPortLeavesItsDevicesClosedAndTheOthersWorking)
{
    auto* alphaOut = open ("Alpha", out);
    auto* alphaIn = open ("Alpha", in);
    auto* betaOut = open ("Beta", out);
    RecordingMidiListener alpha, beta;
    alphaIn->addListener (&alpha);
    open ("Beta", in)->addListener (&beta);

    // With 5 ms between them the messages are spread over about half a second, so a large part is
    // still waiting when the port is removed.
    for (int i = 0; i < 100; ++i)
        alphaOut->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 1, i), 5.0);

    ASSERT_TRUE (ports->removePort ("Alpha"));
    // Taken after the removal has returned. The same count is expected at the end, so the part of
    // the backlog still waiting must be dropped and not delivered late, even after the port comes
    // back.
    const auto receivedBeforeRemoval = alpha.getNumMessages();

    for (auto* device : { alphaIn, alphaOut })
    {
        EXPECT_FALSE (device->getState());
        EXPECT_FALSE ((bool) device->getDeviceTree()[Ids::midiDevState]);
        // getType is true for an input. The device is still found by name, because only a refresh
        // takes it out of the lists.
        EXPECT_EQ (device, manager->getDeviceByName ("Alpha", device->getType() ? in : out, false));
    }

    EXPECT_EQ (nullptr, alphaIn->getFrameworkInput());
    // Sending to the device without a port must do nothing. The start message is later the only
    // one that the new listener sees, so this clock may not be kept for the reopened port either.
    alphaOut->sendMidiMessage (juce::MidiMessage::midiClock(), 0.0);
    betaOut->sendMidiMessage (juce::MidiMessage::midiClock(), 0.0);
    ASSERT_TRUE (beta.waitForMessages (1));

    // The port comes back under the same identifier: the device reopens, without its old listeners.
    ASSERT_TRUE (ports->addPort ("Alpha"));
    RecordingMidiListener again;
    ASSERT_TRUE (alphaIn->openDevice());
    ASSERT_TRUE (alphaOut->openDevice());
    alphaIn->addListener (&again);
    alphaOut->sendMidiMessage (juce::MidiMessage::midiStart(), 0.0);

    ASSERT_TRUE (again.waitForMessages (1));
    EXPECT_EQ ((std::vector<Bytes> { { 0xfa } }), again.getMessages());
    EXPECT_EQ (receivedBeforeRemoval, alpha.getNumMessages());
    // Fewer than 100 shows that the removal really cut the backlog short. Had everything arrived
    // before it, the equal counts above would prove nothing.
    EXPECT_LT (receivedBeforeRemoval, 100u);
}

// A refresh matches devices to the ports now present: it keeps the objects that still have a port,
// with their open state and listeners, deletes the others and takes over the new order. Pointers
// to kept devices stay valid.
TEST_F (ZarvoMIDIDeviceManagerTest, RefreshKeepsTheDevicesOfPortsStillPresent)
{
    auto* alphaOut = open ("Alpha", out);
    auto* alphaIn = open ("Alpha", in);
    RecordingMidiListener listener;
    alphaIn->addListener (&listener);
    // A weak reference turns null when its device is deleted, where a plain pointer would dangle.
    // One Beta device is open and the other closed, so deletion is covered for both states.
    juce::WeakReference<ZarvoMIDIDevice> betaIn (manager->getDeviceByName ("Beta", in, true));
    juce::WeakReference<ZarvoMIDIDevice> betaOut (manager->getDeviceByName ("Beta", out, false));

    // The port list goes from Alpha, Beta to Alpha, then Alpha, Gamma, then Gamma, and ends as
    // Gamma, Alpha. Alpha has left and returned before the manager looks, so its devices have to
    // survive and move from index 0 to 1.
    ports->removePort ("Beta");
    ports->addPort ("Gamma");
    ports->removePort ("Alpha");
    ports->addPort ("Alpha");
    // Removing the port closed both Alpha devices and dropped the listener. Only the input is
    // opened again, which lets the checks below tell a kept state from one that the refresh set.
    ASSERT_TRUE (alphaIn->openDevice());
    alphaIn->addListener (&listener);
    manager->refreshDevices();

    EXPECT_EQ (nullptr, betaIn.get());
    EXPECT_EQ (nullptr, betaOut.get());
    EXPECT_EQ (juce::StringArray ("Gamma", "Alpha"), manager->getManagedDevices (in));
    EXPECT_EQ (juce::StringArray ("Gamma", "Alpha"), manager->getManagedDevices (out));
    EXPECT_EQ (alphaIn, manager->getDeviceByIndex (1, in));
    EXPECT_EQ (alphaOut, manager->getDeviceByIndex (1, out));
    EXPECT_TRUE (alphaIn->getState());
    EXPECT_FALSE (alphaOut->getState());

    const auto tree = manager->getManagerTree();
    ASSERT_EQ (4, tree.getNumChildren());
    const char* names[] = { "Gamma", "Alpha", "Gamma", "Alpha" };

    // Inputs come before outputs, and the index starts again at 0 in each group. Child 3, for
    // example, is the output Alpha with index 1.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (juce::String (names[i]), tree.getChild (i)[Ids::name].toString()) << i;
        EXPECT_EQ (i % 2, (int) tree.getChild (i)[Ids::midiDevIndex]) << i;
        EXPECT_EQ (i < 2, (bool) tree.getChild (i)[Ids::midiDevType]) << i;
    }

    // The listener is not added again after the refresh, so receiving this message shows that the
    // registration survived it.
    ASSERT_TRUE (alphaOut->openDevice());
    alphaOut->sendMidiMessage (juce::MidiMessage::midiStop(), 0.0);
    ASSERT_TRUE (listener.waitForMessages (1));
    EXPECT_EQ ((std::vector<Bytes> { { 0xfc } }), listener.getMessages());
}

// One thread sends through Alpha while this one keeps adding and removing Gamma and refreshing.
// Alpha is present throughout, so its messages must arrive complete and in order.
TEST_F (ZarvoMIDIDeviceManagerTest, RefreshWhileMessagesFlowLosesNothing)
{
    constexpr int count = 600;
    auto* alphaOut = open ("Alpha", out);
    RecordingMidiListener listener;
    open ("Alpha", in)->addListener (&listener);

    std::atomic<bool> sent { false };
    std::thread sender ([&]
    {
        for (int i = 0; i < count; ++i)
        {
            // Controller and value together encode the position. Message 300 goes out on channel
            // 13 with controller 2 and value 44, and 2 * 128 + 44 is 300 again, so a lost or
            // swapped message can be recognized.
            alphaOut->sendMidiMessage (juce::MidiMessage::controllerEvent (1 + i % 16, i / 128, i % 128), 0.0);

            // A pause of at least 1 ms after each eighth message stretches the sending over many
            // refreshes; without it the thread could finish before the first one.
            if (i % 8 == 0)
                juce::Thread::sleep (1);
        }

        sent = true;
    });

    // Even rounds add Gamma and odd rounds remove it, so each refresh has a change to take in. The
    // loop ends when the sender sets its flag.
    for (int round = 0; ! sent; ++round)
    {
        if (round % 2 == 0)
            ports->addPort ("Gamma");
        else
            ports->removePort ("Gamma");

        manager->refreshDevices();
        ZarvoTest::runMessageLoopFor (1);
    }

    // Join before the first assertion that can leave the function, because destroying a thread
    // that is still joinable ends the program.
    sender.join();
    ASSERT_TRUE (listener.waitForMessages ((size_t) count));
    const auto received = listener.getMessages();

    for (int i = 0; i < count; ++i)
        ASSERT_EQ (bytesOf (juce::MidiMessage::controllerEvent (1 + i % 16, i / 128, i % 128)), received[(size_t) i]) << i;

    EXPECT_EQ (alphaOut, manager->getDeviceByIndex (0, out));
}

// The rows build on each other: each states what is open after its own call, given the calls
// before it.
TEST_F (ZarvoMIDIDeviceManagerTest, SetDeviceStateOpensClosesAndTellsTheOwner)
{
    CountingChangeListener changes;
    owner.addChangeListener (&changes);

    struct Case { int index; int type; bool open; bool result; bool inputOpen; bool outputOpen; };
    // Row three closes through the controller type what row one opened as an input. Rows four and
    // five fail, for an index past the end and for an unknown type, and leave both states as they
    // were.
    const Case cases[] = {
        { 1, in, true, true, true, false },          { 1, out, true, true, true, true },
        { 1, controller, false, true, false, true }, { 2, in, true, false, false, true },
        { 1, 5, true, false, false, true },          { 1, out, false, true, false, false },
    };

    int expectedChanges = 0;

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.result, manager->setDeviceState (c.index, c.type, c.open)) << c.index << " " << c.type;
        EXPECT_EQ (c.inputOpen, manager->isDeviceOpened (1, in));
        EXPECT_EQ (c.outputOpen, manager->isDeviceOpened (1, out));
        // The owner is told after each call, including those that return false, so the expected
        // count rises without looking at the result.
        ++expectedChanges;
        // Wait for the notification in each round. Change messages that are still pending are
        // merged into one, so several calls in a row could raise the count just once.
        EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return changes.count == expectedChanges; }));
    }

    // The owner belongs to the fixture and outlives the local listener, so the registration has to
    // go before this function returns.
    owner.removeChangeListener (&changes);
}

TEST_F (ZarvoMIDIDeviceManagerTest, HostMidiReachesTheManagersListeners)
{
    RecordingMidiListener listener;
    manager->addListener (&listener);

    // An empty buffer is not passed on, which spares the listeners a call without events.
    manager->handleHostMidi ({});
    EXPECT_TRUE (listener.getHostBuffers().empty());

    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 3);
    buffer.addEvent (juce::MidiMessage::noteOff (1, 60), 99);
    manager->handleHostMidi (buffer);

    const auto buffers = listener.getHostBuffers();
    ASSERT_EQ (1u, buffers.size());
    // Both events travel in one buffer and keep their sample positions, so the last one is still
    // at 99.
    EXPECT_EQ (2, buffers[0].getNumEvents());
    EXPECT_EQ (99, buffers[0].getLastEventTime());

    manager->removeListener (&listener);
    manager->handleHostMidi (buffer);
    EXPECT_EQ (1u, listener.getHostBuffers().size());
}

// One call takes the listener off both inputs. It must leave the devices open and the other
// listeners registered.
TEST_F (ZarvoMIDIDeviceManagerTest, RemoveListenerFromInputDevicesReachesEveryInput)
{
    RecordingMidiListener listener, other;
    auto* alphaIn = open ("Alpha", in);
    auto* betaIn = open ("Beta", in);
    alphaIn->addListener (&listener);
    betaIn->addListener (&listener);
    betaIn->addListener (&other);

    manager->removeListenerFromInputDevices (&listener);
    open ("Alpha", out)->sendMidiMessage (juce::MidiMessage::midiClock(), 0.0);
    open ("Beta", out)->sendMidiMessage (juce::MidiMessage::midiClock(), 0.0);

    // The other listener sits only on Beta, so its message shows that the Beta clock was
    // delivered. The pause after it covers the Alpha clock, which nothing waits for.
    ASSERT_TRUE (other.waitForMessages (1));
    juce::Thread::sleep (20);
    EXPECT_EQ (0u, listener.getNumMessages());
    EXPECT_TRUE (alphaIn->getState() && betaIn->getState());
}

// Item ids are the device index plus 2, because id 1 belongs to the "-- None" entry. A panel that
// names Beta as its output, at index 1, therefore selects id 3.
TEST_F (ZarvoMIDIDeviceManagerTest, FillDeviceComboListsTheTypesDevicesAndSelectsThePanels)
{
    juce::ValueTree panel (Ids::panel);
    panel.setProperty (Ids::panelMidiOutputDevice, "Beta", nullptr);
    panel.setProperty (Ids::panelMidiInputDevice, "Alpha", nullptr);
    // No port has this name, so the controller row expects the id 0, which means that nothing is
    // selected, and not the "-- None" entry.
    panel.setProperty (Ids::panelMidiControllerDevice, "Nothing", nullptr);

    struct Case { int type; bool withPanel; int items; int selectedId; };
    const Case cases[] = {
        { out, true, 3, 3 },  { in, true, 3, 2 },  { controller, true, 3, 0 },
        { out, false, 3, 0 }, { 5, true, 0, 0 },
    };

    for (const auto& c : cases)
    {
        juce::ComboBox combo;
        // A leftover item shows that filling replaces the old contents. For the unknown type 5 the
        // box even ends up empty, without the "-- None" entry.
        combo.addItem ("stale", 42);
        combo.setSelectedId (42, juce::dontSendNotification);
        // An invalid tree stands for the absence of a panel: the items are still listed, but none
        // is selected.
        manager->fillDeviceCombo (combo, c.type, c.withPanel ? panel : juce::ValueTree());

        ASSERT_EQ (c.items, combo.getNumItems()) << c.type;
        EXPECT_EQ (c.selectedId, combo.getSelectedId()) << c.type;

        if (c.items == 3)
        {
            EXPECT_EQ (juce::String ("-- None"), combo.getItemText (0));
            EXPECT_EQ (1, combo.getItemId (0));
            EXPECT_EQ (juce::String ("Alpha"), combo.getItemText (1));
            EXPECT_EQ (2, combo.getItemId (1));
            EXPECT_EQ (juce::String ("Beta"), combo.getItemText (2));
            EXPECT_EQ (3, combo.getItemId (2));
        }
    }
}

namespace
{
// Fails the test when called after it was removed from its device.
class GuardedListener final : public ZarvoMIDIDevice::Listener
{
public:
    // The counter lives outside the listener, because each listener is deleted shortly after its
    // removal while the total is read at the end of the test.
    explicit GuardedListener (std::atomic<int>& lateCallCount) : lateCalls (lateCallCount) {}

    // The device also asks for the channel during a delivery, so this query counts as a call after
    // removal just like the handlers.
    int getListenerInputMidiChannel() override  { check(); return 0; }
    void handleMIDIFromDevice (const juce::MidiMessage&) override  { check(); }
    void handleMIDIFromHost (const juce::MidiBuffer&) override  { check(); }
    void handlePartialMIDIFromDevice (const juce::uint8*, int, double) override  { check(); }

    // Atomic because the thread that removes the listener sets it while a delivery on another
    // thread may read it.
    std::atomic<bool> removed { false };

private:
    void check()
    {
        if (removed)
            ++lateCalls;
    }

    std::atomic<int>& lateCalls;
};
} // namespace

// Runs one sender and three threads that keep adding and removing short-lived listeners, while the
// main thread closes, reopens and removes the port. The rule under test is that a listener may be
// deleted as soon as removeListener has returned.
TEST (ZarvoMIDIDeviceStress, ListenersAndDevicesGoWhileTheLoopbackDelivers)
{
    auto ports = std::make_shared<ZarvoLoopbackMidiPortProvider>();
    ports->addPort ("Alpha");
    juce::ChangeBroadcaster owner;
    auto manager = std::make_unique<ZarvoMIDIDeviceManager> (owner, ports);
    auto* alphaIn = manager->getDeviceByName ("Alpha", ZarvoMIDIDeviceType::inputDevice, true);
    auto* alphaOut = manager->getDeviceByName ("Alpha", ZarvoMIDIDeviceType::outputDevice, true);
    ASSERT_TRUE (alphaIn->getState() && alphaOut->getState());

    std::atomic<bool> stop { false };
    std::atomic<int> lateCalls { 0 };
    std::vector<std::thread> threads;

    threads.emplace_back ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            alphaOut->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 1, i % 128), 0.0);

            if (i % 64 == 0)
                juce::Thread::yield();
        }
    });

    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back ([&]
        {
            while (! stop)
            {
                auto listener = std::make_unique<GuardedListener> (lateCalls);
                alphaIn->addListener (listener.get());
                juce::Thread::yield();
                alphaIn->removeListener (listener.get());
                // Set only after removeListener has returned, so calls that arrive before then are
                // allowed. The listener is deleted at the end of this pass, and a later call would
                // reach freed memory.
                listener->removed = true;
            }
        });
    }

    // Close and reopen the ports, and let a port vanish and return, while all of that runs.
    for (int round = 0; round < 30; ++round)
    {
        // Rounds 9, 19 and 29 take the port away; of the others, those divisible by 3 close only
        // the input. In the remaining rounds the open calls below meet devices that are already
        // open.
        if (round % 10 == 9)
        {
            ports->removePort ("Alpha");
            // Both devices must be closed by the time removePort returns, even though the other
            // threads are still using them.
            EXPECT_FALSE (alphaIn->getState() || alphaOut->getState());
            ports->addPort ("Alpha");
        }
        else if (round % 3 == 0)
        {
            alphaIn->closeDevice();
        }

        alphaIn->openDevice();
        alphaOut->openDevice();
        juce::Thread::sleep (5);
    }

    // The threads hold plain pointers to the devices, so they have to be stopped and joined before
    // the manager deletes those devices.
    stop = true;

    for (auto& thread : threads)
        thread.join();

    // Delete every device with a backlog still being delivered.
    for (int i = 0; i < 2000; ++i)
        alphaOut->sendMidiMessage (juce::MidiMessage::controllerEvent (2, 2, i % 128), 0.0);

    manager.reset();
    // Leaves time for a delivery that wrongly outlives the devices to happen before the test ends.
    juce::Thread::sleep (20);
    EXPECT_EQ (0, lateCalls.load());
}

namespace
{
// Reaches back into its device from the delivery, as a listener may.
class DeviceProbingListener final : public ZarvoMIDIDevice::Listener
{
public:
    explicit DeviceProbingListener (ZarvoMIDIDevice& d) : device (d) {}

    int getListenerInputMidiChannel() override  { return 0; }
    void handleMIDIFromHost (const juce::MidiBuffer&) override {}
    void handlePartialMIDIFromDevice (const juce::uint8*, int, double) override {}

    void handleMIDIFromDevice (const juce::MidiMessage&) override
    {
        // Stretches each delivery, so that the close in the test is likely to fall into the middle
        // of one.
        juce::Thread::sleep (1);
        // These calls enter the device from inside its own delivery. If closing held a lock that
        // they need while it waited for the delivery to end, neither side could go on.
        device.getFrameworkInput();
        device.sendMidiMessage (juce::MidiMessage::midiClock(), 0.0);
        // Counted last, so a new count means that one delivery has run through both calls into the
        // device.
        ++calls;
    }

    std::atomic<int> calls { 0 };

private:
    ZarvoMIDIDevice& device;
};
} // namespace

// A deadlock would show as a test that never finishes, since closeDevice would not return.
TEST (ZarvoMIDIDeviceStress, ClosingDoesNotWaitOnAListenerThatUsesTheDevice)
{
    auto ports = std::make_shared<ZarvoLoopbackMidiPortProvider>();
    ports->addPort ("Alpha");
    juce::ChangeBroadcaster owner;
    ZarvoMIDIDeviceManager manager (owner, ports);
    auto* alphaIn = manager.getDeviceByName ("Alpha", ZarvoMIDIDeviceType::inputDevice, true);
    auto* alphaOut = manager.getDeviceByName ("Alpha", ZarvoMIDIDeviceType::outputDevice, true);
    DeviceProbingListener listener (*alphaIn);
    int delivered = 0;

    for (int round = 0; round < 20; ++round)
    {
        ASSERT_TRUE (alphaIn->openDevice());
        // The close at the end of each round drops the listener, so it is added anew. In the first
        // round the device is already open and openDevice simply returns true.
        alphaIn->addListener (&listener);

        // The listener takes at least 1 ms for each message, so after its first completed call
        // about 19 are still to come when the device is closed.
        for (int i = 0; i < 20; ++i)
            alphaOut->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 1, i), 0.0);

        // Waits for one completed delivery, with a limit of 2000 short sleeps so that a missing
        // delivery fails the next check and does not hang the test.
        for (int i = 0; i < 2000 && listener.calls == delivered; ++i)
            juce::Thread::sleep (1);

        ASSERT_LT (delivered, listener.calls.load());
        delivered = listener.calls;
        alphaIn->closeDevice(); // a listener is in the middle of a delivery here
        EXPECT_FALSE (alphaIn->getState());
        // Read again, as further deliveries may have finished during the close. Those must not
        // pass for a new delivery in the next round.
        delivered = listener.calls;
    }
}
