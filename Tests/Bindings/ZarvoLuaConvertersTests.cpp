/*
 * Checks how values change type between Lua and the framework: texts, var properties and objects
 * handed over where a text is expected. Snippets run in order in one Lua state, each paired with
 * the text of its answers or with the expected error.
 */
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

TEST (ZarvoLuaConverters, TextsCrossAsUtf8BothWaysAndObjectsOfTheirClassAreAccepted)
{
    LuaSnippetPanel lua;
    // "Café" is five bytes but four characters, so its last character has a # of 2. Bytes that are
    // not valid UTF-8 are taken one character each: 192 and 128 become two characters and come
    // back as two bytes apiece.
    lua.expectAll ({
        { "String ('Caf\xc3\xa9'):length()", "4" },
        { "String ('Caf\xc3\xa9'):substring (3)", "\xc3\xa9" },
        { "#String ('Caf\xc3\xa9'):substring (3)", "2" },
        { "String ('\xe9t\xe9'):length()", "3" },
        // An overlong zero is no UTF-8 either: the framework's text functions would copy past it.
        { "String ('a\\192\\128z'):length()", "4" },
        { "String ('a\\192\\128z'):substring (1)", "\xc3\x80\xc2\x80z" },
        { "L (J ('abc'))", "abc" },
        { "class_info (J ('abc')).name", "String" },
        { "type (L (J ('abc')))", "string" },
        { "type (String ('hello'):substring (1, 3))", "string" },
        { "String ('hello'):startsWith ('he')", "true" },
        { "String ('hello'):startsWith (J ('he'))", luaError ("No matching overload found") },
        { "File (5)", luaError ("No matching overload found") },
        { "File ('5'):getFileName()", "5" },
        { "StringArray():indexOf (J ('x'), false, 0)", luaError ("No matching overload found") },
    });
}

TEST (ZarvoLuaConverters, VariantsKeepBooleansAndIntegersAndDropWhatLuaCannotHold)
{
    LuaSnippetPanel lua;
    // The table t stays a global for the later snippets. A Lua table stored as a property leaves
    // the property present but reads back as nil.
    lua.expectAll ({
        { "t = ValueTree ('t') t:setProperty ('on', true, nil) return t:getProperty ('on')", "true" },
        { "t:setProperty ('off', false, nil) return t:getProperty ('off'), type (t:getProperty ('off'))", "false, boolean" },
        { "t:setProperty ('n', 5, nil) return t:getProperty ('n')", "5" },
        { "t:setProperty ('s', 'Caf\xc3\xa9', nil) return t:getProperty ('s')", "Caf\xc3\xa9" },
        { "t:setProperty ('v', var (true), nil) return t:getProperty ('v')", "true" },
        { "t:setProperty ('x', {}, nil) return t:getProperty ('x'), t:hasProperty ('x')", "nil, true" },
        { "t:getProperty ('missing')", "nil" },
        { "t:getProperty ('missing', 'x')", "x" },
    });

    juce::ValueTree tree ("t");
    // The cast comes before the shift because 1 << 40 does not fit an int. The value,
    // 1099511627776, shows that integers wider than 32 bits reach Lua whole.
    tree.setProperty ("big", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("flag", true, nullptr);
    luabind::globals (lua.getState())["programTree"] = tree;
    lua.expectAll ({
        { "programTree:getProperty ('big')", "1099511627776" },
        { "programTree:getProperty ('flag')", "true" },
    });
}
