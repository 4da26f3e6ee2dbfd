#pragma once

#include <juce_core/juce_core.h>
#include <luabind/object_fwd.hpp>

struct lua_State;

/** Lends the framework's File the members whose types Lua cannot carry in the framework's form
    (sizes as numbers, blocks instead of raw data, tables instead of arrays). The framework's File
    cannot be derived from, so the lent members take the file as their first argument and are
    bound on File; LFile itself is registered without members.
*/
class LFile final
{
public:
    LFile() = default;

    /** The file's size in bytes as a Lua number. */
    static double getSizeAsNumber (const juce::File& file);

    /** True when the path is not empty. */
    static bool isValid (const juce::File& file);

    /** Appends all bytes of the block to the file. */
    static bool appendData (const juce::File& file, const juce::MemoryBlock& block);

    /** Replaces the file's contents by all bytes of the block. */
    static bool replaceWithData (const juce::File& file, const juce::MemoryBlock& block);

    /** Replaces the file's contents by the first numBytes of the block; refuses a count the block
        does not hold. */
    static bool replaceWithDataOfSize (const juce::File& file, const juce::MemoryBlock& block, double numBytes);

    /** Searches the children and sets the table's keys 1 to n to the n files found, in order. */
    static void findChildFiles (const juce::File& file, const luabind::object& table, int whatToLookFor,
                                bool searchRecursively, const juce::String& wildcardPattern);

    /** Registers LFile, then File, in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFile)
};
