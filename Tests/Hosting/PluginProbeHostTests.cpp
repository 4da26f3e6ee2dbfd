#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <dlfcn.h>

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffectx.h>
}

#ifndef ZARVO_VST2ABI_AEFFECTX_H
 #error "The VST2 ABI header on the include path is not ours"
#endif

namespace
{
using Bytes = std::vector<juce::uint8>;

struct TimedMessage
{
    int position;
    Bytes bytes;

    bool operator== (const TimedMessage& other) const { return position == other.position && bytes == other.bytes; }
};

void PrintTo (const TimedMessage& m, std::ostream* os)
{
    *os << "@" << m.position << " " << juce::String::toHexString (m.bytes.data(), (int) m.bytes.size());
}

struct EchoCase
{
    TimedMessage in, out;
};

// What the probe does to each message: notes up an octave (at most 127), controller values
// inverted, everything else unchanged, always at the same sample position.
const std::vector<EchoCase> echoedByBothFormats {
    { { 0,   { 0x90, 60, 100 } },                { 0,   { 0x90, 72, 100 } } },
    { { 17,  { 0xf0, 0x7d, 0x01, 0x02, 0xf7 } }, { 17,  { 0xf0, 0x7d, 0x01, 0x02, 0xf7 } } },
    { { 300, { 0x80, 60, 0 } },                  { 300, { 0x80, 72, 0 } } },
    { { 511, { 0x91, 120, 1 } },                 { 511, { 0x91, 127, 1 } } },
};

// VST2 carries every channel message as it is; through VST3, controllers, pitch bend and
// channel pressure become parameter changes, so only the VST2 case adds them.
const std::vector<EchoCase> echoedByVst2Only {
    { { 100, { 0xb2, 7, 27 } },    { 100, { 0xb2, 7, 100 } } },
    { { 200, { 0xe0, 0x00, 0x40 } }, { 200, { 0xe0, 0x00, 0x40 } } },
    { { 250, { 0xd4, 33 } },       { 250, { 0xd4, 33 } } },
};

const std::vector<EchoCase> echoedByVst3Only {
    { { 250, { 0xc3, 5 } },      { 250, { 0xc3, 5 } } },
    { { 260, { 0xa1, 64, 90 } }, { 260, { 0xa1, 64, 90 } } },
};

std::vector<TimedMessage> sorted (std::vector<TimedMessage> messages)
{
    std::stable_sort (messages.begin(), messages.end(), [] (auto& a, auto& b) { return a.position < b.position; });
    return messages;
}

//==============================================================================
struct JuceHostCase
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> makeFormat;
    const char* path;
    int numParameters;
    std::vector<EchoCase> echoes;
};

std::vector<EchoCase> concat (std::vector<EchoCase> a, const std::vector<EchoCase>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

void PrintTo (const JuceHostCase& c, std::ostream* os) { *os << c.name; }

class PluginProbeJuceHost : public ::testing::TestWithParam<JuceHostCase>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile (types, GetParam().path);

        if (types.size() != 1)
            return {};

        juce::String error;
        auto instance = format->createInstanceFromDescription (*types[0], 44100.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;

        if (instance != nullptr)
            instance->prepareToPlay (44100.0, 512);

        return instance;
    }

    static std::vector<TimedMessage> process (juce::AudioPluginInstance& instance, const std::vector<TimedMessage>& in)
    {
        juce::AudioBuffer<float> audio (juce::jmax (2, instance.getTotalNumOutputChannels()), 512);
        audio.clear();
        juce::MidiBuffer midi;

        for (auto& m : in)
            midi.addEvent (m.bytes.data(), (int) m.bytes.size(), m.position);

        instance.processBlock (audio, midi);

        std::vector<TimedMessage> out;

        for (const auto metadata : midi)
            out.push_back ({ metadata.samplePosition, Bytes (metadata.data, metadata.data + metadata.numBytes) });

        return out;
    }

    std::unique_ptr<juce::AudioPluginFormat> format = GetParam().makeFormat();
};

TEST_P (PluginProbeJuceHost, LoadsWithNameAndParameter)
{
    auto probe = load();
    ASSERT_NE (nullptr, probe);

    EXPECT_EQ (juce::String ("ZarvoProbe"), probe->getName());
    EXPECT_TRUE (probe->acceptsMidi());
    EXPECT_TRUE (probe->producesMidi());

    auto& parameters = probe->getParameters();
    ASSERT_EQ (GetParam().numParameters, parameters.size());
    EXPECT_EQ (juce::String ("Level"), parameters[0]->getName (64));
    EXPECT_FLOAT_EQ (0.5f, parameters[0]->getValue());

    parameters[0]->setValue (0.75f);
    EXPECT_FLOAT_EQ (0.75f, parameters[0]->getValue());
}

TEST_P (PluginProbeJuceHost, StateRoundTripsIntoASecondInstance)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (nullptr, first);
    ASSERT_NE (nullptr, second);

    first->getParameters()[0]->setValue (0.75f);
    process (*first, { { 3, { 0x90, 64, 1 } }, { 9, { 0x80, 64, 0 } } });

    juce::MemoryBlock saved, untouched, restored;
    first->getStateInformation (saved);
    second->getStateInformation (untouched);
    ASSERT_NE (saved, untouched);

    second->setStateInformation (saved.getData(), (int) saved.getSize());
    second->getStateInformation (restored);

    EXPECT_FLOAT_EQ (0.75f, second->getParameters()[0]->getValue());
    EXPECT_EQ (saved, restored);
}

TEST_P (PluginProbeJuceHost, EchoesMidiAtItsSamplePositions)
{
    auto probe = load();
    ASSERT_NE (nullptr, probe);

    std::vector<TimedMessage> in, expected;

    for (auto& c : GetParam().echoes)
    {
        in.push_back (c.in);
        expected.push_back (c.out);
    }

    EXPECT_EQ (sorted (expected), process (*probe, sorted (in)));
    EXPECT_EQ (sorted (expected), process (*probe, sorted (in)));
}

// The VST3 build also lists JUCE's hidden MIDI controller parameters (16 channels of 128 controllers,
// channel pressure and pitch bend) and "Bypass" after the probe's own.
INSTANTIATE_TEST_SUITE_P (Formats, PluginProbeJuceHost, ::testing::Values (
    JuceHostCase { "VST2", [] { return std::make_unique<juce::VSTPluginFormat>(); }, ZARVO_PROBE_VST2_PATH,
                   1, concat (echoedByBothFormats, echoedByVst2Only) },
    JuceHostCase { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, ZARVO_PROBE_VST3_PATH,
                   1 + 16 * 130 + 1, concat (echoedByBothFormats, echoedByVst3Only) }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// The binary interface as published: a mistake here would pass every test below, where both
// sides use the same header.
TEST (Vst2Abi, ValuesAndLayoutsAreThePublishedOnes)
{
    const std::vector<std::pair<long long, long long>> facts {
        { offsetof (Vst2::AEffect, dispatcher), 8 },
        { offsetof (Vst2::AEffect, setParameter), 24 },
        { offsetof (Vst2::AEffect, numPrograms), 40 },
        { offsetof (Vst2::AEffect, flags), 56 },
        { offsetof (Vst2::AEffect, resvd1), 64 },
        { offsetof (Vst2::AEffect, initialDelay), 80 },
        { offsetof (Vst2::AEffect, ioRatio), 92 },
        { offsetof (Vst2::AEffect, object), 96 },
        { offsetof (Vst2::AEffect, uniqueID), 112 },
        { offsetof (Vst2::AEffect, processReplacing), 120 },
        { offsetof (Vst2::AEffect, processDoubleReplacing), 128 },
        { offsetof (Vst2::VstEvents, events), 16 },
        { offsetof (Vst2::VstMidiEvent, midiData), 24 },
        { offsetof (Vst2::VstMidiEvent, noteOffVelocity), 29 },
        { offsetof (Vst2::VstMidiSysexEvent, dumpBytes), 16 },
        { offsetof (Vst2::VstMidiSysexEvent, sysexDump), 32 },
        { offsetof (Vst2::VstTimeInfo, timeSigNumerator), 64 },
        { offsetof (Vst2::VstTimeInfo, flags), 84 },
        { offsetof (Vst2::VstPinProperties, arrangementType), 68 },
        { offsetof (Vst2::VstPinProperties, shortLabel), 72 },
        { offsetof (Vst2::VstSpeakerProperties, type), 80 },
        { offsetof (Vst2::VstSpeakerArrangement, speakers), 8 },
        { sizeof (Vst2::VstSpeakerArrangement), 8 + 8 * 112 },
        { kVstVersion, 2400 },
        { Vst2::effGetChunk, 23 },
        { Vst2::effSetChunk, 24 },
        { Vst2::effProcessEvents, 25 },
        { Vst2::effGetPlugCategory, 35 },
        { Vst2::effSetBypass, 44 },
        { Vst2::effGetEffectName, 45 },
        { Vst2::effCanDo, 51 },
        { Vst2::effGetVstVersion, 58 },
        { Vst2::effGetSpeakerArrangement, 69 },
        { Vst2::effStartProcess, 71 },
        { Vst2::effSetProcessPrecision, 77 },
        { Vst2::effGetNumMidiOutputChannels, 79 },
        { Vst2::audioMasterWantMidi, 6 },
        { Vst2::audioMasterGetTime, 7 },
        { Vst2::audioMasterProcessEvents, 8 },
        { Vst2::audioMasterIOChanged, 13 },
        { Vst2::audioMasterGetCurrentProcessLevel, 23 },
        { Vst2::audioMasterCanDo, 37 },
        { Vst2::audioMasterUpdateDisplay, 42 },
        { Vst2::audioMasterEndEdit, 44 },
        { Vst2::effFlagsProgramChunks, 32 },
        { Vst2::effFlagsNoSoundInStop, 512 },
        { Vst2::effFlagsCanDoubleReplacing, 4096 },
        { Vst2::kVstSysExType, 6 },
        { Vst2::kVstTimeSigValid, 1 << 13 },
        { Vst2::kVstSmpte599fps, 12 },
        { Vst2::kPlugSurroundFx, 7 },
        { Vst2::kPlugCategGenerator, 11 },
        { Vst2::kSpeakerArrUserDefined, -2 },
        { Vst2::kSpeakerArr71Music, 23 },
        { Vst2::kSpeakerArr102, 28 },
        { Vst2::kSpeakerLfe2, 19 },
    };

    for (size_t i = 0; i < facts.size(); ++i)
        EXPECT_EQ (facts[i].second, facts[i].first) << "fact " << i;
}

//==============================================================================
/** A host of our own: loads the VST2 library with dlopen and drives it through the raw ABI. */
class OwnVst2Host
{
public:
    explicit OwnVst2Host (const char* path)
        : library (dlopen (path, RTLD_NOW | RTLD_LOCAL))
    {
        if (library == nullptr)
            return;

        using Entry = Vst2::AEffect* (*) (Vst2::audioMasterCallback);

        if (auto entry = reinterpret_cast<Entry> (dlsym (library, "VSTPluginMain")))
            effect = entry (&hostCallback);

        if (effect != nullptr)
            effect->user = this;
    }

    ~OwnVst2Host()
    {
        if (effect != nullptr)
            dispatch (Vst2::effClose);

        if (library != nullptr)
            dlclose (library);
    }

    Vst2::VstIntPtr dispatch (Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0, Vst2::VstIntPtr value = 0,
                              void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string askString (Vst2::VstInt32 opcode)
    {
        char text[256] = {};
        dispatch (opcode, 0, 0, text);
        return text;
    }

    Bytes getChunk()
    {
        void* data = nullptr;
        const auto size = dispatch (Vst2::effGetChunk, 0, 0, &data);
        return data == nullptr ? Bytes() : Bytes ((const juce::uint8*) data, (const juce::uint8*) data + size);
    }

    void setChunk (Bytes chunk)
    {
        dispatch (Vst2::effSetChunk, 0, (Vst2::VstIntPtr) chunk.size(), chunk.data());
    }

    /** Sends the messages with effProcessEvents, runs processReplacing and returns what the plug-in sent back. */
    std::vector<TimedMessage> process (const std::vector<TimedMessage>& in, int numFrames)
    {
        std::vector<Vst2::VstMidiEvent> shortEvents (in.size());
        std::vector<Vst2::VstMidiSysexEvent> sysexEvents (in.size());
        std::vector<char> block (offsetof (Vst2::VstEvents, events) + in.size() * sizeof (Vst2::VstEvent*));
        auto* events = reinterpret_cast<Vst2::VstEvents*> (block.data());
        events->numEvents = (Vst2::VstInt32) in.size();

        for (size_t i = 0; i < in.size(); ++i)
        {
            auto& bytes = in[i].bytes;
            Vst2::VstEvent* event = nullptr;

            if (bytes.front() == 0xf0)
            {
                auto& e = sysexEvents[i];
                e = { Vst2::kVstSysExType, (Vst2::VstInt32) sizeof (e), in[i].position, 0,
                      (Vst2::VstInt32) bytes.size(), 0, (char*) bytes.data(), 0 };
                event = reinterpret_cast<Vst2::VstEvent*> (&e);
            }
            else
            {
                auto& e = shortEvents[i];
                e = {};
                e.type = Vst2::kVstMidiType;
                e.byteSize = sizeof (e);
                e.deltaFrames = in[i].position;
                std::copy (bytes.begin(), bytes.end(), e.midiData);
                event = reinterpret_cast<Vst2::VstEvent*> (&e);
            }

            (&events->events[0])[i] = event;
        }

        std::vector<float> audio ((size_t) (effect->numInputs + effect->numOutputs) * (size_t) numFrames);
        std::vector<float*> channels;

        for (size_t c = 0; c < (size_t) (effect->numInputs + effect->numOutputs); ++c)
            channels.push_back (audio.data() + c * (size_t) numFrames);

        received.clear();
        dispatch (Vst2::effProcessEvents, 0, 0, events);
        effect->processReplacing (effect, channels.data(), channels.data() + effect->numInputs, numFrames);
        return received;
    }

    void* library = nullptr;
    Vst2::AEffect* effect = nullptr;

private:
    static Vst2::VstIntPtr VSTCALLBACK hostCallback (Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32,
                                                     Vst2::VstIntPtr, void* ptr, float)
    {
        if (opcode == Vst2::audioMasterVersion)
            return kVstVersion;

        if (opcode == Vst2::audioMasterProcessEvents && effect != nullptr && effect->user != nullptr)
            static_cast<OwnVst2Host*> (effect->user)->receive (*static_cast<const Vst2::VstEvents*> (ptr));

        return 0;
    }

    void receive (const Vst2::VstEvents& events)
    {
        for (int i = 0; i < events.numEvents; ++i)
        {
            const auto* event = (&events.events[0])[i];

            if (event->type == Vst2::kVstSysExType)
            {
                const auto* e = reinterpret_cast<const Vst2::VstMidiSysexEvent*> (event);
                const auto* data = (const juce::uint8*) e->sysexDump;
                received.push_back ({ e->deltaFrames, Bytes (data, data + e->dumpBytes) });
            }
            else if (event->type == Vst2::kVstMidiType)
            {
                const auto* e = reinterpret_cast<const Vst2::VstMidiEvent*> (event);
                const auto* data = (const juce::uint8*) e->midiData;
                const auto size = juce::MidiMessage::getMessageLengthFromFirstByte (data[0]);
                received.push_back ({ e->deltaFrames, Bytes (data, data + size) });
            }
        }
    }

    std::vector<TimedMessage> received;
};

Bytes probeChunk (float level, int numEventsEchoed)
{
    juce::MemoryOutputStream out;
    out.write ("ZPRB", 4);
    out.writeFloat (level);
    out.writeInt (numEventsEchoed);
    auto* data = (const juce::uint8*) out.getData();
    return Bytes (data, data + out.getDataSize());
}

TEST (PluginProbeOwnVst2Host, DrivesTheLibraryThroughTheRawInterface)
{
    OwnVst2Host host (ZARVO_PROBE_VST2_PATH);
    ASSERT_NE (nullptr, host.library) << dlerror();
    ASSERT_NE (nullptr, host.effect);

    auto& effect = *host.effect;
    EXPECT_EQ (0x56737450, effect.magic);
    EXPECT_EQ (0x5a707262, effect.uniqueID);
    EXPECT_EQ (1, effect.numParams);
    EXPECT_EQ (1, effect.numPrograms);
    EXPECT_EQ (2, effect.numInputs);
    EXPECT_EQ (2, effect.numOutputs);
    EXPECT_EQ (Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks,
               effect.flags & (Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks | Vst2::effFlagsIsSynth));

    host.dispatch (Vst2::effOpen);
    EXPECT_EQ ("ZarvoProbe", host.askString (Vst2::effGetEffectName));
    EXPECT_EQ ("Zarvo Tests", host.askString (Vst2::effGetVendorString));
    EXPECT_EQ (Vst2::kPlugCategEffect, host.dispatch (Vst2::effGetPlugCategory));

    effect.setParameter (&effect, 0, 0.25f);
    EXPECT_FLOAT_EQ (0.25f, effect.getParameter (&effect, 0));

    host.dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.dispatch (Vst2::effSetBlockSize, 0, 256);
    host.dispatch (Vst2::effMainsChanged, 0, 1);

    const std::vector<TimedMessage> expected { { 5, { 0x90, 76, 90 } }, { 64, { 0xb0, 1, 117 } },
                                               { 200, { 0xf0, 0x7d, 0x10, 0x20, 0x30, 0xf7 } } };
    EXPECT_EQ (expected, host.process ({ { 5, { 0x90, 64, 90 } }, { 64, { 0xb0, 1, 10 } },
                                         { 200, { 0xf0, 0x7d, 0x10, 0x20, 0x30, 0xf7 } } }, 256));
    EXPECT_TRUE (host.process ({}, 256).empty());

    EXPECT_EQ (probeChunk (0.25f, 3), host.getChunk());

    host.setChunk (probeChunk (0.625f, 7));
    EXPECT_FLOAT_EQ (0.625f, effect.getParameter (&effect, 0));
    EXPECT_EQ (probeChunk (0.625f, 7), host.getChunk());

    host.dispatch (Vst2::effMainsChanged, 0, 0);
}
} // namespace
