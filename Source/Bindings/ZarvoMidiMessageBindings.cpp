#include "Bindings/ZarvoMidiMessageBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoCheckedConstruction.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace MidiMessageMembers
{
using juce::MidiMessage;
using juce::uint8;

bool isNoteOn (const MidiMessage& message, bool returnTrueForVelocity0)  { return message.isNoteOn (returnTrueForVelocity0); }
bool isNoteOff (const MidiMessage& message, bool returnTrueForNoteOnVelocity0)  { return message.isNoteOff (returnTrueForNoteOnVelocity0); }
juce::String getMidiNoteName (int note, bool useSharps, bool includeOctave, int middleC)
{
    return MidiMessage::getMidiNoteName (note, useSharps, includeOctave, middleC);
}

MidiMessage noteOnFloat (int channel, int note, float velocity)   { return MidiMessage::noteOn (channel, note, velocity); }
MidiMessage noteOnByte (int channel, int note, uint8 velocity)    { return MidiMessage::noteOn (channel, note, velocity); }
MidiMessage noteOffFloat (int channel, int note, float velocity)  { return MidiMessage::noteOff (channel, note, velocity); }
MidiMessage noteOffByte (int channel, int note, uint8 velocity)   { return MidiMessage::noteOff (channel, note, velocity); }

// Raw bytes have no Lua form: a script can only pass nil for them, which the framework would read
// through, so the members refuse a null pointer before the framework sees it.
using ZarvoBindingLimits::checkNotNil;

void constructFromData (const luabind::argument& self, const void* data, int numBytes, double timeStamp)
{
    checkNotNil (data, "MidiMessage");
    ZarvoCheckedConstruction::construct<MidiMessage> (self, data, numBytes, timeStamp);
}

void constructFromStream (const luabind::argument& self, const void* data, int maxBytesToUse, int numBytesUsed,
                          uint8 lastStatusByte, double timeStamp)
{
    checkNotNil (data, "MidiMessage");
    ZarvoCheckedConstruction::construct<MidiMessage> (self, data, maxBytesToUse, numBytesUsed, lastStatusByte, timeStamp);
}

MidiMessage createSysExMessage (const void* data, int numBytes)
{
    checkNotNil (data, "createSysExMessage");
    return MidiMessage::createSysExMessage (data, numBytes);
}

int readVariableLengthVal (const uint8* data, int& numBytesUsed)
{
    checkNotNil (data, "readVariableLengthVal");
    const auto value = MidiMessage::readVariableLengthValue (data, 4);
    numBytesUsed = value.bytesUsed;
    return value.value;
}

// The framework doubles a power of two until it reaches the denominator, which never ends for one
// beyond the largest power of two of an int.
MidiMessage timeSignatureMetaEvent (int numerator, int denominator)
{
    constexpr int largestDenominator = 1 << 30;

    if (denominator < 1 || denominator > largestDenominator)
        ZarvoBindingLimits::refuse ("timeSignatureMetaEvent: the denominator must be from 1 to " + std::to_string (largestDenominator));

    return MidiMessage::timeSignatureMetaEvent (numerator, denominator);
}

// The framework writes channel - 1 into the status byte's low nibble unchecked: 17 would turn a
// note-off into a note-on.
void setChannel (MidiMessage& message, int channel)
{
    if (channel < 1 || channel > 16)
        ZarvoBindingLimits::refuse ("setChannel: the channel must be from 1 to 16, not " + std::to_string (channel));

    message.setChannel (channel);
}
} // namespace MidiMessageMembers

void ZarvoMidiMessageBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::MidiMessage;
    using juce::uint8;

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
            .def ("isForChannel", &MidiMessage::isForChannel)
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
                def ("programChange", &MidiMessage::programChange),
                def ("pitchWheel", &MidiMessage::pitchWheel),
                def ("aftertouchChange", &MidiMessage::aftertouchChange),
                def ("channelPressureChange", &MidiMessage::channelPressureChange),
                def ("controllerEvent", &MidiMessage::controllerEvent),
                def ("allNotesOff", &MidiMessage::allNotesOff),
                def ("allSoundOff", &MidiMessage::allSoundOff),
                def ("allControllersOff", &MidiMessage::allControllersOff),
                def ("endOfTrack", &MidiMessage::endOfTrack),
                def ("tempoMetaEvent", &MidiMessage::tempoMetaEvent),
                def ("timeSignatureMetaEvent", &MidiMessageMembers::timeSignatureMetaEvent),
                def ("midiChannelMetaEvent", &MidiMessage::midiChannelMetaEvent),
                def ("midiStart", &MidiMessage::midiStart),
                def ("midiContinue", &MidiMessage::midiContinue),
                def ("midiStop", &MidiMessage::midiStop),
                def ("midiClock", &MidiMessage::midiClock),
                def ("masterVolume", &MidiMessage::masterVolume),
                def ("createSysExMessage", &MidiMessageMembers::createSysExMessage),
                def ("readVariableLengthVal", &MidiMessageMembers::readVariableLengthVal),
                def ("getMessageLengthFromFirstByte", &MidiMessage::getMessageLengthFromFirstByte),
                def ("getMidiNoteName", &MidiMessageMembers::getMidiNoteName),
                def ("getMidiNoteInHertz", &MidiMessage::getMidiNoteInHertz),
                def ("getGMInstrumentName", &MidiMessage::getGMInstrumentName),
                def ("getGMInstrumentBankName", &MidiMessage::getGMInstrumentBankName),
                def ("getRhythmInstrumentName", &MidiMessage::getRhythmInstrumentName),
                def ("getControllerName", &MidiMessage::getControllerName)
            ]
    ];
}
