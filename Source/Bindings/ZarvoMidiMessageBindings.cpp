/*
 * Gives Lua the framework's MIDI message: its constructors, queries, setters, constants and static
 * factories. Where the framework takes an argument as it comes, a member here stands in front and
 * tests it first, then forwards it; the rest is bound straight to the framework. Bad channels,
 * denominators and middle C octaves go to one shared refusal that names the called function, and
 * null data goes to a shared nil check. That refusal must not return, since the code after it uses
 * the value as valid. None of these members keeps state between calls.
 */
#include "Bindings/ZarvoMidiMessageBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoCheckedConstruction.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <string>

namespace MidiMessageMembers
{
using juce::MidiMessage;
using juce::uint8;

// By MIDI convention a note-on with velocity 0 ends a note, and the flag says how to count it. For
// the bytes 0x90 60 0 this gives true with the flag set and false without it.
bool isNoteOn (const MidiMessage& message, bool returnTrueForVelocity0)  { return message.isNoteOn (returnTrueForVelocity0); }
// The counterpart for the same bytes 0x90 60 0: true with the flag set, false without it. A real
// note-off status gives true either way.
bool isNoteOff (const MidiMessage& message, bool returnTrueForNoteOnVelocity0)  { return message.isNoteOff (returnTrueForNoteOnVelocity0); }
// The framework asserts a channel from 1 to 16 and then works with channel - 1, which at the
// lowest int is no defined number.
int checkedChannel (int channel, const char* what)
{
    // The name in what opens the error text, so channel 0 given to noteOn reads "noteOn: the
    // channel must be from 1 to 16, not 0".
    if (channel < 1 || channel > 16)
        ZarvoBindingLimits::refuse (std::string (what) + ": the channel must be from 1 to 16, not " + std::to_string (channel));

    // Handing the channel back unchanged lets the factories below put the check inside the
    // argument list, so the framework's factory is not entered with a bad channel.
    return channel;
}

// The framework adds the octave of middle C less 5 to the note's octave in an int.
juce::String getMidiNoteName (int note, bool useSharps, bool includeOctave, int middleC)
{
    // About a million octaves either way, far more than a script needs and far from the ends of an
    // int, so neither taking 5 away nor adding the note's octave can overflow.
    constexpr int largestOctave = 1 << 20;

    // Applies even when includeOctave is false and the octave would not show. As an example of the
    // sum, note 60 with middle C at 3 gives 60 / 12 + (3 - 5) = 3, hence "C3".
    if (middleC < -largestOctave || middleC > largestOctave)
        ZarvoBindingLimits::refuse ("getMidiNoteName: the octave of middle C must be within " + std::to_string (largestOctave) + " of 0");

    return MidiMessage::getMidiNoteName (note, useSharps, includeOctave, middleC);
}

// The framework takes the note less 69 in an int.
double getMidiNoteInHertz (int note, double frequencyOfA)
{
    // The note becomes a double before 69 is taken away, so even the lowest int does not overflow.
    // Note 69 gives frequencyOfA itself and each 12 notes double or halve it: with 440, note 81
    // gives 880 and note 57 gives 220.
    return frequencyOfA * std::pow (2.0, ((double) note - 69.0) / 12.0);
}

bool isForChannel (const MidiMessage& message, int channel)
{
    // A question about a channel that does not exist is answered with false instead of an error,
    // unlike in setChannel and the factories. The range test comes first so that the framework
    // sees only 1 to 16.
    return channel >= 1 && channel <= 16 && message.isForChannel (channel);
}

// Shares the Lua name noteOn with the byte form below, and the two scale differently: the
// framework maps a float velocity of 0 to 1 onto 0 to 127, so 1 is the loudest note here.
MidiMessage noteOnFloat (int channel, int note, float velocity)   { return MidiMessage::noteOn (checkedChannel (channel, "noteOn"), note, velocity); }
// The velocity is the MIDI value itself, so 1 is nearly silent and 127 the loudest. Changing how
// numbers match uint8 or float can change which form a script reaches.
MidiMessage noteOnByte (int channel, int note, uint8 velocity)    { return MidiMessage::noteOn (checkedChannel (channel, "noteOn"), note, velocity); }
// The release velocity follows the same two scales as noteOn: a fraction of full scale here, the
// MIDI value in the byte form.
MidiMessage noteOffFloat (int channel, int note, float velocity)  { return MidiMessage::noteOff (checkedChannel (channel, "noteOff"), note, velocity); }
MidiMessage noteOffByte (int channel, int note, uint8 velocity)   { return MidiMessage::noteOff (checkedChannel (channel, "noteOff"), note, velocity); }
// Only the channel is checked here; the program goes on as given, counted from 0 to 127 as in the
// MIDI byte.
MidiMessage programChange (int channel, int program)              { return MidiMessage::programChange (checkedChannel (channel, "programChange"), program); }
// The position has 14 bits, from 0 to 16383 with the centre at 8192, and is sent as two 7-bit
// halves: 8192 becomes a low byte of 0 and a high byte of 64.
MidiMessage pitchWheel (int channel, int position)                { return MidiMessage::pitchWheel (checkedChannel (channel, "pitchWheel"), position); }
// One pressure for the whole channel; aftertouchChange below is the form for a single note.
MidiMessage channelPressureChange (int channel, int pressure)     { return MidiMessage::channelPressureChange (checkedChannel (channel, "channelPressureChange"), pressure); }
// The framework sends this as controller 123, which releases the notes, while allSoundOff uses
// controller 120, which silences them without waiting for their release.
MidiMessage allNotesOff (int channel)                             { return MidiMessage::allNotesOff (checkedChannel (channel, "allNotesOff")); }
MidiMessage allSoundOff (int channel)                             { return MidiMessage::allSoundOff (checkedChannel (channel, "allSoundOff")); }
// Sent as controller 121, which resets the controllers and leaves notes to the two members above.
MidiMessage allControllersOff (int channel)                       { return MidiMessage::allControllersOff (checkedChannel (channel, "allControllersOff")); }
// A meta event of MIDI files, not a channel message, but it too stores channel - 1, so it needs
// the same check.
MidiMessage midiChannelMetaEvent (int channel)                    { return MidiMessage::midiChannelMetaEvent (checkedChannel (channel, "midiChannelMetaEvent")); }

MidiMessage aftertouchChange (int channel, int note, int value)
{
    return MidiMessage::aftertouchChange (checkedChannel (channel, "aftertouchChange"), note, value);
}

MidiMessage controllerEvent (int channel, int controller, int value)
{
    return MidiMessage::controllerEvent (checkedChannel (channel, "controllerEvent"), controller, value);
}

// Raw bytes have no Lua form: a script can only pass nil for them, which the framework would read
// through, so the members refuse a null pointer before the framework sees it.
using ZarvoBindingLimits::checkNotNil;

// Registered under the constructor name, so a script reaches it by calling MidiMessage(...) like
// the plain constructors. self is the Lua object that the new message is built into.
void constructFromData (const luabind::argument& self, const void* data, int numBytes, double timeStamp)
{
    // Has to come before construct, which hands the pointer to the framework's constructor to read
    // numBytes from.
    checkNotNil (data, "MidiMessage");
    ZarvoCheckedConstruction::construct<MidiMessage> (self, data, numBytes, timeStamp);
}

// The form for bytes out of a MIDI stream. lastStatusByte supports running status: when the data
// begins without a status byte, the framework takes this one as the message's status.
void constructFromStream (const luabind::argument& self, const void* data, int maxBytesToUse, int numBytesUsed,
                          uint8 lastStatusByte, double timeStamp)
{
    checkNotNil (data, "MidiMessage");
    ZarvoCheckedConstruction::construct<MidiMessage> (self, data, maxBytesToUse, numBytesUsed, lastStatusByte, timeStamp);
}

// The framework puts 0xf0 before the data and 0xf7 after it, so numBytes counts the payload alone:
// 3 bytes give a message of 5.
MidiMessage createSysExMessage (const void* data, int numBytes)
{
    checkNotNil (data, "createSysExMessage");
    return MidiMessage::createSysExMessage (data, numBytes);
}

int readVariableLengthVal (const uint8* data, int& numBytesUsed)
{
    checkNotNil (data, "readVariableLengthVal");
    // Each byte carries 7 bits, and a set top bit says that another follows: 0x81 0x00 gives 1 *
    // 128 + 0 = 128 with 2 bytes used. A MIDI file's value has at most 4 bytes; if the fourth
    // still has its top bit set, the framework gives 0 for both value and count.
    const auto value = MidiMessage::readVariableLengthValue (data, 4);
    numBytesUsed = value.bytesUsed;
    return value.value;
}

// The framework doubles a power of two until it reaches the denominator, which never ends for one
// beyond the largest power of two of an int.
MidiMessage timeSignatureMetaEvent (int numerator, int denominator)
{
    // 1073741824, the last power of two that an int holds, so the framework's doubling can still
    // reach it exactly.
    constexpr int largestDenominator = 1 << 30;

    // The event stores the exponent, not the denominator: 8 is stored as 3, and 6 as 3 too,
    // because the doubling stops at the first power not below it. The numerator is passed on
    // without a check.
    if (denominator < 1 || denominator > largestDenominator)
        ZarvoBindingLimits::refuse ("timeSignatureMetaEvent: the denominator must be from 1 to " + std::to_string (largestDenominator));

    return MidiMessage::timeSignatureMetaEvent (numerator, denominator);
}

// The framework writes channel - 1 into the status byte's low nibble unchecked: 17 would turn a
// note-off into a note-on.
void setChannel (MidiMessage& message, int channel)
{
    // Tested before the message is touched, so a refused call leaves its status byte as it was.
    // With 17 the nibble would get 16, and 0x80 | 16 is 0x90.
    if (channel < 1 || channel > 16)
        ZarvoBindingLimits::refuse ("setChannel: the channel must be from 1 to 16, not " + std::to_string (channel));

    // Changes channel messages only: the framework leaves a status of 0xf0 and above alone, since
    // its low nibble is not a channel.
    message.setChannel (channel);
}
} // namespace MidiMessageMembers

// Needs a state on which luabind has already been opened, as each luabind registration does.
void ZarvoMidiMessageBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::MidiMessage;
    using juce::uint8;

    // With no module name the classes become globals. Functions given to def on the class are
    // called on a message, as in message:getChannel(), while those under scope and the enum values
    // belong to the class itself, as in MidiMessage.noteOn(...) and MidiMessage.fps24. Repeated
    // names such as noteOn are overloads that luabind resolves by the arguments. Where a checked
    // member exists above, bind that one and not the framework's function, or the check is
    // bypassed.
    module (state)
    [
        class_<MidiMessage::SmpteTimecodeType> ("SmpteTimecodeType"),

        class_<MidiMessage> ("MidiMessage")
            .def (constructor<>())
            .def (constructor<const MidiMessage&>())
            .def (constructor<const MidiMessage&, double>())
            .def (constructor<int, int, int, double>())
            .def (constructor<int, int, double>())
            .def (constructor<int, double>())
            .def (ZarvoCheckedConstruction::constructorName, &MidiMessageMembers::constructFromData)
            .def (ZarvoCheckedConstruction::constructorName, &MidiMessageMembers::constructFromStream)
            .def ("getRawData", &MidiMessage::getRawData)
            .def ("getRawDataSize", &MidiMessage::getRawDataSize)
            .def ("getTimeStamp", &MidiMessage::getTimeStamp)
            .def ("setTimeStamp", &MidiMessage::setTimeStamp)
            .def ("addToTimeStamp", &MidiMessage::addToTimeStamp)
            .def ("getChannel", &MidiMessage::getChannel)
            .def ("isForChannel", &MidiMessageMembers::isForChannel)
            .def ("setChannel", &MidiMessageMembers::setChannel)
            .def ("isSysEx", &MidiMessage::isSysEx)
            .def ("getSysExData", &MidiMessage::getSysExData)
            .def ("getSysExDataSize", &MidiMessage::getSysExDataSize)
            .def ("isNoteOn", &MidiMessageMembers::isNoteOn)
            .def ("isNoteOff", &MidiMessageMembers::isNoteOff)
            .def ("isNoteOnOrOff", &MidiMessage::isNoteOnOrOff)
            .def ("getNoteNumber", &MidiMessage::getNoteNumber)
            .def ("setNoteNumber", &MidiMessage::setNoteNumber)
            .def ("getVelocity", &MidiMessage::getVelocity)
            .def ("getFloatVelocity", &MidiMessage::getFloatVelocity)
            .def ("setVelocity", &MidiMessage::setVelocity)
            .def ("multiplyVelocity", &MidiMessage::multiplyVelocity)
            .def ("isSustainPedalOn", &MidiMessage::isSustainPedalOn)
            .def ("isSustainPedalOff", &MidiMessage::isSustainPedalOff)
            .def ("isSostenutoPedalOn", &MidiMessage::isSostenutoPedalOn)
            .def ("isSostenutoPedalOff", &MidiMessage::isSostenutoPedalOff)
            .def ("isSoftPedalOn", &MidiMessage::isSoftPedalOn)
            .def ("isSoftPedalOff", &MidiMessage::isSoftPedalOff)
            .def ("isProgramChange", &MidiMessage::isProgramChange)
            .def ("getProgramChangeNumber", &MidiMessage::getProgramChangeNumber)
            .def ("isPitchWheel", &MidiMessage::isPitchWheel)
            .def ("getPitchWheelValue", &MidiMessage::getPitchWheelValue)
            .def ("isAftertouch", &MidiMessage::isAftertouch)
            .def ("getAfterTouchValue", &MidiMessage::getAfterTouchValue)
            .def ("isChannelPressure", &MidiMessage::isChannelPressure)
            .def ("getChannelPressureValue", &MidiMessage::getChannelPressureValue)
            .def ("isController", &MidiMessage::isController)
            .def ("getControllerNumber", &MidiMessage::getControllerNumber)
            .def ("getControllerValue", &MidiMessage::getControllerValue)
            .def ("isControllerOfType", &MidiMessage::isControllerOfType)
            .def ("isAllNotesOff", &MidiMessage::isAllNotesOff)
            .def ("isAllSoundOff", &MidiMessage::isAllSoundOff)
            .def ("isMetaEvent", &MidiMessage::isMetaEvent)
            .def ("getMetaEventType", &MidiMessage::getMetaEventType)
            .def ("getMetaEventData", &MidiMessage::getMetaEventData)
            .def ("getMetaEventLength", &MidiMessage::getMetaEventLength)
            .def ("isTrackMetaEvent", &MidiMessage::isTrackMetaEvent)
            .def ("isEndOfTrackMetaEvent", &MidiMessage::isEndOfTrackMetaEvent)
            .def ("isTrackNameEvent", &MidiMessage::isTrackNameEvent)
            .def ("isTextMetaEvent", &MidiMessage::isTextMetaEvent)
            .def ("getTextFromTextMetaEvent", &MidiMessage::getTextFromTextMetaEvent)
            .def ("isTempoMetaEvent", &MidiMessage::isTempoMetaEvent)
            .def ("getTempoMetaEventTickLength", &MidiMessage::getTempoMetaEventTickLength)
            .def ("getTempoSecondsPerQuarterNote", &MidiMessage::getTempoSecondsPerQuarterNote)
            .def ("isTimeSignatureMetaEvent", &MidiMessage::isTimeSignatureMetaEvent)
            .def ("getTimeSignatureInfo", &MidiMessage::getTimeSignatureInfo)
            .def ("isKeySignatureMetaEvent", &MidiMessage::isKeySignatureMetaEvent)
            .def ("getKeySignatureNumberOfSharpsOrFlats", &MidiMessage::getKeySignatureNumberOfSharpsOrFlats)
            .def ("isMidiChannelMetaEvent", &MidiMessage::isMidiChannelMetaEvent)
            .def ("getMidiChannelMetaEventChannel", &MidiMessage::getMidiChannelMetaEventChannel)
            .def ("isActiveSense", &MidiMessage::isActiveSense)
            .def ("isMidiStart", &MidiMessage::isMidiStart)
            .def ("isMidiContinue", &MidiMessage::isMidiContinue)
            .def ("isMidiStop", &MidiMessage::isMidiStop)
            .def ("isMidiClock", &MidiMessage::isMidiClock)
            .def ("isSongPositionPointer", &MidiMessage::isSongPositionPointer)
            .def ("getSongPositionPointerMidiBeat", &MidiMessage::getSongPositionPointerMidiBeat)
            .enum_ ("SmpteTimecodeType")
            [
                value ("fps24", MidiMessage::fps24),
                value ("fps25", MidiMessage::fps25),
                value ("fps30drop", MidiMessage::fps30drop),
                value ("fps30", MidiMessage::fps30)
            ]
            .enum_ ("MidiMachineControlCommand")
            [
                value ("mmc_stop", MidiMessage::mmc_stop),
                value ("mmc_play", MidiMessage::mmc_play),
                value ("mmc_deferredplay", MidiMessage::mmc_deferredplay),
                value ("mmc_fastforward", MidiMessage::mmc_fastforward),
                value ("mmc_rewind", MidiMessage::mmc_rewind),
                value ("mmc_recordStart", MidiMessage::mmc_recordStart),
                value ("mmc_recordStop", MidiMessage::mmc_recordStop),
                value ("mmc_pause", MidiMessage::mmc_pause)
            ]
            .scope
            [
                def ("noteOn", &MidiMessageMembers::noteOnFloat),
                def ("noteOn", &MidiMessageMembers::noteOnByte),
                def ("noteOff", &MidiMessageMembers::noteOffFloat),
                def ("noteOff", &MidiMessageMembers::noteOffByte),
                def ("programChange", &MidiMessageMembers::programChange),
                def ("pitchWheel", &MidiMessageMembers::pitchWheel),
                def ("aftertouchChange", &MidiMessageMembers::aftertouchChange),
                def ("channelPressureChange", &MidiMessageMembers::channelPressureChange),
                def ("controllerEvent", &MidiMessageMembers::controllerEvent),
                def ("allNotesOff", &MidiMessageMembers::allNotesOff),
                def ("allSoundOff", &MidiMessageMembers::allSoundOff),
                def ("allControllersOff", &MidiMessageMembers::allControllersOff),
                def ("endOfTrack", &MidiMessage::endOfTrack),
                def ("tempoMetaEvent", &MidiMessage::tempoMetaEvent),
                def ("timeSignatureMetaEvent", &MidiMessageMembers::timeSignatureMetaEvent),
                def ("midiChannelMetaEvent", &MidiMessageMembers::midiChannelMetaEvent),
                def ("midiStart", &MidiMessage::midiStart),
                def ("midiContinue", &MidiMessage::midiContinue),
                def ("midiStop", &MidiMessage::midiStop),
                def ("midiClock", &MidiMessage::midiClock),
                def ("masterVolume", &MidiMessage::masterVolume),
                def ("createSysExMessage", &MidiMessageMembers::createSysExMessage),
                def ("readVariableLengthVal", &MidiMessageMembers::readVariableLengthVal),
                def ("getMessageLengthFromFirstByte", &MidiMessage::getMessageLengthFromFirstByte),
                def ("getMidiNoteName", &MidiMessageMembers::getMidiNoteName),
                def ("getMidiNoteInHertz", &MidiMessageMembers::getMidiNoteInHertz),
                def ("getGMInstrumentName", &MidiMessage::getGMInstrumentName),
                def ("getGMInstrumentBankName", &MidiMessage::getGMInstrumentBankName),
                def ("getRhythmInstrumentName", &MidiMessage::getRhythmInstrumentName),
                def ("getControllerName", &MidiMessage::getControllerName)
            ]
    ];
}
