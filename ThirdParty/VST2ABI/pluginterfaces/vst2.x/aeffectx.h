/*
    Our own declaration of the VST 2.4 plug-in binary interface, extended part:
    events, time information, pins, categories, speaker arrangements and the
    further opcodes. Written from the public facts of that ABI and from what JUCE's
    VST2 wrapper and VST2 host use; no SDK header was copied. JUCE includes this
    file inside `namespace Vst2`, so it includes nothing but its companion.
*/

#ifndef ZARVO_VST2ABI_AEFFECTX_H
#define ZARVO_VST2ABI_AEFFECTX_H

#include "aeffect.h"

#pragma pack (push, 8)

// Sizes of string buffers, terminating zero included.
enum
{
    // These lengths size the character arrays in the structures below, so changing one shifts the
    // fields after it. A 64-byte name holds at most 63 characters and the zero.
    kVstMaxNameLen       = 64,
    kVstMaxLabelLen      = 64,
    kVstMaxShortLabelLen = 8
};

//==============================================================================
// Events passed with effProcessEvents and audioMasterProcessEvents.
struct VstEvent
{
    // The first four fields are the same in every event structure, so a receiver can read type
    // through a VstEvent pointer and then cast to the matching structure.
    VstInt32 type;
    VstInt32 byteSize;
    // Offset of the event, in sample frames, from the start of the audio block it belongs to.
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

// VstEvent::type
enum
{
    kVstMidiType  = 1,
    kVstSysExType = 6
};

// A block of events; events holds numEvents pointers, of which two are declared.
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    // For more than two events the sender allocates a larger block and indexes past the declared
    // bound. On 64-bit, five events take 16 + 5 * 8 = 56 bytes.
    VstEvent* events[2];
};

// An event whose type is kVstMidiType. It has the same 32 bytes as VstEvent, with its own fields
// lying where data is.
struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // A short MIDI message takes up to three bytes, status byte first.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// An event whose type is kVstSysExType. The message is not stored inline: sysexDump points to it
// and dumpBytes gives its length, so copying the structure does not copy the message.
struct VstMidiSysexEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

//==============================================================================
// Transport and time, answered by the host to audioMasterGetTime.
struct VstTimeInfo
{
    // samplePos and sampleRate have no validity flag below; the other positions, the tempo, the
    // time signature and the SMPTE and clock fields count only if their bit is set in flags.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// VstTimeInfo::flags
enum
{
    // The bits up to kVstAutomationReading describe what the host is doing; those from
    // kVstNanosValid on say which fields of the structure are filled in. A plug-in passes the
    // latter as the value of audioMasterGetTime to say what it wants.
    kVstTransportChanged     = 1 << 0,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    // Covers both cycleStartPos and cycleEndPos.
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    // Covers both smpteOffset and smpteFrameRate.
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

// Values of VstTimeInfo::smpteFrameRate. They jump from 7 to 10, so a table indexed by them needs
// room for the gap.
enum VstSmpteFrameRate
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

//==============================================================================
// Plug-in to host opcodes, continuing the host callback opcodes of aeffect.h.
enum AudioMasterOpcodesX
{
    // The numbers are the contract with separately built hosts and plug-ins and must not be
    // changed. They are also distinct from the dispatcher's: 25 is audioMasterOfflineStart here
    // but effProcessEvents there.
    audioMasterWantMidi                    = 6,
    audioMasterGetTime                     = 7,
    audioMasterProcessEvents               = 8,
    audioMasterSetTime                     = 9,
    audioMasterTempoAt                     = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization    = 12,
    audioMasterIOChanged                   = 13,
    audioMasterNeedIdle                    = 14,
    audioMasterSizeWindow                  = 15,
    audioMasterGetSampleRate               = 16,
    audioMasterGetBlockSize                = 17,
    audioMasterGetInputLatency             = 18,
    audioMasterGetOutputLatency            = 19,
    audioMasterGetPreviousPlug             = 20,
    audioMasterGetNextPlug                 = 21,
    audioMasterWillReplaceOrAccumulate     = 22,
    audioMasterGetCurrentProcessLevel      = 23,
    audioMasterGetAutomationState          = 24,
    audioMasterOfflineStart                = 25,
    audioMasterOfflineRead                 = 26,
    audioMasterOfflineWrite                = 27,
    audioMasterOfflineGetCurrentPass       = 28,
    audioMasterOfflineGetCurrentMetaPass   = 29,
    audioMasterSetOutputSampleRate         = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString             = 32,
    audioMasterGetProductString            = 33,
    audioMasterGetVendorVersion            = 34,
    audioMasterVendorSpecific              = 35,
    audioMasterSetIcon                     = 36,
    audioMasterCanDo                       = 37,
    audioMasterGetLanguage                 = 38,
    audioMasterOpenWindow                  = 39,
    audioMasterCloseWindow                 = 40,
    audioMasterGetDirectory                = 41,
    audioMasterUpdateDisplay               = 42,
    audioMasterBeginEdit                   = 43,
    audioMasterEndEdit                     = 44
};

// Host to plug-in opcodes, continuing the dispatcher opcodes of aeffect.h.
enum
{
    // Follows effSetChunk, which is 24. The numbers have gaps, such as 28 and 30, so each one is
    // written out instead of being left to count up.
    effProcessEvents            = 25,
    effCanBeAutomated           = 26,
    effString2Parameter         = 27,
    effGetProgramNameIndexed    = 29,
    effConnectInput             = 31,
    effConnectOutput            = 32,
    effGetInputProperties       = 33,
    effGetOutputProperties      = 34,
    effGetPlugCategory          = 35,
    effSetSpeakerArrangement    = 42,
    effSetBypass                = 44,
    effGetEffectName            = 45,
    effGetVendorString          = 47,
    effGetProductString         = 48,
    effGetVendorVersion         = 49,
    effVendorSpecific           = 50,
    effCanDo                    = 51,
    effGetTailSize              = 52,
    effIdle                     = 53,
    effKeysRequired             = 57,
    effGetVstVersion            = 58,
    effGetCurrentMidiProgram    = 63,
    effGetSpeakerArrangement    = 69,
    effShellGetNextPlugin       = 70,
    effStartProcess             = 71,
    effStopProcess              = 72,
    effSetTotalSampleToProcess  = 73,
    effSetProcessPrecision      = 77,
    effGetNumMidiInputChannels  = 78,
    effGetNumMidiOutputChannels = 79
};

// Argument of effSetProcessPrecision.
enum
{
    kVstProcessPrecision32 = 0,
    // Goes with AEffect::processDoubleReplacing, which a plug-in offers by setting
    // effFlagsCanDoubleReplacing.
    kVstProcessPrecision64 = 1
};

//==============================================================================
// Properties of one audio input or output, for effGetInputProperties and effGetOutputProperties.
struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    // Unused room that brings the structure to its fixed size: 64 + 4 + 4 + 8 + 48 = 128 bytes.
    char future[48];
};

// VstPinProperties::flags
enum
{
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

// Answers to effGetPlugCategory.
enum VstPlugCategory
{
    kPlugCategUnknown        = 0,
    kPlugCategEffect         = 1,
    kPlugCategSynth          = 2,
    kPlugCategAnalysis       = 3,
    kPlugCategMastering      = 4,
    kPlugCategSpacializer    = 5,
    kPlugCategRoomFx         = 6,
    kPlugSurroundFx          = 7,
    kPlugCategRestoration    = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell          = 10,
    kPlugCategGenerator      = 11,
    // One more than the last category, not a category itself.
    kPlugCategMaxCount       = 12
};

//==============================================================================
struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;
    // Pads each speaker to 112 bytes. The speakers lie in an array, so a wrong size here would
    // misplace every speaker after the first.
    char future[28];
};

// A speaker arrangement; JUCE allocates room for more than eight speakers when it needs them.
struct VstSpeakerArrangement
{
    VstInt32 type;
    // Tells how many elements of speakers are in use, which can exceed the eight declared. Ten
    // channels need 8 + 10 * 112 = 1128 bytes.
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

// VstSpeakerProperties::type
enum
{
    kSpeakerL    = 1,
    kSpeakerR    = 2,
    kSpeakerC    = 3,
    kSpeakerLfe  = 4,
    kSpeakerLs   = 5,
    kSpeakerRs   = 6,
    kSpeakerLc   = 7,
    kSpeakerRc   = 8,
    kSpeakerS    = 9,
    kSpeakerSl   = 10,
    kSpeakerSr   = 11,
    kSpeakerTm   = 12,
    kSpeakerTfl  = 13,
    kSpeakerTfc  = 14,
    kSpeakerTfr  = 15,
    kSpeakerTrl  = 16,
    kSpeakerTrc  = 17,
    kSpeakerTrr  = 18,
    kSpeakerLfe2 = 19
};

// VstSpeakerArrangement::type and VstPinProperties::arrangementType
enum
{
    // The two negative values need the fields that hold them to be signed, as VstInt32 is.
    kSpeakerArrUserDefined     = -2,
    kSpeakerArrEmpty           = -1,
    kSpeakerArrMono            = 0,
    kSpeakerArrStereo          = 1,
    kSpeakerArrStereoSurround  = 2,
    kSpeakerArrStereoCenter    = 3,
    kSpeakerArrStereoSide      = 4,
    kSpeakerArrStereoCLfe      = 5,
    kSpeakerArr30Cine          = 6,
    kSpeakerArr30Music         = 7,
    kSpeakerArr31Cine          = 8,
    kSpeakerArr31Music         = 9,
    kSpeakerArr40Cine          = 10,
    kSpeakerArr40Music         = 11,
    kSpeakerArr41Cine          = 12,
    kSpeakerArr41Music         = 13,
    kSpeakerArr50              = 14,
    kSpeakerArr51              = 15,
    kSpeakerArr60Cine          = 16,
    kSpeakerArr60Music         = 17,
    kSpeakerArr61Cine          = 18,
    kSpeakerArr61Music         = 19,
    kSpeakerArr70Cine          = 20,
    kSpeakerArr70Music         = 21,
    kSpeakerArr71Cine          = 22,
    kSpeakerArr71Music         = 23,
    kSpeakerArr80Cine          = 24,
    kSpeakerArr80Music         = 25,
    kSpeakerArr81Cine          = 26,
    kSpeakerArr81Music         = 27,
    kSpeakerArr102             = 28
};

#if defined (__LP64__) || defined (_WIN64)
// These two sizes hold only with 8-byte pointers, so they are checked on 64-bit alone. Here 4
// bytes of padding follow numEvents to align reserved: 4 + 4 + 8 + 2 * 8 = 32.
static_assert (sizeof (VstEvents) == 32, "VstEvents layout");
// Five 4-byte fields, 4 bytes of padding and three 8-byte fields: 20 + 4 + 24 = 48.
static_assert (sizeof (VstMidiSysexEvent) == 48, "VstMidiSysexEvent layout");
#endif
// The structures from here on contain no pointers, so their sizes are the same on 32-bit and
// 64-bit.
static_assert (sizeof (VstEvent) == 32, "VstEvent layout");
static_assert (sizeof (VstMidiEvent) == 32, "VstMidiEvent layout");
// Eight doubles and six 4-byte integers: 64 + 24 = 88, which needs no padding at the end.
static_assert (sizeof (VstTimeInfo) == 88, "VstTimeInfo layout");
static_assert (sizeof (VstPinProperties) == 128, "VstPinProperties layout");
static_assert (sizeof (VstSpeakerProperties) == 112, "VstSpeakerProperties layout");
// Two 4-byte integers and the eight declared speakers: 8 + 8 * 112 = 904.
static_assert (sizeof (VstSpeakerArrangement) == 904, "VstSpeakerArrangement layout");

#pragma pack (pop)

#endif
