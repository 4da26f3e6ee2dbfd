#pragma once

#include <juce_core/juce_core.h>
#include <luabind/object_fwd.hpp>

struct lua_State;

/** The framework's block of bytes as scripts make it, with byte access that checks every index
    and the conversions between blocks and Lua tables that scripts build and parse SysEx with.
    It adds no data to the framework class.
*/
class LMemoryBlock final : public juce::MemoryBlock
{
public:
    /** Makes an empty block. */
    LMemoryBlock() = default;

    /** Makes a block of the size (0 up to the largest int), zeroed when asked. */
    LMemoryBlock (int initialSize, bool initialiseToZero);

    /** Makes a copy of the other block. */
    LMemoryBlock (const juce::MemoryBlock& other);

    /** Makes a block of the bytes of a Lua table's values (plain or in a ZarvoLuaObjectWrapper), in the table's traversal order. */
    explicit LMemoryBlock (const luabind::object& table);

    /** Makes a block of the bytes that the text gives as hexadecimal digits. */
    explicit LMemoryBlock (const juce::String& hexText);

    /** Makes a copy of the bytes (for the program's own code). */
    LMemoryBlock (const void* data, size_t numBytes);

    /** Appends the values of a Lua table as bytes. */
    void createFromTable (const luabind::object& table);

    /** Sets the keys 1 to size of a Lua table to the bytes; does nothing for another value. */
    void insertIntoTable (const luabind::object& table) const;

    /** The byte at the index, 0 when the index is outside the block. */
    juce::uint8 getByte (int index) const noexcept;

    /** Sets the byte at the index; does nothing when the index is outside the block. */
    void setByte (int index, juce::uint8 byte) noexcept;

    /** A copy of count bytes from start, or an empty block when they are not all inside this one. */
    LMemoryBlock getRange (int start, int count) const;

    /** The bytes as hexadecimal text, groupSize bytes between spaces (none for 0 or below). */
    juce::String toHexString (int groupSize) const;

    /** The size in bytes as a Lua number. */
    double getSizeAsNumber() const noexcept;

    /** Registers MemoryBlock, and the framework class as JMemoryBlock, in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (LMemoryBlock)
};
