#pragma once

struct lua_State;

/** The framework's audio file writer for Lua, "AudioFormatWriter", its writes from a reader or
    a sample buffer kept inside their source.
*/
class ZarvoAudioFormatWriterBindings final
{
public:
    ZarvoAudioFormatWriterBindings() = delete;

    /** Registers the class in the state. */
    static void wrapForLua (lua_State* state);
};
