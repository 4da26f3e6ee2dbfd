/*
 * Drives a panel and its modulators from Lua snippets and compares the text they return, or the
 * MIDI bytes they cause, with what is expected. `luaPanel` builds the small tree most of these
 * tests start from; the typed-getter test builds its own, with one modulator per widget type.
 * Return values are checked through `LuaSnippetPanel`, sent bytes through `LuaPortPanel`, which
 * pairs a Lua runner with a recorded output port. Snippets within a test share one panel and run
 * in order, so a value one of them sets is still there for the next, and several expectations rely
 * on that.
 */
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"
#include "Support/LuaSnippets.h"

using namespace ZarvoTest;

namespace
{
/** Three CC modulators "A" (CC 1, value 10), "B" (CC 2, value 300 of a 0..1023 range) and "C"
    (CC 3, value 5) whose `modulatorCustomIndex` are 0, 1 and -1, a SysEx modulator "Sx" with the
    formula "F0 43 k1 xx F7" and a static label modulator "L" (both with index -1). */
PanelTreeBuilder luaPanel()
{
    PanelTreeBuilder builder;
    builder.ccModulator ("A", 1, 10).ccModulator ("B", 2, 300).ccModulator ("C", 3, 5);
    const int indexes[] = { 0, 1, -1 };

    // The three CC modulators are found by position as the last three children, so this has to run
    // before "Sx" and "L" are appended. With n children, i = 0 is child n - 3, which is "A".
    for (int i = 0; i < 3; ++i)
        builder.tree.getChild (builder.tree.getNumChildren() - 3 + i).setProperty (Ids::modulatorCustomIndex, indexes[i], nullptr);

    // The wider range is what lets "B" hold 300 (0x012c), a value that needs two bytes, so the
    // data tests can tell the byte widths apart.
    builder.tree.getChildWithProperty (Ids::name, "B").setProperty (Ids::modulatorMax, 1023, nullptr);

    // The builder makes a CC modulator first; the type and formula written into its `midi` child
    // then turn it into the SysEx one. A `ValueTree` is a handle to shared data, so changing
    // `midi` changes the tree inside the builder.
    builder.ccModulator ("Sx", 4, 0);
    auto midi = builder.tree.getChildWithProperty (Ids::name, "Sx").getChildWithName (Ids::midi);
    midi.setProperty (Ids::midiMessageType, 5, nullptr);
    midi.setProperty (Ids::midiMessageSysExFormula, "F0 43 k1 xx F7", nullptr);

    // The parent of the `midi` child is "Sx" itself. Its index is written out as -1 because the
    // lookup for '-1' expects "C", "Sx" and "L" together.
    midi.getParent().setProperty (Ids::modulatorCustomIndex, -1, nullptr);

    builder.addModulator ("L", Ids::uiLabel).setProperty (Ids::modulatorCustomIndex, -1, nullptr);
    return builder;
}

/** A snippet panel that also reads the bytes its output port receives. */
struct LuaPortPanel
{
    LuaPortPanel() : ports (luaPanel()) {}

    // Returns the first result of a snippet as text, or "error: " and the Lua message if it does
    // not compile or raises an error. A caller that wants to know merely that the code ran appends
    // `return true` and compares with "true".
    juce::String run (const juce::String& code)
    {
        auto& methods = ports.panel->getLuaManager()->getMethodManager();
        // A Lua state must not be used by two threads at once, so the lock is held from loading
        // the chunk until its result has been copied into a `juce::String`.
        const ZarvoRecursiveLock::ScopedLockType lock (methods.getLock());
        auto* state = ports.panel->getLuaManager()->getLuaState();
        // Both ways out leave values on the Lua stack, an error message or the result with its
        // text, and neither pops them; the guard is therefore made before the first push.
        const ZarvoLuaStackGuard guard (state);
        // A bare expression such as `panel:getNumModulators()` is no Lua statement, so it gets a
        // `return` in front. The test is a plain substring search: code with "return" anywhere in
        // it, even inside a string, runs as it stands.
        const auto chunk = code.contains ("return") ? code : "return " + code;

        // If loading fails the call is skipped, and in both failures the message is on top of the
        // stack, at -1. One result is asked for, so `return a, b` yields `a` alone.
        if (luaL_loadbuffer (state, chunk.toRawUTF8(), chunk.getNumBytesAsUTF8(), "snippet") != 0 || lua_pcall (state, 0, 1, 0) != 0)
            return "error: " + juce::String::fromUTF8 (lua_tostring (state, -1));

        // Lua's own `tostring` also gives text for nil, booleans and objects, where `lua_tostring`
        // would return null. Once the function is pushed, the result lies one below it, at -2, and
        // is copied up as the argument.
        lua_getglobal (state, "tostring");
        lua_pushvalue (state, -2);
        lua_call (state, 1, 1);
        return juce::String::fromUTF8 (lua_tostring (state, -1));
    }

    ComponentTestPanel ports;
};
} // namespace

// Covers finding modulators and components, and the panel's state flags, constants and global
// variables. The two kinds of failed lookup differ: an unknown name gives nil, while an index or
// property value that matches nothing gives an object whose name is "<unnamed>".
TEST (ZarvoPanelLuaInterface, LookupsAndState)
{
    LuaSnippetPanel test (luaPanel().tree);
    // Tables of modulators are indexed by position from 1, so "C", the third, has key 3. The
    // wildcard tables keep a 0 in the place of each modulator that does not match: 'b' without
    // regard to case gives 0, B, 0. Matched against a property, '?' stands for one character, so
    // it takes the indexes "0" and "1" but not "-1", which leaves t[3] at 0. Global variables
    // start at -1; indexes 64, 99 and -1 are out of range, read as 0 and ignore a write.
    test.expectAll ({
        { "panel:getNumModulators()", "5" },
        { "panel:getModulatorByName('B'):getName()", "B" },
        { "panel:getModulator('C'):getValue()", "5" },
        { "panel:getModulatorByName('none')", "nil" },
        { "panel:getModulatorByIndex(1):getName()", "B" },
        { "panel:getModulatorByIndex(5):getName()", "<unnamed>" },
        { "panel:getModulatorWithProperty('modulatorCustomIndex', 1):getName()", "B" },
        { "panel:getModulatorWithProperty('modulatorCustomIndex', '1'):getName()", "B" },
        { "panel:getModulatorWithProperty('modulatorCustomIndex', 7):getName()", "<unnamed>" },
        { "panel:getModulatorWithProperty('uiType', 'uiLabel'):getName()", "L" },
        { "local t = panel:getModulatorsWithProperty('modulatorCustomIndex', '-1') local k = {} "
          "for i, m in pairs(t) do k[#k + 1] = i .. '=' .. m:getName() end return table.concat(k, ',')", "3=C,4=Sx,5=L" },
        { "local t = panel:getModulatorsWildcard('*', false) return #t, t[5]:getName()", "5, L" },
        { "local t = panel:getModulatorsWildcard('b', true) return t[1], t[2]:getName(), t[3]", "0, B, 0" },
        { "local t = panel:getModulatorsWildcard('b', false) return t[2]", "0" },
        { "local t = panel:getModulatorsWildcard('?', 'modulatorCustomIndex', false) return t[1]:getName(), t[3]", "A, 0" },
        { "panel:getGlobalVariable(0), panel:getGlobalVariable(64), panel:getGlobalVariable(-1)", "-1, 0, 0" },
        { "panel:setGlobalVariable(3, 42) return panel:getGlobalVariable(3)", "42" },
        { "panel:setGlobalVariable(99, 1) return panel:getGlobalVariable(99)", "0" },
        { "panel:setProgramState(true) local a = panel:getProgramState() panel:setProgramState(false) return a, panel:getProgramState()", "true, false" },
        { "panel:getRestoreState(), panel:isRestoring(), panel:getBootstrapState()", "false, false, false" },
        { "ZarvoPanel.InstanceMulti, ZarvoPanel.InstanceSingleRestriced, ZarvoPanel.EncodeDSI, ZarvoPanel.Split7Bits, ZarvoPanel.NotifyWarning, ZarvoPanel.PanelFileExport",
          "1, 2, 3, 2, 3, 4" },
        { "panel:getComponent('A'):getOwner():getName()", "A" },
        { "panel:getSlider('A'):getOwner():getName(), panel:getSliderComponent('L')", "A, nil" },
        { "panel:getButton('A'), panel:getToggleButton('none'), panel:getComponent('none')", "nil, nil, nil" },
    });

    // The global variables are stored in the panel's tree as one string with colons between the
    // values. The snippet that set variable 3 to 42 shows up as the fourth entry, with the three
    // before it still at -1.
    EXPECT_EQ (test.panel.getObjectTree()[Ids::panelGlobalVariables].toString().upToFirstOccurrenceOf (":", false, false), "-1");
    EXPECT_TRUE (test.panel.getObjectTree()[Ids::panelGlobalVariables].toString().startsWith ("-1:-1:-1:42:"));
}

// Covers the getters and setters of a single modulator. "A" has no value map here, so its
// mapped-free and plain values agree, and the label "L", which has no MIDI message, answers nil to
// both forms of `getMidiMessage`.
TEST (ZarvoPanelLuaInterface, ModulatorMembers)
{
    LuaSnippetPanel test (luaPanel().tree);
    test.expectAll ({
        { "local m = panel:getModulator('A') m:setValue(20, false) return m:getValue(), m:getValueNonMapped(), m:getModulatorValue()", "20, 20, 20" },
        { "local m = panel:getModulator('A') m:setValueNonMapped(21, false, true) return m:getValue()", "21" },
        { "local m = panel:getModulator('A') return m:getMaxModulatorValue(), m:getMinModulatorValue(), m:getMaxNonMapped(), m:getMinNonMapped()", "127, 0, 127, 0" },
        { "panel:getModulator('A'):getVstIndex()", "0" },
        { "panel:getModulator('A'):getComponent():getOwner():getName()", "A" },
        { "local m = panel:getModulator('A') m:setRestoreState(true) local r = m:isRestoring() m:setRestoreState(false) return r, m:getRestoreState()", "true, false" },
        { "panel:getModulator('L'):getMidiMessage(), panel:getModulator('L'):getMidiMessage(2)", "nil, nil" },
        { "panel:getModulator('A'):getMidiMessage() ~= nil", "true" },
        { "local m = panel:getModulator('A') return m:getName(), m:getLuaName(), m:getModulatorName()", "A, A, A" },
        { "ZarvoModulator.changedByLua, ZarvoModulator.changeByUnknown", "5, 8" },
    });
}

TEST (ZarvoPanelLuaInterface, MappedValuesIgnoreValuesOutsideTheMap)
{
    LuaSnippetPanel test (luaPanel().tree);
    // Each line of the map is one entry, counted from 0, so the modulator's value becomes the
    // position of an entry: 64 is "Mid" and gives value 1, 127 is "On" and gives value 2.
    test.panel.getModulatorByName ("A")->getProcessor().setValueMap (juce::String ("Off=0\nMid=64\nOn=127"));
    // The third snippet depends on the second. No entry has the mapped value 50, so the modulator
    // keeps the 2 and 127 it was left with.
    test.expectAll ({
        { "local m = panel:getModulator('A') m:setValueMapped(64, false, true) return m:getValue(), m:getValueMapped()", "1, 64" },
        { "local m = panel:getModulator('A') m:setValueMapped(127, true) return m:getValue(), m:getValueMapped()", "2, 127" },
        { "local m = panel:getModulator('A') m:setValueMapped(50, true, false) return m:getValue(), m:getValueMapped()", "2, 127" },
        { "local m = panel:getModulator('A') return m:getMaxMapped(), m:getMinMapped()", "127, 0" },
    });
}

// Follows calls from Lua to the bytes that arrive at the output port, for messages sent directly
// and for those a value change causes.
TEST (ZarvoPanelLuaInterface, MidiSendingAndGlobalsReachTheOutputPort)
{
    struct Case
    {
        const char* name;
        const char* code;
        ComponentTestPanel::Bytes expected;
    };

    // In "F0 43 k1 xx F7", k1 is filled with global variable 1 and xx with the modulator's value,
    // so 5 and 10 give f0 43 05 0a f7. Changing the variable to 9 must show in the next message.
    // The last case sets "A" to the 10 it already has and still expects a message.
    const Case cases[] = {
        { "a message object now", "panel:sendMidiMessageNow(ZarvoMidiMessage('b1 07 63'))", { 0xb1, 7, 99 } },
        { "a framework message", "panel:sendMidi(MidiMessage(0x90, 60, 100, 0), 0)", { 0x90, 60, 100 } },
        { "a global variable in a SysEx formula", "panel:setGlobalVariable(1, 5) panel:getModulator('Sx'):setValue(10, true)", { 0xf0, 0x43, 5, 10, 0xf7 } },
        { "a changed global variable", "panel:setGlobalVariable(1, 9) panel:getModulator('Sx'):setValue(11, true)", { 0xf0, 0x43, 9, 11, 0xf7 } },
        { "setModulatorValue with ui sends", "panel:getModulator('A'):setModulatorValue(10, false, false, true)", { 0xb0, 1, 10 } },
    };

    LuaPortPanel test;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one port and its record grows, so each case is measured from the count
        // before it.
        const auto before = test.ports.getSent().size();
        EXPECT_EQ (test.run (juce::String (c.code) + " return true"), "true");
        const auto sent = test.ports.getSent();
        // Exactly one new message is allowed, and it must have arrived by the time the snippet
        // returns, as nothing waits here. Stopping on a wrong count also keeps `back()` from
        // reading an empty or stale record.
        ASSERT_EQ (sent.size(), before + 1);
        EXPECT_EQ (sent.back(), c.expected);
    }

    // Without ui the value changes (also when it is the same) and nothing is sent.
    const auto before = test.ports.getSent().size();
    EXPECT_EQ (test.run ("local m = panel:getModulator('A') m:setModulatorValue(33, true, true, false) m:setModulatorValue(33, true, true, false) "
                         "m:setValue(33, false) return m:getValue()"), "33");
    EXPECT_EQ (test.ports.getSent().size(), before);
}

// Packs modulator values into a memory block in the order of their index property, and sets them
// again from such a block.
TEST (ZarvoPanelLuaInterface, ModulatorValuesAsDataRoundTrip)
{
    LuaSnippetPanel test (luaPanel().tree);
    // Values are written low byte first and padded with zeros: 300 is 0x012c, so two bytes give 2c
    // 01, three give 2c 01 00, and one byte keeps just 2c. Starting from index 1 leaves "A" out.
    // Widths of 0 and 5 are refused with a Lua error when reading, and 0 when writing.
    test.expectAll ({
        // A = 10 at index 0, B = 300 at index 1, C skipped (-1); the others have no index property.
        { "panel:getModulatorValuesAsData('modulatorCustomIndex', 0, 1, false):toHexString(1)", "0a 2c" },
        { "panel:getModulatorValuesAsData('modulatorCustomIndex', 0, 2, false):toHexString(1)", "0a 00 2c 01" },
        { "panel:getModulatorValuesAsData(ValueTree('x'), 'modulatorCustomIndex', 0, 3, false):toHexString(1)", "0a 00 00 2c 01 00" },
        { "panel:getModulatorValuesAsData('modulatorCustomIndex', 0, 4, false):toHexString(1)", "0a 00 00 00 2c 01 00 00" },
        { "panel:getModulatorValuesAsData('modulatorCustomIndex', 0, 1, 2, 2, false):toHexString(1)", "2c 01" },
        { "panel:getModulatorValuesAsData('modulatorCustomIndex', 0, 1, 2, 1, false):getSize()", "1" },
        { "panel:getModulatorValuesAsData('modulatorCustomIndex', 0, 0, false)", luaError ("bytes per value must be 1 to 4") },
        { "panel:getModulatorValuesAsData('modulatorCustomIndex', 0, 5, false)", luaError ("bytes per value must be 1 to 4") },
        { "panel:setModulatorValuesFromData(MemoryBlock('0a00'), 'modulatorCustomIndex', 0, 0, 0, false)", luaError ("bytes per value must be 1 to 4") },
    });

    for (int bytes = 1; bytes <= 4; ++bytes)
    {
        for (int first : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (bytes) + " bytes from index " + juce::String (first));
            // Both modulators are set to 0 between reading the block and applying it, so a value
            // that comes back can only have come from the block. The results are held in locals
            // while 10 and 300 are put back, because the next pass of the loops uses the same
            // panel.
            const auto code = "local d = panel:getModulatorValuesAsData('modulatorCustomIndex', 0, " + juce::String (first) + ", 2, "
                              + juce::String (bytes) + ", false) "
                              "panel:getModulator('A'):setValue(0, false) panel:getModulator('B'):setValue(0, false) "
                              "panel:setModulatorValuesFromData(d, 'modulatorCustomIndex', 0, " + juce::String (first) + ", "
                              + juce::String (bytes) + ", false) "
                              "local a, b = panel:getModulator('A'):getValue(), panel:getModulator('B'):getValue() "
                              "panel:getModulator('A'):setValue(10, false) panel:getModulator('B'):setValue(300, false) return a, b";
            // One byte keeps the low byte of 300; A is outside a range that starts at 1.
            const auto expectedB = bytes == 1 ? 300 & 0xff : 300;
            // One byte from index 0 gives "10, 44", since 300 & 0xff is 44; two or more bytes give
            // "10, 300". From index 1, "A" stays at the 0 it was cleared to, as in "0, 300".
            EXPECT_EQ (test.run (code), juce::String (first == 0 ? 10 : 0) + ", " + juce::String (expectedB));
        }
    }

    // A block of 5 bytes with 2 per value sets two modulators and ignores the last byte.
    EXPECT_EQ (test.run ("panel:setModulatorValuesFromData(MemoryBlock('0100020009'), 'modulatorCustomIndex', 0, 0, 2, false) "
                         "return panel:getModulator('A'):getValue(), panel:getModulator('B'):getValue(), panel:getModulator('C'):getValue()"),
               "1, 2, 5");
}

// Checks that a getter for one widget type gives nil for a component of another type, even when
// both share a class.
TEST (ZarvoPanelLuaInterface, TypedGettersAnswerOnlyComponentsOfTheirClass)
{
    PanelTreeBuilder builder;
    // The three slider types here are all reported as `ZarvoSlider`, so the class name cannot tell
    // them apart; the rows that ask one slider getter for another slider's name and expect nil do
    // that.
    const std::pair<const char*, juce::Identifier> widgets[] = {
        { "Ib", Ids::uiImageButton }, { "Co", Ids::uiCombo },        { "Lb", Ids::uiListBox },         { "Fl", Ids::uiFileListBox },
        { "Fs", Ids::uiFixedSlider }, { "Is", Ids::uiImageSlider }, { "Fi", Ids::uiFixedImageSlider }, { "La", Ids::uiLabel },
    };

    for (const auto& [name, type] : widgets)
        builder.addModulator (name, type);

    LuaSnippetPanel test (builder.tree);

    // Each getter, long and short name, on its own type, on another type and on a missing name.
    test.expectAll ({
        { "class_info(panel:getImageButton('Ib')).name, panel:getImageButtonComponent('Ib'):getOwner():getName()", "ZarvoToggleButton, Ib" },
        { "class_info(panel:getCombo('Co')).name, panel:getComboComponent('Co'):getOwner():getName()", "ZarvoCombo, Co" },
        { "class_info(panel:getListBox('Lb')).name, panel:getListBoxComponent('Lb'):getOwner():getName()", "ZarvoListBox, Lb" },
        { "class_info(panel:getFileListBox('Fl')).name, panel:getFileListBoxComponent('Fl'):getOwner():getName()", "ZarvoFileListBox, Fl" },
        { "class_info(panel:getFixedSlider('Fs')).name, panel:getFixedSliderComponent('Fs'):getOwner():getName()", "ZarvoSlider, Fs" },
        { "class_info(panel:getImageSlider('Is')).name, panel:getImageSliderComponent('Is'):getOwner():getName()", "ZarvoSlider, Is" },
        { "class_info(panel:getFixedImageSlider('Fi')).name, panel:getFixedImageSliderComponent('Fi'):getOwner():getName()", "ZarvoSlider, Fi" },
        { "panel:getImageButton('La'), panel:getCombo('Lb'), panel:getListBox('Fl'), panel:getFileListBox('Co')", "nil, nil, nil, nil" },
        { "panel:getFixedSlider('Fi'), panel:getImageSlider('Fs'), panel:getFixedImageSlider('Is'), panel:getSlider('Fs')", "nil, nil, nil, nil" },
        { "panel:getButton('Ib'), panel:getToggleButton('Ib'), panel:getCombo('none'), panel:getFixedSliderComponent('')", "nil, nil, nil, nil" },
        { "panel:getComponent('Co') == panel:getCombo('Co'), panel:getComponent('Fi'):getOwner():getName()", "true, Fi" },
        { "class_info(panel:getFixedSlider('Fs'):getOwnedSlider()).name, class_info(panel:getImageSlider('Is'):getOwnedSlider()).name", "Slider, Slider" },
        { "panel:getListBox('Lb'):getNumRows(), panel:getCombo('Co'):getSelectedItemIndex()", "0, -1" },
    });

    // Bad arguments are Lua errors the caller's protected call receives.
    test.expectAll ({
        { "panel:getCombo()", luaError ("No matching overload") },
        { "panel:getCombo(nil)", luaError ("No matching overload") },
        { "panel:getListBox({})", luaError ("No matching overload") },
        { "panel:getFixedSlider(panel)", luaError ("No matching overload") },
        { "panel.getImageSlider(nil, 'Is')", luaError ("No matching overload") },
        { "panel.getFileListBox('Fl')", luaError ("No matching overload") },
    });

    // A component whose modulator was deleted is no longer found.
    test.panel.removeModulator (test.panel.getModulatorByName ("Co"));
    // This comes last because the rows above still look up "Co". Both the short and the long
    // getter must answer as they do for a name that never existed.
    test.expectAll ({ { "panel:getCombo('Co'), panel:getComboComponent('Co')", "nil, nil" } });
}
