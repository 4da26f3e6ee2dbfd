/*
 * Gives messages and the SysEx processor plain fields to read in place of a panel, and converts
 * between MIDI bytes and int vectors so that tests can compare them.
 */
#pragma once

#include "MIDI/ZarvoMidiMessage.h"
#include "MIDI/ZarvoSysexProcessorOwned.h"

#include <initializer_list>
#include <vector>

namespace ZarvoTest
{
/** A panel as its messages and its SysEx processor see it: channel, globals, program and bank. */
class FakeMidiOwner final : public ZarvoSysexProcessorOwned::Owner
{
public:
    explicit FakeMidiOwner (int numGlobals = 64)
    {
        // Each global starts at -1; a count of 0 adds none.
        for (int i = 0; i < numGlobals; ++i)
            globals.add (-1);
    }

    int getMidiChannelForOwnedMidiMessages() override   { return channel; }
    // Clearing withProcessor shows callers an owner without a processor, although the member still
    // exists.
    ZarvoSysexProcessor* getOwnedSysexProcessor() override { return withProcessor ? &processor : nullptr; }
    ZarvoGlobalVariables& getGlobalVariables() override  { return globals; }
    int getCurrentProgramNumber() override               { return program; }
    int getCurrentBankNumber() override                  { return bank; }

    int channel = 1;
    int program = 0;
    int bank = 0;
    bool withProcessor = true;
    ZarvoGlobalVariables globals;
    // Declared after the fields it can ask its owner for, so they are ready when it is made.
    ZarvoSysexProcessorOwned processor { *this };
};

/** Bytes as a vector, for readable comparisons. */
inline std::vector<int> bytesOf (const juce::MemoryBlock& data)
{
    std::vector<int> result;
    // The block holds chars, which may be signed: without the inner cast 0xF0 could come out as
    // -16 instead of 240.
    for (size_t i = 0; i < data.getSize(); ++i)
        result.push_back ((int) (juce::uint8) data[i]);
    return result;
}

inline std::vector<int> bytesOf (const juce::MidiMessage& message)
{
    return std::vector<int> (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

inline juce::MemoryBlock blockOf (std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (auto b : bytes)
    {
        // Keeps the low eight bits, so values should lie within 0 to 255.
        const auto byte = (juce::uint8) b;
        block.append (&byte, 1);
    }
    return block;
}
} // namespace ZarvoTest
