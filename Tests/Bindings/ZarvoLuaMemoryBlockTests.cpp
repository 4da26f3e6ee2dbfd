/*
 * Runs Lua snippets against ZarvoLuaMemoryBlock and compares what they return, joined by commas,
 * with expected text. The rows of a test share one Lua state and run in order, so a global such as
 * m or d set in one row is read and changed by later ones, and moving a row can change the results
 * after it. The second test covers refused calls and the messages logged for positions outside the
 * block.
 */
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

TEST (ZarvoLuaMemoryBlock, BytesAreEditedInsideTheBlock)
{
    LuaSnippetPanel lua;
    // Values are cut to a byte: 0x143 is stored as 43 and 300 as 2c. insert takes the count before
    // the position, so count 2 at position 99 adds 09 08 at the end of 01 02. Inserting i into
    // itself with count 9 uses the four bytes it had before the call. In copyTo, offset -2 with
    // count 3 yields zeros for the two places before the block, then its first byte 08.
    lua.expectAll ({
        { "m = ZarvoLuaMemoryBlock ({ 0xF0, 0x7E, 0x00, 0xF7 }) return m:getSize(), m:toHexString (1), m:toHexString (0), m:toHexString (2)", "4, f0 7e 00 f7, f07e00f7, f07e 00f7" },
        { "m:getByte (0), m:getByte (3), m:getByte (4), m:getByte (-1)", "240, 247, 0, 0" },
        { "m:getRange (3, 2):toHexString (1), m:getRange (-1, 2):toHexString (1), class_info (m:getRange (0, 1)).name", "f7 00, 00 00, ZarvoLuaMemoryBlock" },
        { "m:setByte (1, 0x143) m:setByte (4, 1) return m:toHexString (1)", "f0 43 00 f7" },
        { "m:append (300) m:append (-1) return m:toHexString (1)", "f0 43 00 f7 2c ff" },
        { "ZarvoLuaMemoryBlock ({ 255, 256, -1 }):toHexString (1), ZarvoLuaMemoryBlock ():getSize(), ZarvoLuaMemoryBlock (3, true):toHexString (1)", "ff 00 ff, 0, 00 00 00" },
        { "h = ZarvoLuaMemoryBlock () h:loadFromHexString ('F0 43 10') return h:toHexString (1), h:getSize()", "f0 43 10, 3" },
        { "s = ZarvoLuaMemoryBlock ({ 0x41, 0x07, 0x42, 0x0A }) return s:toSafeString() == 'A B\\n', s:toString() == 'A\\7B\\n'", "true, true" },
        { "ZarvoLuaMemoryBlock ({ 0x41, 0x00, 0x42 }):toString()", "A" },
        { "r = ZarvoLuaMemoryBlock ({ 1, 2, 3, 4 }) r:removeSection (1, 2) return r:toHexString (1)", "01 04" },
        { "r:removeSection (1, 100) r:removeSection (100, 1) return r:toHexString (1), r:getSize()", "01, 1" },
        { "i = ZarvoLuaMemoryBlock ({ 1, 2 }) i:insert (ZarvoLuaMemoryBlock ({ 9, 8, 7 }), 2, 99) return i:toHexString (1)", "01 02 09 08" },
        { "i:insert (i, 9, 1) return i:toHexString (1)", "01 01 02 09 08 02 09 08" },
        { "d = ZarvoLuaMemoryBlock (3, true) d:copyFrom (ZarvoLuaMemoryBlock ({ 5, 6 }), 2, 99) return d:toHexString (1)", "00 00 05" },
        { "d:copyFrom (ZarvoLuaMemoryBlock ({ 7, 8, 9 }), -1, 3) return d:toHexString (1)", "08 09 05" },
        { "t = ZarvoLuaMemoryBlock (4, true) d:copyTo (t, 1, 99) return t:toHexString (1)", "09 05 00 00" },
        { "d:copyTo (t, -2, 3) return t:toHexString (1)", "00 00 08 00" },
    });
}

TEST (ZarvoLuaMemoryBlock, SizesAndPositionsOutsideTheLimitsAreRefused)
{
    LuaSnippetPanel lua;
    lua.run ("m = ZarvoLuaMemoryBlock ({ 1, 2, 3, 4 }) return 0");
    // The largest count, 268435456, is 2 to the power 28. removeSection and insert refuse a
    // negative position, although getRange and copyFrom accept one in the test above. The last row
    // reads m again to show that the refused calls left its four bytes alone.
    lua.expectAll ({
        { "ZarvoLuaMemoryBlock (-1, true)", luaError ("the count -1 is not from 0 to 268435456") },
        { "ZarvoLuaMemoryBlock (2147483647, false)", luaError ("is not from 0 to 268435456") },
        { "m:getRange (0, -2)", luaError ("the count -2 is not from 0") },
        { "m:getRange (0, 2147483647)", luaError ("is not from 0") },
        { "m:removeSection (-1, 2)", luaError ("negative position -1") },
        { "m:removeSection (0, -2)", luaError ("is not from 0") },
        { "m:insert (m, 2, -1)", luaError ("negative position -1") },
        { "m:copyFrom (m, 0, -1)", luaError ("is not from 0") },
        { "m:copyTo (m, 0, -1)", luaError ("is not from 0") },
        { "ZarvoLuaMemoryBlock ({ 1, 'x', 3 })", luaError ("a table value is not a number") },
        { "ZarvoLuaMemoryBlock (5)", luaError ("a table of byte values is needed") },
        { "m:append ({ 1, 2 })", luaError ("No matching overload found") },
        { "m:copyFrom (MemoryBlock ({ 1 }), 0, 1)", luaError ("No matching overload found") },
        { "m:toHexString (1)", "01 02 03 04" },
    });

    // Out-of-range reads and writes are logged, and leave the block as it was.
    lua.run ("m:getByte (4) m:getByte (-1) m:setByte (4, 9) return 0");
    // A position equal to the size is already outside, as the last byte of four is at 3. contains
    // compares whole strings, so the position and size inside the text are checked too.
    const auto lines = lua.manager.capture.getTexts (LogLuaError);
    EXPECT_TRUE (lines.contains ("ZarvoLuaMemoryBlock::getByte position: 4 is beyond bounds of this memory block with size: 4")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("ZarvoLuaMemoryBlock::getByte position: -1 is beyond bounds of this memory block with size: 4")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("ZarvoLuaMemoryBlock::setByte position: 4 is beyond bounds of this memory block with size: 4")) << lines.joinIntoString ("\n");
}
