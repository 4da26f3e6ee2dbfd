#pragma once

#include "MIDI/ZarvoMIDIDevice.h"

#include <vector>

namespace ZarvoTest
{
/** Returns the raw bytes of a message, for exact comparisons. */
inline std::vector<juce::uint8> bytesOf (const juce::MidiMessage& message)
{
    return { message.getRawData(), message.getRawData() + message.getRawDataSize() };
}

/** A device listener that records what it is given, from any thread. */
class RecordingMidiListener final : public ZarvoMIDIDevice::Listener
{
public:
    explicit RecordingMidiListener (int listenerChannel = 0) : channel (listenerChannel) {}

    int getListenerInputMidiChannel() override  { return channel; }

    void handleMIDIFromDevice (const juce::MidiMessage& message) override
    {
        const juce::ScopedLock sl (lock);
        messages.push_back (bytesOf (message));
        arrivalTimesMs.push_back (message.getTimeStamp() * 1000.0);
    }

    void handleMIDIFromHost (const juce::MidiBuffer& buffer) override
    {
        const juce::ScopedLock sl (lock);
        hostBuffers.push_back (buffer);
    }

    void handlePartialMIDIFromDevice (const juce::uint8* data, int numBytes, double) override
    {
        const juce::ScopedLock sl (lock);
        partials.emplace_back (data, data + numBytes);
    }

    /** Returns the bytes of every device message so far, in arrival order. */
    std::vector<std::vector<juce::uint8>> getMessages() const
    {
        const juce::ScopedLock sl (lock);
        return messages;
    }

    /** Returns each device message's time stamp in milliseconds, in arrival order. */
    std::vector<double> getArrivalTimesMs() const
    {
        const juce::ScopedLock sl (lock);
        return arrivalTimesMs;
    }

    std::vector<juce::MidiBuffer> getHostBuffers() const
    {
        const juce::ScopedLock sl (lock);
        return hostBuffers;
    }

    std::vector<std::vector<juce::uint8>> getPartials() const
    {
        const juce::ScopedLock sl (lock);
        return partials;
    }

    size_t getNumMessages() const
    {
        const juce::ScopedLock sl (lock);
        return messages.size();
    }

    /** Waits until at least count device messages have arrived; false on timeout. */
    bool waitForMessages (size_t count, int timeoutMs = 5000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (getNumMessages() < count)
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::Thread::sleep (1);
        }

        return true;
    }

private:
    const int channel;
    juce::CriticalSection lock;
    std::vector<std::vector<juce::uint8>> messages;
    std::vector<double> arrivalTimesMs;
    std::vector<juce::MidiBuffer> hostBuffers;
    std::vector<std::vector<juce::uint8>> partials;
};
} // namespace ZarvoTest
