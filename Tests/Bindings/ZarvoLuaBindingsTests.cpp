#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

TEST (ZarvoLuaBindings, EveryClassIsRegisteredWithItsMembers)
{
    struct ClassMembers
    {
        const char* name;
        juce::StringArray members;
    };

    const ClassMembers classes[] = {
        { "BigInteger", { "swapWith", "isZero", "toInteger", "setBit", "getBitRange", "divideBy", "toString", "parseString", "toMemoryBlock" } },
        { "JUCEBigInteger", {} },
        { "XmlElement", { "createDocument", "getTagName", "setAttribute", "addChildElement", "getChildByName", "createTextElement" } },
        { "XmlDocument", { "getLastParseError", "setInputSource", "setEmptyTextElementsIgnored" } },
        { "File", { "exists", "getSize", "isValid", "getChildFile", "loadFileAsData", "replaceWithData", "appendData", "findChildFiles", "getSpecialLocation" } },
        { "LFile", {} },
        { "MemoryBlock", { "insertIntoTable", "createFromTable", "getByte", "setByte", "getRange", "toHexString", "getData", "copyFrom", "copyTo", "toLuaTable", "fromLuaTable" } },
        { "JMemoryBlock", {} },
        { "MidiMessage", { "getRawDataSize", "isNoteOn", "getControllerValue", "noteOn", "controllerEvent", "getControllerName" } },
        { "SmpteTimecodeType", {} },
        { "MidiBuffer", { "clear", "addEvent", "addEvents", "getNumEvents", "ensureSize" } },
        { "MidiBufferIterator", { "setNextSamplePosition", "getNextEvent" } },
        { "StringArray", { "size", "get", "add", "addTokens", "joinIntoString", "appendNumbersToDuplicates" } },
        { "LStringArray", {} },
        { "StringRef", { "isEmpty", "isNotEmpty", "length" } },
        { "StringPairArray", { "getValue", "getAllKeys", "getAllValues", "set", "getDescription" } },
        { "CharPointer_UTF8", { "getAddress" } },
        { "String", { "length", "substring", "indexOf", "replace", "quoted", "repeatedString", "toUTF8", "compareNatural" } },
        { "Result", { "wasOk", "failed", "getErrorMessage", "fail", "ok" } },
        { "URL", { "toString", "withParameter", "withPOSTData", "getPostData", "readEntireTextStream", "addEscapeChars" } },
        { "Value", { "getValue", "setValue", "referTo", "getValueSource" } },
        { "ZipEntry", {} },
        { "ZipFile", { "getNumEntries", "getEntry", "createStreamForEntry", "uncompressTo", "uncompressEntry" } },
        { "MemoryInputStream", {} },
        { "InputStream", {} },
        { "Range", { "getStart", "withLength", "getUnionWith", "contains" } },
        { "SparseSet", { "addRange", "getRange", "get", "containsRange" } },
        { "JSparseSet", {} },
        { "Random", { "nextInt", "nextInt64", "nextLargeNumber", "fillBitsRandomly", "getSystemRandom" } },
        { "Identifier", { "toString", "isValidIdentifier" } },
        { "ValueTree", { "getProperty", "setProperty", "addChild", "removeChild", "toXmlString", "addListener" } },
        { "var", {} },
        { "juce", { "double_Pi", "float_Pi" } },
        { "ZarvoNative", { "sendKeyPressEvent", "getNativeObject" } },
    };

    LuaSnippetPanel lua;
    ASSERT_EQ (lua.run ("names = {} for _, n in ipairs (class_names()) do names[n] = true end\n"
                        "function hasMember (c, m)\n"
                        "  local ok, static = pcall (function () return c[m] end)\n"
                        "  return (ok and type (static) == 'function') or class_info (c).methods[m] ~= nil\n"
                        "end\n"
                        "return 'listed'"), "listed");

    for (const auto& c : classes)
    {
        EXPECT_EQ (lua.run ("names['" + juce::String (c.name) + "']"), "true") << c.name;

        for (const auto& member : c.members)
            EXPECT_EQ (lua.run ("hasMember (" + juce::String (c.name) + ", '" + member + "')"), "true") << c.name << "." << member;
    }

    const char* globals[] = { "jmax", "jmin", "jlimit", "isPositiveAndBelow", "isPositiveAndNotGreaterThan", "roundToInt",
                              "roundDoubleToInt", "roundFloatToInt", "roundToIntAccurate", "isPowerOfTwo", "nextPowerOfTwo",
                              "int64ToDouble", "int64ToInt", "sleep", "_debug", "_DBG", "print_d", "print_debug", "console",
                              "toLuaString", "L", "toJuceString", "J", "getNativeKeyMapping", "cos", "sin", "tan", "acos",
                              "asin", "atan", "cosh", "sinh", "tanh", "exp", "log", "log10", "sqrt", "ceil", "floor", "fabs",
                              "atan2", "pow", "fmod", "ldexp", "cosf", "sinf", "ceilf", "floorf", "fabsf", "powf", "fmodf",
                              "modf", "frexp" };

    for (const auto* name : globals)
        EXPECT_EQ (lua.run ("type (" + juce::String (name) + ")"), "function") << name;
}

// Bad input from scripts: every row must end in a readable Lua error, never a crash. The address
// sanitizer pass runs this suite.
TEST (ZarvoLuaBindingsBadInput, WrongArgumentsNilObjectsAndBadIndexesGiveLuaErrors)
{
    LuaSnippetPanel lua;
    lua.expectAll ({
        { "MemoryBlock ({ 1 }):getByte ('x')", luaError ("No matching overload found") },
        { "MemoryBlock ({ 1 }):append (nil)", luaError ("No matching overload found") },
        { "MemoryBlock ({ 1 }):copyTo (nil, 0, 4)", luaError ("No matching overload found") },
        { "MemoryBlock ({ 1 }):copyFrom (MemoryBlock ({ 1, 2 }), 0, -4)", luaError ("negative count") },
        { "MemoryBlock ({ 1 }):insert (MemoryBlock ({ 1 }), -1)", luaError ("negative position") },
        { "MemoryBlock ({ 1 }):removeSection (0, -1)", luaError ("negative count") },
        { "MemoryBlock ({ 1 }):ensureSize (-8, false)", luaError ("negative size") },
        { "MemoryBlock ({ 1 }):getBitRange (-1, 8)", luaError ("negative bit position") },
        { "MemoryBlock ({ 1 }):createFromTable (nil)", luaError ("a table is needed") },
        { "MemoryBlock ({ 1 }):toLuaTable ('x')", luaError ("a table is needed") },
        { "MemoryBlock ({ {} })", luaError ("") },
        { "String (nil)", luaError ("") },
        { "String ('abc'):substring (-5, 99)", "abc" },
        { "String ('abc'):compare (nil)", luaError ("String:compare: a text is needed") },
        { "String ('abc'):equalsIgnoreCase (nil), String (''):equalsIgnoreCase (nil)", "false, true" },
        { "String.repeatedString ('ab', -3)", "" },
        { "String ('abc'):append (J ('de'), -1) return 'ok'", "ok" },
        { "StringArray ():get (-1), StringArray ():get (0), StringArray (J ('a')):get (1)", ", , " },
        { "s = StringArray () s:remove (5) s:set (-1, 'x') s:insert (9, 'y') s:move (0, 7) return s:size(), s:get (0)", "1, y" },
        { "StringArray ():addArray (StringArray (J ('a')), -4, 99) return 'ok'", "ok" },
        { "StringArray ():joinIntoString (',', 5, 9)", "" },
        { "StringArray ():appendNumbersToDuplicates (false, false, nil, nil) return 'ok'", "ok" },
        { "u = String ('Caf\xc3\xa9') p = u:toUTF8 () u:append (J (string.rep ('x', 5000)), 5000) u = nil collectgarbage () return p:getAddress()", "Caf\xc3\xa9" },
        { "StringRef ('x')", luaError ("No matching overload found") },
        { "File (nil)", luaError ("No matching overload found") },
        { "File ('/tmp'):isAChildOf (nil)", luaError ("No matching overload found") },
        { "File.getSpecialLocation (12345):getFullPathName()", "" },
        { "XmlDocument (J ('<a><b></a>')):getLastParseError()", "" },
        { "XmlElement (J ('a')):getChildElement (-1)", "nil" },
        { "XmlElement (J ('a')):getAttributeName (3), XmlElement (J ('a')):getAttributeValue (-2)", ", " },
        { "XmlElement (J ('a')):addChildElement (nil)", luaError ("an XmlElement is needed") },
        { "XmlElement (J ('a')):addChildElement (5)", luaError ("an XmlElement is needed") },
        { "XmlElement (J ('a')):replaceChildElement (nil, XmlElement (J ('b')))", "false" },
        { "XmlElement (J ('a')):removeChildElement (nil, true) return 'ok'", "ok" },
        { "ZipFile (nil):getNumEntries(), ZipFile (nil):getEntry (0)", "0, nil" },
        { "ValueTree ('t'):getChild ('x')", luaError ("No matching overload found") },
        { "ValueTree ('t'):addChild (nil, 0, nil)", luaError ("No matching overload found") },
        { "ValueTree (nil)", luaError ("") },
        { "BigInteger ('x')", luaError ("No matching overload found") },
        { "BigInteger (1):setRange (0, -3, true)", luaError ("negative count") },
        { "BigInteger (1):divideBy (nil, BigInteger ())", luaError ("No matching overload found") },
        { "Range (1, 5):getIntersectionWith (nil)", luaError ("No matching overload found") },
        { "SparseSet ():getRange (-3):isEmpty()", "true" },
        { "MidiMessage (nil)", luaError ("") },
        { "MidiBuffer ():addEvent (nil, 0)", luaError ("No matching overload found") },
        { "Value ():referTo (nil)", luaError ("No matching overload found") },
        { "jmax ('a', 1)", luaError ("No matching overload found") },
    });
}

TEST (ZarvoLuaBindingsBadInput, AMethodThatPassesBadInputFailsWithAReadableErrorAndIsDisabled)
{
    LuaSnippetPanel lua (PanelTreeBuilder().method ("bad", "function bad () return MemoryBlock ({ 1 }):getByte (nil) end").tree);
    auto& methods = lua.panel.getLuaManager()->getMethodManager();
    auto* method = methods.getMethodByName ("bad");
    ASSERT_NE (method, nullptr);

    EXPECT_FALSE (methods.callQuietly (*method));
    EXPECT_TRUE (methods.getLastError().contains ("No matching overload found")) << methods.getLastError();
    EXPECT_FALSE (method->isValid());
}
