/*
 * Gives Lua scripts a resizable block of bytes. The free functions turn a script's signed ints
 * into the framework's size_t, throwing for a negative size or count and clipping a position to
 * the block's end, and then call the framework's own methods. The class's byte and range methods
 * are milder: an index or range outside the block gives zero, no change or an empty block.
 * wrapForLua joins both sets into one Lua class, so a newly bound method that takes an int needs
 * the same checks before the int becomes a size_t.
 */
#include "Bindings/LMemoryBlock.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuaObjectWrapper.h"
#include "Foundation/ZarvoUtilities.h"

#include <cstring>
#include <stdexcept>

namespace MemoryBlockMembers
{
// A size or count from a script: refused when negative.
size_t checkedCount (int count, const char* what)
{
    // The test has to come before the cast: -1 as a size_t is the largest value there is, and
    // taking the smaller of that and a block's size would select the whole block.
    if (count < 0)
        throw std::out_of_range (std::string ("MemoryBlock: negative ") + what);

    return (size_t) count;
}

// A size that a block grows to: refused when negative or beyond the limit.
size_t checkedSize (juce::int64 size)
{
    // The limit is compared in 64 bits, ahead of the narrowing to int, so that the sum of two
    // block sizes from append or insertAll is judged by its true value.
    if (size > ZarvoBindingLimits::maxMemoryBlockBytes)
        ZarvoBindingLimits::refuse ("MemoryBlock: a block can hold at most " + std::to_string (ZarvoBindingLimits::maxMemoryBlockBytes) + " bytes");

    return checkedCount ((int) size, "size");
}

// A byte position from a script: refused when negative, clipped to the block's end.
size_t clippedPosition (const juce::MemoryBlock& block, int position)
{
    // In a block of 10 bytes position 4 stays 4 and position 25 becomes 10, the end, where an
    // insertion appends and a removal finds nothing to take.
    return juce::jmin (checkedCount (position, "position"), block.getSize());
}

// Drops the fraction and keeps the low eight bits: 240 stays 240, 300 becomes 44, 2.9 becomes 2
// and -1 becomes 255.
juce::uint8 byteFromLua (const luabind::object& value)
{
    if (luabind::type (value) != LUA_TNUMBER)
        throw std::invalid_argument ("MemoryBlock: a table value is not a number");

    // Converting a double beyond the range of a 64-bit integer is undefined, so the number is
    // limited first, to bounds well inside that range.
    const auto number = juce::jlimit (-1.0e15, 1.0e15, luabind::object_cast<double> (value));
    return (juce::uint8) ((juce::int64) number & 0xff);
}

void appendTableValues (juce::MemoryBlock& block, const luabind::object& table)
{
    if (luabind::type (table) != LUA_TTABLE)
        throw std::invalid_argument ("MemoryBlock: a table is needed");

    // The keys are ignored, so a gap in the table leaves no gap in the block. A value that is not
    // a number throws partway, and the bytes appended before it stay.
    for (luabind::iterator entry (table), end; entry != end; ++entry)
    {
        const auto byte = byteFromLua (*entry);
        block.append (&byte, 1);
    }
}

// Hands out the block's raw address as light userdata, without ownership. It holds only until the
// block is resized or destroyed, as either can move or free the storage.
luabind::object getData (lua_State* state, juce::MemoryBlock& block)
{
    lua_pushlightuserdata (state, block.getData());
    // The object keeps its own reference to the value, so the pop can restore the stack without
    // losing it.
    luabind::object address (luabind::from_stack (state, -1));
    lua_pop (state, 1);
    return address;
}

void setSize (juce::MemoryBlock& block, int size, bool initialiseToZero)
{
    block.setSize (checkedSize (size), initialiseToZero);
}

// Unlike setSize this never shrinks: asking for 4 bytes leaves a block of 10 at 10.
void ensureSize (juce::MemoryBlock& block, int size, bool initialiseToZero)
{
    block.ensureSize (checkedSize (size), initialiseToZero);
}

// The framework's append reads the source after growing the block, so a block appended to itself
// goes through a copy.
void append (juce::MemoryBlock& block, const juce::MemoryBlock& other)
{
    // Tested before any byte is copied, so a refused append leaves the block as it was.
    checkedSize ((juce::int64) block.getSize() + (juce::int64) other.getSize());
    const juce::MemoryBlock copy (other);
    block.append (copy.getData(), copy.getSize());
}

// A block replaced with itself already has the wanted content, and skipping it keeps the framework
// from copying storage onto itself.
void replaceWith (juce::MemoryBlock& block, const juce::MemoryBlock& other)
{
    if (&block != &other)
        block.replaceAll (other.getData(), other.getSize());
}

void insertAll (juce::MemoryBlock& block, const juce::MemoryBlock& other, int position)
{
    checkedSize ((juce::int64) block.getSize() + (juce::int64) other.getSize());
    // Needed when a block is inserted into itself: opening the gap would move the very bytes being
    // read.
    const juce::MemoryBlock copy (other);
    block.insert (copy.getData(), copy.getSize(), clippedPosition (block, position));
}

void insertFirst (juce::MemoryBlock& block, const juce::MemoryBlock& other, int count, int position)
{
    const juce::MemoryBlock copy (other);
    // With a source of 8 bytes, a count of 3 inserts the first 3 and a count of 20 inserts all 8.
    const auto numBytes = juce::jmin (checkedCount (count, "count"), copy.getSize());
    block.insert (copy.getData(), numBytes, clippedPosition (block, position));
}

void removeSection (juce::MemoryBlock& block, int start, int count)
{
    const auto first = clippedPosition (block, start);
    // The subtraction can't wrap below zero, as first is already clipped to the size. In a block
    // of 10 bytes, start 8 and count 5 remove 2 bytes; start 12 becomes 10 and removes none.
    const auto numBytes = juce::jmin (checkedCount (count, "count"), block.getSize() - first);
    block.removeSection (first, numBytes);
}

// Copies count bytes from the start of the source into this block at the offset. Only the bytes
// that lie inside both blocks are copied: a negative offset drops the source's first bytes.
void copyFrom (juce::MemoryBlock& block, const juce::MemoryBlock& source, int destinationOffset, int count)
{
    // Signed 64-bit values let the steps below go negative. For a block of 10 bytes, a source of
    // 8, offset -3 and count 8, sourceStart becomes 3 and numBytes 5, so source bytes 3 to 7 land
    // at 0 to 4.
    auto numBytes = (juce::int64) juce::jmin (checkedCount (count, "count"), source.getSize());
    auto destination = (juce::int64) destinationOffset;
    juce::int64 sourceStart = 0;

    if (destination < 0)
    {
        sourceStart = -destination;
        numBytes -= sourceStart;
        destination = 0;
    }

    numBytes = juce::jmin (numBytes, (juce::int64) block.getSize() - destination);

    // An offset past the block's end makes numBytes negative, so this test must precede the cast
    // to size_t. memmove is used because source and block may be the same object with overlapping
    // ranges.
    if (numBytes > 0)
        std::memmove (static_cast<char*> (block.getData()) + destination,
                      static_cast<const char*> (source.getData()) + sourceStart, (size_t) numBytes);
}

// Copies count bytes of this block, from the offset, to the start of the destination; the count
// is clipped to the destination, and bytes from outside this block arrive as zeros.
void copyTo (const juce::MemoryBlock& block, juce::MemoryBlock& destination, int sourceOffset, int count)
{
    const auto numBytes = (juce::int64) juce::jmin (checkedCount (count, "count"), destination.getSize());
    // first and last bound the wanted bytes that exist in this block. With 10 bytes here, offset 7
    // and count 6, they are 7 and 10: three bytes are copied and three zeros follow.
    const auto first = juce::jmax ((juce::int64) 0, (juce::int64) sourceOffset);
    const auto last = juce::jmin ((juce::int64) block.getSize(), (juce::int64) sourceOffset + numBytes);
    // Saved before the destination is zeroed, because both may be the same block.
    const juce::MemoryBlock overlap (first < last ? static_cast<const char*> (block.getData()) + first : nullptr,
                                     first < last ? (size_t) (last - first) : 0);
    auto* target = static_cast<char*> (destination.getData());

    if (numBytes > 0)
        juce::zeromem (target, (size_t) numBytes);

    // The distance from the offset to first is the number of leading zeros: offset -2 gives first
    // 0, so the copy begins at target byte 2.
    if (overlap.getSize() > 0)
        std::memcpy (target + (first - sourceOffset), overlap.getData(), overlap.getSize());
}

// The framework hands memset the null data of an empty block.
void fillWith (juce::MemoryBlock& block, juce::uint8 value)
{
    if (! block.isEmpty())
        block.fillWith (value);
}

void setBitRange (juce::MemoryBlock& block, int bitStart, int numBits, int value)
{
    const auto position = checkedCount (bitStart, "bit position");
    // Counts above 32 are cut to 32, the bits of the int that carries the value; negative ones
    // still throw.
    const auto count = checkedCount (juce::jmin (numBits, 32), "bit count");

    // The framework makes its mask by shifting 32 bits by 32 minus the count, which for no bits
    // is no defined shift.
    if (count > 0)
        block.setBitRange (position, count, value);
}

int getBitRange (const juce::MemoryBlock& block, int bitStart, int numBits)
{
    return block.getBitRange (checkedCount (bitStart, "bit position"), checkedCount (juce::jmin (numBits, 32), "bit count"));
}

// Goes through the table constructor, so a wrapped table is accepted too; createFromTable does no
// unwrapping.
LMemoryBlock fromLuaTable (const luabind::object& value)
{
    return LMemoryBlock (value);
}

// Throws for a value that is not a table, where insertIntoTable alone would return silently.
void toLuaTable (const LMemoryBlock& block, const luabind::object& table)
{
    if (luabind::type (table) != LUA_TTABLE)
        throw std::invalid_argument ("MemoryBlock:toLuaTable: a table is needed");

    block.insertIntoTable (table);
}
} // namespace MemoryBlockMembers

// The check runs inside the initialiser, so a refused size throws before the framework allocates
// anything.
LMemoryBlock::LMemoryBlock (int initialSize, bool initialiseToZero)
    : juce::MemoryBlock (MemoryBlockMembers::checkedSize (initialSize), initialiseToZero)
{
}

LMemoryBlock::LMemoryBlock (const juce::MemoryBlock& other)
    : juce::MemoryBlock (other)
{
}

LMemoryBlock::LMemoryBlock (const luabind::object& table)
    : juce::MemoryBlock (luaTableToMemoryBlock (ZarvoLuaObjectWrapper::unwrap (table)))
{
}

LMemoryBlock::LMemoryBlock (const juce::String& hexText)
{
    loadFromHexString (hexText);
}

LMemoryBlock::LMemoryBlock (const void* data, size_t numBytes)
    : juce::MemoryBlock (data, numBytes)
{
}

// Does not clear the block first: a second call adds its bytes behind those of the first.
void LMemoryBlock::createFromTable (const luabind::object& table)
{
    MemoryBlockMembers::appendTableValues (*this, table);
}

void LMemoryBlock::insertIntoTable (const luabind::object& table) const
{
    if (luabind::type (table) != LUA_TTABLE)
        return;

    luabind::object target (table);

    // Byte 0 goes to key 1, and keys beyond the size keep their old values. The cast through uint8
    // matters where char is signed: 0xF0 must arrive as 240, not -16.
    for (size_t i = 0; i < getSize(); ++i)
        target[(int) i + 1] = (int) (juce::uint8) (*this)[i];
}

// The index counts from 0 and is tested before it becomes a size_t, so a negative one gives 0 as
// well.
juce::uint8 LMemoryBlock::getByte (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, getSize()) ? (juce::uint8) (*this)[(size_t) index] : 0;
}

void LMemoryBlock::setByte (int index, juce::uint8 byte) noexcept
{
    if (juce::isPositiveAndBelow (index, getSize()))
        (*this)[(size_t) index] = (char) byte;
}

LMemoryBlock LMemoryBlock::getRange (int start, int count) const
{
    // The sum is made in 64 bits, since two large ints could overflow. In a block of 10 bytes,
    // start 8 with count 2 passes, while count 3 reaches 11 and gives an empty block.
    if (start < 0 || count < 0 || (juce::int64) start + count > (juce::int64) getSize())
        return {};

    return LMemoryBlock (static_cast<const char*> (getData()) + start, (size_t) count);
}

juce::String LMemoryBlock::toHexString (int groupSize) const
{
    return juce::String::toHexString (getData(), (int) getSize(), juce::jmax (0, groupSize));
}

double LMemoryBlock::getSizeAsNumber() const noexcept
{
    return (double) getSize();
}

void LMemoryBlock::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::MemoryBlock;

    // The framework class comes first because luabind needs a base registered before the class
    // derived from it. The free functions become methods by taking the block as first parameter,
    // and the two insert forms differ by their number of arguments.
    module (state)
    [
        class_<MemoryBlock> ("JMemoryBlock"),

        class_<LMemoryBlock, MemoryBlock> ("MemoryBlock")
            .def (constructor<>())
            .def (constructor<int, bool>())
            .def (constructor<const MemoryBlock&>())
            .def (constructor<const luabind::object&>())
            .def (constructor<const juce::String&>())
            .def ("insertIntoTable", &LMemoryBlock::insertIntoTable)
            .def ("createFromTable", &LMemoryBlock::createFromTable)
            .def ("getByte", +[] (const LMemoryBlock& block, ZarvoLuaIndex index) { return block.getByte (index.get()); })
            .def ("setByte", +[] (LMemoryBlock& block, ZarvoLuaIndex index, juce::uint8 byte) { block.setByte (index.get(), byte); })
            .def ("getRange", &LMemoryBlock::getRange)
            .def ("toHexString", &LMemoryBlock::toHexString)
            .def ("getData", &MemoryBlockMembers::getData)
            .def ("getSize", &LMemoryBlock::getSizeAsNumber)
            .def ("setSize", &MemoryBlockMembers::setSize)
            .def ("ensureSize", &MemoryBlockMembers::ensureSize)
            .def ("fillWith", &MemoryBlockMembers::fillWith)
            .def ("append", &MemoryBlockMembers::append)
            .def ("replaceWith", &MemoryBlockMembers::replaceWith)
            .def ("insert", &MemoryBlockMembers::insertAll)
            .def ("insert", &MemoryBlockMembers::insertFirst)
            .def ("removeSection", &MemoryBlockMembers::removeSection)
            .def ("copyFrom", &MemoryBlockMembers::copyFrom)
            .def ("copyTo", &MemoryBlockMembers::copyTo)
            .def ("swapWith", &MemoryBlock::swapWith)
            .def ("toString", &MemoryBlock::toString)
            .def ("loadFromHexString", &MemoryBlock::loadFromHexString)
            .def ("toBase64Encoding", &MemoryBlock::toBase64Encoding)
            .def ("fromBase64Encoding", &MemoryBlock::fromBase64Encoding)
            .def ("setBitRange", &MemoryBlockMembers::setBitRange)
            .def ("getBitRange", &MemoryBlockMembers::getBitRange)
            .def ("toLuaTable", &MemoryBlockMembers::toLuaTable)
            .scope
            [
                def ("fromLuaTable", &MemoryBlockMembers::fromLuaTable)
            ]
    ];
}
