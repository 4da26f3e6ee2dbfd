/*
 * Exercises the JUCE value trees, values, identifiers, variants and MIDI classes as Lua sees them.
 * The first test shares one tree between C++ and Lua and looks at it from both sides, with a
 * listener counting property changes. The other two stay within Lua and also pin down which calls
 * fail because no overload, or more than one, fits the arguments. Rows build on globals set by
 * earlier rows of the same test.
 */
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

TEST (ZarvoLuaTreeBindings, ValueTreeEditsInLuaAreSeenByTheProgramsTree)
{
    LuaSnippetPanel lua;
    juce::ValueTree tree ("device");
    tree.appendChild (juce::ValueTree ("patch"), nullptr);
    // Copies of a ValueTree refer to the same node, so what the snippets do to device shows up in
    // tree. It has to be set before the rows that use it.
    luabind::globals (lua.getState())["device"] = tree;

    struct Counter final : juce::ValueTree::Listener
    {
        // A listener on the root also hears property changes in its descendants. Children being
        // added, moved or removed arrive through other callbacks and are not counted.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override  { ++changes; }
        int changes = 0;
    } counter;
    tree.addListener (&counter);

    // The child list goes from patch to patch, extra, then extra, patch after the move, and extra,
    // patch, made. Removing index 2 and then c leaves patch alone. Indexes 7 and 9 are out of
    // range and change nothing, and adding device to itself or to its own child is ignored, so the
    // count stays 2.
    lua.expectAll ({
        { "device:setProperty ('volume', 5, nil):getProperty ('volume')", "5" },
        { "device:getChild (0):setProperty ('name', 'Caf\xc3\xa9', nil) return device:getChild (0):getType()", "patch" },
        { "c = ValueTree ('extra') device:addChild (c, -1, nil) c:setProperty ('x', 1, nil) return device:getNumChildren()", "2" },
        { "device:getChild (5):isValid(), device:getChild (-1):isValid()", "false, false" },
        { "device:getPropertyName (0), device:getPropertyName (9)", "volume, " },
        { "device:indexOf (c), c:getParent():getType(), c:isAChildOf (device)", "1, device, true" },
        { "device:moveChild (1, 0, nil) device:moveChild (7, 0, nil) return device:getChild (0):getType()", "extra" },
        { "device:addChild (device, 0, nil) c:addChild (device, 0, nil) return device:getNumChildren()", "2" },
        { "device:getOrCreateChildWithName ('made', nil):getType(), device:getNumChildren()", "made, 3" },
        { "device:removeChild (2, nil) device:removeChild (9, nil) device:removeChild (c, nil) return device:getNumChildren()", "1" },
        { "device:getChildWithProperty ('name', 'Caf\xc3\xa9'):getType()", "patch" },
        { "ValueTree():isValid(), ValueTree():getProperty ('x'), ValueTree():getNumChildren()", "false, nil, 0" },
        { "ValueTree():setProperty ('x', 1, nil):isValid()", "false" },
        { "device:createCopy():isEquivalentTo (device), device:hasType ('device')", "true, true" },
        { "device:toXmlString (nil):find ('<device volume=', 1, true) ~= nil", "true" },
        { "device:removeProperty ('volume', nil) return device:hasProperty ('volume'), device:getNumProperties()", "false, 0" },
    });

    // Child 0 is patch again by now. The two bytes c3 a9 are one character in UTF-8, so the
    // comparison would fail if Lua's bytes were read in another encoding.
    EXPECT_EQ (tree.getChild (0)["name"].toString(), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_EQ (tree.getNumChildren(), 1);
    // Setting volume on the root and name on the patch child already gives two changes.
    EXPECT_GE (counter.changes, 2);
    // counter is declared after tree and so is destroyed first; it must be unregistered while it
    // still exists.
    tree.removeListener (&counter);
}

TEST (ZarvoLuaTreeBindings, ValuesIdentifiersAndVariants)
{
    LuaSnippetPanel lua;
    // Value (v) and referTo (v) share the source of v, which is why setting 3 through w also
    // changes v and later y. A Lua number fits more than one var constructor, so var (5) is
    // ambiguous, while var (true) resolves, as the class_info row shows.
    lua.expectAll ({
        { "v = Value () v:setValue ('on') return v:getValue(), v:toString()", "on, on" },
        { "w = Value (v) w:setValue (3) return v:getValue(), w:refersToSameSourceAs (v)", "3, true" },
        { "x = Value (true) return x:getValue()", "true" },
        { "y = Value () y:referTo (v) return y:getValue()", "3" },
        { "v:addListener (nil) v:removeListener (nil) return 'safe'", "safe" },
        { "v:getValueSource()", luaError ("unregistered class") },
        { "Identifier ('name')", luaError ("Ambiguous") },
        { "Identifier (J ('name')):toString(), Identifier.isValidIdentifier ('a b'), Identifier.isValidIdentifier ('ab')", "name, false, true" },
        { "t = ValueTree (Identifier (J ('tree'))) return t:getType()", "tree" },
        { "var (true) ~= nil, var (5)", luaError ("Ambiguous") },
        { "class_info (var (true)).name", "var" },
        { "var (J ('text')) ~= nil", "true" },
    });
}

TEST (ZarvoLuaTreeBindings, MidiMessagesAndBuffers)
{
    LuaSnippetPanel lua;
    // Default arguments of C++ do not carry over, so isNoteOn needs its bool. noteOn is ambiguous
    // because 100 fits both the float and the byte form of the velocity. c is an independent copy
    // of b: clearing samples 0 to 4 removes its event at 0, keeps the one at 10 and leaves both in
    // b. b is cleared last because the rows before it need its events.
    lua.expectAll ({
        { "m = MidiMessage.controllerEvent (1, 7, 100) return m:isController(), m:getControllerNumber(), m:getControllerValue(), m:getChannel()", "true, 7, 100, 1" },
        { "p = MidiMessage.programChange (16, 5) return p:getChannel(), p:getProgramChangeNumber(), p:getRawDataSize()", "16, 5, 2" },
        { "n = MidiMessage (0x90, 60, 100, 0) return n:isNoteOn (false), n:getVelocity(), n:getNoteNumber()", "true, 100, 60" },
        { "n:isNoteOn()", luaError ("No matching overload found") },
        { "MidiMessage.noteOn (1, 60, 100)", luaError ("Ambiguous") },
        { "MidiMessage.getMidiNoteName (60, true, true, 3), MidiMessage.getMidiNoteInHertz (69, 440)", "C3, 440" },
        { "MidiMessage.getControllerName (7), MidiMessage.getControllerName (3)", "Volume (coarse), nil" },
        { "MidiMessage.fps30drop, MidiMessage.mmc_pause, MidiMessage.mmc_recordStop", "2, 9, 7" },
        { "b = MidiBuffer (m) return b:getNumEvents(), b:getFirstEventTime()", "1, 0" },
        { "b:addEvent (p, 10) return b:getNumEvents(), b:getLastEventTime(), b:isEmpty()", "2, 10, false" },
        { "c = MidiBuffer (b) c:clear (0, 5) return c:getNumEvents(), b:getNumEvents()", "1, 2" },
        { "b:ensureSize (-1)", luaError ("the size must be from 0") },
        { "i = MidiBufferIterator (b) i:setNextSamplePosition (0) return 'made'", "made" },
        { "b:clear() return b:isEmpty()", "true" },
    });
}
