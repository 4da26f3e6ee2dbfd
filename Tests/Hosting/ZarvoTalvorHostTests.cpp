#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoVersion.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Hosting/HostingTestPanels.h"
#include "Hosting/ZarvoProcessor.h"
#include "Hosting/ZarvoStateChunk.h"
#include "Support/GuiDisplay.h"
#include "Support/MessageLoop.h"
#include "Support/PluginTestHosting.h"
#include "Support/ProcessWatchdog.h"
#include "Support/RunTool.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/Vst2TestHost.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#ifndef ZARVO_VST2ABI_AEFFECTX_H
 #error "The VST2 ABI header on the include path is not ours"
#endif

namespace
{
using Bytes = std::vector<juce::uint8>;
using ZarvoTest::TimedMidi;
using Routing = std::vector<std::pair<juce::Identifier, juce::var>>;

/** The state chunk of a processor in this process, after the set-up. */
Bytes stateOf (const std::function<void (ZarvoProcessor&)>& setUp)
{
    ZarvoProcessor processor;
    processor.getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
    setUp (processor);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto* data = static_cast<const juce::uint8*> (block.getData());
    return Bytes (data, data + block.getSize());
}

/** Reads a chunk until two reads 20 ms apart agree: a restored panel finishes some of its start
    on its message thread, which in a loaded plug-in is not this thread. */
Bytes settled (const std::function<Bytes()>& read)
{
    auto last = read();

    for (int i = 0; i < 150; ++i)
    {
        ZarvoTest::runMessageLoopFor (20);
        auto next = read();

        if (next == last)
            break;

        last = next;
    }

    return last;
}

/** Waits until a loaded plug-in has restored a state of panelState: it restores on its own
    message thread, and until then gives back the chunk it was handed. */
bool restoredItsPanel (const std::function<juce::String()>& firstParameterName)
{
    return ZarvoTest::runMessageLoopUntil ([&] { return firstParameterName() == "Level"; }, 10000);
}

/** The chunk that an instance in this process gives after restoring the chunk. */
Bytes restoredState (const Bytes& chunk)
{
    ZarvoProcessor processor;
    processor.getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
    processor.setStateInformation (chunk.data(), (int) chunk.size());

    return settled ([&processor]
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        auto* data = static_cast<const juce::uint8*> (block.getData());
        return Bytes (data, data + block.getSize());
    });
}

/** The chunk of an instance with one panel of three exported modulators and the routing. */
Bytes panelState (const Routing& routing)
{
    return stateOf ([&routing] (ZarvoProcessor& processor)
    {
        auto* panel = processor.getManager()->addPanel (ZarvoTest::exportedPanel ("Routed", { "Level", "Pan", "Drive" }, 64).tree, true);

        for (auto& [property, value] : routing)
            panel->setProperty (property, value, false);
    });
}

/** The chunk of an instance as construction leaves it. */
Bytes freshState()
{
    return stateOf ([] (ZarvoProcessor&) {});
}

const std::vector<TimedMidi> hostBlock {
    { 10, { 0x90, 60, 100 } },
    { 30, { 0xf0, 0x7d, 0x01, 0xf7 } },
    { 300, { 0x80, 60, 0 } },
};

struct RouteCase
{
    const char* what;
    Routing routing;
    std::vector<TimedMidi> thru;
    std::vector<Bytes> queued;
};

/** Made on first use: the identifiers are not there while statics are built. */
std::vector<RouteCase> routeCases()
{
    return {
    { "no routing", {}, {}, {} },
    { "host to host", { { Ids::panelMidiThruH2H, true } }, hostBlock, {} },
    { "host to host on channel 5", { { Ids::panelMidiThruH2H, true }, { Ids::panelMidiThruH2HChannelize, true }, { Ids::panelMidiOutputChannelHost, 5 } },
      { { 10, { 0x94, 60, 100 } }, { 30, { 0xf0, 0x7d, 0x01, 0xf7 } }, { 300, { 0x84, 60, 0 } } }, {} },
    { "host to device, device output to host", { { Ids::panelMidiThruH2D, true }, { Ids::panelMidiOutputToHost, true } },
      {}, { { 0x90, 60, 100 }, { 0xf0, 0x7d, 0x01, 0xf7 }, { 0x80, 60, 0 } } },
    };
}

/** Splits a block's output into host-to-host thru (at its positions) and queued output (bytes only). */
void splitOutput (const std::vector<TimedMidi>& out, const RouteCase& c, std::vector<TimedMidi>& thru, std::vector<Bytes>& queued)
{
    for (auto& m : out)
    {
        if (queued.empty() && std::find (c.thru.begin(), c.thru.end(), m) != c.thru.end())
            thru.push_back (m);
        else
            queued.push_back (m.bytes);
    }
}

/** The plug-in's component state inside the state that JUCE's VST3 host stores: our chunk,
    then JUCE's own trailer, which is cut off here. */
Bytes chunkInVst3HostState (const juce::MemoryBlock& state)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    auto* data = static_cast<const juce::uint8*> (component.getData());

    if (component.getSize() < 8)
        return Bytes (data, data + component.getSize());

    const auto length = juce::ByteOrder::littleEndianInt (data + 4);
    return Bytes (data, data + juce::jmin (component.getSize(), (size_t) length + 10));
}

/** The state JUCE's VST3 host stores for a component state of these bytes. */
juce::MemoryBlock vst3HostStateOf (const Bytes& componentState)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (componentState.data(), componentState.size()).toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    return block;
}

//==============================================================================
struct JuceHostCase
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> makeFormat;
    const char* path;
    int numHiddenParameters;
    bool isVst3;
};

void PrintTo (const JuceHostCase& c, std::ostream* os) { *os << c.name; }

class TalvorJuceHost : public ::testing::TestWithParam<JuceHostCase>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()  { return ZarvoTest::loadPlugin (*format, GetParam().path, &description); }

    /** Hands the plug-in a chunk as the host's own state restore does. The plug-in restores it
        on its message thread, which is not this one. */
    void handState (juce::AudioPluginInstance& instance, const Bytes& chunk)
    {
        if (GetParam().isVst3)
        {
            const auto state = vst3HostStateOf (chunk);
            instance.setStateInformation (state.getData(), (int) state.getSize());
        }
        else
        {
            juce::VSTPluginFormat::setChunkData (&instance, chunk.data(), (int) chunk.size(), false);
        }
    }

    /** Hands the plug-in a chunk and waits until it has restored it: until then the plug-in
        gives the chunk back as its state. */
    void setState (juce::AudioPluginInstance& instance, const Bytes& chunk)
    {
        handState (instance, chunk);
        ZarvoTest::runMessageLoopUntil ([&] { return readChunk (instance) != chunk; }, 10000);
    }

    /** Returns the plug-in's chunk as the host's own save gets it. */
    Bytes readChunk (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;

        if (GetParam().isVst3)
        {
            instance.getStateInformation (state);
            return chunkInVst3HostState (state);
        }

        juce::VSTPluginFormat::getChunkData (&instance, state, false);
        auto* data = static_cast<const juce::uint8*> (state.getData());
        return Bytes (data, data + state.getSize());
    }

    /** Returns the plug-in's chunk once it has settled. */
    Bytes getChunk (juce::AudioPluginInstance& instance)
    {
        return settled ([&] { return readChunk (instance); });
    }

    /** Opens the plug-in's editor in a window of its own, as a host shows it, and waits until it
        is on the screen and has settled; null when there is no display or the plug-in gives no
        editor. */
    static std::unique_ptr<juce::AudioProcessorEditor> showEditor (juce::AudioPluginInstance& instance)
    {
        if (! ZarvoTest::ensureGuiDisplay())
            return {};

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

        if (editor != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            ZarvoTest::runMessageLoopUntil ([&editor] { return editor->isShowing(); }, 2000);
            ZarvoTest::runMessageLoopFor (50);
        }

        return editor;
    }

    /** Runs the work on a host thread of its own while the host's message thread keeps the
        plug-in's busy (the host moves "Level"), as a host does while the plug-in's editor is open:
        the plug-in's message thread is then the host's, which serves it only inside the host's
        calls, so a host thread's call that waited for it waited for ever. Such a wait ends the
        test process after 30 seconds, with the message given. */
    static void runOnAHostThread (juce::AudioPluginInstance& instance, const std::function<void()>& work, const char* neverReturned)
    {
        auto& parameters = instance.getParameters();
        std::atomic<bool> done { false };
        ZarvoTest::ProcessWatchdog watchdog (neverReturned);
        std::thread host ([&]
        {
            work();
            done = true;
        });

        for (int round = 0; ! done; ++round)
        {
            parameters[0]->setValue ((float) (round % 100) / 100.0f);
            ZarvoTest::runMessageLoopFor (5);
        }

        host.join();
        watchdog.stop();
    }

    std::unique_ptr<juce::AudioPluginFormat> format = GetParam().makeFormat();
    juce::PluginDescription description;
};

TEST_P (TalvorJuceHost, LoadsWithItsIdentityAndEmptyParameters)
{
    auto talvor = load();
    ASSERT_NE (nullptr, talvor);

    EXPECT_EQ (juce::String ("Talvor"), description.name);
    EXPECT_EQ (juce::String ("Velmont"), description.manufacturerName);
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (talvor->acceptsMidi());
    EXPECT_TRUE (talvor->producesMidi());
    EXPECT_TRUE (talvor->hasEditor());

    // One version in every deliverable; JUCE's VST2 host reads the VST2 code as four parts.
    EXPECT_EQ (juce::String ("5.6.23"), ZarvoVersion::getText());
    EXPECT_EQ (GetParam().isVst3 ? juce::String ("5.6.23") : juce::String ("5.6.23.0"), description.version);

    if (GetParam().isVst3)
    {
        EXPECT_EQ (juce::String ("Instrument|Synth"), description.category);
    }

    auto& parameters = talvor->getParameters();
    ASSERT_EQ (64 + GetParam().numHiddenParameters, parameters.size());

    for (int index : { 0, 9, 63 })
    {
        EXPECT_EQ ("undefined_" + juce::String (index), parameters[index]->getName (64));
        EXPECT_EQ ("value_" + juce::String (index), parameters[index]->getCurrentValueAsText());
        EXPECT_EQ (0.0f, parameters[index]->getValue());
    }
}

TEST_P (TalvorJuceHost, ParametersAreTheRestoredPanelsModulators)
{
    auto talvor = load();
    ASSERT_NE (nullptr, talvor);
    setState (*talvor, panelState ({}));

    auto& parameters = talvor->getParameters();
    ASSERT_EQ (64 + GetParam().numHiddenParameters, parameters.size());

    const std::vector<std::pair<int, const char*>> names { { 0, "Level" }, { 1, "Pan" }, { 2, "Drive" }, { 3, "undefined_3" } };

    for (auto& [index, name] : names)
        EXPECT_EQ (juce::String (name), parameters[index]->getName (64)) << index;

    EXPECT_EQ (juce::String ("value_3"), parameters[3]->getCurrentValueAsText());
    EXPECT_EQ (juce::String ("64"), parameters[1]->getCurrentValueAsText());
}

TEST_P (TalvorJuceHost, HostMidiGoesThroughThePanelRoutes)
{
    for (const auto& c : routeCases())
    {
        auto talvor = load();
        ASSERT_NE (nullptr, talvor);
        setState (*talvor, panelState (c.routing));

        std::vector<TimedMidi> thru;
        std::vector<Bytes> queued;
        splitOutput (ZarvoTest::processBlock (*talvor, hostBlock), c, thru, queued);
        EXPECT_EQ (c.thru, thru) << c.what;
        EXPECT_EQ (c.queued, queued) << c.what;
        EXPECT_TRUE (ZarvoTest::processBlock (*talvor, {}).empty()) << c.what;
    }
}

TEST_P (TalvorJuceHost, StoresTheExactChunkAndRestoresItIntoASecondInstance)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (nullptr, first);
    ASSERT_NE (nullptr, second);

    EXPECT_EQ (freshState(), getChunk (*first));

    const auto saved = panelState ({ { Ids::panelMidiThruH2H, true } });
    setState (*first, saved);
    const auto restored = restoredState (saved);
    EXPECT_EQ (restored, getChunk (*first));

    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());
    EXPECT_TRUE (restoredItsPanel ([&] { return second->getParameters()[0]->getName (64); }));
    EXPECT_EQ (restoredState (restored), getChunk (*second));
    EXPECT_EQ (juce::String ("Drive"), second->getParameters()[2]->getName (64));
    EXPECT_EQ (hostBlock, ZarvoTest::processBlock (*second, hostBlock));
}

TEST_P (TalvorJuceHost, EditorOpensAndClosesRepeatedly)
{
    auto talvor = load();
    ASSERT_NE (nullptr, talvor);

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        auto editor = showEditor (*talvor);
        ASSERT_NE (nullptr, editor);
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (800, 600));
        editor.reset();
        ZarvoTest::runMessageLoopFor (20);
    }

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    talvor->processBlock (audio, midi);
}

TEST_P (TalvorJuceHost, AHostThreadSavesTheStateAndReadsTheNamesWhileTheEditorIsOpen)
{
    auto talvor = load();
    ASSERT_NE (nullptr, talvor);
    setState (*talvor, panelState ({}));
    auto editor = showEditor (*talvor);
    ASSERT_NE (nullptr, editor);
    auto& parameters = talvor->getParameters();

    // While the editor is open, a host thread saves the state and reads the names.
    std::vector<Bytes> chunks;
    juce::StringArray names;
    runOnAHostThread (*talvor, [&]
    {
        for (int round = 0; round < 50; ++round)
        {
            chunks.push_back (readChunk (*talvor));
            names.add (parameters[0]->getName (64) + " " + parameters[1]->getName (64) + " " + parameters[2]->getName (64));
        }
    }, "A host thread's save or name never returned");

    for (size_t round = 0; round < chunks.size(); ++round)
    {
        const auto state = getXmlFromStateChunk (chunks[round].data(), (int) chunks[round].size());
        ASSERT_NE (nullptr, state) << round;
        ASSERT_NE (nullptr, state->getChildByName ("panel")) << round;
        EXPECT_EQ (juce::String ("Routed"), state->getChildByName ("panel")->getStringAttribute ("name")) << round;
    }

    for (const auto& name : names)
        EXPECT_EQ (juce::String ("Level Pan Drive"), name);

    // The state the host thread gets follows the changes made on the message thread.
    parameters[0]->setValue (1.0f);
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return readChunk (*talvor) != chunks.back(); }, 5000));
    editor.reset();
    ZarvoTest::runMessageLoopFor (20);
}

TEST_P (TalvorJuceHost, AHostThreadRestoresStatesWhileTheEditorIsOpenAndTheLastOneWins)
{
    auto talvor = load();
    ASSERT_NE (nullptr, talvor);
    setState (*talvor, panelState ({}));
    auto editor = showEditor (*talvor);
    ASSERT_NE (nullptr, editor);

    std::vector<Bytes> states;

    for (int channel = 1; channel <= 4; ++channel)
        states.push_back (panelState ({ { Ids::panelMidiOutputChannelHost, channel } }));

    // While the editor is open, a host thread restores one state after another.
    constexpr int rounds = 43;
    std::vector<Bytes> readBack;
    runOnAHostThread (*talvor, [&]
    {
        for (int round = 0; round < rounds; ++round)
        {
            handState (*talvor, states[(size_t) round % states.size()]);
            readBack.push_back (readChunk (*talvor));
        }
    }, "A host thread's restore never returned");

    // A read gives the state just set: its chunk while the plug-in has not restored it, else
    // the restored state, made from the trees (where the open editor adds its own settings).
    const auto channelOf = [] (const Bytes& chunk)
    {
        const auto state = getXmlFromStateChunk (chunk.data(), (int) chunk.size());
        const auto* panel = state != nullptr ? state->getChildByName ("panel") : nullptr;
        return panel != nullptr ? panel->getIntAttribute (Ids::panelMidiOutputChannelHost.toString()) : 0;
    };
    ASSERT_EQ ((size_t) rounds, readBack.size());

    for (int round = 0; round < rounds; ++round)
        EXPECT_EQ (round % (int) states.size() + 1, channelOf (readBack[(size_t) round])) << "a read right after set " << round;

    // The last state set is restored, and is the state from then on.
    const auto& last = states[(size_t) (rounds - 1) % states.size()];
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return readChunk (*talvor) != last; }, 10000));
    const auto restored = getChunk (*talvor);
    EXPECT_EQ (3, channelOf (restored));
    const auto restoredXml = getXmlFromStateChunk (restored.data(), (int) restored.size());
    ASSERT_NE (nullptr, restoredXml);
    int panels = 0;

    for (auto* panel : restoredXml->getChildWithTagNameIterator ("panel"))
        panels += panel != nullptr ? 1 : 0;

    EXPECT_EQ (1, panels);
    editor.reset();
    ZarvoTest::runMessageLoopFor (20);
}

/** The editor bounds that the instance's chunk keeps; empty when it keeps none. */
juce::String storedEditorBounds (const Bytes& chunk)
{
    if (chunk.size() < 8)
        return {};

    const auto length = juce::jmin ((size_t) juce::ByteOrder::littleEndianInt (chunk.data() + 4), chunk.size() - 8);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (reinterpret_cast<const char*> (chunk.data() + 8), (int) length));
    return xml != nullptr ? xml->getStringAttribute (Ids::zarvoEditorBounds.toString()) : juce::String();
}

/** An instance with one panel whose editor was last 640 by 480 pixels. */
Bytes sizedEditorState()
{
    return stateOf ([] (ZarvoProcessor& processor)
    {
        processor.getManager()->addPanel (ZarvoTest::exportedPanel ("Sized", { "Level" }, 64).tree, true);
        processor.getManager()->setProperty (Ids::zarvoEditorBounds, "0 0 640 480");
    });
}

TEST_P (TalvorJuceHost, EditorOpensAtItsKeptSizeAndFollowsTheHostsWindow)
{
    auto talvor = load();
    ASSERT_NE (nullptr, talvor);
    setState (*talvor, sizedEditorState());

    auto editor = showEditor (*talvor);
    ASSERT_NE (nullptr, editor);
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (640, 480));

    // The host's window grows and shrinks; each size reaches the editor, which keeps it.
    for (const auto size : { juce::Rectangle<int> (700, 500), juce::Rectangle<int> (520, 400) })
    {
        editor->setSize (size.getWidth(), size.getHeight());
        const auto expected = size.toString();
        EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return storedEditorBounds (getChunk (*talvor)) == expected; }, 5000))
            << expected << " became " << storedEditorBounds (getChunk (*talvor));
        EXPECT_EQ (editor->getLocalBounds(), size);
    }

    editor.reset();
    ZarvoTest::runMessageLoopFor (20);
}

TEST_P (TalvorJuceHost, DraggingTheEditorsResizeCornerResizesTheHostsWindow)
{
    auto talvor = load();
    ASSERT_NE (nullptr, talvor);
    setState (*talvor, sizedEditorState());

    auto editor = showEditor (*talvor);
    ASSERT_NE (nullptr, editor);
    ZarvoTest::runMessageLoopFor (150);

    // Real pointer events in the plug-in's own window: the corner is the editor's bottom-right
    // 24 by 24 pixels, dragged 100 pixels left and 60 up.
    const auto start = editor->getScreenBounds().getBottomRight() - juce::Point<int> (8, 8);
    auto at = [&start] (int dx, int dy) { return juce::StringArray { "mousemove", juce::String (start.x + dx), juce::String (start.y + dy) }; };
    juce::StringArray commandLine { "xdotool" };
    commandLine.addArray (at (0, 0));
    commandLine.addArray ({ "mousedown", "1" });
    commandLine.addArray (at (-50, -30));
    commandLine.addArray (at (-100, -60));
    commandLine.addArray ({ "mouseup", "1" });
    ASSERT_TRUE (ZarvoTest::runTool (commandLine));

    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&editor] { return editor->getLocalBounds() == juce::Rectangle<int> (540, 420); }, 5000))
        << editor->getBounds().toString();
    EXPECT_EQ (storedEditorBounds (getChunk (*talvor)), "0 0 540 420");

    // The host's window and the plug-in's settle at the new size before the editor closes.
    ZarvoTest::runMessageLoopFor (300);
    editor.reset();
    ZarvoTest::runMessageLoopFor (300);
}

TEST_P (TalvorJuceHost, RestoringTheSameStateTwiceLeavesOneSetOfPanels)
{
    // As a host does on opening a document and then on a preset recall or an undo.
    auto talvor = load();
    ASSERT_NE (nullptr, talvor);

    const auto saved = panelState ({ { Ids::panelMidiThruH2H, true } });
    setState (*talvor, saved);
    setState (*talvor, saved);

    EXPECT_EQ (restoredState (saved), getChunk (*talvor));
    EXPECT_EQ (juce::String ("Drive"), talvor->getParameters()[2]->getName (64));
    EXPECT_EQ (hostBlock, ZarvoTest::processBlock (*talvor, hostBlock)) << "one panel passes the host's MIDI through once";
}

/** A state chunk around the text, as a host would hand back a damaged or hostile one. */
Bytes chunkAround (const std::string& text)
{
    Bytes chunk;

    for (auto value : { (juce::uint32) 0x1040, (juce::uint32) text.size() })
        for (int i = 0; i < 4; ++i)
            chunk.push_back ((juce::uint8) (value >> (8 * i)));

    chunk.insert (chunk.end(), text.begin(), text.end());
    chunk.insert (chunk.end(), { 0, 0 });
    return chunk;
}

TEST_P (TalvorJuceHost, HostileChunksNeitherHangNorCrashAndChangeNothing)
{
    auto talvor = load();
    ASSERT_NE (nullptr, talvor);
    setState (*talvor, panelState ({}));
    const auto kept = getChunk (*talvor);

    std::string nested;

    for (int i = 0; i < 30000; ++i)
        nested += "<a>";

    for (int i = 0; i < 30000; ++i)
        nested += "</a>";

    const std::vector<std::pair<const char*, std::string>> cases {
        { "a processing instruction inside an element", "<a><?x?>text</a>" },
        { "30 000 nested elements", nested },
    };

    for (const auto& [what, text] : cases)
    {
        // The restore runs on a thread of its own, so that a hang fails the test.
        std::atomic<bool> done { false };
        std::thread restore ([&, chunk = chunkAround (text)]
        {
            handState (*talvor, chunk);
            done = true;
        });

        const auto end = juce::Time::getMillisecondCounter() + 20000;

        while (! done && juce::Time::getMillisecondCounter() < end)
            ZarvoTest::runMessageLoopFor (10);

        if (! done)
        {
            ADD_FAILURE() << what << ": the restore never returns";
            std::fflush (nullptr);
            std::_Exit (1);   // the stuck restore cannot be stopped
        }

        restore.join();
        EXPECT_EQ (kept, getChunk (*talvor)) << what;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, TalvorJuceHost, ::testing::Values (
    JuceHostCase { "VST2", [] { return std::make_unique<juce::VSTPluginFormat>(); }, ZARVO_TALVOR_VST2_PATH, 0, false },
    JuceHostCase { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, ZARVO_TALVOR_VST3_PATH, 16 * 130 + 1, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
/** Chunks that are not states: each must leave the instance as it was. */
std::vector<std::pair<const char*, Bytes>> malformedChunks (const Bytes& valid)
{
    auto changed = [&valid] (std::function<void (Bytes&)> change)
    {
        auto bytes = valid;
        change (bytes);
        return bytes;
    };

    return {
        { "too short", changed ([] (Bytes& b) { b.resize (8); }) },
        { "bad marker", changed ([] (Bytes& b) { b[1] = 0x11; }) },
        { "zero length", changed ([] (Bytes& b) { b[4] = b[5] = b[6] = b[7] = 0; }) },
        { "negative length", changed ([] (Bytes& b) { b[7] = 0xff; }) },
        { "length beyond the data", changed ([] (Bytes& b) { b.resize (b.size() / 2); }) },
    };
}

TEST (TalvorVst3Host, RefusesMalformedChunksChangingNothing)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, ZARVO_TALVOR_VST3_PATH);
    ASSERT_EQ (1, types.size());

    juce::String error;
    auto talvor = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
    ASSERT_NE (nullptr, talvor) << error;

    auto readChunk = [&talvor]
    {
        juce::MemoryBlock state;
        talvor->getStateInformation (state);
        return chunkInVst3HostState (state);
    };

    const auto saved = vst3HostStateOf (panelState ({ { Ids::panelMidiThruH2H, true } }));
    talvor->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (restoredItsPanel ([&] { return talvor->getParameters()[0]->getName (64); }));
    const auto kept = settled (readChunk);

    for (auto& [what, chunk] : malformedChunks (panelState ({})))
    {
        const auto block = vst3HostStateOf (chunk);
        talvor->setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (kept, settled (readChunk)) << what;
    }
}

//==============================================================================
TEST (TalvorOwnVst2Host, DrivesTheLibraryThroughTheRawInterface)
{
    ZarvoTest::Vst2TestHost host (ZARVO_TALVOR_VST2_PATH);

    // 64 parameters, one program, two channels each way (the processor's one stereo bus each
    // way), a synth with program chunks.
    constexpr auto flags = Vst2::effFlagsProgramChunks | Vst2::effFlagsIsSynth;
    ASSERT_TRUE (host.hasHeader (0x5a52564f, 64, 1, 2, 2, flags, flags));
    auto& effect = *host.effect;

    host.start (44100.0f, 512);
    EXPECT_EQ ("Talvor", host.askString (Vst2::effGetEffectName));
    EXPECT_EQ ("Velmont", host.askString (Vst2::effGetVendorString));
    EXPECT_EQ (Vst2::kPlugCategSynth, host.dispatch (Vst2::effGetPlugCategory));
    EXPECT_EQ ((5 << 16) | (6 << 8) | 23, host.dispatch (Vst2::effGetVendorVersion));
    EXPECT_EQ ("value_7", host.askString (Vst2::effGetParamDisplay, 7));
    EXPECT_EQ ("Default ZARVO program", host.askString (Vst2::effGetProgramName));
    EXPECT_EQ ("undefined_5", host.askString (Vst2::effGetParamName, 5));

    EXPECT_EQ (freshState(), host.getChunk());

    const auto saved = panelState ({ { Ids::panelMidiThruH2H, true }, { Ids::panelMidiThruH2HChannelize, true },
                                     { Ids::panelMidiOutputChannelHost, 5 } });
    host.setChunk (saved);
    EXPECT_TRUE (restoredItsPanel ([&host] { return juce::String (host.askString (Vst2::effGetParamName, 0)); }));
    const auto kept = settled ([&host] { return host.getChunk(); });
    EXPECT_EQ (restoredState (saved), kept);
    EXPECT_EQ ("Level", host.askString (Vst2::effGetParamName, 0));

    const std::vector<TimedMidi> in { { 5, { 0x90, 64, 90 } }, { 64, { 0xb0, 1, 10 } }, { 200, { 0xf0, 0x7d, 0x10, 0xf7 } } };
    const std::vector<TimedMidi> expected { { 5, { 0x94, 64, 90 } }, { 64, { 0xb4, 1, 10 } }, { 200, { 0xf0, 0x7d, 0x10, 0xf7 } } };
    EXPECT_EQ (expected, host.process (in, 512));
    EXPECT_TRUE (host.process ({}, 512).empty());

    EXPECT_EQ (0.0f, effect.getParameter (&effect, 40));

    for (auto& [what, chunk] : malformedChunks (freshState()))
    {
        host.setChunk (chunk);
        EXPECT_EQ (kept, settled ([&host] { return host.getChunk(); })) << what;
    }

    host.dispatch (Vst2::effMainsChanged, 0, 0);
}

TEST (TalvorOwnVst2Host, OverridesFileBesideTheLibraryReplacesTheDefaults)
{
    struct Case
    {
        const char* what;
        const char* overrides;
        int numParameters;
        bool logsToFile;
    };

    // Without zarvoMaxExportedVstParameters the count is the manager's alone: no exported
    // modulator gives a largest index of 0, so 1 parameter.
    const std::vector<Case> cases {
        { "no file", nullptr, 64, false },
        { "log to file only", "<anyRoot zarvoLogToFile=\"1\"/>", 1, true },
        { "more parameters", "<zarvoOverrides zarvoMaxExportedVstParameters=\"200\"/>", 200, false },
        { "not XML", "zarvoMaxExportedVstParameters=200", 64, false },
    };

    for (const auto& c : cases)
    {
        ZarvoTest::ScopedTemporaryFolder folder;
        const auto library = folder.getFolder().getChildFile ("Talvor" + juce::File (ZARVO_TALVOR_VST2_PATH).getFileExtension());
        ASSERT_TRUE (juce::File (ZARVO_TALVOR_VST2_PATH).copyFileTo (library));

        if (c.overrides != nullptr)
        {
            ASSERT_TRUE (library.withFileExtension ("overrides").replaceWithText (c.overrides));
        }

        {
            ZarvoTest::Vst2TestHost host (library.getFullPathName().toRawUTF8());
            ASSERT_NE (nullptr, host.effect) << c.what;
            EXPECT_EQ (c.numParameters, host.effect->numParams) << c.what;
            host.start (44100.0f, 512);
        }

        EXPECT_EQ (c.logsToFile, library.withFileExtension ("log").existsAsFile()) << c.what;
    }
}
} // namespace
