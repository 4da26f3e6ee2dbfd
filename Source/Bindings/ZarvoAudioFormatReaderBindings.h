#pragma once

struct lua_State;

/** The framework's audio file reader for Lua, as a panel's audio resources hand it out:
    "AudioFormatReader" with its format name, sample rate, length, channels and sample format.
*/
class ZarvoAudioFormatReaderBindings final
{
public:
    ZarvoAudioFormatReaderBindings() = delete;

    /** Registers the class in the state. */
    static void wrapForLua (lua_State* state);
};
