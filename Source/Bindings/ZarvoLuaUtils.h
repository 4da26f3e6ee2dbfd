#pragma once

#include <juce_core/juce_core.h>
#include <luabind/object_fwd.hpp>

struct lua_State;

/** The object that panel scripts find as the global "utils": the 7-bit packing of SysEx data,
    message, question, file, folder and text-input windows (through the user interface of the
    script's panel), the system's MIDI device names, the program's version and pi. It holds no
    data; every member but openMultipleFilesWindow is called with a dot, without the object.
*/
class ZarvoLuaUtils final
{
public:
    ZarvoLuaUtils() = default;

    /** Unpacks the 7-bit form: every group of a high-bit byte and up to seven data bytes gives
        the data bytes, each with bit 7 set where the high-bit byte says so. The result holds at
        most 16 536 bytes; input beyond them is ignored. */
    static juce::MemoryBlock unpackDsiData (const juce::MemoryBlock& packed);

    /** Packs bytes into the 7-bit form: every group of up to seven bytes becomes a byte of their
        high bits followed by the bytes without them; empty input gives one 0x00. The result holds
        at most 16 530 bytes (the first 14 463 input bytes); input beyond them is ignored. */
    static juce::MemoryBlock packDsiData (const juce::MemoryBlock& data);

    /** The program's version text. */
    static juce::String getVersionString();

    /** Registers "ZarvoLuaUtils" and sets the global "utils" (owned by the state) in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (ZarvoLuaUtils)
};
