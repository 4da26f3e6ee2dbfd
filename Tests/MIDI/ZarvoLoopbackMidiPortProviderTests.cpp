/*
 * Tests in-memory MIDI ports whose output half feeds the input half of the same name. Messages go
 * from sendBlockOfMessages through the output's background thread to the callbacks of started
 * inputs, so both ends must be running. Since delivery is asynchronous, arrivals are awaited by
 * polling, and the absence of a message is checked after a sleep longer than its delay. Removing a
 * port is tested both for its listeners and for handles that are still open.
 */
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct CountingCallback final : public juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override  { ++count; }
    // Atomic because the output's thread counts up while the test thread reads.
    std::atomic<int> count { 0 };
};

struct GoneRecorder final : public ZarvoMidiPortProvider::Listener
{
    void midiPortGone (const juce::MidiDeviceInfo& port, bool isInput) override
    {
        gone.push_back ({ port, isInput });
    }

    // Keeps the order of the calls, which the removal test relies on.
    std::vector<std::pair<juce::MidiDeviceInfo, bool>> gone;
};

// Polls about once a millisecond and gives up after 2000 rounds, so a lost message fails the test
// instead of hanging it. More messages than asked for also pass, so an exact count needs its own
// check.
bool waitForCount (const CountingCallback& callback, int count)
{
    for (int i = 0; i < 2000 && callback.count < count; ++i)
        juce::Thread::sleep (1);

    return callback.count >= count;
}

// Turns a delay into a sample position: at 1000 samples per second 100 ms is sample 100, so
// position and milliseconds are the same number in these tests.
juce::MidiBuffer clockAt (double samplesPerSecond, double ms)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::midiClock(), juce::roundToInt (samplesPerSecond * ms / 1000.0));
    return buffer;
}
} // namespace

TEST (ZarvoLoopbackMidiPortProvider, PortsAreNamedPairsListedInOrder)
{
    ZarvoLoopbackMidiPortProvider ports;
    EXPECT_TRUE (ports.getInputPorts().isEmpty());
    EXPECT_TRUE (ports.addPort ("One"));
    EXPECT_TRUE (ports.addPort ("Two"));
    EXPECT_FALSE (ports.addPort ("One"));

    juce::Array<juce::MidiDeviceInfo> inputs, outputs;

    for (auto* name : { "One", "Two" })
    {
        inputs.add ({ name, ports.getInputIdentifier (name) });
        outputs.add ({ name, ports.getOutputIdentifier (name) });
    }

    EXPECT_EQ (inputs, ports.getInputPorts());
    EXPECT_EQ (outputs, ports.getOutputPorts());
    EXPECT_NE (ports.getInputIdentifier ("One"), ports.getOutputIdentifier ("One"));

    CountingCallback callback;
    // Each half has its own identifier. Neither the other half's identifier nor the bare port name
    // opens it.
    EXPECT_EQ (nullptr, ports.openInput (ports.getOutputIdentifier ("One"), callback));
    EXPECT_EQ (nullptr, ports.openInput ("One", callback));
    EXPECT_EQ (nullptr, ports.openOutput (ports.getInputIdentifier ("One")));
    EXPECT_NE (nullptr, ports.openInput (ports.getInputIdentifier ("Two"), callback));

    EXPECT_FALSE (ports.removePort ("Three"));
    EXPECT_TRUE (ports.removePort ("One"));
    inputs.remove (0);
    EXPECT_EQ (inputs, ports.getInputPorts());
}

TEST (ZarvoLoopbackMidiPortProvider, OnlyStartedInputsAndRunningOutputsCarryMessages)
{
    constexpr double rate = 1000.0;
    ZarvoLoopbackMidiPortProvider ports;
    ports.addPort ("One");
    CountingCallback started, stopped;

    auto input = ports.openInput (ports.getInputIdentifier ("One"), started);
    // Opened on the same port but never started, so its count must stay 0 while the other input
    // receives.
    auto idle = ports.openInput (ports.getInputIdentifier ("One"), stopped);
    auto output = ports.openOutput (ports.getOutputIdentifier ("One"));
    input->start();

    output->sendBlockOfMessages (clockAt (rate, 0), juce::Time::getMillisecondCounterHiRes(), rate);
    juce::Thread::sleep (30);
    EXPECT_EQ (0, started.count.load()); // the output's thread is not running yet

    output->startBackgroundThread();
    output->sendBlockOfMessages (clockAt (rate, 0), juce::Time::getMillisecondCounterHiRes(), rate);
    // Had the clock sent before the thread started been kept, a second one would follow, and the
    // exact count of 1 further down would fail.
    ASSERT_TRUE (waitForCount (started, 1));

    // Stopping the output drops what it has scheduled; stopping an input ends its deliveries.
    output->sendBlockOfMessages (clockAt (rate, 100), juce::Time::getMillisecondCounterHiRes(), rate);
    output->stopBackgroundThread();
    output->startBackgroundThread();
    input->stop();
    output->sendBlockOfMessages (clockAt (rate, 0), juce::Time::getMillisecondCounterHiRes(), rate);
    // Outlasts the 100 ms of the dropped clock, so a late delivery would be counted.
    juce::Thread::sleep (200);
    EXPECT_EQ (1, started.count.load());
    EXPECT_EQ (0, stopped.count.load());

    // The clock sent while the input was stopped isn't kept for it: the count is still 1 after the
    // restart.
    input->start();
    output.reset();
    juce::Thread::sleep (20);
    EXPECT_EQ (1, started.count.load());
}

TEST (ZarvoLoopbackMidiPortProvider, RemovalStopsTheOpenPortsAndReportsBothHalves)
{
    constexpr double rate = 1000.0;
    ZarvoLoopbackMidiPortProvider ports;
    ports.addPort ("One");
    GoneRecorder recorder;
    ports.addListener (&recorder);
    CountingCallback callback;

    auto input = ports.openInput (ports.getInputIdentifier ("One"), callback);
    auto output = ports.openOutput (ports.getOutputIdentifier ("One"));
    input->start();
    output->startBackgroundThread();
    // Due in 100 ms, so it is still waiting when the port is removed.
    output->sendBlockOfMessages (clockAt (rate, 100), juce::Time::getMillisecondCounterHiRes(), rate);

    ASSERT_TRUE (ports.removePort ("One"));
    // Both calls have been made by the time removePort returns, the input half first.
    ASSERT_EQ (2u, recorder.gone.size());
    EXPECT_EQ (juce::MidiDeviceInfo ("One", ports.getInputIdentifier ("One")), recorder.gone[0].first);
    EXPECT_TRUE (recorder.gone[0].second);
    EXPECT_EQ (juce::MidiDeviceInfo ("One", ports.getOutputIdentifier ("One")), recorder.gone[1].first);
    EXPECT_FALSE (recorder.gone[1].second);

    // A port added again under the same name is a new port: the old handles stay dead.
    ports.addPort ("One");
    input->start();
    output->sendBlockOfMessages (clockAt (rate, 0), juce::Time::getMillisecondCounterHiRes(), rate);
    // Long enough for the clock scheduled before the removal as well as the one just sent.
    juce::Thread::sleep (200);
    EXPECT_EQ (0, callback.count.load());

    // The recorder is destroyed before ports, which would otherwise be left with a dangling
    // listener.
    ports.removeListener (&recorder);
}
