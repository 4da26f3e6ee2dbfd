/*
 * Runs Lua snippets against the bound MidiMessage and MidiBuffer classes and compares the outcome
 * with raw MIDI bytes or with the text of the returned values. A LuaSnippetPanel keeps one Lua
 * state for a whole test, so globals made by one snippet are still there for the next, and many
 * table rows depend on their order. Messages are judged in two ways: bytesOfGlobalMessage reads
 * the C++ object behind the Lua global "message", while expectAll compares what the script itself
 * gets back, including the error text of refused calls.
 */
#include "Support/LuaSnippets.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// The bytes of the MidiMessage that a snippet leaves in the global "message", as hex pairs.
juce::String bytesOfGlobalMessage (LuaSnippetPanel& lua)
{
    // The lock is held until the function returns, because the message belongs to the Lua state:
    // finding the global and copying its bytes must both finish before another thread can run Lua
    // and replace or collect it.
    const ZarvoRecursiveLock::ScopedLockType lock (lua.panel.getLuaManager()->getMethodManager().getLock());
    const luabind::object value = luabind::globals (lua.getState())["message"];
    // The nothrow cast gives an empty optional when the global is nil or holds another class, and
    // that becomes a null pointer here instead of an exception.
    const auto* message = luabind::object_cast_nothrow<juce::MidiMessage*> (value).get_value_or (nullptr);

    // This text cannot equal a row of hex pairs, so a missing message shows up as a readable
    // mismatch.
    if (message == nullptr)
        return "no message";

    // The default grouping writes lower-case pairs with one space between them, which is the form
    // the tables below use.
    return juce::String::toHexString (message->getRawData(), message->getRawDataSize());
}
} // namespace

TEST (ZarvoMidiBindings, MessagesOfEveryKindAreBuiltByteForByte)
{
    struct Case
    {
        // A Lua expression, not a statement: the loop puts "message = " in front of it.
        const char* code;
        const char* bytes;
    };

    // Channels count from 1 in the script and from 0 in the status byte, so programChange (16, 5)
    // starts with 0xc0 + 15 = cf. A pitch wheel value is split into two 7-bit halves, low half
    // first: 0x2001 gives 01 and 40. The tempo 500000 is 07 a1 20 in hexadecimal, and the time
    // signature stores its denominator as a power of two, so 4 becomes 02.
    const Case cases[] = {
        { "MidiMessage (0x90, 60, 100, 0)", "90 3c 64" },
        { "MidiMessage (0xc3, 7, 0)", "c3 07" },
        { "MidiMessage (0xf8, 0)", "f8" },
        { "MidiMessage (MidiMessage (0xb0, 1, 2, 0), 5)", "b0 01 02" },
        { "MidiMessage.programChange (16, 5)", "cf 05" },
        { "MidiMessage.pitchWheel (1, 0x2001)", "e0 01 40" },
        { "MidiMessage.aftertouchChange (3, 64, 90)", "a2 40 5a" },
        { "MidiMessage.channelPressureChange (4, 33)", "d3 21" },
        { "MidiMessage.controllerEvent (1, 7, 100)", "b0 07 64" },
        { "MidiMessage.allNotesOff (5)", "b4 7b 00" },
        { "MidiMessage.allSoundOff (6)", "b5 78 00" },
        { "MidiMessage.allControllersOff (7)", "b6 79 00" },
        { "MidiMessage.endOfTrack()", "ff 2f 00" },
        { "MidiMessage.tempoMetaEvent (500000)", "ff 51 03 07 a1 20" },
        { "MidiMessage.timeSignatureMetaEvent (3, 4)", "ff 58 04 03 02 01 60" },
        { "MidiMessage.midiChannelMetaEvent (10)", "ff 20 01 09" },
        { "MidiMessage.midiStart()", "fa" },
        { "MidiMessage.midiContinue()", "fb" },
        { "MidiMessage.midiStop()", "fc" },
        { "MidiMessage.midiClock()", "f8" },
        { "MidiMessage.masterVolume (1)", "f0 7f 7f 04 01 7f 7f f7" },
    };

    LuaSnippetPanel lua;

    for (const auto& c : cases)
    {
        const auto result = lua.run (juce::String ("message = ") + c.code + " return 'made'");
        // The test has to stop when a snippet fails, since "message" could still hold the message
        // of the row before and its bytes would be compared with the wrong row.
        ASSERT_EQ (result, "made") << c.code;
        EXPECT_EQ (bytesOfGlobalMessage (lua), juce::String (c.bytes)) << c.code;
    }

    // The message of each kind reads back through its own members.
    lua.expectAll ({
        { "n = MidiMessage (0x90, 60, 100, 0) return n:isNoteOn (false), n:getNoteNumber(), n:getVelocity(), n:getChannel()", "true, 60, 100, 1" },
        { "z = MidiMessage (0x90, 60, 0, 0) return z:isNoteOn (false), z:isNoteOff (true), z:isNoteOff (false)", "false, true, false" },
        { "w = MidiMessage.pitchWheel (1, 0x2001) return w:isPitchWheel(), w:getPitchWheelValue()", "true, 8193" },
        { "a = MidiMessage.aftertouchChange (3, 64, 90) return a:isAftertouch(), a:getAfterTouchValue(), a:getNoteNumber()", "true, 90, 64" },
        { "p = MidiMessage.channelPressureChange (4, 33) return p:isChannelPressure(), p:getChannelPressureValue(), p:getChannel()", "true, 33, 4" },
        { "MidiMessage.allNotesOff (5):isAllNotesOff(), MidiMessage.allSoundOff (6):isAllSoundOff()", "true, true" },
        { "s = MidiMessage (0xb0, 64, 127, 0) return s:isSustainPedalOn(), s:isSustainPedalOff(), s:isControllerOfType (64)", "true, false, true" },
        { "t = MidiMessage.tempoMetaEvent (500000) return t:isMetaEvent(), t:isTempoMetaEvent(), t:getMetaEventType(), t:getTempoSecondsPerQuarterNote()", "true, true, 81, 0.5" },
        { "t:getTempoMetaEventTickLength (96), t:getMetaEventLength()", "0.0052083333333333, 3" },
        { "MidiMessage.endOfTrack():isEndOfTrackMetaEvent(), MidiMessage.timeSignatureMetaEvent (3, 4):isTimeSignatureMetaEvent()", "true, true" },
        { "c = MidiMessage.midiChannelMetaEvent (10) return c:isMidiChannelMetaEvent(), c:getMidiChannelMetaEventChannel()", "true, 10" },
        { "MidiMessage.midiStart():isMidiStart(), MidiMessage.midiStop():isMidiStop(), MidiMessage.midiContinue():isMidiContinue(), MidiMessage.midiClock():isMidiClock()", "true, true, true, true" },
        { "x = MidiMessage.masterVolume (1) return x:isSysEx(), x:getSysExDataSize()", "true, 6" },
        { "q = MidiMessage (0xf2, 8, 1, 0) return q:isSongPositionPointer(), q:getSongPositionPointerMidiBeat()", "true, 136" },
        { "MidiMessage (0xfe, 0):isActiveSense(), MidiMessage.getMessageLengthFromFirstByte (0xc0)", "true, 2" },
        { "MidiMessage.getGMInstrumentName (0), MidiMessage.getGMInstrumentBankName (0), MidiMessage.getRhythmInstrumentName (35)", "Acoustic Grand Piano, Piano, Acoustic Bass Drum" },
        { "MidiMessage.getGMInstrumentName (128), MidiMessage.getRhythmInstrumentName (10)", "nil, nil" },
    });
}

// Setters change the Lua object in place, and a refused call must leave the bytes as they were.
// The first table looks at the bytes, the second at the error texts and at the values a script
// reads back.
TEST (ZarvoMidiBindings, MessagesAreChangedInPlaceAndRefuseWhatWouldCorruptThem)
{
    LuaSnippetPanel lua;

    struct Case
    {
        // One or more whole statements, which may act on the message left by the row before.
        const char* code;
        const char* bytes;
    };

    // Velocities are fractions of 127: setVelocity (1) stores 127, and half of that, 63.5, is
    // rounded to 64, which is 40 in hexadecimal. Channels 17 and 0 are out of range, so the bytes
    // stay at 8f 3d 40. A clock message carries no channel, so setChannel leaves f8 alone.
    const Case changes[] = {
        { "message = MidiMessage (0x80, 60, 64, 0) message:setChannel (16)", "8f 3c 40" },
        { "message:setNoteNumber (61) message:setVelocity (1)", "8f 3d 7f" },
        { "message:multiplyVelocity (0.5)", "8f 3d 40" },
        { "message:setChannel (17)", "8f 3d 40" },
        { "message:setChannel (0)", "8f 3d 40" },
        { "message = MidiMessage.midiClock() message:setChannel (3)", "f8" },
    };

    for (const auto& c : changes)
    {
        // The result is not looked at, because a refused channel ends the snippet with a Lua error
        // before its return; the bytes alone decide.
        lua.run (juce::String (c.code) + " return 0");
        EXPECT_EQ (bytesOfGlobalMessage (lua), juce::String (c.bytes)) << c.code;
    }

    // The first row assigns m before its call fails, so the rows after it still find m, on channel
    // 1. For accepted notes the frequency doubles every twelve semitones from note 69, so note 81
    // with A at 440 Hz gives 880.
    lua.expectAll ({
        { "m = MidiMessage (0x80, 60, 64, 0) return m:setChannel (17)", luaError ("the channel must be from 1 to 16, not 17") },
        { "m:setChannel (-3)", luaError ("the channel must be from 1 to 16") },
        { "m:isNoteOff (false), m:getChannel()", "true, 1" },
        { "m:setTimeStamp (2) m:addToTimeStamp (0.5) return m:getTimeStamp()", "2.5" },
        { "MidiMessage (nil, 3, 0)", luaError ("the raw data must not be nil") },
        { "MidiMessage (nil, 3, 0, 0x90, 0)", luaError ("the raw data must not be nil") },
        { "MidiMessage.createSysExMessage (nil, 4)", luaError ("the raw data must not be nil") },
        { "MidiMessage.createSysExMessage ('abc', 4)", luaError ("No matching overload found") },
        { "MidiMessage.readVariableLengthVal (nil, 0)", luaError ("No matching overload found") },
        { "MidiMessage.controllerEvent (1, 7, 100):getRawDataSize(), MidiMessage.controllerEvent (1, 7, 100):getRawData()", luaError ("unregistered class") },
        { "MidiMessage.timeSignatureMetaEvent (4, 2147483647)", luaError ("the denominator must be from 1 to") },
        { "MidiMessage.timeSignatureMetaEvent (4, 0):isTimeSignatureMetaEvent()", luaError ("the denominator must be from 1 to") },
        { "MidiMessage.fps24, MidiMessage.fps25, MidiMessage.fps30drop, MidiMessage.fps30", "0, 1, 2, 3" },
        // The framework works with the channel less one, and the note less 69, in an int.
        { "MidiMessage.programChange (-2^31, 1)", luaError ("programChange: the channel must be from 1 to 16, not -2147483648") },
        { "MidiMessage.controllerEvent (0, 7, 1)", luaError ("controllerEvent: the channel must be from 1 to 16, not 0") },
        { "MidiMessage.allNotesOff (17)", luaError ("allNotesOff: the channel must be from 1 to 16") },
        { "MidiMessage.midiChannelMetaEvent (-2^31)", luaError ("the channel must be from 1 to 16") },
        { "m:isForChannel (-2^31), m:isForChannel (1), MidiMessage.getMidiNoteInHertz (-2^31, 440), MidiMessage.getMidiNoteInHertz (81, 440)",
          "false, true, 0, 880" },
        { "MidiMessage.getMidiNoteName (60, true, true, -2^31)", luaError ("the octave of middle C must be within") },
        { "MidiMessage.getMidiNoteName (61, true, true, 4)", "C#4" },
        { "MidiMessage.mmc_stop, MidiMessage.mmc_rewind, MidiMessage.mmc_pause", "1, 5, 9" },
    });
}

// The buffer b is grown from itself. Its events at 3 and 7 are copied with an offset of 100 to 103
// and 107, which makes four; copying what lies from 100 on adds those two again and makes six. The
// length 2147483647 matters there, as start plus length does not fit in an int.
TEST (ZarvoMidiBindings, BuffersCollectMessagesAndAddToThemselvesSafely)
{
    LuaSnippetPanel lua;
    // A range holds its start but not its end. Samples 0 to 4 of b give c only the event at 3, and
    // after the swap c has the six events, of which clear (100, 8) removes the four at 103 and
    // 107.
    lua.expectAll ({
        { "b = MidiBuffer () b:addEvent (MidiMessage.midiClock(), 3) b:addEvent (MidiMessage.midiStart(), 7) return b:getNumEvents()", "2" },
        { "b:addEvents (b, 0, -1, 100) return b:getNumEvents(), b:getFirstEventTime(), b:getLastEventTime()", "4, 3, 107" },
        { "b:addEvents (b, 100, 2147483647, 0) return b:getNumEvents()", "6" },
        { "c = MidiBuffer () c:addEvents (b, 0, 5, 0) return c:getNumEvents(), c:getLastEventTime()", "1, 3" },
        { "c:swapWith (b) return c:getNumEvents(), b:getNumEvents()", "6, 1" },
        { "c:clear (100, 8) return c:getNumEvents()", "2" },
        { "MidiBuffer ():getFirstEventTime(), MidiBuffer ():isEmpty()", "0, true" },
    });
}
