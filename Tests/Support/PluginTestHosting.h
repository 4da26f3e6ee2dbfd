#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <ostream>
#include <vector>

namespace ZarvoTest
{
/** A message with its sample position in a block. */
struct TimedMidi
{
    int position;
    std::vector<juce::uint8> bytes;

    bool operator== (const TimedMidi& other) const { return position == other.position && bytes == other.bytes; }
};

inline void PrintTo (const TimedMidi& m, std::ostream* os)
{
    *os << "@" << m.position << " " << juce::String::toHexString (m.bytes.data(), (int) m.bytes.size());
}

/** Runs one block of 512 samples with the messages through a processor, as a host does, and
    returns the MIDI it leaves in the buffer. */
inline std::vector<TimedMidi> processBlock (juce::AudioProcessor& processor, const std::vector<TimedMidi>& in)
{
    juce::AudioBuffer<float> audio (juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), 512);
    audio.clear();
    juce::MidiBuffer midi;

    for (auto& m : in)
        midi.addEvent (m.bytes.data(), (int) m.bytes.size(), m.position);

    processor.processBlock (audio, midi);
    std::vector<TimedMidi> out;

    for (const auto metadata : midi)
        out.push_back ({ metadata.samplePosition, std::vector<juce::uint8> (metadata.data, metadata.data + metadata.numBytes) });

    return out;
}

/** Loads the one plug-in of a library through JUCE's host of the format, prepared for 44.1 kHz
    and blocks of 512; null when the library does not hold exactly one. The description it was
    made from is written to the given one. */
inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::AudioPluginFormat& format, const juce::String& path,
                                                              juce::PluginDescription* description = nullptr)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, path);

    if (types.size() != 1)
        return {};

    if (description != nullptr)
        *description = *types[0];

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;

    if (instance != nullptr)
        instance->prepareToPlay (44100.0, 512);

    return instance;
}
} // namespace ZarvoTest
