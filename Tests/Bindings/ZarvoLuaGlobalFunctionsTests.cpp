/*
 * Checks the free functions offered to scripts: numeric helpers, text conversions, key names and
 * debug prints. Answers are compared as text; prints are checked through the captured log.
 */
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

TEST (ZarvoLuaGlobalFunctions, NumericHelpersFollowTheFrameworksRules)
{
    LuaSnippetPanel lua;
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while roundToIntAccurate
    // gives 3. int64ToInt keeps the low 32 bits: 4294967297 is 2^32 + 1 and becomes 1. Above 2^30
    // the next power, 2^31, no longer fits an int, hence the error.
    lua.expectAll ({
        { "jmin (3, 1, 2), jmin (4, 3, 1, 2), jmax (1, 9), jmax (4, 3, 8, 2)", "1, 1, 9, 8" },
        { "jmin (1)", luaError ("No matching overload found") },
        { "jmax (1, 2, 3, 4, 5)", luaError ("No matching overload found") },
        { "jlimit (0, 10, -5), jlimit (0, 10, 15), jlimit (0, 10, 7)", "0, 10, 7" },
        { "isPositiveAndBelow (0, 1), isPositiveAndBelow (1, 1), isPositiveAndNotGreaterThan (1, 1)", "true, false, true" },
        { "roundToInt (2.5), roundToInt (3.5), roundToInt (-2.5), roundToIntAccurate (2.5)", "2, 4, -2, 3" },
        { "roundDoubleToInt (2.5), roundFloatToInt (3.5)", "2, 4" },
        { "nextPowerOfTwo (5), nextPowerOfTwo (8), nextPowerOfTwo (1), isPowerOfTwo (0), isPowerOfTwo (6)", "8, 8, 1, true, false" },
        { "isPowerOfTwo (-2^31), nextPowerOfTwo (-2^31), nextPowerOfTwo (0), nextPowerOfTwo (2^30)", "true, 0, 0, 1073741824" },
        { "nextPowerOfTwo (2^30 + 1)", luaError ("must be at most 2^30") },
        { "int64ToInt (4294967297), int64ToDouble (2.7), int64ToDouble (-2.7)", "1, 2, -2" },
        { "sqrt (16), pow (2, 10), fmod (7, 3), ldexp (1, 4), floor (-1.5), fabsf (-2)", "4, 1024, 1, 16, -2, 2" },
        { "modf (2.75, nil), frexp (8, nil)", "0.75, 0.5" },
        { "juce.double_Pi()", "3.1415926535898" },
        { "string.format ('%.16f', juce.float_Pi())", "3.1415927410125732" },
        { "double_Pi", "nil" },
    });
}

TEST (ZarvoLuaGlobalFunctions, TextConversionsDebugPrintsAndKeyNames)
{
    LuaSnippetPanel lua;
    lua.expectAll ({
        { "class_info (J ('abc')).name, L (J ('abc')), toLuaString (toJuceString ('x'))", "String, abc, x" },
        { "J ('abc'):length(), J ('Caf\xc3\xa9'):length()", "3, 4" },
        { "_debug ('to the log') console ('a\\1b') print_d ('p') return 'done'", "done" },
        { "class_info (getNativeKeyMapping()).name", "String" },
        { "L (getNativeKeyMapping()):find ('65: A\\n', 1, true) ~= nil", "true" },
        { "getNativeKeyMapping():contains ('#')", "false" },
        { "ZarvoNative.getNativeObject (nil)", "nil" },
    });

    // Print calls return nothing to compare, so their lines are read from the capture. Control
    // characters appear by name: character 1 is written as [SOH].
    const auto lines = lua.manager.capture.getTexts (LogLua);
    EXPECT_TRUE (lines.contains ("to the log"));
    EXPECT_TRUE (lines.contains ("a[SOH]b"));
    EXPECT_TRUE (lines.contains ("p"));
}

TEST (ZarvoLuaGlobalFunctions, DebugPrintsWithoutALogDoNothing)
{
    LuaSnippetPanel lua;
    // The log is shared by the whole program, so the pointer is kept here and put back at the end.
    auto* log = ZarvoLog::globalLog.exchange (nullptr);
    ASSERT_NE (log, nullptr);
    // An EXPECT, not an ASSERT: a failure here must not leave the test before the log is restored.
    EXPECT_EQ (lua.run ("_debug ('x') console ('y') return 1"), "1");
    ZarvoLog::globalLog = log;
}
