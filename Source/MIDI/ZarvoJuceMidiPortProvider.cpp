/*
 * Passes MIDI port listing, opening and traffic on to JUCE. Opening a port wraps the JUCE device
 * in a small adapter that owns it, so destroying the adapter closes the device. An opened input
 * stays silent until start, and an output needs startBackgroundThread before blocks are sent.
 */
#include "MIDI/ZarvoJuceMidiPortProvider.h"

namespace
{
class JuceInput final : public ZarvoMidiPortProvider::Input
{
public:
    // The device must not be null, as start and stop use it unchecked; openInput wraps only a
    // device that opened.
    explicit JuceInput (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}

    void start() override  { input->start(); }
    void stop() override   { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutput final : public ZarvoMidiPortProvider::Output
{
public:
    explicit JuceOutput (std::unique_ptr<juce::MidiOutput> out) : output (std::move (out)) {}

    void startBackgroundThread() override  { output->startBackgroundThread(); }
    void stopBackgroundThread() override   { output->stopBackgroundThread(); }

    void sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) override
    {
        // JUCE reads startMs on the clock of Time::getMillisecondCounter, and it must be above 0.
        output->sendBlockOfMessages (buffer, startMs, samplesPerSecond);
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

juce::Array<juce::MidiDeviceInfo> ZarvoJuceMidiPortProvider::getInputPorts()
{
    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> ZarvoJuceMidiPortProvider::getOutputPorts()
{
    return juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<ZarvoMidiPortProvider::Input> ZarvoJuceMidiPortProvider::openInput (const juce::String& identifier,
                                                                                     juce::MidiInputCallback& callback)
{
    // openDevice gives null when the port is missing or cannot be opened, and the caller then gets
    // null too.
    if (auto input = juce::MidiInput::openDevice (identifier, &callback))
        return std::make_unique<JuceInput> (std::move (input));

    return {};
}

std::unique_ptr<ZarvoMidiPortProvider::Output> ZarvoJuceMidiPortProvider::openOutput (const juce::String& identifier)
{
    if (auto output = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutput> (std::move (output));

    return {};
}
