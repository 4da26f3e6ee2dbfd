#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

struct lua_State;

/** The audio format manager that scripts use: the framework's manager with the basic formats
    registered (WAV the default, AIFF, FLAC and Ogg Vorbis where the build has them).

    A reader it makes belongs to its caller, and holds nothing of the manager: it stays valid,
    with its file open, for as long as its caller keeps it, whether or not the manager lives on.
*/
class LAudioFormatManager final : public juce::AudioFormatManager
{
public:
    /** Makes a manager with the basic formats. */
    LAudioFormatManager();

    /** A reader of the file by the first known format that can read it, owned by the caller, or
        null when no known format reads the file. */
    std::unique_ptr<juce::AudioFormatReader> createReaderFor (const juce::File& file);

    /** Registers int64, the reader, writer, format, manager (the framework's as
        JAudioFormatManager) and thumbnail cache classes in the state. */
    static void wrapForLua (lua_State* state);

    /** Publishes a new manager, owned by the state, as the global "afm", and the program's
        thumbnail cache of the panel that owns the state, if any, as "atc". */
    static void publishGlobals (lua_State* state);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LAudioFormatManager)
};
