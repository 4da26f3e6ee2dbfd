/*
 * Gives scripts a bounded byte array over the framework's memory block. Numbers and tables from
 * Lua first pass the helpers, which check a count or position or cut a value down to one byte, and
 * only then reach the data. A bad count, table or growth ends the call through
 * ZarvoBindingLimits::refuse, a bad position in getByte or setByte is logged, and the copies clip
 * to the blocks. Append and insert ask checkGrowth before they change anything, which keeps the
 * size within an int, the type getSize returns.
 */
#include "Bindings/ZarvoLuaMemoryBlock.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoLuaObjectWrapper.h"

#include <algorithm>

namespace
{
// Used inside the constructor's initialiser list, so a negative size is refused before the cast to
// size_t could turn it into a huge allocation. Both ends are allowed: 0 gives an empty block and
// 268435456 a full one.
int checkedCount (int count, const char* what)
{
    if (count < 0 || count > ZarvoLuaMemoryBlock::maxBytes)
        ZarvoBindingLimits::refuse (std::string (what) + ": the count " + std::to_string (count) + " is not from 0 to "
                                    + std::to_string (ZarvoLuaMemoryBlock::maxBytes));

    return count;
}

int checkedPosition (int position, const char* what)
{
    if (position < 0)
        ZarvoBindingLimits::refuse (std::string (what) + ": negative position " + std::to_string (position));

    return position;
}

// Keeps the low 8 bits for any sign: 300 gives 44, 256 gives 0 and -1 gives 255.
juce::uint8 byteOf (juce::int64 number)
{
    return (juce::uint8) (number & 0xff);
}

// The low 8 bits of a table value, read as Lua's number-to-integer conversion reads it.
juce::uint8 byteFromLua (const luabind::object& value)
{
    // The type is tested, not convertibility, so a string such as "12" is refused although Lua
    // could read it as a number.
    if (luabind::type (value) != LUA_TNUMBER)
        ZarvoBindingLimits::refuse ("ZarvoLuaMemoryBlock: a table value is not a number");

    // Casting a double beyond the 64-bit range is undefined, so the value is limited first. The
    // cast then drops the fraction: 65.9 gives 65, and -1.5 gives -1 and so the byte 255.
    return byteOf ((juce::int64) juce::jlimit (-1.0e15, 1.0e15, luabind::object_cast<double> (value)));
}
} // namespace

ZarvoLuaMemoryBlock::ZarvoLuaMemoryBlock (int size, bool initialiseToZero)
    : data ((size_t) checkedCount (size, "ZarvoLuaMemoryBlock"), initialiseToZero)
{
}

ZarvoLuaMemoryBlock::ZarvoLuaMemoryBlock (const luabind::object& table)
{
    appendTable (ZarvoLuaObjectWrapper::unwrap (table), "ZarvoLuaMemoryBlock");
}

ZarvoLuaMemoryBlock::ZarvoLuaMemoryBlock (const juce::MemoryBlock& other)
    : data (other)
{
}

// Must run before the block is changed, so that a refused step leaves the bytes as they were. With
// 268435455 bytes held, one more is accepted and the next is refused.
void ZarvoLuaMemoryBlock::checkGrowth (size_t extraBytes, const char* what) const
{
    if (data.getSize() + extraBytes > (size_t) maxBytes)
        ZarvoBindingLimits::refuse (std::string (what) + ": a block holds at most " + std::to_string (maxBytes) + " bytes");
}

int ZarvoLuaMemoryBlock::getByte (int position) const
{
    // True only from 0 to size - 1, so in an empty block every position is outside.
    if (! juce::isPositiveAndBelow (position, getSize()))
    {
        ZarvoLog::logToGlobal ("ZarvoLuaMemoryBlock::getByte position: " + juce::String (position)
                                   + " is beyond bounds of this memory block with size: " + juce::String (getSize()),
                               LogLuaError);
        return 0;
    }

    // The block stores char, which may be signed; without the cast a stored 0xff could come back
    // as -1 instead of 255.
    return (juce::uint8) data[(size_t) position];
}

void ZarvoLuaMemoryBlock::setByte (unsigned int position, int byteValue)
{
    // The position is unsigned and has no negative values, so this one comparison covers both
    // ends.
    if (position >= (unsigned int) getSize())
    {
        ZarvoLog::logToGlobal ("ZarvoLuaMemoryBlock::setByte position: " + juce::String (position)
                                   + " is beyond bounds of this memory block with size: " + juce::String (getSize()),
                               LogLuaError);
        return;
    }

    data[(size_t) position] = (char) byteOf (byteValue);
}

void ZarvoLuaMemoryBlock::append (int byteValue)
{
    checkGrowth (1, "append");
    const auto byte = byteOf (byteValue);
    data.append (&byte, 1);
}

void ZarvoLuaMemoryBlock::append (const ZarvoLuaObjectWrapper& wrapper)
{
    appendTable (wrapper.getValue(), "append");
}

// Shared by the table constructor and the table form of append. Only the values are read, in the
// order of Lua's own table traversal; the keys are ignored.
void ZarvoLuaMemoryBlock::appendTable (const luabind::object& table, const char* operation)
{
    // An object that was never given a value has no interpreter to ask for its type, so is_valid
    // comes first.
    if (! table.is_valid() || luabind::type (table) != LUA_TTABLE)
        ZarvoBindingLimits::refuse (std::string (operation) + ": a table of byte values is needed");

    for (luabind::iterator entry (table), end; entry != end; ++entry)
    {
        // The number of entries is not known beforehand, so room is checked for each one. When a
        // later value is refused, the bytes appended before it stay in the block.
        checkGrowth (1, operation);
        const auto byte = byteFromLua (*entry);
        data.append (&byte, 1);
    }
}

ZarvoLuaMemoryBlock ZarvoLuaMemoryBlock::getRange (int startByte, int numBytes) const
{
    // Filled with zeros up front, so the loop only has to copy what exists. From the bytes 1, 2,
    // 3, 4, getRange (2, 4) gives 3, 4, 0, 0, and a negative start gives zeros only, as the loop
    // ends at once.
    ZarvoLuaMemoryBlock range (checkedCount (numBytes, "getRange"), true);

    // The test adds in 64 bits, so a start near the largest int cannot overflow; the int sum in
    // the body is reached only after the test has shown that it lies inside the block.
    for (int i = 0; i < numBytes && juce::isPositiveAndBelow ((juce::int64) startByte + i, (juce::int64) getSize()); ++i)
        range.data[(size_t) i] = data[(size_t) (startByte + i)];

    return range;
}

juce::String ZarvoLuaMemoryBlock::toHexString (int groupSize) const
{
    // A group size of 0 means no spaces, and a negative one is treated alike: the bytes 0x0a, 0xff
    // give "0a ff" with 1 and "0aff" with 0.
    return juce::String::toHexString (data.getData(), (int) data.getSize(), juce::jmax (0, groupSize));
}

juce::String ZarvoLuaMemoryBlock::toString() const
{
    const auto* bytes = static_cast<const char*> (data.getData());
    // Without a zero byte the search ends at the end of the block, so the text never runs past the
    // data.
    const auto* end = std::find (bytes, bytes + data.getSize(), 0);
    return juce::String::fromUTF8 (bytes, (int) (end - bytes));
}

int ZarvoLuaMemoryBlock::getSize() const noexcept
{
    return (int) data.getSize();
}

void ZarvoLuaMemoryBlock::loadFromHexString (const juce::String& text)
{
    data.loadFromHexString (text);
}

juce::String ZarvoLuaMemoryBlock::toSafeString() const
{
    auto text = toString();

    // Starts at 1 because toString has already stopped at the first zero. One character replaces
    // one, so the length stays the same.
    for (auto character = (juce::juce_wchar) 1; character < 32; ++character)
        if (character != '\t' && character != '\n' && character != '\v' && character != '\r')
            text = text.replaceCharacter (character, ' ');

    return text;
}

// Byte by byte, because the framework's copies reach outside the source or the destination for
// some negative offsets.
void ZarvoLuaMemoryBlock::copyFrom (const ZarvoLuaMemoryBlock& source, int destinationOffset, int numBytes)
{
    const auto count = juce::jmin (checkedCount (numBytes, "copyFrom"), source.getSize());
    // A copy of the source, because it may be this same block. Copying 3 bytes of 1, 2, 3, 4 onto
    // itself at offset 1 gives 1, 1, 2, 3; read in place, it would give 1, 1, 1, 1.
    const juce::MemoryBlock bytes (source.data.getData(), (size_t) count);

    for (int i = 0; i < count; ++i)
        if (const auto position = (juce::int64) destinationOffset + i; juce::isPositiveAndBelow (position, (juce::int64) getSize()))
            data[(size_t) position] = bytes[(size_t) i];
}

void ZarvoLuaMemoryBlock::copyTo (ZarvoLuaMemoryBlock& destination, int sourceOffset, int numBytes) const
{
    const auto count = juce::jmin (checkedCount (numBytes, "copyTo"), destination.getSize());
    // The destination may be this block too, so the reads come from a copy. From 1, 2, 3 with
    // offset 2, three bytes become 3, 0, 0; bytes of the destination after the count keep their
    // values.
    const juce::MemoryBlock bytes (data);

    for (int i = 0; i < count; ++i)
    {
        const auto position = (juce::int64) sourceOffset + i;
        destination.data[(size_t) i] = juce::isPositiveAndBelow (position, (juce::int64) bytes.getSize()) ? bytes[(size_t) position] : (char) 0;
    }
}

void ZarvoLuaMemoryBlock::insert (const ZarvoLuaMemoryBlock& source, int numBytes, int insertPosition)
{
    const auto count = juce::jmin (checkedCount (numBytes, "insert"), source.getSize());
    checkedPosition (insertPosition, "insert");
    checkGrowth ((size_t) count, "insert");
    // Copied before the insertion, which moves or reallocates the storage that the source would
    // point into when it is this block.
    const juce::MemoryBlock bytes (source.data.getData(), (size_t) count);
    data.insert (bytes.getData(), (size_t) count, (size_t) juce::jmin (insertPosition, getSize()));
}

void ZarvoLuaMemoryBlock::removeSection (int startByte, int numBytes)
{
    // Both arguments are checked even when the start lies past the end and nothing would be
    // removed. In a block of 4 bytes, start 1 with count 10 leaves the first byte.
    checkedPosition (startByte, "removeSection");
    checkedCount (numBytes, "removeSection");

    // The framework cuts the block to the start when the range reaches its end, which past the
    // end would grow it instead.
    if (startByte < getSize())
        data.removeSection ((size_t) startByte, (size_t) numBytes);
}

void ZarvoLuaMemoryBlock::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // The casts pick one append overload each for the compiler; at run time luabind chooses
    // between them, and between the constructors, by the script's arguments. The constructor from
    // a framework block is not registered.
    module (state)
    [
        class_<ZarvoLuaMemoryBlock> ("ZarvoLuaMemoryBlock")
            .def (constructor<>())
            .def (constructor<int, bool>())
            .def (constructor<const luabind::object&>())
            .def ("getByte", &ZarvoLuaMemoryBlock::getByte)
            .def ("setByte", &ZarvoLuaMemoryBlock::setByte)
            .def ("append", (void (ZarvoLuaMemoryBlock::*) (int)) &ZarvoLuaMemoryBlock::append)
            .def ("append", (void (ZarvoLuaMemoryBlock::*) (const ZarvoLuaObjectWrapper&)) &ZarvoLuaMemoryBlock::append)
            .def ("getRange", &ZarvoLuaMemoryBlock::getRange)
            .def ("toHexString", &ZarvoLuaMemoryBlock::toHexString)
            .def ("toString", &ZarvoLuaMemoryBlock::toString)
            .def ("getSize", &ZarvoLuaMemoryBlock::getSize)
            .def ("loadFromHexString", &ZarvoLuaMemoryBlock::loadFromHexString)
            .def ("toSafeString", &ZarvoLuaMemoryBlock::toSafeString)
            .def ("copyFrom", &ZarvoLuaMemoryBlock::copyFrom)
            .def ("copyTo", &ZarvoLuaMemoryBlock::copyTo)
            .def ("insert", &ZarvoLuaMemoryBlock::insert)
            .def ("removeSection", &ZarvoLuaMemoryBlock::removeSection)
    ];
}
