#pragma once

#include <juce_core/juce_core.h>
#include <luabind/object_fwd.hpp>

struct lua_State;
class ZarvoLuaObjectWrapper;

/** A byte array for scripts that build and take apart SysEx dumps: the framework's memory block
    with a small set of members, every position and count kept inside the block (or, for the
    source and destination of a copy, inside that block). A block holds at most maxBytes bytes.
*/
class ZarvoLuaMemoryBlock final
{
public:
    /** The most bytes a block can hold. */
    static constexpr int maxBytes = 1 << 28;

    /** An empty block. */
    ZarvoLuaMemoryBlock() = default;

    /** A block of size bytes (0 to maxBytes), zero when the flag is set. */
    ZarvoLuaMemoryBlock (int size, bool initialiseToZero);

    /** A block with one byte per value of the table (plain or in a wrapper), each the low 8 bits
        of the number. */
    explicit ZarvoLuaMemoryBlock (const luabind::object& table);

    /** A copy of a framework block. */
    explicit ZarvoLuaMemoryBlock (const juce::MemoryBlock& other);

    /** The byte at the position, or 0 (with a log line) for a position outside the block. */
    int getByte (int position) const;

    /** Sets the byte at the position to the low 8 bits of the value; a position outside the block
        changes nothing and is logged. */
    void setByte (unsigned int position, int byteValue);

    /** Adds the low 8 bits of the number at the end. */
    void append (int byteValue);

    /** Adds one byte per value of the table the wrapper holds, as the table constructor reads them. */
    void append (const ZarvoLuaObjectWrapper& wrapper);

    /** A new block of numBytes bytes: this block's from startByte, zero from the first position
        outside it. */
    ZarvoLuaMemoryBlock getRange (int startByte, int numBytes) const;

    /** Every byte as two lower-case hex digits, a space after every groupSize bytes but the last. */
    juce::String toHexString (int groupSize) const;

    /** The bytes as UTF-8 text up to the first zero byte. */
    juce::String toString() const;

    /** The number of bytes. */
    int getSize() const noexcept;

    /** Replaces the bytes by those of the hex digit pairs of the text (other characters skipped). */
    void loadFromHexString (const juce::String& text);

    /** toString with each control character other than tab, line feed, vertical tab and
        carriage return replaced by a space. */
    juce::String toSafeString() const;

    /** Writes the first numBytes bytes of the source (at most all of it) from destinationOffset;
        what falls outside this block is left out. */
    void copyFrom (const ZarvoLuaMemoryBlock& source, int destinationOffset, int numBytes);

    /** Writes numBytes bytes of this block from sourceOffset to the start of the destination (at
        most its size); positions outside this block give zero bytes. */
    void copyTo (ZarvoLuaMemoryBlock& destination, int sourceOffset, int numBytes) const;

    /** Inserts the first numBytes bytes of the source (at most all of it) at the position (0 or
        more; beyond the end it appends). */
    void insert (const ZarvoLuaMemoryBlock& source, int numBytes, int insertPosition);

    /** Removes the bytes of the range that lie inside the block. */
    void removeSection (int startByte, int numBytes);

    /** The bytes. */
    const juce::MemoryBlock& getData() const noexcept  { return data; }

    /** Registers the class in the state. */
    static void wrapForLua (lua_State* state);

private:
    void checkGrowth (size_t extraBytes, const char* what) const;
    void appendTable (const luabind::object& table, const char* operation);

    juce::MemoryBlock data;

    JUCE_LEAK_DETECTOR (ZarvoLuaMemoryBlock)
};
