/*
    Our own declaration of the VST 2.4 plug-in binary interface: the core effect
    structure, its entry-point types, the basic opcodes and flags. Written from the
    public facts of that ABI and from what JUCE's VST2 wrapper and VST2 host use;
    no SDK header was copied. JUCE includes this file inside `namespace Vst2`, so
    it includes nothing itself.
*/

#ifndef ZARVO_VST2ABI_AEFFECT_H
#define ZARVO_VST2ABI_AEFFECT_H

#if defined (_WIN32)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

#define kVstVersion 2400

#pragma pack (push, 8)

typedef short VstInt16;
typedef int VstInt32;

#if defined (__LP64__) || defined (_WIN64)
 typedef long long VstIntPtr;
#else
 typedef int VstIntPtr;
#endif

struct AEffect;

typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);
typedef void (VSTCALLBACK* AEffectProcessProc) (AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectSetParameterProc) (AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (AEffect* effect, VstInt32 index);

// The structure a plug-in's entry point returns; magic holds 'VstP'.
struct AEffect
{
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// AEffect::flags
enum
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12
};

// Host to plug-in opcodes of the dispatcher.
enum
{
    effOpen            = 0,
    effClose           = 1,
    effSetProgram      = 2,
    effGetProgram      = 3,
    effSetProgramName  = 4,
    effGetProgramName  = 5,
    effGetParamLabel   = 6,
    effGetParamDisplay = 7,
    effGetParamName    = 8,
    effSetSampleRate   = 10,
    effSetBlockSize    = 11,
    effMainsChanged    = 12,
    effEditGetRect     = 13,
    effEditOpen        = 14,
    effEditClose       = 15,
    effEditIdle        = 19,
    effEditTop         = 20,
    effIdentify        = 22,
    effGetChunk        = 23,
    effSetChunk        = 24
};

// Plug-in to host opcodes of the host callback.
enum
{
    audioMasterAutomate     = 0,
    audioMasterVersion      = 1,
    audioMasterCurrentId    = 2,
    audioMasterIdle         = 3,
    audioMasterPinConnected = 4
};

// Sizes of string buffers, terminating zero included.
enum
{
    kVstMaxVendorStrLen  = 64,
    kVstMaxProductStrLen = 64
};

// Editor bounds in pixels.
struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

#if defined (__LP64__) || defined (_WIN64)
static_assert (sizeof (AEffect) == 192, "AEffect layout");
#endif
static_assert (sizeof (ERect) == 8, "ERect layout");

#pragma pack (pop)

#endif
