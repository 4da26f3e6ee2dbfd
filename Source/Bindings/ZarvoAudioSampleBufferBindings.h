#pragma once

struct lua_State;

/** The framework's buffer of float audio samples for Lua, "AudioSampleBuffer": made and sized
    within the binding limits, its samples read and written by channel and index (both checked).
*/
class ZarvoAudioSampleBufferBindings final
{
public:
    ZarvoAudioSampleBufferBindings() = delete;

    /** Registers the class in the state. */
    static void wrapForLua (lua_State* state);
};
