/*
 * Tests the threads that take MIDI from a device or the host, match it against the modulators and
 * hand it on to the panel. Messages sent to a loopback port's output arrive at its input, where a
 * thread picks them up, sets values and queues the messages on a test panel that records them. As
 * this happens on other threads, the tests wait for a count or value before they check. Modulators
 * are added before the threads are made, because leaving edit mode is what files them.
 */
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Model/Matching/ZarvoPanelMIDIInputThread.h"
#include "Support/LogCapture.h"
#include "Support/MessageLoop.h"
#include "Support/MidiInputTestPanel.h"
#include "Support/RecordingMidiListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ZarvoMidiMessageType;
using ZarvoTest::MidiInputTestPanel;
using namespace ZarvoTest::MidiInputMessages;

namespace
{
constexpr int out = ZarvoMIDIDeviceType::outputDevice;
constexpr int in = ZarvoMIDIDeviceType::inputDevice;

// Tests the condition before the time, so false is returned only after a failed test. It sleeps on
// the calling thread and runs no message loop, so what depends on that loop has to be awaited with
// the message loop helpers instead.
bool waitFor (std::function<bool()> condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

/** A panel with real devices over loopback ports: "Keys" feeds the input thread, "Knobs" the
    controller thread, and the panel sends to "Synth", whose input a recorder listens to. */
class ZarvoPanelMIDIInputThreadTest : public ::testing::Test
{
protected:
    // The ports are added before the manager is made, and the outputs are looked up from it.
    // "Keys" and "Knobs" are opened here as outputs, the sending ends; makeThreads opens the
    // inputs of the same names.
    ZarvoPanelMIDIInputThreadTest()
    {
        for (const auto* name : { "Keys", "Knobs", "Synth" })
            ports->addPort (name);

        manager = std::make_unique<ZarvoMIDIDeviceManager> (owner, ports);
        panel.deviceManager = manager.get();
        panel.outputDevice = manager->getDeviceByName ("Synth", out, true);
        manager->getDeviceByName ("Synth", in, true)->addListener (&synth);
        keys = manager->getDeviceByName ("Keys", out, true);
        knobs = manager->getDeviceByName ("Knobs", out, true);
    }

    ~ZarvoPanelMIDIInputThreadTest() override
    {
        // The threads use the panel and the devices, so both are ended before the other members
        // go.
        inputThread.reset();
        controllerThread.reset();
    }

    // Without the start, a test can pile up input first and so decide what the first pass finds.
    void makeThreads (bool start = true)
    {
        inputThread = std::make_unique<ZarvoPanelMIDIInputThread> (panel, in);
        controllerThread = std::make_unique<ZarvoPanelMIDIInputThread> (panel, ZarvoMIDIDeviceType::controllerDevice);
        EXPECT_TRUE (inputThread->openInputDevice ("Keys"));
        EXPECT_TRUE (controllerThread->openInputDevice ("Knobs"));
        // Leaving edit mode files the modulators that the panel has by now; one added after this
        // call is not matched until the next refiling.
        inputThread->panelEditModeChanged (false);
        controllerThread->panelEditModeChanged (false);

        if (start)
        {
            inputThread->startThread();
            controllerThread->startThread();
        }
    }

    void send (const juce::MidiMessage& message, ZarvoMIDIDevice* device = nullptr)
    {
        (device != nullptr ? device : keys)->sendMidiMessage (message, 0.0);
    }

    ZarvoTest::LogCapture logCapture;
    std::shared_ptr<ZarvoLoopbackMidiPortProvider> ports = std::make_shared<ZarvoLoopbackMidiPortProvider>();
    juce::ChangeBroadcaster owner;
    std::unique_ptr<ZarvoMIDIDeviceManager> manager;
    ZarvoTest::RecordingMidiListener synth;
    MidiInputTestPanel panel;
    // The manager owns these devices; the fixture only points to them.
    ZarvoMIDIDevice* keys = nullptr;
    ZarvoMIDIDevice* knobs = nullptr;
    std::unique_ptr<ZarvoPanelMIDIInputThread> inputThread, controllerThread;
};
} // namespace

TEST_F (ZarvoPanelMIDIInputThreadTest, ADeviceMessageIsMatchedOnTheInputThreadAndHandedToThePanel)
{
    auto& volume = panel.addSingle ("volume", CC, 7);
    makeThreads();

    send (cc (7, 99));
    // Once the message is queued, the value is checked without another wait, so matching has to
    // come before the hand-over to the panel. The text b00763 is CC 7 with 99, which is 0x63.
    ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == 1; }));

    EXPECT_EQ (99, volume.getModulatorValue());
    const auto queued = panel.getQueued();
    EXPECT_EQ (std::vector<juce::String> { "b00763" }, queued[0].messages);
    EXPECT_EQ (in, queued[0].source);
    EXPECT_EQ (inputThread->getThreadId(), queued[0].thread);
    EXPECT_TRUE (synth.getMessages().empty()) << "no thru without the option";
    EXPECT_TRUE (panel.getSentToHost().isEmpty());
}

// The input is given before the thread starts, so one pass finds it all and its order can be
// checked. Device and host messages are handed over as two separate blocks, the device's first.
TEST_F (ZarvoPanelMIDIInputThreadTest, CollectedMessagesKeepTheirOrderAtTheirPositions)
{
    makeThreads (false);
    panel.options = 0;

    for (const auto& message : { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), cc (1, 2), juce::MidiMessage::midiClock(),
                                 juce::MidiMessage::noteOff (1, 60), cc (1, 3) })
        inputThread->handleMIDIFromDevice (message);

    juce::MidiBuffer host;
    host.addEvent (cc (5, 1), 0);
    host.addEvent (cc (5, 2), 7);
    panel.options = 4;
    inputThread->handleMIDIFromHost (host);
    inputThread->startThread();

    ASSERT_TRUE (waitFor ([&] { return panel.getQueued().size() == 2; }));
    const auto queued = panel.getQueued();
    EXPECT_EQ ((std::vector<juce::String> { "903c5a", "b00102", "f8", "803c00", "b00103" }), queued[0].messages);
    // Counted from 1, the notes and the clock keep their places 1, 3 and 4, while the controllers
    // stand one later, at 3 instead of 2 and at 6 instead of 5. The first controller and the clock
    // share position 3 and still keep their order.
    EXPECT_EQ ((std::vector<int> { 1, 3, 3, 4, 6 }), queued[0].positions);
    EXPECT_EQ ((std::vector<int> { 1, 8 }), queued[1].positions) << "host MIDI one sample later";
}

TEST_F (ZarvoPanelMIDIInputThreadTest, RoutingOptionsDecideWhereDeviceAndHostInputGo)
{
    auto& volume = panel.addSingle ("volume", CC, 7);
    makeThreads();
    // This channel takes effect only in the last case, where the status b0 becomes b4, the status
    // byte for channel 5.
    panel.channels[3] = 5;

    // The options are added up from bits: 4096 drops the clock, 256 sends device input on to the
    // output device and 1024 to the host, and 2048 beside 1024 changes the channel on the way to
    // the host.
    struct Case
    {
        const char* what;
        int options;
        juce::MidiMessage fromDevice;
        bool reachesPanel;
        std::vector<std::vector<juce::uint8>> atSynth;
        juce::StringArray atHost;
    };

    const Case cases[] = {
        { "clock dropped",          4096,               juce::MidiMessage::midiClock(), false, {},                   {} },
        { "clock kept",             0,                  juce::MidiMessage::midiClock(), true,  {},                   {} },
        { "device to device",       4096 | 256,         cc (7, 10),                     true,  { { 0xb0, 7, 10 } },  {} },
        { "device to host",         4096 | 1024,        cc (7, 11),                     true,  {},                   { "b0070b" } },
        { "channelized to host",    4096 | 1024 | 2048, cc (7, 12),                     true,  {},                   { "b4070c" } },
    };

    for (const auto& c : cases)
    {
        panel.options = c.options;
        panel.clearRecords();
        // The recorder at the synth is not cleared between the cases, so only what comes after
        // this count belongs to the current one.
        const auto before = synth.getNumMessages();
        send (c.fromDevice);

        if (c.reachesPanel)
            ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == 1; })) << c.what;
        else
            juce::Thread::sleep (100);

        // Returns at once when nothing is expected. The short sleep after it gives a surplus
        // message time to arrive and fail the comparison.
        waitFor ([&] { return synth.getNumMessages() >= before + c.atSynth.size(); }, 1000);
        juce::Thread::sleep (30);

        EXPECT_EQ (c.reachesPanel ? 1u : 0u, panel.getNumQueuedMessages()) << c.what;
        const auto atSynth = synth.getMessages();
        EXPECT_EQ (c.atSynth, std::vector<std::vector<juce::uint8>> (atSynth.begin() + (long) before, atSynth.end())) << c.what;
        EXPECT_EQ (c.atHost, panel.getSentToHost()) << c.what;
    }

    // The last case sends 12 and changes the channel for the host, yet the modulator on the
    // original channel still gets the value.
    EXPECT_EQ (12, volume.getModulatorValue());
}

TEST_F (ZarvoPanelMIDIInputThreadTest, HostMidiIsMatchedOnlyWithTheCompareOption)
{
    auto& volume = panel.addSingle ("volume", CC, 7);
    makeThreads();
    juce::MidiBuffer host;
    host.addEvent (cc (7, 20), 0);

    // Without bit 4 the host's message is neither matched nor handed to the panel. That nothing
    // happens cannot be waited for, so the test sleeps for a fixed time.
    panel.options = 0;
    inputThread->handleMIDIFromHost (host);
    juce::Thread::sleep (100);
    EXPECT_EQ (0u, panel.getNumQueuedMessages());
    EXPECT_NE (20, volume.getModulatorValue());

    panel.options = 4;
    inputThread->handleMIDIFromHost (host);
    ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == 1; }));
    EXPECT_EQ (20, volume.getModulatorValue());
}

// With channel 2 set at index 0 and 5 at index 4, both threads take the message on channel 2 and
// drop those on 1 and 5. The message let through is CC 9, which no modulator has, so the value
// stays at -1 unless a dropped CC 7 was matched after all.
TEST_F (ZarvoPanelMIDIInputThreadTest, BothThreadsListenOnTheInputDeviceChannel)
{
    auto& volume = panel.addSingle ("volume", CC, 7);
    makeThreads();
    panel.channels[0] = 2;
    panel.channels[4] = 5;

    for (auto* device : { keys, knobs })
    {
        send (cc (7, 30, 1), device);
        send (cc (7, 31, 5), device);
        send (cc (9, 32, 2), device);
    }

    ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == 2; }));
    juce::Thread::sleep (100);

    const auto queued = panel.getQueued();
    ASSERT_EQ (2u, queued.size());
    EXPECT_EQ ((std::vector<juce::String> { "b10920" }), queued[0].messages);
    EXPECT_EQ ((std::vector<juce::String> { "b10920" }), queued[1].messages);
    // The two threads may hand over in either order, so the sources are compared as a set.
    EXPECT_EQ ((std::set<int> { 1, 2 }), (std::set<int> { queued[0].source, queued[1].source }));
    EXPECT_EQ (-1, volume.getModulatorValue());
}

TEST_F (ZarvoPanelMIDIInputThreadTest, SysExWithWildcardsAndAnNrpnListArriveOverTheWire)
{
    // On the wire 0x55 stands in the place of LS and 0x0a in that of z4. Only the first of them
    // becomes the value.
    auto& parameter = panel.addSysEx ("cutoff", "F0 41 10 42 12 40 01 20 LS z4 F7");
    auto& nrpn = panel.addList ("nrpn", MidiInputTestPanel::nrpnList(), 300);
    makeThreads();

    send (bytes ({ 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x20, 0x55, 0x0a, 0xf7 }));

    for (const auto& message : { cc (99, 2), cc (98, 44), cc (6, 1), cc (38, 5) })
        send (message);

    ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == 5; }));
    EXPECT_EQ (0x55, parameter.getModulatorValue());
    EXPECT_EQ (133, nrpn.getModulatorValue());
    // One entry means that the four messages were reported once, as one list.
    EXPECT_EQ (juce::StringArray ("b0 63 02 b0 62 2c b0 06 01 b0 26 05"), panel.getMultiMatches());
}

// Checks that a list is put together from its own messages when others of the same channel come
// before or between them. A foreign message must neither break the list nor lend it a value.
TEST_F (ZarvoPanelMIDIInputThreadTest, AListBesideOtherControllersOfItsChannelSetsOnlyTheSentValue)
{
    struct Case
    {
        const char* what;
        std::vector<juce::MidiMessage> messages;
        int value;
    };

    // Splits the value into two parts of 7 bits: 133 becomes 1 for CC 6 and 5 for CC 38. CC 99 and
    // CC 98 carry the number, 2 * 128 + 44 = 300.
    const auto nrpnOf = [] (int value) { return std::vector<juce::MidiMessage> { cc (99, 2), cc (98, 44), cc (6, value >> 7), cc (38, value & 0x7f) }; };
    const auto join = [] (std::initializer_list<std::vector<juce::MidiMessage>> parts)
    {
        std::vector<juce::MidiMessage> all;

        for (auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());

        return all;
    };

    // The values differ so that a mistake shows. In the case of the stray data entry, taking its 9
    // as the high part would give 9 * 128 + 9 = 1161 and not 137. In the last case CC 38 is
    // missing, so the value has to stay at 0.
    const Case cases[] = {
        { "alone", nrpnOf (133), 133 },
        { "right after a mod wheel", join ({ { cc (1, 64) }, nrpnOf (133) }), 133 },
        { "right after two knobs", join ({ { cc (74, 10), cc (71, 20) }, nrpnOf (134) }), 134 },
        { "a mod wheel in the middle", { cc (99, 2), cc (98, 44), cc (1, 64), cc (6, 1), cc (38, 7) }, 135 },
        { "a knob between every message", { cc (74, 1), cc (99, 2), cc (74, 2), cc (98, 44), cc (74, 3), cc (6, 1),
                                             cc (74, 4), cc (38, 8) }, 136 },
        { "after a stray data entry", join ({ { cc (6, 9) }, nrpnOf (137) }), 137 },
        { "after a list cut off", join ({ { cc (99, 2), cc (98, 44), cc (6, 1) }, nrpnOf (138) }), 138 },
        { "a list that is never completed", { cc (99, 2), cc (98, 44), cc (1, 64), cc (6, 1) }, 0 },
    };

    auto& nrpn = panel.addList ("nrpn", MidiInputTestPanel::nrpnList(), 300);
    // 16383 is 127 * 128 + 127, the largest value two data bytes of 7 bits can hold.
    nrpn.setProperty (Ids::modulatorMax, 16383, false);
    makeThreads();

    for (const auto& c : cases)
    {
        // Starts each case from 0, so a value left by the case before cannot pass for a result.
        nrpn.getProcessor().setValue ({ 0, ZarvoModulatorValue::changedByGUI }, false, true);
        for (const auto& message : c.messages)
            send (message);

        // Past the delivery and the collection window, so no case leaves messages to the next.
        juce::Thread::sleep (400);

        EXPECT_EQ (c.value, nrpn.getModulatorValue()) << c.what;
    }
}

TEST_F (ZarvoPanelMIDIInputThreadTest, BadBytesOnTheWireLeaveTheWellFormedMessagesCorrect)
{
    auto& volume = panel.addSingle ("volume", CC, 7);
    auto& parameter = panel.addSysEx ("cutoff", "F0 41 10 42 12 40 01 20 LS z4 F7");
    auto& nrpn = panel.addList ("nrpn", MidiInputTestPanel::nrpnList(), 300);
    makeThreads();

    // The malformed messages come first and the well-formed SysEx last. Messages keep their order,
    // so once its value 0x13 is there, the others have been dealt with and the volume can be read
    // without a wait.
    const juce::MidiMessage wire[] = {
        bytes ({ 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x20, 0x11 }),                    // truncated SysEx
        bytes ({ 0x07, 0x40 }),                                                             // stray data bytes
        bytes ({ 0x07, 0x41, 0x07, 0x42 }),                                                 // running status
        bytes ({ 0xf0, 0x41, 0x10, 0xf8, 0x42, 0x12, 0x40, 0x01, 0x20, 0x12, 0x0a, 0xf7 }), // clock inside
        cc (7, 50),
        bytes ({ 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x20, 0x13, 0x0a, 0xf7 }),
    };

    for (const auto& message : wire)
        send (message);

    ASSERT_TRUE (waitFor ([&] { return parameter.getModulatorValue() == 0x13; }));
    EXPECT_EQ (50, volume.getModulatorValue());

    // A list is on file, so CC 7 was kept as a possible beginning of one. Waiting for 0 bytes
    // gives the next part an empty collection to start from.
    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return inputThread->getInputComparator().getNumCollectedBytes() == 0; }))
        << "the collected controller message is dropped after 200 ms";

    // The two data bytes without a status must not count as CC 6, and the clock must not break the
    // list. The real CC 6 and CC 38 give 1 * 128 + 7 = 135.
    for (const auto& message : { cc (99, 2), cc (98, 44), bytes ({ 0x06, 0x01 }), juce::MidiMessage::midiClock(), cc (6, 1), cc (38, 7) })
        send (message);

    ASSERT_TRUE (waitFor ([&] { return nrpn.getModulatorValue() == 135; }));
}

TEST_F (ZarvoPanelMIDIInputThreadTest, AFloodOf100000MessagesIsMatchedInFullWithBoundedCollection)
{
    auto& volume = panel.addSingle ("volume", CC, 7);
    panel.addList ("nrpn", MidiInputTestPanel::nrpnList(), 300);
    makeThreads();
    constexpr int count = 100000;

    for (int i = 0; i < count; ++i)
        send (cc (7, i % 128));

    ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == (size_t) count; }, 60000))
        << panel.getNumQueuedMessages();
    // The last message has i = 99999, and 99999 % 128 is 31.
    EXPECT_EQ ((count - 1) % 128, volume.getModulatorValue());
    // The list needs four messages of three bytes, 12 in all. CC 7 never completes it, so fewer
    // than 12 bytes may be left however many messages came.
    EXPECT_LT (inputThread->getInputComparator().getNumCollectedBytes(), 12);
}

// In edit mode messages still reach the panel but set no value, and a change of channel must not
// file the modulators again before edit mode ends.
TEST_F (ZarvoPanelMIDIInputThreadTest, EditModeAndChannelChangesRefileTheModulatorsOnce)
{
    auto& volume = panel.addSingle ("volume", CC, 7);
    makeThreads();

    inputThread->panelEditModeChanged (true);
    inputThread->midiChannelChanged (1);
    send (cc (7, 40));
    ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == 1; })) << "handed on in edit mode";
    EXPECT_EQ (-1, volume.getModulatorValue());

    // This call and the two changes of channel each cause a refiling. The single target in the
    // dump shows that the entries were replaced and not added to.
    inputThread->panelEditModeChanged (false);
    inputThread->midiChannelChanged (1);
    inputThread->midiChannelChanged (0);
    send (cc (7, 41));
    ASSERT_TRUE (waitFor ([&] { return volume.getModulatorValue() == 41; }));
    EXPECT_TRUE (inputThread->getInputComparator().dumpTables().contains ("\n\tindex=7 targets=1\n"));
}

TEST_F (ZarvoPanelMIDIInputThreadTest, WithoutInputAPassFindsNothingAndStoppingEndsTheWaitWithAWarning)
{
    makeThreads();
    juce::Thread::sleep (700);
    EXPECT_EQ (0u, panel.getNumQueuedMessages());

    const auto start = juce::Time::getMillisecondCounter();
    inputThread.reset();
    // The thread is waiting for input at this point, so deleting it has to end that wait early.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 500u);
    EXPECT_TRUE (logCapture.getTexts (LogWarn).contains ("ZarvoPanelMIDIInputThread::run stopping"));
}

TEST_F (ZarvoPanelMIDIInputThreadTest, APortThatVanishesLeavesTheThreadWithAClosedDeviceThenNone)
{
    auto& volume = panel.addSingle ("volume", CC, 7);
    makeThreads();
    // A failed opening also gives up the device that was open before, so "Keys" has to be opened
    // again for the next part.
    EXPECT_FALSE (inputThread->openInputDevice ("Nowhere"));
    EXPECT_EQ (nullptr, inputThread->getInputDevice());
    ASSERT_TRUE (inputThread->openInputDevice ("Keys"));

    // The loss shows in two steps: first the thread keeps its device, which is now closed, and
    // after the manager's refresh it has none. Code that uses the device has to expect both a
    // closed one and null.
    ports->removePort ("Keys");
    ZarvoTest::runMessageLoopFor (50);
    ASSERT_NE (nullptr, inputThread->getInputDevice());
    EXPECT_FALSE (inputThread->getInputDevice()->getState());

    manager->refreshDevices();
    EXPECT_EQ (nullptr, inputThread->getInputDevice());

    send (cc (7, 60), knobs);
    ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == 1; })) << "the controller thread goes on";
    EXPECT_EQ (ZarvoMIDIDeviceType::controllerDevice, panel.getQueued()[0].source);

    ports->addPort ("Keys");
    manager->refreshDevices();
    ASSERT_TRUE (inputThread->openInputDevice ("Keys"));
    // The port was removed and added again, so its output is looked up anew instead of using the
    // pointer from the start.
    send (cc (7, 61), manager->getDeviceByName ("Keys", out, true));
    ASSERT_TRUE (waitFor ([&] { return volume.getModulatorValue() == 61; }));

    inputThread->closeInputDevice();
    // Closing keeps the device with the thread and only changes its state, unlike a failed
    // opening, which leaves null.
    EXPECT_FALSE (inputThread->getInputDevice()->getState());
}

// Even rounds take away the port that is being sent to and odd rounds the other one. Edit mode is
// on in every third round, so refiling and rebinding also mix. Messages may get lost on the way,
// so the test checks no values, only that the threads come through it.
TEST_F (ZarvoPanelMIDIInputThreadTest, DeviceRefreshAndRebindingWhileMessagesFlowStress)
{
    panel.addSingle ("volume", CC, 7);
    makeThreads();
    std::atomic<bool> running { true };
    std::atomic<int> sent { 0 };

    std::thread sender ([&]
    {
        while (running)
        {
            knobs->sendMidiMessage (cc (7, sent % 128), 0.0);
            ++sent;
            juce::Thread::sleep (0);
        }
    });

    for (int round = 0; round < 30; ++round)
    {
        ports->removePort (round % 2 == 0 ? "Knobs" : "Keys");
        ZarvoTest::runMessageLoopFor (5);
        ports->addPort (round % 2 == 0 ? "Knobs" : "Keys");
        manager->refreshDevices();
        controllerThread->openInputDevice ("Knobs");
        inputThread->openInputDevice ("Keys");
        inputThread->panelEditModeChanged (round % 3 == 0);
    }

    // The sender uses the test's local variables, so it is stopped and joined before they go.
    running = false;
    sender.join();
    EXPECT_GT (sent.load(), 0);
    EXPECT_NE (nullptr, controllerThread->getInputDevice());
}

TEST_F (ZarvoPanelMIDIInputThreadTest, DeletingThreadsWhileMidiFlowsWaitsForTheRunningPassStress)
{
    panel.addSingle ("volume", CC, 7);
    makeThreads();
    std::atomic<bool> running { true };
    std::atomic<bool> slowPassDone { false };
    std::atomic<int> slowPasses { 0 };
    // The id is read while the thread exists, because the callback still needs it while the thread
    // is being deleted.
    const auto slowThread = inputThread->getThreadId();

    // Set before the sender starts, so no pass calls it while it is being assigned. Both threads
    // come through here, but the id is tested first, so only passes of the input thread are
    // counted and only its first one is slow.
    panel.onQueueMidiInput = [&]
    {
        if (juce::Thread::getCurrentThreadId() == slowThread && slowPasses++ == 0)
        {
            juce::Thread::sleep (1500);
            slowPassDone = true;
        }
    };

    std::thread sender ([&]
    {
        for (int i = 0; running; ++i)
        {
            keys->sendMidiMessage (cc (7, i % 128), 0.0);
            knobs->sendMidiMessage (cc (7, i % 128), 0.0);
            juce::Thread::sleep (0);
        }
    });

    // Makes sure that the deletion falls into the slow pass. It then has to wait for the rest of
    // the 1500 ms, and the flag set after the sleep proves that it did.
    ASSERT_TRUE (waitFor ([&] { return slowPasses.load() > 0; }));
    inputThread.reset();
    EXPECT_TRUE (slowPassDone) << "the thread was not left running";
    controllerThread.reset();

    // The sender is still running here, so a count that stays the same shows that no thread is
    // left to hand messages over.
    const auto handedOver = panel.getNumQueuedMessages();
    juce::Thread::sleep (100);
    EXPECT_EQ (handedOver, panel.getNumQueuedMessages());

    running = false;
    sender.join();
}

TEST_F (ZarvoPanelMIDIInputThreadTest, HostMidiComesThroughTheHandOverWholeAcrossItsEndAndWhatDoesNotFitIsDropped)
{
    makeThreads (false);
    panel.options = 4;

    // SysEx messages of 3000 bytes, each a block of its own, numbered in their second byte.
    const auto block = [] (int number)
    {
        // The remainder keeps the filling below 0x80, as data bytes of a SysEx message have to be.
        std::vector<juce::uint8> bytes (3000, (juce::uint8) (number % 100));
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        juce::MidiBuffer buffer;
        buffer.addEvent (bytes.data(), (int) bytes.size(), number);
        return buffer;
    };

    const auto expectedHex = [&block] (int number)
    {
        // The buffer is a temporary that lasts to the end of the statement, and getMessage takes a
        // copy of the event within it.
        return MidiInputTestPanel::hexOf ((*block (number).begin()).getMessage());
    };

    // Ten fit into the hand-over before the thread runs; the eleventh does not.
    for (int number = 0; number < 11; ++number)
        inputThread->handleMIDIFromHost (block (number));

    inputThread->startThread();
    ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == 10; }));
    // Runs the message loop while it waits for the warning, which waitFor would not do.
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&]
    {
        return logCapture.getTexts (LogWarn).contains ("ZarvoPanelMIDIInputThread dropped 1 host MIDI events: they came faster than the thread took them");
    }));

    // The next ten run over the end of the hand-over's buffer.
    for (int number = 11; number < 21; ++number)
    {
        inputThread->handleMIDIFromHost (block (number));
        ASSERT_TRUE (waitFor ([&] { return panel.getNumQueuedMessages() == (size_t) number; })) << number;
    }

    std::vector<juce::String> received;
    std::vector<int> positions;

    for (const auto& queued : panel.getQueued())
    {
        received.insert (received.end(), queued.messages.begin(), queued.messages.end());
        positions.insert (positions.end(), queued.positions.begin(), queued.positions.end());
    }

    ASSERT_EQ (20u, received.size());

    for (int i = 0; i < 20; ++i)
    {
        // Skips the dropped block 10: the message at index 9 is block 9 and the one at index 10 is
        // block 11. A block was added at the position of its number, and host MIDI arrives one
        // later, so block 11 is expected at 12.
        const auto number = i < 10 ? i : i + 1;
        EXPECT_EQ (expectedHex (number), received[(size_t) i]) << number;
        EXPECT_EQ (number + 1, positions[(size_t) i]) << number;
    }
}
