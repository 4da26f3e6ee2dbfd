/*
 * Sets up three messages for one shared owner by writing properties into their trees, so that a
 * benchmark has only the conversion left to time.
 */
#pragma once

#include "Foundation/ZarvoIDs.h"
#include "MIDI/ZarvoOwnedMidiMessage.h"

namespace ZarvoTest
{
/** The messages whose value-to-bytes cost is measured: a CC, a 4-message NRPN list, an 11-byte SysEx with a checksum. */
struct BenchmarkMessages
{
    template <typename Owner>
    explicit BenchmarkMessages (Owner& owner)
        : cc (owner), nrpn (owner), sysEx (owner)
    {
        cc.getMidiTree().setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::CC, nullptr);
        cc.getMidiTree().setProperty (Ids::midiMessageZarvoNumber, 74, nullptr);

        // The four entries, split by colons, send controllers 99 and 98 for the parameter number
        // and 6 and 38 for the value. The number 300 needs both 7-bit halves: 2 * 128 + 44.
        nrpn.getMidiTree().setProperty (Ids::midiMessageMultiList,
                                        "CC,ByteValue,MSB7bitValue,99,-2:CC,ByteValue,LSB7bitValue,98,-2:"
                                        "CC,ByteValue,MSB7bitValue,6,-1:CC,ByteValue,LSB7bitValue,38,-1", nullptr);
        nrpn.getMidiTree().setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi, nullptr);
        nrpn.getMidiTree().setProperty (Ids::midiMessageZarvoNumber, 300, nullptr);

        sysEx.getMidiTree().setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::SysEx, nullptr);
        // Each of the eleven tokens stands for one byte: nine are fixed hex values, while LS and
        // z4 are not.
        sysEx.getMidiTree().setProperty (Ids::midiMessageSysExFormula, "F0 41 10 42 12 40 00 7F LS z4 F7", nullptr);
    }

    ZarvoOwnedMidiMessage cc, nrpn, sysEx;
};
} // namespace ZarvoTest
