/*
 * Checks the data classes that scripts use: memory blocks, big integers, sparse sets, ranges,
 * random numbers and results. Each test feeds one Lua state an ordered list of snippets with their
 * expected answers, and objects such as m, b, i or s are changed along the way. An expected value
 * therefore depends on the snippets before it, and inserting, removing or reordering entries can
 * change later results. Positions outside an object mostly give a neutral answer or are clipped,
 * while sizes, bits and divisors that make no sense raise a Lua error.
 */
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

// Follows m from f0 42 7f f7 to f0 43 7f f7: writes at 4 and -1 fall outside the block and are
// ignored, and only the write at 1 counts. Table values keep their low byte, so 300 becomes 2c and
// -1 becomes ff.
TEST (ZarvoLuaDataBindings, MemoryBlocksConvertToAndFromTablesAndTextByteForByte)
{
    LuaSnippetPanel lua;
    // Copies are clipped on both sides. With offset -2, copyFrom drops the first two bytes of m
    // and writes 7f f7 at the start of b, leaving its third byte 43. With offset -1, copyTo fills
    // the byte before the block with 00. An insert at 99 goes to the end, and a block inserted
    // into itself doubles from 5 to 10 bytes. Bit ranges stop at the end too: two bytes 07 07
    // become 01 07 after bits 0 to 3 are set to 1, then f1 ff when 40 bits from bit 4 are
    // requested.
    lua.expectAll ({
        { "m = MemoryBlock ({ 240, 66, 127, 247 }) return m:getSize(), m:toHexString (1)", "4, f0 42 7f f7" },
        { "m:toHexString (0), m:toHexString (-3), m:toHexString (2)", "f0427ff7, f0427ff7, f042 7ff7" },
        { "m:getByte (0), m:getByte (3), m:getByte (4), m:getByte (-1)", "240, 247, 0, 0" },
        { "m:setByte (4, 1) m:setByte (-1, 1) m:setByte (1, 0x43) return m:toHexString (1)", "f0 43 7f f7" },
        { "h = MemoryBlock (J ('F0 7F F7')) return h:getSize(), h:getByte (0), h:getByte (1), h:getByte (2)", "3, 240, 127, 247" },
        { "h = MemoryBlock ('f07ff7') return h:getSize()", "3" },
        { "t = {} for i = 1, 10 do t[i] = 100 + i end m:insertIntoTable (t) return t[1], t[4], t[5], t[10]", "240, 247, 105, 110" },
        { "t = {} m:toLuaTable (t) return #t, t[2]", "4, 67" },
        { "m:insertIntoTable (5) return 'ignored'", "ignored" },
        { "MemoryBlock.fromLuaTable ({ 1, 2, 300, -1 }):toHexString (1)", "01 02 2c ff" },
        { "MemoryBlock.fromLuaTable (7):getSize()", "0" },
        { "class_info (MemoryBlock.fromLuaTable ({ 1 })).name", "MemoryBlock" },
        { "c = MemoryBlock ({ 1 }) c:createFromTable ({ 2, 3 }) return c:toHexString (1)", "01 02 03" },
        { "m:getRange (1, 2):toHexString (1), m:getRange (3, 2):getSize(), m:getRange (-1, 1):getSize()", "43 7f, 0, 0" },
        { "class_info (m:getRange (0, 1)).name", "MemoryBlock" },
        { "b = MemoryBlock (3, true) b:copyFrom (m, 1, 8) return b:toHexString (1)", "00 f0 43" },
        { "b:copyFrom (m, -2, 4) return b:toHexString (1)", "7f f7 43" },
        { "b:copyFrom (m, 5, 4) return b:toHexString (1)", "7f f7 43" },
        { "d = MemoryBlock (3, true) m:copyTo (d, 2, 99) return d:toHexString (1)", "7f f7 00" },
        { "m:copyTo (d, -1, 3) return d:toHexString (1)", "00 f0 43" },
        { "i = MemoryBlock ({ 1, 2 }) i:insert (MemoryBlock ({ 9, 8, 7 }), 2, 1) return i:toHexString (1)", "01 09 08 02" },
        { "i:insert (MemoryBlock ({ 5 }), 99) i:insert (i, 0) return i:toHexString (1)", "01 09 08 02 05 01 09 08 02 05" },
        { "i:removeSection (8, 100) i:removeSection (100, 1) return i:toHexString (1)", "01 09 08 02 05 01 09 08" },
        { "i:append (MemoryBlock ({ 255 })) i:replaceWith (i) return i:getSize()", "9" },
        { "i:setSize (2, true) i:fillWith (7) return i:toHexString (1)", "07 07" },
        { "i:setSize (-1, true)", luaError ("MemoryBlock: negative size") },
        { "MemoryBlock (-5, false)", luaError ("MemoryBlock: negative size") },
        { "i:setBitRange (0, 4, 1) return i:getBitRange (0, 8), i:getByte (0)", "1, 1" },
        { "i:setBitRange (0, 0, 0) i:setBitRange (4, 40, -1) return i:toHexString (1)", "f1 ff" },
        { "f = MemoryBlock () f:fillWith (7) return f:getSize()", "0" },
        { "x = MemoryBlock () return x:fromBase64Encoding (MemoryBlock ({ 65, 66 }):toBase64Encoding()), x:toString()", "true, AB" },
        { "type (m:getData())", "userdata" },
        { "MemoryBlock ({ 'a' })", luaError ("") },
        { "class_info (JMemoryBlock).name, class_info (BigInteger (1):toMemoryBlock()).name", "JMemoryBlock, JMemoryBlock" },
    });
}

// Arithmetic answers an object of the framework's class, JUCEBigInteger, which lacks the script
// class's toInteger() but still compares with a BigInteger. That is why results such as the common
// divisor are checked through compare(), where 0 means equal.
TEST (ZarvoLuaDataBindings, BigIntegersFollowPatternAWithTheFrameworkClassUnderItsOwnName)
{
    LuaSnippetPanel lua;
    // The value b starts as binary 1010; setting bit 0 and clearing bit 3 leaves 0011, so it is 3
    // and its first clear bit is 2. An inverse that does not exist gives 0: 6 and 9 share the
    // factor 3. For -3 modulo 11 it is 7, as -21 + 22 = 1. In the large case 2^300 equals -1
    // modulo 2^300 + 1, so the inverse of 2^290 is 2^300 + 1 - 1024: its highest bit is 299 and
    // its low 12 bits are 4096 - 1023 = 3073.
    lua.expectAll ({
        { "s = BigInteger (5) + BigInteger (7) return class_info (s).name, BigInteger (12) == s", "JUCEBigInteger, true" },
        { "s:toInteger()", luaError ("") },
        { "b = BigInteger (10) return b:toString (2, 1), b:toString (16, 4), b:getHighestBit(), b:countNumberOfSetBits()", "1010, 000a, 3, 2" },
        { "b:setBit (0) b:setBit (3, false) return b:toInteger(), b:findNextSetBit (0), b:findNextClearBit (0)", "3, 0, 2" },
        { "b:setBit (-1)", luaError ("BigInteger: negative bit") },
        { "b:clearBit (-4)", luaError ("BigInteger: negative bit") },
        { "b:findNextSetBit (-1)", luaError ("negative start") },
        { "b:getBitRangeAsInt (0, 2), b:getBitRangeAsInt (-1, 2)", luaError ("negative start") },
        { "p = BigInteger () p:parseString ('ff', 16) return p:toInteger(), p:toString (10, 1)", "255, 255" },
        { "p:toString (7, 1)", luaError ("the base must be 2, 8, 10 or 16") },
        { "q = BigInteger (17) r = BigInteger () q:divideBy (BigInteger (5), r) return q:toInteger(), r:toInteger()", "3, 2" },
        { "q:divideBy (BigInteger (), r)", luaError ("division by zero") },
        { "BigInteger (1) / BigInteger (0)", luaError ("division by zero") },
        { "BigInteger (3) < BigInteger (4), BigInteger (4) <= BigInteger (4), BigInteger (9):compare (BigInteger (3))", "true, true, 1" },
        { "e = BigInteger (4) e:exponentModulo (BigInteger (13), BigInteger (497)) return e:toInteger()", "445" },
        { "e:inverseModulo (BigInteger (0))", luaError ("positive modulus") },
        { "BigInteger (12):compare (BigInteger (84):findGreatestCommonDivisor (BigInteger (-36)))", "0" },
        { "i = { BigInteger (3), BigInteger (-3), BigInteger (6), BigInteger (1) } "
          "for k, m in ipairs { 11, 11, 9, 1 } do i[k]:inverseModulo (BigInteger (m)) end "
          "return i[1]:toInteger(), i[2]:toInteger(), i[3]:toInteger(), i[4]:toInteger()", "4, 7, 0, 0" },
        // Numbers of a few hundred bits whose highest bits are close: the framework's search
        // subtracted one from the other about 2^290 times.
        { "g = BigInteger (1) g:setBit (300) h = BigInteger (0) h:setBit (290) i = BigInteger (0) i:setBit (290) "
          "i:inverseModulo (g) return BigInteger (1):compare (g:findGreatestCommonDivisor (h)), i:getHighestBit(), i:getBitRangeAsInt (0, 12)", "0, 299, 3073" },
        { "n = BigInteger (-7) return n:isNegative(), n:toString (10, 1)", "true, -7" },
        { "MemoryBlock (BigInteger (258):toMemoryBlock()):toHexString (1)", "02 01" },
        { "l = BigInteger () l:loadFromMemoryBlock (MemoryBlock ({ 1, 1 })) return l:toInteger()", "257" },
    });
}

TEST (ZarvoLuaDataBindings, SparseSetsRangesRandomNumbersAndResults)
{
    LuaSnippetPanel lua;
    // Ranges exclude their end, so the set holds 0, 1, 10 and 11, and index 2 answers 10. Removing
    // 0 up to 11 from the copy t leaves only 11 there and all four values in s. Random values are
    // compared between two generators of equal seed or against bounds, so no particular sequence
    // is assumed. Filling 8 bits from bit 0 can only give a highest bit below 8.
    lua.expectAll ({
        { "s = SparseSet () s:addRange (Range (0, 2)) s:addRange (Range (10, 12)) return s:size(), s:getNumRanges()", "4, 2" },
        { "s:get (0), s:get (2), s:get (3), s:get (4), s:get (-1)", "0, 10, 11, 0, 0" },
        { "s:contains (11), s:contains (5), s:getTotalRange():getEnd(), s:getRange (1):getStart()", "true, false, 12, 10" },
        { "s:getRange (5):isEmpty()", "true" },
        { "t = SparseSet (s) t:removeRange (Range (0, 11)) return t:size(), s:size()", "1, 4" },
        { "r = Range (2, 8) return r:getLength(), r:contains (8), r:contains (Range (3, 4)), r:clipValue (20)", "6, false, true, 8" },
        { "r:getIntersectionWith (Range (5, 20)):getStart(), r:getUnionWith (Range (5, 20)):getEnd()", "5, 20" },
        { "a = Random (42) b = Random (42) return a:nextInt (1000) == b:nextInt (1000), a:nextBool() == b:nextBool()", "true, true" },
        { "n = Random (1):nextInt (10) return n >= 0 and n < 10", "true" },
        { "class_info (Random.getSystemRandom()).name", "Random" },
        { "Random (1):nextLargeNumber (BigInteger (0))", luaError ("the maximum must be above 0") },
        { "class_info (Random (1):nextLargeNumber (BigInteger (100))).name", "JUCEBigInteger" },
        { "m = MemoryBlock (4, true) Random (3):fillBitsRandomly (m, 4) return m:getSize()", "4" },
        { "Random (3):fillBitsRandomly (MemoryBlock (4, true), 5)", luaError ("the block holds 4 bytes") },
        { "Random (3):fillBitsRandomly (nil, 5)", luaError ("No matching overload found") },
        { "g = BigInteger () Random (3):fillBitsRandomly (g, 0, 8) return g:getHighestBit() < 8", "true" },
        { "Random (3):fillBitsRandomly (BigInteger (), -1, 8)", luaError ("must be 0 or above") },
        { "f = Result.fail ('bad') return f:failed(), f:wasOk(), f:getErrorMessage()", "true, false, bad" },
        { "Result.ok():wasOk(), Result.ok():getErrorMessage()", "true, " },
    });
}
