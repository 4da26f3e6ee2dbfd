/*
 * Checks the whole set of Lua bindings from the script's side: which classes, members and global
 * functions exist, and what they do with bad arguments. Each test builds a fresh LuaSnippetPanel
 * and feeds it snippets, comparing the returned text or the error with the expected one. Globals
 * persist between the snippets of a panel, so rows that reuse a name must keep their order. Beyond
 * plain errors, the later tests look at the state left behind: objects still held by the script,
 * logged messages and methods that have been disabled.
 */
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

// Only presence is tested here, for classes, then their members, then global functions. The checks
// are expectations, so one run reports every missing name.
TEST (ZarvoLuaBindings, EveryClassIsRegisteredWithItsMembers)
{
    struct ClassMembers
    {
        const char* name;
        juce::StringArray members;
    };

    // A row with an empty member list checks just that the class name is registered.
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
    // Static functions are found by indexing the class itself, and pcall turns an error from a
    // failed lookup into a false result. Other members are looked up in the methods table of
    // class_info. The globals names and hasMember stay in the panel for the loops below, hence the
    // assertion: without them each later check would fail for the wrong reason.
    ASSERT_EQ (lua.run ("names = {} for _, n in ipairs (class_names()) do names[n] = true end\n"
                        "function hasMember (c, m)\n"
                        "  local ok, static = pcall (function () return c[m] end)\n"
                        "  return (ok and type (static) == 'function') or class_info (c).methods[m] ~= nil\n"
                        "end\n"
                        "return 'listed'"), "listed");

    for (const auto& c : classes)
    {
        // A name that was not collected from class_names reads as nil, so it cannot pass for true.
        EXPECT_EQ (lua.run ("names['" + juce::String (c.name) + "']"), "true") << c.name;

        // The class name goes in unquoted, so Lua evaluates it to the class, while the member name
        // goes in as a string key.
        for (const auto& member : c.members)
            EXPECT_EQ (lua.run ("hasMember (" + juce::String (c.name) + ", '" + member + "')"), "true") << c.name << "." << member;
    }

    // These are looked up by type and not called, so the list says nothing about their results.
    const char* globals[] = { "jmax", "jmin", "jlimit", "isPositiveAndBelow", "isPositiveAndNotGreaterThan", "roundToInt",
                              "roundDoubleToInt", "roundFloatToInt", "roundToIntAccurate", "isPowerOfTwo", "nextPowerOfTwo",
                              "int64ToDouble", "int64ToInt", "sleep", "_debug", "_DBG", "print_d", "print_debug", "console",
                              "toLuaString", "L", "toJuceString", "J", "getNativeKeyMapping", "cos", "sin", "tan", "acos",
                              "asin", "atan", "cosh", "sinh", "tanh", "exp", "log", "log10", "sqrt", "ceil", "floor", "fabs",
                              "atan2", "pow", "fmod", "ldexp", "cosf", "sinf", "ceilf", "floorf", "fabsf", "powf", "fmodf",
                              "modf", "frexp" };

    // Asking for the type of an undefined global gives 'nil' and no error, so a missing function
    // shows up as a plain mismatch with its name.
    for (const auto* name : globals)
        EXPECT_EQ (lua.run ("type (" + juce::String (name) + ")"), "function") << name;
}

// Bad input from scripts: every row must end in a readable Lua error, never a crash. The address
// sanitizer pass runs this suite.
TEST (ZarvoLuaBindingsBadInput, WrongArgumentsNilObjectsAndBadIndexesGiveLuaErrors)
{
    // One panel runs all the rows, so an error in one row must also leave the Lua state fit for
    // the next.
    LuaSnippetPanel lua;
    // Not all bad input is an error: where a sensible answer exists, it is given. A substring from
    // -5 to 99 is cut to the text. On an empty StringArray, remove (5) and set (-1, 'x') do
    // nothing, insert (9, 'y') appends and move (0, 7) changes nothing, which leaves size 1 and
    // 'y' at 0. The row with p appends 5000 characters to the String and then drops it, and the
    // pointer taken earlier must still read the old text. The -2^31 indexes are the lowest int,
    // where negating or subtracting would overflow.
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
        { "XmlElement (J ('a')):getChildElement (-2^31), XmlElement (J ('a')):getAttributeName (-2^31), XmlElement (J ('a')):getAttributeValue (-2^31)", "nil, , " },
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
    // The nil argument matches no overload of getByte, so the failure happens inside the method
    // when it runs and not when its code is compiled.
    LuaSnippetPanel lua (PanelTreeBuilder().method ("bad", "function bad () return MemoryBlock ({ 1 }):getByte (nil) end").tree);
    auto& methods = lua.panel.getLuaManager()->getMethodManager();
    auto* method = methods.getMethodByName ("bad");
    // The pointer is dereferenced below, so a missing method has to end the test here.
    ASSERT_NE (method, nullptr);

    // The failure comes back as a false result, and the message is then read from the method
    // manager.
    EXPECT_FALSE (methods.callQuietly (*method));
    EXPECT_TRUE (methods.getLastError().contains ("No matching overload found")) << methods.getLastError();
    // This has to follow the call, since it is the failed run that makes the method invalid.
    EXPECT_FALSE (method->isValid());
}

// Each of these read or wrote memory outside its object (a null image's missing bitmap, glyphs
// beyond the arrangement's end, elements deleted under a script's feet); the address sanitizer
// pass shows any that still does.
TEST (ZarvoLuaBindingsBadInput, ClipsGlyphRangesAndTakenOutElementsStayInsideTheirObjects)
{
    LuaSnippetPanel lua;
    // A null image and a fully transparent one both leave an empty clip. The glyph rows share a
    // and x and treat a range as the part that overlaps the three glyphs. Start -5 with a huge
    // count moves all of them by 1. Start 2 with 2^31 - 1 would overflow if the end were simply
    // added, yet moves just the last glyph. The range (-1, 2) covers glyph 0, while (-7, 2) and
    // (9, 2) cover none. The final removals take nothing, nothing, and then glyphs 1 and 2, which
    // leaves one.
    lua.expectAll ({
        { "g = Graphics (Image (Image.ARGB, 4, 4, true)) return g:reduceClipRegion (Image(), AffineTransform()), g:isClipEmpty()", "false, true" },
        { "g = Graphics (Image (Image.ARGB, 4, 4, true)) return g:reduceClipRegion (Image (Image.ARGB, 2, 2, true), AffineTransform()), g:isClipEmpty()",
          "false, true" },

        { "a = GlyphArrangement() a:addLineOfText (Font (12, 0), 'abc', 0, 10) x = a:getBoundingBox (0, -1, true):getX() "
          "a:moveRangeOfGlyphs (-5, 1e9, 1, 1) return a:getBoundingBox (0, -1, true):getX() - x, a:getNumGlyphs()", "1, 3" },
        { "a:moveRangeOfGlyphs (2, 2^31 - 1, 1, 0) a:moveRangeOfGlyphs (7, 3, 1, 0) a:moveRangeOfGlyphs (2^31 - 1, 5, 1, 0) "
          "return a:getBoundingBox (0, 2, true):getX() - x, a:getBoundingBox (2, 2^31 - 1, true):getX() == a:getBoundingBox (2, 1, true):getX()", "1, true" },
        { "a:stretchRangeOfGlyphs (-3, 2^31 - 1, 2) a:stretchRangeOfGlyphs (3, 1, 2) a:justifyGlyphs (-1, 99, 0, 0, 100, 20, Justification (36)) "
          "return a:getBoundingBox (-1, 2, true):isEmpty(), a:getBoundingBox (-7, 2, true):isEmpty(), a:getBoundingBox (9, 2, true):isEmpty()",
          "false, true, true" },
        { "a:removeRangeOfGlyphs (2^31 - 1, 10) a:removeRangeOfGlyphs (-2, 1) a:removeRangeOfGlyphs (1, 2^31 - 1) return a:getNumGlyphs()", "1" },
    });

    // A script keeps the elements it holds, whatever member took them out of their tree; the
    // allocations in between would reuse freed ones.
    struct Removal { const char* call; const char* remaining; };
    // Each call takes child out of a root that starts with two children, and remaining is the
    // number left: 0 when all go, 1 when only child goes, 2 when 'n' takes its place. Both values
    // of the second argument of removeChildElement are tried, because neither may free an element
    // the script still holds.
    const Removal removals[] = {
        { "root:deleteAllChildElements()", "0" },
        { "root:removeChildElement (child, true)", "1" },
        { "root:removeChildElement (child, false)", "1" },
        { "root:deleteAllChildElementsWithTagName ('c')", "1" },
        { "root:replaceChildElement (child, XmlElement ('n'))", "2" },
    };

    for (const auto& removal : removals)
    {
        // The attribute and the nested text give both held elements something to read back. The
        // grandchild is held separately, so it shows that elements deeper in the removed part
        // survive too. Collecting garbage just before the reads makes any release that is due
        // happen first.
        const auto code = juce::String ("root = XmlElement ('r') child = root:createNewChildElement ('c') child:setAttribute ('k', 'v') "
                                        "grandchild = child:createNewChildElement ('g') grandchild:addTextElement ('text') "
                                        "root:createNewChildElement ('other') ")
                          + removal.call
                          + " for i = 1, 300 do XmlElement ('x' .. i):setAttribute ('k', string.rep ('w', i)) end collectgarbage() "
                            "return child:getTagName(), child:getStringAttribute ('k'), grandchild:getTagName(), grandchild:getAllSubText(), "
                            "root:getNumChildElements(), root:containsChildElement (child)";
        // The first four values must be the same for every way of removal. The trailing false
        // shows that child really left the root, so the test cannot pass by a call that did
        // nothing.
        EXPECT_EQ (lua.run (code), juce::String ("c, v, g, text, ") + removal.remaining + ", false") << removal.call;
    }

    // The second row relies on the globals of the last removal above, where child was replaced and
    // so stands outside root. Adding it to other must leave the script's own child usable. The
    // last row drops every reference and collects at once, so an element owned twice would be
    // freed twice there.
    lua.expectAll ({
        { "t = XmlElement ('r') t:addTextElement ('a') text = t:getFirstChildElement() t:deleteAllTextElements() "
          "for i = 1, 300 do XmlElement ('x' .. i) end collectgarbage() return text:getText(), t:getNumChildElements()", "a, 0" },
        // An element of its own tree goes into another as a copy; one never held is deleted at once.
        { "other = XmlElement ('o') other:addChildElement (child) return other:getChildElement (0):getStringAttribute ('k'), child ~= nil", "v, true" },
        { "owned = XmlElement ('own') root:addChildElement (owned) root:deleteAllChildElements() collectgarbage() return owned:getTagName()", "own" },
        { "root = nil child = nil grandchild = nil owned = nil collectgarbage() return 'freed'", "freed" },
    });
}

// A number without an integer value in range (NaN, infinite, beyond the type) is no index 0:
// members that define an answer for a place outside their list give it, any other integer
// argument refuses it.
TEST (ZarvoLuaBindingsBadInput, NumbersWithoutAnIntegerValueAreOutOfRangeOrRefused)
{
    LuaSnippetPanel lua (PanelTreeBuilder().ccModulator ("first", 1, 5).tree);
    // The stored values are chosen so that falling back to index 0 would show: 2^32 cut to 32 bits
    // is 0, which would give 'first', the variable -1 or the byte 7 in place of the answer for a
    // missing place. Fractions are cut towards zero, so 0.5 reads index 0 and 1.9 starts at 'b'.
    // For setByte a bad index is ignored but a bad value is refused, and 0x1ff keeps its low byte,
    // 255. Colour takes the unsigned range, so 0xff102030 passes although it is above 2^31 - 1.
    lua.expectAll ({
        { "panel:getModulatorByIndex (0):getName(), panel:getModulatorByIndex (1e300):getName(), panel:getModulatorByIndex (0/0):getName()",
          "first, <unnamed>, <unnamed>" },
        { "panel:getModulatorByIndex (2^32):getName(), panel:getModulatorByIndex (-1/0):getName()", "<unnamed>, <unnamed>" },
        { "panel:getGlobalVariable (0), panel:getGlobalVariable (1e300), panel:getGlobalVariable (0/0), panel:getGlobalVariable (2^32)", "-1, 0, 0, 0" },
        { "panel:setGlobalVariable (1e300, 9) panel:setGlobalVariable (2^32, 9) return panel:getGlobalVariable (0)", "-1" },
        { "s = StringArray (J ('a')) return s:get (0), s:get (1e300), s:get (0/0), s:get (-1e300), s:get (2^32), s:get (0.5)", "a, , , , , a" },
        { "m = MemoryBlock ({ 7 }) return m:getByte (0), m:getByte (1e300), m:getByte (0/0), m:getByte (2^32)", "7, 0, 0, 0" },
        { "m:setByte (1e300, 9) m:setByte (0/0, 9) m:setByte (2^32, 9) return m:getByte (0)", "7" },
        { "String ('abc'):substring (1.9)", "bc" },
        { "String ('abc'):substring (1e300)", luaError ("1e+300 is not an integer from -2147483648 to 2147483647") },
        { "String ('abc'):substring (0/0)", luaError ("is not an integer") },
        { "String ('abc'):substring (2^31)", luaError ("is not an integer") },
        { "String ('abc'):substring (-2^31 - 1)", luaError ("is not an integer") },
        { "String ('abc'):substring (-2^31, 2^31 - 1)", "abc" },
        { "Image (Image.ARGB, 1/0, 4, true)", luaError ("is not an integer") },
        { "MemoryBlock ({ 1 }):setByte (0, 1e300)", luaError ("is not an integer") },
        { "m = MemoryBlock ({ 1 }) m:setByte (0, 0x1ff) return m:getByte (0)", "255" },
        { "Colour (2^32)", luaError ("is not an integer from 0 to 4294967295") },
        { "Colour (0xff102030):getRed()", "16" },
    });

    // The rows above also log each modulator index that was refused, and the captured messages are
    // checked from here on.
    const auto texts = lua.manager.capture.getTexts (LogLuaError);
    EXPECT_TRUE (texts.contains ("ZarvoPanel::getModulatorByIndex failed to fetch modulator index=1e+300")) << texts.joinIntoString ("\n");
    // Not a number is written as the C library writes it ("-nan", "-1.#IND"), never as index 0.
    const juce::String prefix ("ZarvoPanel::getModulatorByIndex failed to fetch modulator index=");
    juce::StringArray refused;
    // Keeping just the text after the prefix lets the index be compared as a whole, so a 0 within
    // a longer number does not count.
    for (const auto& text : texts)
        if (text.startsWith (prefix))
            refused.add (text.fromFirstOccurrenceOf (prefix, false, false));
    // Four calls had a bad index: 1e300, 0/0, 2^32 and -1/0. The valid index 0 must add no
    // message.
    EXPECT_EQ (refused.size(), 4) << texts.joinIntoString ("\n");
    EXPECT_FALSE (refused.contains ("0")) << texts.joinIntoString ("\n");
    // The index is logged in full, neither wrapped to 0 nor shortened to a rounded exponent form.
    EXPECT_TRUE (texts.contains ("ZarvoPanel::getModulatorByIndex failed to fetch modulator index=4294967296")) << texts.joinIntoString ("\n");
}

// Found by the walk of every member (ZarvoLuaHostileCalls): objects given themselves as the
// source, ranges whose ends overflow, sizes and bits without bound, a null image's pixels.
TEST (ZarvoLuaBindingsBadInput, SelfSourcesOverflowingRangesAndUnboundedSizes)
{
    LuaSnippetPanel lua;
    // With itself as source a container must read its old content while it grows: 01 02 appended
    // to itself is 01 02 01 02, and that inserted at 1 gives 01, 01 02 01 02, 02 01 02. Adding b
    // to itself copies the event at 5 to 6 once, and does not go on to copy the copy. A range from
    // -2^31 of length 2^31 - 1 ends at -1, so clear keeps both events and joinIntoString gives no
    // text. BigInteger refuses 65000 + 1000 = 66000, beyond 65536 bits. The typeface t must
    // outlive both its font and the cleared cache.
    lua.expectAll ({
        { "m = MemoryBlock ({ 1, 2 }) m:append (m) m:insert (m, 1) return m:toHexString (0)", "0101020102020102" },
        { "MemoryBlock (2^28 + 1, true)", luaError ("at most 268435456 bytes") },
        { "MemoryBlock ({ 1 }):setSize (2^31 - 1, true)", luaError ("at most 268435456 bytes") },
        { "MidiBuffer ():ensureSize (2^31 - 1)", luaError ("the size must be from 0 to 268435456 bytes") },
        { "b = MidiBuffer () b:addEvent (MidiMessage (0x90, 60, 1, 0), 5) b:addEvents (b, 0, -1, 1) return b:getNumEvents(), b:getLastEventTime()", "2, 6" },
        { "b:addEvents (b, 0, -1, 2^31 - 1)", luaError ("beyond the sample positions") },
        { "b:addEvents (b, 2^31 - 1, 2^31 - 1, 0) b:clear (-2^31, 5) b:clear (2^31 - 1, 2^31 - 1) return b:getNumEvents()", "2" },
        { "b:clear (-2^31, 2^31 - 1) local kept = b:getNumEvents() b:clear (0, 2^31 - 1) return kept, b:getNumEvents()", "2, 0" },
        { "MidiMessage.timeSignatureMetaEvent (3, 2^31 - 1)", luaError ("the denominator must be from 1 to") },
        { "MidiMessage.timeSignatureMetaEvent (3, 8):getRawDataSize()", "7" },
        { "s = StringArray (J ('a')) s:addArray (s, 0, -1) s:addArray (s, 2^31 - 1, 2^31 - 1) s:addArray (s, 1, 2^31 - 1) return s:joinIntoString ('', 0, -1)", "aaa" },
        { "s:joinIntoString ('-', 1, 2^31 - 1), s:joinIntoString ('-', -2^31, 2^31 - 1), s:joinIntoString ('-', 2^31 - 1, 1)", "a-a, , " },
        { "s:removeRange (1, 2^31 - 1) s:removeRange (2^31 - 1, 1) s:removeRange (-2^31, 2^31 - 1) return s:size()", "1" },
        { "BigInteger (1):insertBit (2^31 - 1, true)", luaError ("beyond the 65536 bits") },
        { "BigInteger (1):setBit (65536)", luaError ("beyond the 65536 bits") },
        { "BigInteger (1):setRange (65000, 1000, true)", luaError ("beyond the 65536 bits") },
        { "BigInteger (1):shiftBits (2^31 - 1, 0)", luaError ("beyond the 65536 bits") },
        { "BigInteger (1):setBitRangeAsInt (0, 8, 1e300)", luaError ("is not an integer") },
        { "n = BigInteger (5) n:shiftBits (-2^31, 0) return n:isZero(), BigInteger (1):getBitRange (0, 2^31 - 1) ~= nil", "true, true" },
        { "n = BigInteger (1) n:setBit (65535) n:shiftBits (-65535, 0) return n:toInteger()", "1" },
        { "Image():multiplyAllAlphas (0.5) Image():desaturate() Image():moveImageSection (0, 0, 1, 1, 5, 5) return 'ok'", "ok" },
        { "i = Image (Image.ARGB, 4, 4, true) i:moveImageSection (-2^31, 2^31 - 1, 2^31 - 1, -2^31, 2^31 - 1, 2^31 - 1) return 'ok'", "ok" },
        { "i:multiplyAllAlphas (0/0)", luaError ("a finite number") },
        { "i:multiplyAlphaAt (1, 1, 1e300)", luaError ("a finite number") },
        { "i:setPixelAt (1, 1, Colour (0xff204060)) i:multiplyAllAlphas (1e30) return i:getPixelAt (1, 1):getAlpha()", "255" },
        { "g = Graphics (Image (Image.ARGB, 4, 4, true)) return g:drawSingleLineText ('abc', 2^31 - 1, 5, Justification (1))", luaError ("coordinates and sizes must be") },
        { "g:fillEllipse (0, 0, 1e30, 1)", luaError ("coordinates and sizes must be") },
        { "g:drawLine (0, 0, 0/0, 1)", luaError ("coordinates and sizes must be") },
        { "g:setOrigin (2^31 - 1, 0)", luaError ("coordinates and sizes must be") },
        { "g:fillRect (-1048576, -5, 1048576, 10) g:drawText ('x', 0, 0, 4, 4, Justification (36), false) return g:isClipEmpty()", "false" },
        { "Typeface.setTypefaceCacheSize (0)", luaError ("1 to 1000 typefaces") },
        { "f = Font (12, 0) t = f:getTypeface() f:setTypefaceName ('Serif') f = nil Typeface.clearTypefaceCache() collectgarbage() "
          "for i = 1, 50 do Font ('Serif', 10 + i, 0):getTypeface() end collectgarbage() return type (t:getName()), t:getAscent() > 0", "string, true" },
    });
}

// Texts built to a length a script names stay within the binding limits.
TEST (ZarvoLuaBindingsBadInput, PaddedAndRepeatedTextsStayWithinTheLimit)
{
    LuaSnippetPanel lua;
    // The limit applies to the finished text and is inclusive: 2^24 = 16777216 characters pass and
    // one more fails. For repeats the length is multiplied first, so two characters times 2^23
    // just fit, while 2^23 + 1 repeats would give 16777218. A target length below the text's own,
    // even -2^31, returns the text unchanged. A negative start of indexOf counts as the beginning,
    // so 'b' is found at 1, and dropping a negative number of characters drops none.
    lua.expectAll ({
        { "String ('x'):paddedLeft (48, 4), String ('x'):paddedRight (46, 3), String.repeatedString ('ab', 3)", "000x, x.., ababab" },
        { "#String ('x'):paddedLeft (48, 2^24)", "16777216" },
        { "String ('x'):paddedLeft (48, 2^31 - 1)", luaError ("at most 16777216 characters") },
        { "String ('xy'):paddedLeft (48, -2^31), String ('xy'):paddedRight (48, -2^31 + 1)", "xy, xy" },
        { "String ('abc'):indexOf (-2^31, 'b'), String ('abc'):indexOf (2, 'b'), String ('abc'):dropLastCharacters (-2^31), String ('abc'):dropLastCharacters (1)",
          "1, -1, abc, ab" },
        { "String ('x'):paddedRight (48, 2^24 + 1)", luaError ("at most 16777216 characters") },
        { "String.repeatedString ('ab', 1e9)", luaError ("at most 16777216 characters") },
        { "String.repeatedString ('ab', 2^23 + 1)", luaError ("at most 16777216 characters") },
        { "#String.repeatedString ('ab', 2^23)", "16777216" },
    });
}
