/*
 * Compares the port provider with JUCE's own device lists and checks that the device manager uses
 * it by default. The tests run against the ports of the machine, so they compare lists and counts
 * instead of fixed names, and also hold where there are none.
 */
#include "MIDI/ZarvoJuceMidiPortProvider.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"

#include <gtest/gtest.h>

namespace
{
struct NullCallback final : public juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};
} // namespace

TEST (ZarvoJuceMidiPortProvider, ListsTheSystemPortsAndRefusesUnknownOnes)
{
    ZarvoJuceMidiPortProvider ports;
    NullCallback callback;

    EXPECT_EQ (juce::MidiInput::getAvailableDevices(), ports.getInputPorts());
    EXPECT_EQ (juce::MidiOutput::getAvailableDevices(), ports.getOutputPorts());
    EXPECT_EQ (nullptr, ports.openInput ("no such port", callback));
    EXPECT_EQ (nullptr, ports.openOutput ("no such port"));
}

TEST (ZarvoJuceMidiPortProvider, IsTheDeviceManagersDefault)
{
    juce::ChangeBroadcaster owner;
    ZarvoMIDIDeviceManager manager (owner);

    // The manager was given no provider, so this type is its own choice.
    EXPECT_NE (nullptr, dynamic_cast<ZarvoJuceMidiPortProvider*> (&manager.getPortProvider()));
    EXPECT_EQ (juce::MidiInput::getAvailableDevices().size(), manager.getNumDevices (ZarvoMIDIDeviceType::inputDevice));
    EXPECT_EQ (juce::MidiOutput::getAvailableDevices().size(), manager.getNumDevices (ZarvoMIDIDeviceType::outputDevice));
}
