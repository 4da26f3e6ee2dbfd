/*
 * Checks a bit field that scripts read and write as integers, first its arithmetic and then its
 * limits. Rows of a table run in one panel and change the same globals, so a row's expected value
 * often depends on the rows before it. Positions run from 0 to 65535, and a call that would leave
 * that span must raise an error.
 */
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

TEST (ZarvoLuaBigInteger, BitRangesAreSetAndReadAsIntegers)
{
    LuaSnippetPanel lua;
    // The sign is kept apart from the bits, so -5 reads as 5. Only the low 4 bits of 0x1F fit the
    // range at bit 4: 0xF0 = 240. Shifting 0xF by 4 from bit 2 leaves bits 0 and 1 and moves bits
    // 2 and 3 to 6 and 7: 3 + 192 = 195.
    lua.expectAll ({
        { "ZarvoLuaBigInteger (-5):getBitRangeAsInt (0, 4), ZarvoLuaBigInteger (-5):toString (10, 1)", "5, -5" },
        { "c = ZarvoLuaBigInteger (0) c:setBitRangeAsInt (4, 4, 0x1F) return c:getBitRangeAsInt (0, 8)", "240" },
        { "c:getBit (4), c:getBit (3), c:getBit (65535)", "true, false, false" },
        { "c:setBit (0, true) c:clearBit (4) return c:getBitRangeAsInt (0, 8), c:toString (2, 12)", "225, 000011100001" },
        { "d = ZarvoLuaBigInteger (0) d:setRange (2, 3) return d:getBitRangeAsInt (0, 8)", "28" },
        { "d:clearRange (3, 1) return d:getBitRangeAsInt (0, 8), d:getBitRangeAsInt (2, 3)", "20, 5" },
        { "e = ZarvoLuaBigInteger (0) e:setBit (31, true) return e:getBitRangeAsInt (0, 32), e:getBitRangeAsInt (31, 1)", "-2147483648, 1" },
        { "e:setBitRangeAsInt (40, 32, -1) return e:getBitRangeAsInt (40, 32), e:getBitRangeAsInt (38, 4)", "-1, 12" },
        { "f = ZarvoLuaBigInteger (0xF) f:shiftBits (4, 2) return f:getBitRangeAsInt (0, 12)", "195" },
        { "f:shiftBits (-2, 0) return f:getBitRangeAsInt (0, 12)", "48" },
        { "ZarvoLuaBigInteger (255):toString (16, 4), ZarvoLuaBigInteger (8):toString (8, 1), ZarvoLuaBigInteger (10):toString (2, -3)", "00ff, 10, 1010" },
        { "f:clear() return f:toString (10, 1), f:getBit (4)", "0, false" },
    });
}

TEST (ZarvoLuaBigInteger, BitPositionsStayInsideTheField)
{
    LuaSnippetPanel lua;
    lua.run ("b = ZarvoLuaBigInteger (1) return 0");
    // A refused call must leave b as it was. With bits 0 and 65000 set, a shift by 600 would reach
    // 65600 and fails; the next row's shift by 535 then lands exactly on 535 and 65535, which it
    // could not do had an earlier failed row moved or set bits.
    lua.expectAll ({
        { "b:setBit (-1, true)", luaError ("the bit position -1 is not from 0 to 65535") },
        { "b:getBit (65536)", luaError ("is not from 0 to 65535") },
        { "b:clearBit (2147483647)", luaError ("is not from 0 to 65535") },
        { "b:setRange (0, 2147483647)", luaError ("2147483647 bits from bit 0 reach beyond bit 65535") },
        { "b:setRange (65535, 2)", luaError ("reach beyond bit 65535") },
        { "b:clearRange (3, -1)", luaError ("reach beyond") },
        { "b:getBitRangeAsInt (0, 33)", luaError ("at most 32 bits, not 33") },
        { "b:setBitRangeAsInt (65530, 8, 1)", luaError ("reach beyond") },
        { "b:shiftBits (65536, 0)", luaError ("moves bits beyond bit 65535") },
        { "b:shiftBits (-2147483648, 0)", luaError ("moves bits beyond") },
        { "b:shiftBits (1, -1)", luaError ("is not from 0 to 65535") },
        { "b:setBit (65000, true) return b:shiftBits (600, 0)", luaError ("moves bits beyond") },
        { "b:shiftBits (535, 0) return b:getBit (65535), b:getBit (535)", "true, true" },
        { "b:toString (7, 1)", luaError ("the base must be 2, 8, 10 or 16") },
        { "ZarvoLuaBigInteger ()", luaError ("No matching overload found") },
        { "ZarvoLuaBigInteger ('x')", luaError ("No matching overload found") },
    });
}
