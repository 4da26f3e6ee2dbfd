/*
 * Loads one probe plug-in library per format and checks what a host sees of it. The parameterised
 * tests go through JUCE's own VST2 and VST3 hosting, with the format, path, parameter count and
 * echo list taken from a JuceHostCase. The last two tests leave JUCE's hosting aside: one pins the
 * numbers and layouts of the VST2 header, the other drives the library through that header's raw
 * dispatcher and function pointers. Both routes expect the same behaviour: notes and controllers
 * changed in a fixed way, and a state made of the level and a count of echoed events.
 */
#include "Support/PluginTestHosting.h"
#include "Support/Vst2TestHost.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <algorithm>
#include <cstddef>
#include <functional>

#ifndef ZARVO_VST2ABI_AEFFECTX_H
 #error "The VST2 ABI header on the include path is not ours"
#endif

namespace
{
using Bytes = std::vector<juce::uint8>;
using ZarvoTest::TimedMidi;

// One message sent to the probe and the message expected back for it.
struct EchoCase
{
    // The position is the sample offset in the block, and is the same in both.
    TimedMidi in, out;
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

// A program change and a polyphonic aftertouch, expected back byte for byte. Their positions, 250
// and 260, are used by no entry of the shared list, so sorting the joined list leaves one possible
// order.
const std::vector<EchoCase> echoedByVst3Only {
    { { 250, { 0xc3, 5 } },      { 250, { 0xc3, 5 } } },
    { { 260, { 0xa1, 64, 90 } }, { 260, { 0xa1, 64, 90 } } },
};

// Puts messages in time order. The joined case lists are not: the VST2 one runs 0, 17, 300, 511,
// 100, 200, 250.
std::vector<TimedMidi> sorted (std::vector<TimedMidi> messages)
{
    // Only positions are compared; a stable sort keeps messages at the same sample in the order
    // they were listed.
    std::stable_sort (messages.begin(), messages.end(), [] (auto& a, auto& b) { return a.position < b.position; });
    return messages;
}

//==============================================================================
struct JuceHostCase
{
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // A factory and not a format object: the case has to be copyable for GoogleTest, and each test
    // gets a format of its own.
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> makeFormat;
    const char* path;
    // The exact size of the host's parameter list: 1 for VST2, 1 + 2080 + 1 = 2082 for VST3.
    int numParameters;
    std::vector<EchoCase> echoes;
};

// Takes the first list by value, so the shared constant it is called with stays as it is.
std::vector<EchoCase> concat (std::vector<EchoCase> a, const std::vector<EchoCase>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// JuceHostCase; without it a failure would print the case as raw bytes.
void PrintTo (const JuceHostCase& c, std::ostream* os) { *os << c.name; }

// Each test runs on a new fixture, once per format. The instances a test loads are locals of its
// body, so they are destroyed before the format that made them.
class PluginProbeJuceHost : public ::testing::TestWithParam<JuceHostCase>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()  { return ZarvoTest::loadPlugin (*format, GetParam().path); }

    // GetParam() can be used here because GoogleTest sets the parameter before it constructs the
    // fixture.
    std::unique_ptr<juce::AudioPluginFormat> format = GetParam().makeFormat();
};

TEST_P (PluginProbeJuceHost, LoadsWithNameAndParameter)
{
    auto probe = load();
    // Has to stop the test, since everything after it dereferences the pointer.
    ASSERT_NE (nullptr, probe);

    EXPECT_EQ (juce::String ("ZarvoProbe"), probe->getName());
    EXPECT_TRUE (probe->acceptsMidi());
    EXPECT_TRUE (probe->producesMidi());

    auto& parameters = probe->getParameters();
    // An assertion too, because index 0 is read next. "Level" comes first in both formats,
    // whatever the format adds after it.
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

    // Moves both parts of the state away from their defaults: the level from 0.5 to 0.75, and the
    // event count by the two notes echoed.
    first->getParameters()[0]->setValue (0.75f);
    ZarvoTest::processBlock (*first, { { 3, { 0x90, 64, 1 } }, { 9, { 0x80, 64, 0 } } });

    juce::MemoryBlock saved, untouched, restored;
    first->getStateInformation (saved);
    second->getStateInformation (untouched);
    // Proves the two states differ beforehand; otherwise the comparison at the end would pass even
    // if restoring did nothing.
    ASSERT_NE (saved, untouched);

    second->setStateInformation (saved.getData(), (int) saved.getSize());
    second->getStateInformation (restored);

    EXPECT_FLOAT_EQ (0.75f, second->getParameters()[0]->getValue());
    // Compares the whole state, which also covers the event count that no parameter shows.
    EXPECT_EQ (saved, restored);
}

TEST_P (PluginProbeJuceHost, EchoesMidiAtItsSamplePositions)
{
    auto probe = load();
    ASSERT_NE (nullptr, probe);

    std::vector<TimedMidi> in, expected;

    // Keeps input and expected output in step; both are sorted the same way afterwards, so they
    // still match entry by entry.
    for (auto& c : GetParam().echoes)
    {
        in.push_back (c.in);
        expected.push_back (c.out);
    }

    // For example, note 60 returns as 72, note 120 as 127 because 132 is over the limit, and
    // controller value 27 as 100.
    EXPECT_EQ (sorted (expected), ZarvoTest::processBlock (*probe, sorted (in)));
    // The same block again: a message held back or repeated from the first block would show up
    // here.
    EXPECT_EQ (sorted (expected), ZarvoTest::processBlock (*probe, sorted (in)));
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
    // Each pair holds the header's value first and the expected number second. The offsets assume
    // 8-byte pointers, as the step from 120 to 128 between the two processing functions shows, so
    // a 32-bit build would not match.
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

    // Both sides are plain numbers, so the index printed is what leads back to the entry in the
    // list.
    for (size_t i = 0; i < facts.size(); ++i)
        EXPECT_EQ (facts[i].second, facts[i].first) << "fact " << i;
}

//==============================================================================
Bytes probeChunk (float level, int numEventsEchoed)
{
    // Builds the probe's state as 12 bytes: a four-byte tag without its terminating zero, then the
    // level and the count, four bytes each, little-endian as JUCE streams write them.
    juce::MemoryOutputStream out;
    out.write ("ZPRB", 4);
    out.writeFloat (level);
    out.writeInt (numEventsEchoed);
    auto* data = (const juce::uint8*) out.getData();
    return Bytes (data, data + out.getDataSize());
}

// Follows the order of a host's life: open, set sample rate and block size, switch on, process,
// switch off. The event count builds up over the blocks, so the chunk checks depend on the
// processing before them.
TEST (PluginProbeOwnVst2Host, DrivesTheLibraryThroughTheRawInterface)
{
    ZarvoTest::Vst2TestHost host (ZARVO_PROBE_VST2_PATH);

    // One parameter, one program, stereo each way, an effect (no synth) that replaces and keeps
    // its program in chunks.
    ASSERT_TRUE (host.hasHeader (0x5a707262, 1, 1, 2, 2, Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks | Vst2::effFlagsIsSynth,
                                 Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks));
    auto& effect = *host.effect;

    host.dispatch (Vst2::effOpen);
    EXPECT_EQ ("ZarvoProbe", host.askString (Vst2::effGetEffectName));
    EXPECT_EQ ("Zarvo Tests", host.askString (Vst2::effGetVendorString));
    EXPECT_EQ (Vst2::kPlugCategEffect, host.dispatch (Vst2::effGetPlugCategory));

    effect.setParameter (&effect, 0, 0.25f);
    EXPECT_FLOAT_EQ (0.25f, effect.getParameter (&effect, 0));

    // The rate travels in the float argument at the end, the block size in the integer value
    // argument.
    host.dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.dispatch (Vst2::effSetBlockSize, 0, 256);
    host.dispatch (Vst2::effMainsChanged, 0, 1);

    // Note 64 + 12 = 76 and controller value 127 - 10 = 117; the system exclusive message comes
    // back unchanged.
    const std::vector<TimedMidi> expected { { 5, { 0x90, 76, 90 } }, { 64, { 0xb0, 1, 117 } },
                                               { 200, { 0xf0, 0x7d, 0x10, 0x20, 0x30, 0xf7 } } };
    EXPECT_EQ (expected, host.process ({ { 5, { 0x90, 64, 90 } }, { 64, { 0xb0, 1, 10 } },
                                         { 200, { 0xf0, 0x7d, 0x10, 0x20, 0x30, 0xf7 } } }, 256));
    // A block without input must give nothing back, so the earlier events are not sent twice.
    EXPECT_TRUE (host.process ({}, 256).empty());

    // Three events so far: the system exclusive message counts as one and the empty block adds
    // none.
    EXPECT_EQ (probeChunk (0.25f, 3), host.getChunk());

    // Both values differ from the current 0.25 and 3, so the checks below pass only if the chunk
    // replaced the two of them.
    host.setChunk (probeChunk (0.625f, 7));
    EXPECT_FLOAT_EQ (0.625f, effect.getParameter (&effect, 0));
    EXPECT_EQ (probeChunk (0.625f, 7), host.getChunk());

    host.dispatch (Vst2::effMainsChanged, 0, 0);
}
} // namespace
