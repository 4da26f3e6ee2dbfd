#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>

namespace ZarvoTest
{
/** Messages for the tests of the MIDI input matching and threads. */
namespace MidiInputMessages
{
inline juce::MidiMessage cc (int number, int value, int channel = 1)  { return juce::MidiMessage::controllerEvent (channel, number, value); }

/** A message of the given bytes. */
inline juce::MidiMessage bytes (std::initializer_list<int> list)
{
    juce::MemoryBlock block;

    for (auto b : list)
        block.append (&b, 1);

    return juce::MidiMessage (block.getData(), (int) block.getSize());
}

/** The NRPN list: 99 and 98 carry the number, 6 and 38 the value. */
inline juce::String nrpnList()
{
    return "CC,ByteValue,MSB7bitValue,99,-2:CC,ByteValue,LSB7bitValue,98,-2:"
           "CC,ByteValue,MSB7bitValue,6,-1:CC,ByteValue,LSB7bitValue,38,-1";
}
} // namespace MidiInputMessages
} // namespace ZarvoTest
