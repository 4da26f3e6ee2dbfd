#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <luabind/object_fwd.hpp>

struct lua_State;

/** Copies the text, turning control characters other than tab, line feed, vertical tab and
    carriage return into their names ("[SOH]") or into the replacement character. */
juce::String escapeControlCharacters (const juce::String& text, bool useNames, juce::juce_wchar replacementCharacter);

/** Returns the tree as an XML document, or "dumpTree: INVALID TREE" for an invalid tree. */
juce::String dumpTree (const juce::ValueTree& tree);

/** Parses an XML document into a value tree; the tree is invalid when the text is not XML. */
juce::ValueTree valueTreeFromXmlString (const juce::String& xmlText);

/** Sets the source's properties on the destination, last to first, through the undo manager
    (may be null); with a non-empty prefix only the properties whose names start with it. */
void restoreProperties (const juce::ValueTree& source, juce::ValueTree destination,
                        juce::UndoManager* undoManager, const juce::String& namePrefix);

/** Returns a random identifier in the framework's memory-block base-64 form; the argument
    does not change the result. */
juce::String generateUid (const juce::String& ignored);

/** Returns four random characters from 0-9, A-Z and a-z, taken from the C runtime's generator. */
juce::String generateFourCharCode();

/** Turns "major.minor.patch[.build]" into (major << 16) + (minor << 8) + patch, shifted
    once more by 8 and plus build when a fourth part is present. */
int versionStringToInt (const juce::String& versionText);

/** Sets the bits in the mask when on is true, clears them otherwise. */
void setFlag (int& mask, int bits, bool on);

/** True when any of the bits is set in the mask. */
bool isFlagSet (int mask, int bits);

/** True when the text is empty or is "-- None", the value of an unset Lua callback. */
bool isNoneOrEmpty (const juce::String& text);

/** Returns the values of a Lua table as floats, in traversal order; empty for a non-table.
    Throws luabind::cast_failed for a value that is not a number. */
juce::Array<float> luaTableToFloatArray (const luabind::object& table);

/** Returns the values of a Lua table as bytes, in traversal order; empty for a non-table.
    Throws luabind::cast_failed for a value that is not a number. */
juce::MemoryBlock luaTableToMemoryBlock (const luabind::object& table);

/** Error handler for lua_pcall: replaces the error message on top of the stack with one that
    names the line, source and function of the failing call. Returns the number of results. */
int add_file_and_line (lua_State* state);

/** The temporary file beside a target that replaceFileContents writes before it replaces the target. */
juce::File getTemporaryFileFor (const juce::File& file);

/** Replaces the file's contents with the bytes through a temporary file beside it (one left there
    by an interrupted write is replaced); the old file stays as it was when that fails. */
bool replaceFileContents (const juce::File& file, const juce::MemoryBlock& data);
