/*
 * Runs short Lua snippets through a panel and compares their printed results with expected text.
 * The first test pins what a wrapper hands back from getObject and how a wrapped table of bytes
 * reaches the message and memory block classes. The second covers wrappers whose content is no
 * table of bytes, where those classes part ways: some content gives an empty message, while memory
 * blocks raise an error.
 */
#include "Foundation/ZarvoLuaObjectWrapper.h"
#include "Support/LuaSnippets.h"

using ZarvoTest::luaError;
using ZarvoTest::LuaSnippetPanel;

TEST (ZarvoLuaObjectWrapper, HoldsAnyLuaValueAndCarriesTablesIntoTheProgramsClasses)
{
    LuaSnippetPanel test;

    // Comparing t with the returned object checks identity: Lua compares tables by reference, so a
    // copy would print false.
    test.expectAll ({
        { "ZarvoLuaObjectWrapper():getObject()", "nil" },
        { "ZarvoLuaObjectWrapper(42):getObject(), ZarvoLuaObjectWrapper('text'):getObject(), ZarvoLuaObjectWrapper(false):getObject()",
          "42, text, false" },
        { "t = {1, 2} return ZarvoLuaObjectWrapper(t):getObject() == t", "true" },
        { "f = function () return 7 end return ZarvoLuaObjectWrapper(f):getObject()()", "7" },
        // The table of bytes a wrapper holds, where the classes take Lua data.
        { "ZarvoMidiMessage(ZarvoLuaObjectWrapper({ 0xb0, 74, 12 })):getSize()", "3" },
        { "ZarvoMidiMessage(ZarvoLuaObjectWrapper({ 0xb0, 74, 12 })):getNumber(), ZarvoMidiMessage({ 0xb0, 74, 12 }):getValue()", "74, 12" },
        { "b = ZarvoLuaMemoryBlock(ZarvoLuaObjectWrapper({ 1, 2 })) b:append(ZarvoLuaObjectWrapper({ 3, 255 })) return b:getSize(), b:toHexString(0)",
          "4, 010203ff" },
        { "MemoryBlock(ZarvoLuaObjectWrapper({ 9, 8, 7 })):getSize()", "3" },
    });
}

TEST (ZarvoLuaObjectWrapper, WrappersOfWhatIsNotATableOfBytesAreRefused)
{
    LuaSnippetPanel test;

    // Nil and 5 make a message of size 0, but nil in a memory block is an error. The last two
    // snippets call getObject with a dot, so nil or panel takes the place of the object itself and
    // no overload matches.
    test.expectAll ({
        { "ZarvoMidiMessage(ZarvoLuaObjectWrapper({ 0xb0, 'x', 1 }))", luaError ("not a byte") },
        { "ZarvoMidiMessage(ZarvoLuaObjectWrapper({ 0xb0, 300, 1 }))", luaError ("not a byte") },
        // Nothing to make a message of gives an empty message, as a plain empty table does.
        { "ZarvoMidiMessage(ZarvoLuaObjectWrapper()):getSize()", "0" },
        { "ZarvoMidiMessage(ZarvoLuaObjectWrapper(5)):getSize()", "0" },
        { "ZarvoLuaMemoryBlock(ZarvoLuaObjectWrapper())", luaError ("a table of byte values is needed") },
        { "ZarvoLuaMemoryBlock(4, true):append(ZarvoLuaObjectWrapper('text'))", luaError ("a table of byte values is needed") },
        { "ZarvoLuaMemoryBlock(4, true):append(ZarvoLuaObjectWrapper({ {} }))", luaError ("not a number") },
        { "ZarvoLuaMemoryBlock(4, true):append(nil)", luaError ("No matching overload") },
        { "ZarvoLuaObjectWrapper(1, 2)", luaError ("No matching overload") },
        { "ZarvoLuaObjectWrapper().getObject(nil)", luaError ("No matching overload") },
        { "ZarvoLuaObjectWrapper().getObject(panel)", luaError ("No matching overload") },
    });
}
