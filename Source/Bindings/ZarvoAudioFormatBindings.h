#pragma once

struct lua_State;

/** The framework's audio formats for Lua: "AudioFormat", the class of a format that has none of
    its own, and "AiffAudioFormat", "WavAudioFormat", "OggVorbisAudioFormat" and "FlacAudioFormat"
    with their own members. The four declare AudioFormat as their base, so that a format that a
    format manager hands out, which reaches Lua as its own class, can be used.

    A format makes a reader from a copy of the script's stream, which stays the script's: the
    framework's reader would otherwise delete the stream that Lua deletes as well.
*/
class ZarvoAudioFormatBindings final
{
public:
    ZarvoAudioFormatBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
