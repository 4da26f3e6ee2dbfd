/*
 * Drives the processor the way a plugin host does, through its JUCE entry points for names, bus
 * layouts, parameters, MIDI blocks and saved state, and checks the answers against panels opened
 * through its manager. A typical test builds a panel tree, opens it, sets routing or parameter
 * properties, then runs a block or reads a state back. The test body runs on the message thread,
 * so work posted to that thread takes effect when the test turns the message loop. Separate
 * std::threads stand in for a host's audio, automation and saving threads, and are joined before
 * the locals they capture go away.
 */
#include "Components/Base/ZarvoComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManagerVst.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"
#include "Hosting/HostingTestPanels.h"
#include "Hosting/ZarvoProcessor.h"
#include "Hosting/ZarvoStateChunk.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Support/MessageLoop.h"
#include "Support/PanelTrees.h"
#include "Support/PluginTestHosting.h"
#include "Support/ProcessWatchdog.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

// JUCE marks its index-based parameter calls, such as setParameter and getParameterName, as
// deprecated. The tests call them as a host wrapper would, so the warning is off until the
// matching macro at the end.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using Bytes = std::vector<juce::uint8>;
using ZarvoTest::TimedMidi;

// A note on channel 1, a controller on channel 3 and a short sysex, in ascending sample positions.
// Two different channels let a rewritten status byte show, while the sysex carries no channel and
// has to come out as it went in.
const std::vector<TimedMidi> hostBlock {
    { 10, { 0x90, 60, 100 } },
    { 20, { 0xb2, 7, 27 } },
    { 30, { 0xf0, 0x7d, 0x01, 0xf7 } },
};

// Numbers start at 0, so the number in a name equals the host index in the tests that export these
// names in order: prefix "Cutoff " with count 10 gives "Cutoff 0" to "Cutoff 9", and parameter 3
// is "Cutoff 3". A count of 0 gives an empty array.
juce::StringArray numberedNames (const juce::String& prefix, int count)
{
    juce::StringArray names;

    for (int i = 0; i < count; ++i)
        names.add (prefix + juce::String (i));

    return names;
}

/** A processor as a host makes it, its log without boxes. */
class ProcessorFixture : public ::testing::Test
{
protected:
    ProcessorFixture()
    {
        processor.getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
        // A block may hold at most the 512 samples announced here; the audio stress test allocates
        // its buffer to that size.
        processor.prepareToPlay (44100.0, 512);
    }

    ZarvoManager& manager()  { return *processor.getManager(); }

    /** Adds a panel; without components its modulators get their range here. */
    ZarvoPanel& addPanel (ZarvoTest::PanelTreeBuilder builder = ZarvoTest::PanelTreeBuilder())
    {
        // The manager's result is dereferenced at once, so opening has to succeed. The returned
        // reference is good until the panel is closed; tests that close a panel and still need to
        // ask about it hold a WeakReference instead.
        auto& panel = *manager().addPanel (builder.tree, true);

        // With a maximum of 127 the host's range 0 to 1 spans the values 0 to 127: a modulator at
        // 30 reads as 30/127, and a host value of 1 sets 127.
        for (int i = 0; i < panel.getNumModulators(); ++i)
            panel.getModulatorByIndex (i)->setProperty (Ids::modulatorMax, 127, false);

        return panel;
    }

    /** The state a host reads from a thread of its own; null when there is none. */
    std::unique_ptr<juce::XmlElement> stateAHostThreadReads()
    {
        juce::MemoryBlock block;
        // The calling thread blocks in join while the reader runs, so a getStateInformation that
        // waited for the message thread would hang here. The join also makes the block complete
        // before it is parsed.
        std::thread reader ([&] { processor.getStateInformation (block); });
        reader.join();
        return getXmlFromStateChunk (block.getData(), (int) block.getSize());
    }

    /** The author of the first panel in the state a host reads from a thread of its own. */
    juce::String panelAuthorAHostThreadReads()
    {
        // No state, no panel and no author attribute all give an empty string, so a caller can
        // poll this until the text it expects turns up without null checks of its own.
        const auto state = stateAHostThreadReads();
        const auto* panel = state != nullptr ? state->getChildByName ("panel") : nullptr;
        return panel != nullptr ? panel->getStringAttribute (Ids::panelAuthorName.toString()) : juce::String();
    }

    static std::string stateText (ZarvoProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block.toString().toStdString();
    }

    std::vector<TimedMidi> process (const std::vector<TimedMidi>& in)  { return ZarvoTest::processBlock (processor, in); }

    // Drops the sample positions, for checks in which the content and order of the messages matter
    // but not where in the block they landed.
    static std::vector<Bytes> bytesOf (const std::vector<TimedMidi>& messages)
    {
        std::vector<Bytes> bytes;

        for (auto& m : messages)
            bytes.push_back (m.bytes);

        return bytes;
    }

    // googletest builds a new fixture for each test, so no panel, queue or registration carries
    // over. The processor outlives the locals of a test body, which is why listeners on the stack
    // are removed before the body ends.
    ZarvoProcessor processor;
};

//==============================================================================
TEST_F (ProcessorFixture, IdentityAndProgramsOfAMultiPanelInstance)
{
    EXPECT_EQ (juce::String ("Zarvo|Morvane"), processor.getName());
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.useWrapper());

    // Input channel names double as a way to ask for identity: 1025 to 1029 answer with it, while
    // 1024 and 1030 just outside, and 0, give an ordinary channel name. The number at 1026 packs
    // the version text at 1027: 5 * 65536 + 6 * 256 + 23 = 329239.
    const std::vector<std::pair<int, const char*>> inputNames {
        { 1024, "Audio Input: 1024" }, { 1025, "Morvane" }, { 1026, "329239" }, { 1027, "5.6.23" },
        { 1028, "ZRVO" }, { 1029, "Zarvo" }, { 1030, "Audio Input: 1030" }, { 0, "Audio Input: 0" },
    };

    for (auto& [index, name] : inputNames)
        EXPECT_EQ (juce::String (name), processor.getInputChannelName (index)) << index;

    EXPECT_EQ (juce::String ("Audio Output: 3"), processor.getOutputChannelName (3));
    EXPECT_EQ (1, processor.getNumPrograms());
    EXPECT_EQ (0, processor.getCurrentProgram());

    // There is one program, and its name is given for an index below, at and above the valid one.
    for (int index : { -5, 0, 7 })
        EXPECT_EQ (juce::String ("Default ZARVO program"), processor.getProgramName (index));
}

TEST_F (ProcessorFixture, TheExamplePanelOpensWithEachControlAtItsSavedValue)
{
    // Opened as a file named on the program's command line is.
    const juce::File file (ZARVO_EXAMPLE_PANEL_PATH);
    // The file is parsed a second time, apart from the processor's own loading, so the expected
    // values come straight from the saved XML.
    const auto saved = juce::parseXML (file);
    ASSERT_NE (nullptr, saved);
    processor.openFile (file);
    ASSERT_EQ (1, manager().getNumPanels());
    auto& panel = *manager().getPanel (0);
    // Turns the message loop briefly so that updates posted while the panel opened have reached
    // the components before they are compared.
    ZarvoTest::runMessageLoopFor (20);

    int controls = 0, movedFromZero = 0;

    for (auto* element : saved->getChildWithTagNameIterator (Ids::modulator.toString()))
    {
        const auto name = element->getStringAttribute (Ids::name.toString());
        SCOPED_TRACE (name);
        auto* modulator = panel.getModulatorByName (name);
        ASSERT_NE (nullptr, modulator);
        auto* component = dynamic_cast<ZarvoComponent*> (modulator->getComponent());
        ASSERT_NE (nullptr, component);
        const auto* savedComponent = element->getChildByName (Ids::component.toString());

        // A component saved with a label text holds text and not a number. It is compared by that
        // text and left out of the count of controls below.
        if (savedComponent->hasAttribute (Ids::uiLabelText.toString()))
        {
            EXPECT_EQ (component->getComponentText(), savedComponent->getStringAttribute (Ids::uiLabelText.toString()));
            continue;
        }

        // A missing attribute reads as 0. The value is checked twice, on the component shown and
        // on the modulator behind it, since the two could differ if an update got lost between
        // them.
        const auto value = element->getIntAttribute (Ids::modulatorValue.toString());
        EXPECT_EQ (component->getComponentValue(), (double) value);
        EXPECT_EQ (modulator->getModulatorValue(), value);
        ++controls;
        movedFromZero += value != 0 ? 1 : 0;
    }

    // Guards the loop itself: if the file had no matching elements, no check above would run and
    // the test would still pass. Requiring values other than 0 keeps a control left at a default
    // of 0 from looking restored.
    EXPECT_EQ (5, controls);
    EXPECT_EQ (5, movedFromZero) << "each control of the example starts away from 0";
}

TEST_F (ProcessorFixture, AcceptsOnlyTheBusLayoutsItIsBuiltWith)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* what;
        Set input, output;
        bool accepted;
    };

    // Each bus may be stereo or off, independently of the other, which gives the four accepted
    // pairs. The refused ones change one side to mono or 5.1, or ask for 64 channels on both.
    const Case cases[] {
        { "stereo in and out", Set::stereo(), Set::stereo(), true },
        { "both buses off", Set::disabled(), Set::disabled(), true },
        { "input off", Set::disabled(), Set::stereo(), true },
        { "output off", Set::stereo(), Set::disabled(), true },
        { "mono input", Set::mono(), Set::stereo(), false },
        { "mono output", Set::stereo(), Set::mono(), false },
        { "5.1 output", Set::stereo(), Set::create5point1(), false },
        { "64 discrete channels each way", Set::discreteChannels (64), Set::discreteChannels (64), false },
    };

    for (const auto& c : cases)
    {
        // JUCE expects one channel set per bus, so the layout gets exactly one input and one
        // output entry, matching the two buses queried below.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (c.accepted, processor.checkBusesLayoutSupported (layout)) << c.what;
    }

    // What the wrapper of a format without bus switching (VST2) announces.
    EXPECT_EQ (2, processor.getBus (true, 0)->getMaxSupportedChannels (64));
    EXPECT_EQ (2, processor.getBus (false, 0)->getMaxSupportedChannels (64));
}

TEST_F (ProcessorFixture, IdentityComesFromTheActivePanelOfASingleInstance)
{
    // In this mode the active panel supplies the name, author, version and id that otherwise are
    // the plugin's own, so the same channel indices as in the test above now answer with panel
    // properties.
    manager().setInstanceMode (InstanceSingle);
    auto& panel = addPanel (ZarvoTest::PanelTreeBuilder ("Bass Station")
                                .property (Ids::panelAuthorName, "Ann")
                                .property (Ids::panelVersionMajor, 2)
                                .property (Ids::panelVersionMinor, 3));

    EXPECT_EQ (juce::String ("Bass Station|Ann"), processor.getName());
    EXPECT_EQ (juce::String ("Ann"), processor.getInputChannelName (1025));
    // The same packing as for the plugin's version, with no third part set: 2 * 65536 + 3 * 256 =
    // 131840, shown as "2.3" at the next index.
    EXPECT_EQ (juce::String (2 * 65536 + 3 * 256), processor.getInputChannelName (1026));
    EXPECT_EQ (juce::String ("2.3"), processor.getInputChannelName (1027));
    EXPECT_EQ (juce::String ("Bass Station"), processor.getInputChannelName (1029));

    // With an empty id, the next request makes one of four letters or digits and stores it in the
    // panel. The second request has to return that same id, or a host asking twice would see two
    // different plugins.
    panel.setProperty (Ids::panelInstanceUID, "", false);
    const auto uid = processor.getInputChannelName (1028);
    EXPECT_EQ (4, uid.length());
    EXPECT_TRUE (uid.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"));
    EXPECT_EQ (uid, panel.getProperty (Ids::panelInstanceUID).toString());
    EXPECT_EQ (uid, processor.getInputChannelName (1028));
}

//==============================================================================
TEST_F (ProcessorFixture, ExportedModulatorsAreHostParameters)
{
    // Ten modulators take the indices 0 to 9, yet 64 parameters are announced. The loop below
    // probes 10, the first index without a modulator, and 63, the last one announced.
    addPanel (ZarvoTest::exportedPanel ("Synth", numberedNames ("Cutoff ", 10), 30));

    EXPECT_EQ (64, processor.getNumParameters());
    EXPECT_EQ (juce::String ("Cutoff 3"), processor.getParameterName (3));
    EXPECT_EQ (juce::String ("30"), processor.getParameterText (3));
    EXPECT_FLOAT_EQ (30.0f / 127.0f, processor.getParameter (3));

    for (int index : { 10, 63 })
    {
        EXPECT_EQ ("undefined_" + juce::String (index), processor.getParameterName (index));
        EXPECT_EQ ("value_" + juce::String (index), processor.getParameterText (index));
        EXPECT_EQ (0.0f, processor.getParameter (index));
        // A write to an index with no modulator has to be accepted without effect, as a host may
        // automate any parameter it was told about.
        processor.setParameter (index, 0.5f);
    }

    processor.setParameter (3, 1.0f);
    EXPECT_EQ (juce::String ("127"), processor.getParameterText (3));

    // Values outside 0 to 1 are ignored, not clamped. Clamping 1.5 would also leave 127, so -0.1
    // is the telling case: clamped, it would give 0.
    for (float outOfRange : { 1.5f, -0.1f })
    {
        processor.setParameter (3, outOfRange);
        EXPECT_EQ (juce::String ("127"), processor.getParameterText (3)) << outOfRange;
    }
}

TEST_F (ProcessorFixture, ModulatorsSharingAHostIndexAnswerInTheOrderTheyWereMapped)
{
    struct Case
    {
        const char* what;
        bool closeFirst;
    };

    // Both orders of closing are tried, since removing the modulator that currently answers and
    // removing the one waiting behind it are different changes to the map.
    for (const auto& c : { Case { "the first panel closes", true }, Case { "the second panel closes", false } })
    {
        auto& first = addPanel (ZarvoTest::exportedPanel ("First", { "Cutoff" }, 10));
        auto& second = addPanel (ZarvoTest::exportedPanel ("Second", { "Level" }, 20));
        // Held weakly so that the cleanup at the end of the round passes null, not a dangling
        // pointer, for the panel that has already gone.
        const juce::WeakReference<ZarvoPanel> firstPanel (&first), secondPanel (&second);
        auto* cutoff = first.getModulatorByName ("Cutoff");
        auto* level = second.getModulatorByName ("Level");
        ASSERT_EQ (0, cutoff->getVstIndex()) << c.what;
        ASSERT_EQ (0, level->getVstIndex()) << c.what;

        auto& map = *manager().getManagerVst();
        EXPECT_TRUE (map.isMapped (*cutoff)) << c.what;
        EXPECT_TRUE (map.isMapped (*level)) << c.what;
        // Two modulators are mapped but they share one host index, so the count is 1.
        EXPECT_EQ (1, manager().getNumModulators (true)) << c.what;

        // The one mapped first answers the host.
        EXPECT_EQ (juce::String ("Cutoff"), processor.getParameterName (0)) << c.what;
        // A host write reaches the modulator that answers and no other: cutoff goes to 127 while
        // level keeps its 20.
        processor.setParameter (0, 1.0f);
        EXPECT_EQ (127, cutoff->getModulatorValue()) << c.what;
        EXPECT_EQ (20, level->getModulatorValue()) << c.what;

        auto& closing = c.closeFirst ? first : second;
        auto* staying = c.closeFirst ? level : cutoff;
        // Taken before the close, to show that closing the other panel leaves the remaining
        // modulator alone. When the first panel closes, level stays at 20; when the second closes,
        // cutoff stays at the 127 just set.
        const auto stayingName = staying->getName();
        const auto stayingValue = staying->getModulatorValue();
        manager().closePanel (&closing);

        EXPECT_TRUE (map.isMapped (*staying)) << c.what;
        EXPECT_EQ (stayingName, processor.getParameterName (0)) << c.what;
        EXPECT_EQ (juce::String (stayingValue), processor.getParameterText (0)) << c.what;
        // Reading was checked above; this shows that host writes, too, now arrive at the modulator
        // left.
        processor.setParameter (0, 0.0f);
        EXPECT_EQ (0, staying->getModulatorValue()) << c.what;
        EXPECT_EQ (1, manager().getNumModulators (true)) << c.what;

        // One of the two pointers belongs to the panel closed above. Emptying the manager lets the
        // next round map index 0 afresh, which the expectation below confirms.
        manager().closePanel (firstPanel.get());
        manager().closePanel (secondPanel.get());
        EXPECT_EQ (juce::String ("undefined_0"), processor.getParameterName (0)) << c.what;
    }
}

TEST_F (ProcessorFixture, ParameterCountFollowsTheLargestIndex)
{
    // Indices 0 to 99 give a count of 100, the largest index plus one. With ten modulators the
    // count stays at 64, so 64 acts as a lower bound.
    addPanel (ZarvoTest::exportedPanel ("Synth", numberedNames ("m", 100), 0));
    EXPECT_EQ (100, processor.getNumParameters());
}

TEST_F (ProcessorFixture, ModulatorChangesReachTheHostWithinItsParameterCount)
{
    // Stands in for a host and records each parameter change it is told of, as index and value.
    // The second callback is pure virtual in JUCE and so needs a body, but nothing here depends on
    // it.
    struct HostListener final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override  { changes.push_back ({ index, value }); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<std::pair<int, float>> changes;
    } host;

    // 100 modulators after construction: the host was given 64 parameters.
    addPanel (ZarvoTest::exportedPanel ("Synth", numberedNames ("m", 100), 0));
    // Added after the panel is open, so changes announced during opening are not recorded along
    // with the two made below.
    processor.addListener (&host);

    // Index 80 lies within the current count of 100 but beyond the 64 the host was given, so its
    // change must not be announced. The change to index 1 follows to show that notifications do
    // work.
    manager().getModulatorByVstIndex (80)->getProcessor().setValue ({ 127, ZarvoModulatorValue::changedByGUI });
    manager().getModulatorByVstIndex (1)->getProcessor().setValue ({ 127, ZarvoModulatorValue::changedByGUI });
    ZarvoTest::runMessageLoopFor (20);
    // The listener lives on the stack and the processor does not, so it has to be taken off before
    // the test returns, including when the ASSERT below leaves early.
    processor.removeListener (&host);

    ASSERT_EQ (1u, host.changes.size());
    EXPECT_EQ (1, host.changes[0].first);
    EXPECT_FLOAT_EQ (1.0f, host.changes[0].second);
}

//==============================================================================
TEST_F (ProcessorFixture, HostMidiGoesThroughThePanelRoutes)
{
    // One routing setup and what a block through it must give. Messages passed straight through
    // are compared with their sample positions, queued ones by bytes and order; registers says
    // whether the panel then counts among the processor's panel processors.
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::Identifier, juce::var>> properties;
        bool registers;
        std::vector<TimedMidi> thru;
        std::vector<Bytes> queued;
    };

    // The low four bits of a status byte hold the channel minus one, so channel 5 turns 0x90 into
    // 0x94 and 0xb2 into 0xb4. The positions and the sysex stay as they were.
    const std::vector<TimedMidi> onChannel5 { { 10, { 0x94, 60, 100 } }, { 20, { 0xb4, 7, 27 } }, { 30, { 0xf0, 0x7d, 0x01, 0xf7 } } };

    // Comparing alone does not register a panel; an input or a thru option does. Output channel 0
    // keeps each message's own channel. What goes towards the device shows up in the host's block
    // when output to host is on, and then by way of the output queue.
    const std::vector<Case> cases {
        { "no routing", {}, false, {}, {} },
        { "compare alone", { { Ids::panelMidiInputFromHostCompare, true } }, false, {}, {} },
        { "input from host", { { Ids::panelMidiInputFromHost, true } }, true, {}, {} },
        { "host to host", { { Ids::panelMidiThruH2H, true } }, true, hostBlock, {} },
        { "host to host on channel 5", { { Ids::panelMidiThruH2H, true }, { Ids::panelMidiThruH2HChannelize, true },
                                         { Ids::panelMidiOutputChannelHost, 5 } }, true, onChannel5, {} },
        { "host to host on channel 0", { { Ids::panelMidiThruH2H, true }, { Ids::panelMidiThruH2HChannelize, true },
                                         { Ids::panelMidiOutputChannelHost, 0 } }, true, hostBlock, {} },
        { "host to device, device output to host", { { Ids::panelMidiThruH2D, true }, { Ids::panelMidiOutputToHost, true } },
          true, {}, { { 0x90, 60, 100 }, { 0xb2, 7, 27 }, { 0xf0, 0x7d, 0x01, 0xf7 } } },
        { "host to device on channel 2", { { Ids::panelMidiThruH2D, true }, { Ids::panelMidiThruH2DChannelize, true },
                                           { Ids::panelMidiOutputChannelDevice, 2 }, { Ids::panelMidiOutputToHost, true } },
          true, {}, { { 0x91, 60, 100 }, { 0xb1, 7, 27 }, { 0xf0, 0x7d, 0x01, 0xf7 } } },
        { "host to device without output to host", { { Ids::panelMidiThruH2D, true } }, true, {}, {} },
    };

    for (const auto& c : cases)
    {
        auto& panel = addPanel();

        // Set after the panel is open, so registration has to follow the property changes and not
        // just the state at opening.
        for (auto& [property, value] : c.properties)
            panel.setProperty (property, value, false);

        EXPECT_EQ (c.registers ? 1 : 0, processor.getNumPanelProcessors()) << c.what;

        auto out = process (hostBlock);
        std::vector<TimedMidi> thru;
        std::vector<Bytes> queued;

        // The queue's messages come after the thru of the block, in the order queued.
        for (auto& m : out)
        {
            // A message counts as thru while nothing queued has been seen. A thru message that
            // came after a queued one would land in the queued list and fail both comparisons, so
            // the order is checked as well.
            if (std::find (c.thru.begin(), c.thru.end(), m) != c.thru.end() && queued.empty())
                thru.push_back (m);
            else
                queued.push_back (m.bytes);
        }

        EXPECT_EQ (c.thru, thru) << c.what;
        EXPECT_EQ (c.queued, queued) << c.what;

        // Closing must take the panel off the audio path. Otherwise this case's thru would be
        // added to the output of the next one.
        manager().closePanel (&panel);
        EXPECT_EQ (0, processor.getNumPanelProcessors()) << c.what;
    }
}

TEST_F (ProcessorFixture, ComparedHostMidiSetsTheMatchingModulator)
{
    struct Case
    {
        const char* what;
        bool compare;
        int expected;
    };

    // The controller message carries 99 and the modulator starts at 5. With comparing on it takes
    // the 99; without it the message is received but the modulator keeps 5.
    const Case cases[] { { "input from host with compare", true, 99 }, { "input from host alone", false, 5 } };

    for (const auto& c : cases)
    {
        auto& panel = addPanel (ZarvoTest::PanelTreeBuilder().ccModulator ("Cutoff", 74, 5));
        panel.setProperty (Ids::panelMidiInputFromHost, true, false);
        panel.setProperty (Ids::panelMidiInputFromHostCompare, c.compare, false);
        auto* cutoff = panel.getModulatorByName ("Cutoff");
        ASSERT_NE (nullptr, cutoff) << c.what;

        process ({ { 0, { 0xb0, 74, 99 } } });

        // An expected change can be polled for and ends as soon as it arrives. An expected lack of
        // change has nothing to wait for, so that case gives the message a fixed 200 ms in which
        // it could wrongly take effect.
        if (c.compare)
            EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return cutoff->getModulatorValue() == c.expected; })) << c.what;
        else
            ZarvoTest::runMessageLoopFor (200);

        EXPECT_EQ (c.expected, cutoff->getModulatorValue()) << c.what;
        manager().closePanel (&panel);
    }
}

TEST_F (ProcessorFixture, ComparedHostMidiIsHandedOverWithoutWaitingForAMatchingPass)
{
    // The modulator takes the value 1 from MIDI through a Lua method of 300 ms, so the input
    // thread's matching pass of that message runs that long.
    auto& panel = addPanel (ZarvoTest::PanelTreeBuilder().ccModulator ("Slow", 74, 0)
                                .method ("slow", "function slow (mod, message, value)\n"
                                                 "    local start = os.clock ()\n"
                                                 "    while value == 1 and os.clock () - start < 0.3 do end\n"
                                                 "    return value\n"
                                                 "end"));
    auto* slow = panel.getModulatorByName ("Slow");
    slow->setProperty (Ids::luaModulatorGetValueFromMIDI, "slow", false);
    panel.setProperty (Ids::panelMidiInputFromHost, true, false);
    panel.setProperty (Ids::panelMidiInputFromHostCompare, true, false);

    // Starts the slow pass. The sleep gives the input thread time to get into the Lua method, so
    // that the timed blocks below fall within it.
    process ({ { 0, { 0xb0, 74, 1 } } });
    juce::Thread::sleep (50);

    // Blocks of a host at 1 ms intervals while the pass runs.
    double longestBlockMs = 0.0;
    int value = 1;

    // 50 ms of sleep plus 200 ms of blocks end before the 300 ms pass does, so a processBlock that
    // waited for the pass would show up in the longest time measured.
    for (const auto end = juce::Time::getMillisecondCounterHiRes() + 200.0; juce::Time::getMillisecondCounterHiRes() < end;)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Runs from 2 to 127 and then back to 2, leaving out 1, because 1 is the value that makes
        // the Lua method spin. Only the first message is slow.
        value = value < 127 ? value + 1 : 2;
        process ({ { 0, { 0xb0, 74, (juce::uint8) value } } });
        longestBlockMs = juce::jmax (longestBlockMs, juce::Time::getMillisecondCounterHiRes() - start);
        juce::Thread::sleep (1);
    }

    // The limit leaves room for thread scheduling yet is far below what a block would take if it
    // waited for the rest of the pass.
    EXPECT_LT (longestBlockMs, 20.0);

    // The input thread still gets every block's MIDI; the last value wins.
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return slow->getModulatorValue() == value; }, 10000))
        << slow->getModulatorValue() << " instead of " << value;
    manager().closePanel (&panel);
}

TEST_F (ProcessorFixture, RegistrationFollowsTheRoutingOptions)
{
    auto& first = addPanel();
    auto& second = addPanel();

    // Two open panels with no routing options add nothing to the block, and the host's own
    // messages are not passed on either.
    EXPECT_TRUE (process (hostBlock).empty());

    first.setProperty (Ids::panelMidiThruH2H, true, false);
    second.setProperty (Ids::panelMidiThruH2H, true, false);
    // Setting an option that is already on must not register the panel again: the count stays at
    // 2, and the block below would otherwise hold nine messages instead of six.
    second.setProperty (Ids::panelMidiThruH2H, true, false);
    EXPECT_EQ (2, processor.getNumPanelProcessors());

    const auto twice = process (hostBlock);
    ASSERT_EQ (6u, twice.size());

    // Each panel adds its own copy at the original position, and a JUCE MidiBuffer is ordered by
    // position. The copies therefore come out in pairs, message i at 2i and 2i + 1, and not as one
    // whole block after the other.
    for (size_t i = 0; i < hostBlock.size(); ++i)
    {
        EXPECT_EQ (hostBlock[i], twice[2 * i]);
        EXPECT_EQ (hostBlock[i], twice[2 * i + 1]);
    }

    // Turning the option off removes this panel alone; the other still passes the block through
    // once.
    first.setProperty (Ids::panelMidiThruH2H, false, false);
    EXPECT_EQ (1, processor.getNumPanelProcessors());
    EXPECT_EQ (hostBlock, process (hostBlock));

    manager().closePanel (&second);
    EXPECT_EQ (0, processor.getNumPanelProcessors());
    EXPECT_TRUE (process (hostBlock).empty());
}

TEST_F (ProcessorFixture, QueuedListsAreStampedInTheCallersObjectAndReachTheNextBlock)
{
    ZarvoMidiMessage list;
    // A multi list is one text that unpacks into several messages, here two controllers and a note
    // on channel 1. The size is asserted first because the loop below indexes all three.
    list.setMultiList ("CC,ByteValue,ByteValue,7,10:CC,ByteValue,ByteValue,8,20:NoteOn,ByteValue,ByteValue,60,100");
    ASSERT_EQ (3, list.getMidiMessageArray().size());

    processor.addMidiToOutputQueue (list);

    // Queueing numbers the messages 1, 2, 3 in the list that was passed in, so a caller sees its
    // own object changed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (i + 1, list.getReference (i).message.getTimeStamp());

    processor.addMidiMessageToOutputQueue (juce::MidiMessage::programChange (1, 5));

    const std::vector<Bytes> expected { { 0xb0, 7, 10 }, { 0xb0, 8, 20 }, { 0x90, 60, 100 }, { 0xc0, 5 } };
    // Lists and single messages share one queue and leave it in the order they were added. The
    // next block takes all of them, so the block after that is empty.
    EXPECT_EQ (expected, bytesOf (process ({})));
    EXPECT_TRUE (process ({}).empty());
}

TEST_F (ProcessorFixture, ListsSentFromTwoThreadsAtOnceReachTheHostBufferWhole)
{
    auto& panel = addPanel();
    panel.setProperty (Ids::panelMidiOutputToHost, true, false);

    // Two senders, as the snapshot thread and the message thread are: each sends NRPN lists of
    // its own parameter, so a list cut by the other's shows in the host's buffer.
    auto sendLists = [&panel] (int parameter)
    {
        ZarvoMidiMessage nrpn;
        nrpn.setMultiList ("CC,ByteValue,ByteValue,99,2:CC,ByteValue,ByteValue,98," + juce::String (parameter)
                           + ":CC,ByteValue,ByteValue,6,0:CC,ByteValue,ByteValue,38,5");

        for (int i = 0; i < 300; ++i)
            panel.sendMidi (nrpn, -1.0);
    };

    std::thread first (sendLists, 1);
    std::thread second (sendLists, 2);
    first.join();
    second.join();

    const auto out = bytesOf (process ({}));
    // Two threads times 300 lists times 4 messages make 2400. A smaller number would mean that
    // messages got lost under contention.
    ASSERT_EQ (2400u, out.size());

    // Steps through the output one list at a time. Which thread's list comes first is open, so the
    // parameter is read from the output; two lists woven together would give 99 twice in a row and
    // fail at the second message.
    for (size_t i = 0; i < out.size(); i += 4)
    {
        ASSERT_EQ ((Bytes { 0xb0, 99, 2 }), out[i]) << "message " << i;
        const auto parameter = out[i + 1].at (2);
        ASSERT_EQ ((Bytes { 0xb0, 98, parameter }), out[i + 1]) << "message " << i + 1;
        ASSERT_EQ ((Bytes { 0xb0, 6, 0 }), out[i + 2]) << "message " << i + 2;
        ASSERT_EQ ((Bytes { 0xb0, 38, 5 }), out[i + 3]) << "message " << i + 3;
    }
}

TEST_F (ProcessorFixture, AnUnheardQueueKeepsOnlyItsLastSecond)
{
    // No block is processed meanwhile, so nothing empties the queue. The remainder keeps each
    // value within the 0 to 127 a controller can hold.
    for (int i = 0; i < 1000; ++i)
        processor.addMidiMessageToOutputQueue (juce::MidiMessage::controllerEvent (1, 1, i % 128));

    // Longer than one second, so the thousand messages are all too old by the time the next one is
    // added, and the block holds that one alone.
    juce::Thread::sleep (1100);
    processor.addMidiMessageToOutputQueue (juce::MidiMessage::controllerEvent (1, 2, 3));

    const std::vector<Bytes> expected { { 0xb0, 2, 3 } };
    EXPECT_EQ (expected, bytesOf (process ({})));
}

//==============================================================================
TEST_F (ProcessorFixture, StateRoundTripsIntoASecondProcessor)
{
    // The name holds a character outside ASCII, stored in UTF-8 as two bytes, so the length in the
    // chunk has to count bytes and not characters.
    addPanel (ZarvoTest::exportedPanel (juce::CharPointer_UTF8 ("Saved \xc3\xa9"), { "Level" }, 99));
    manager().getPanel (0)->setProperty (Ids::panelMidiThruH2H, true, false);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Asserted before the header is read: a chunk has 8 bytes in front and 2 behind, so a size of
    // 10 or less would hold no text.
    ASSERT_GT (saved.getSize(), 10u);
    auto* bytes = static_cast<const juce::uint8*> (saved.getData());
    // The chunk starts with a marker and the length of the text, both 32 bits little-endian, then
    // come the text and two zero bytes. The length is therefore the total size minus 10.
    EXPECT_EQ (0x1040u, juce::ByteOrder::littleEndianInt (bytes));
    EXPECT_EQ (saved.getSize() - 10, (size_t) juce::ByteOrder::littleEndianInt (bytes + 4));
    EXPECT_EQ (0, bytes[saved.getSize() - 2]);
    EXPECT_EQ (0, bytes[saved.getSize() - 1]);

    ZarvoProcessor second;
    second.getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
    second.setStateInformation (saved.getData(), (int) saved.getSize());

    ASSERT_EQ (1, second.getManager()->getNumPanels());
    // The restored thru option has to register the panel as setting it by hand does; restoring the
    // property without that effect would leave the MIDI route dead.
    EXPECT_EQ (1, second.getNumPanelProcessors());
    EXPECT_EQ (juce::String ("99"), second.getParameterText (0));
    EXPECT_EQ (juce::String ("Level"), second.getParameterName (0));

    EXPECT_EQ (saved.toString().toStdString(), stateText (second));
}

TEST_F (ProcessorFixture, MalformedStatesChangeNothingAndAreLogged)
{
    // Collects the warnings the log hands out. Messages of other levels are skipped so that the
    // count at the end can be matched to the refused states.
    struct Warnings final : ZarvoLog::Listener
    {
        void messageLogged (ZarvoLogMessage message) override
        {
            if (message.level == LogWarn)
                texts.add (message.text);
        }

        juce::StringArray texts;
    } warnings;

    // Listening starts before the panel opens, so an unrelated warning from opening it would also
    // upset the count.
    processor.getLog().addListener (&warnings);

    addPanel (ZarvoTest::PanelTreeBuilder ("Kept"));
    const auto before = stateText (processor);

    juce::MemoryBlock otherState;
    // A well-formed chunk to spoil. It describes a state different from the current one, with no
    // panel in it.
    copyXmlToStateChunk (juce::XmlElement ("manager"), otherState);
    auto* other = static_cast<juce::uint8*> (otherState.getData());

    // Works on a fresh copy each time, so every case has exactly one defect and does not build on
    // the one before.
    auto corrupt = [&] (std::function<void (std::vector<juce::uint8>&)> change)
    {
        std::vector<juce::uint8> bytes (other, other + otherState.getSize());
        change (bytes);
        return bytes;
    };

    // In order: shorter than header and tail together, a wrong marker, a length of zero, a length
    // whose top bit makes it negative when read as signed, a length greater than the bytes that
    // follow, and a text that does not begin as XML.
    const std::vector<std::vector<juce::uint8>> refused {
        corrupt ([] (auto& b) { b.resize (8); }),
        corrupt ([] (auto& b) { b[0] = 0x41; }),
        corrupt ([] (auto& b) { b[4] = b[5] = b[6] = b[7] = 0; }),
        corrupt ([] (auto& b) { b[7] = 0x80; }),
        corrupt ([] (auto& b) { b.resize (b.size() - 5); }),
        corrupt ([] (auto& b) { b[8] = 'x'; }),
    };

    for (size_t i = 0; i < refused.size(); ++i)
    {
        processor.setStateInformation (refused[i].data(), (int) refused[i].size());
        EXPECT_EQ (before, stateText (processor)) << "case " << i;
        EXPECT_EQ (1, manager().getNumPanels()) << "case " << i;
    }

    // Gives logged messages time to reach the listener, which is then removed because it lives on
    // the stack.
    ZarvoTest::runMessageLoopFor (200);
    processor.getLog().removeListener (&warnings);
    // Exactly one warning per refused state: neither a silent refusal nor one reported twice.
    EXPECT_EQ ((int) refused.size(), warnings.texts.size()) << warnings.texts.joinIntoString ("\n");
    EXPECT_TRUE (warnings.texts.contains ("The host's saved state was not restored: its length is not positive")) << warnings.texts.joinIntoString ("\n");
}

//==============================================================================
TEST_F (ProcessorFixture, StressAudioThreadWhilePanelsComeAndGo)
{
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    // Plays the host's audio callback without pause, so that opening, registering and closing
    // panels on the message thread overlap with running blocks.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        while (running)
        {
            // processBlock writes its output into the same buffer it reads from, so the input is
            // put back before each call. Otherwise the output of one block would feed the next and
            // the buffer could keep growing.
            midi.clear();

            for (auto& m : hostBlock)
                midi.addEvent (m.bytes.data(), (int) m.bytes.size(), m.position);

            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        // Each round changes the set of registered panels while blocks run, and closes the panel
        // at once, so the audio thread may be inside a block that uses it.
        auto& panel = addPanel();
        panel.setProperty (Ids::panelMidiThruH2H, true, false);
        panel.setProperty (Ids::panelMidiThruH2D, true, false);
        panel.setProperty (Ids::panelMidiOutputToHost, true, false);
        manager().closePanel (&panel);
    }

    // The thread is stopped and joined before the counts are read, so the final registration count
    // is taken with no block under way. The block count shows that the audio thread did run.
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (0, processor.getNumPanelProcessors());
}

TEST_F (ProcessorFixture, StressHostSavesTheStateWhileTheMessageThreadEditsModulators)
{
    constexpr int numModulators = 16;
    auto& panel = addPanel (ZarvoTest::exportedPanel ("Edited", numberedNames ("m", numModulators), 0));
    // stopped is set by the host thread on its way out. The message thread waits for it by turning
    // its loop and joins afterwards, because a plain join would keep back any message thread work
    // a save depends on.
    std::atomic<bool> running { true }, stopped { false };
    std::atomic<int> saves { 0 }, badStates { 0 };

    // A host thread gets the state as the message thread made it once the changes rested.
    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([this]
    {
        const auto state = stateAHostThreadReads();
        return state != nullptr && state->getChildByName ("panel") != nullptr;
    }));

    // A host that saves its document (or autosaves it) on a thread of its own.
    std::thread host ([&]
    {
        while (running)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            const auto state = getXmlFromStateChunk (block.getData(), (int) block.getSize());

            // The panel stays open for the whole run, so a state that does not parse or lacks the
            // panel was read half made.
            if (state == nullptr || state->getChildByName ("panel") == nullptr)
                ++badStates;

            ++saves;
        }

        stopped = true;
    });

    // The message thread edits values, properties and the modulator list meanwhile.
    ZarvoModulator* added = nullptr;

    for (int round = 0; round < 300; ++round)
    {
        // Walks the 16 modulators in turn while the value runs through 0 to 127: round 130 sets
        // modulator 2 to 2.
        panel.getModulatorByIndex (round % numModulators)->getProcessor().setValue ({ round % 128, ZarvoModulatorValue::changedByGUI });
        panel.setProperty (Ids::panelAuthorName, "Author " + juce::String (round), false);

        // Adds a modulator in one round and removes it in the next, so the tree's structure
        // changes as well as its values. The pointer is dropped on removal because the modulator
        // must not be used after that.
        if (added == nullptr)
        {
            added = panel.createNewModulator (Ids::uiSlider);
        }
        else
        {
            panel.removeModulator (added);
            added = nullptr;
        }

        ZarvoTest::runMessageLoopFor (1);
    }

    running = false;
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return stopped.load(); }));
    host.join();
    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (0, badStates.load());
}

TEST_F (ProcessorFixture, ARestoreAskedWhileARestoreTurnsTheMessageLoopFollowsIt)
{
    const auto chunkWith = [this] (const ZarvoTest::PanelTreeBuilder& panel)
    {
        // Takes the manager's own state, which has no panel yet, and adds the given one as a
        // child, which makes a chunk like one the host saved earlier. release passes ownership of
        // the new element to its parent.
        auto state = manager().saveState();
        state->addChildElement (panel.tree.createXml().release());
        juce::MemoryBlock chunk;
        copyXmlToStateChunk (*state, chunk);
        return chunk;
    };

    // The first state's panel shows a message box while it loads; the box's modal loop turns the
    // message loop, in which a host thread's restore gets the message manager's lock.
    const auto asking = chunkWith (ZarvoTest::PanelTreeBuilder ("Asking")
                                       .method ("ask", "function ask (mode)\n    utils.infoWindow ('Loading', 'one moment')\nend")
                                       .property (Ids::luaPanelLoaded, "ask"));
    const auto other = chunkWith (ZarvoTest::PanelTreeBuilder ("Other"));
    std::atomic<bool> hostDone { false };
    int boxes = 0;

    ZarvoUserInterface::Dialogs dialogs;
    dialogs.showMessage = [&] (juce::MessageBoxIconType, const juce::String&, const juce::String&)
    {
        // A second box would start another host restore from inside the first. It is counted and
        // dismissed instead, and the expectation of one box below reports it.
        if (++boxes > 1)
            return;

        std::thread host ([&]
        {
            processor.setStateInformation (other.getData(), (int) other.getSize());
            hostDone = true;
        });

        // Plays the part of the box's modal loop. It turns until the host's call has returned,
        // which has to happen while the first restore is still unfinished further up this same
        // call stack.
        ZarvoTest::runMessageLoopUntil ([&hostDone] { return hostDone.load(); });
        host.join();
    };
    manager().getUserInterface().setDialogs (dialogs);

    // A restore run inside the other closes the asking panel under its running Lua and waits for
    // the message thread that waits for it.
    ZarvoTest::ProcessWatchdog watchdog ("A restore ran inside another and never returned");
    // The whole scene plays inside this call: the panel loads, its Lua opens the box, and the box
    // lets the host thread ask for the other state. The watchdog is there because a deadlock would
    // fail no assertion.
    processor.setStateInformation (asking.getData(), (int) asking.getSize());
    watchdog.stop();

    EXPECT_TRUE (hostDone.load()) << "the host's restore returned while the box was open";
    EXPECT_EQ (1, boxes);
    // No message loop is turned between the end of the outer call and this check, so the postponed
    // restore has to be complete when that call returns, with the first panel replaced and not
    // joined by the second.
    ASSERT_EQ (1, manager().getNumPanels()) << "the later state followed the first one";
    EXPECT_EQ (juce::String ("Other"), manager().getPanel (0)->getName());
}

TEST_F (ProcessorFixture, AHostThreadsStateFollowsChangesThatRestAndChangesThatNeverRest)
{
    auto& panel = addPanel (ZarvoTest::exportedPanel ("Edited", numberedNames ("m", 4), 0));
    panel.setProperty (Ids::panelAuthorName, "Resting", false);
    // Each poll reads from a new host thread while the loop turns in between, which gives the
    // state its chance to catch up after the single change.
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return panelAuthorAHostThreadReads() == "Resting"; }));

    // A change every few milliseconds, as a drag or a stream of MIDI makes them: the state a
    // host thread reads still moves on while they go on.
    int round = 0;
    // The condition itself makes the next change, so they do not stop while the test waits. A
    // state renewed only after a pause would stay at "Resting" until the 10 seconds ran out. Any
    // "Streaming" text will do, since the state may lag behind the latest round.
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&]
    {
        panel.setProperty (Ids::panelAuthorName, "Streaming " + juce::String (++round), false);
        return panelAuthorAHostThreadReads().startsWith ("Streaming");
    }, 10000));
}

TEST_F (ProcessorFixture, AHostThreadsRestoresReturnWithoutTheMessageThreadAndTheLastOneSetIsTheState)
{
    const auto chunkWith = [this] (const juce::String& name)
    {
        auto state = manager().saveState();
        state->addChildElement (ZarvoTest::PanelTreeBuilder (name).tree.createXml().release());
        juce::MemoryBlock chunk;
        copyXmlToStateChunk (*state, chunk);
        return chunk;
    };

    // All three are made before the first restore, on the message thread, so each holds the empty
    // manager state plus its own panel and nothing from the others.
    const std::vector<juce::MemoryBlock> chunks { chunkWith ("First"), chunkWith ("Second"), chunkWith ("Third") };
    ZarvoTest::ProcessWatchdog watchdog ("A host thread's restore waited for the message thread");

    // The message thread waits for the host thread here and turns no message loop meanwhile.
    std::vector<juce::MemoryBlock> readBack;
    std::thread host ([&]
    {
        for (const auto& chunk : chunks)
        {
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
            // Read back at once, before the message thread could have opened anything. The answer
            // has to be the chunk just set and not a state made from the panels that are open.
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            readBack.push_back (block);
        }
    });
    host.join();
    watchdog.stop();

    EXPECT_EQ (chunks, readBack) << "a read right after a set gives what was set";
    // The restore calls have returned but no panel exists yet, because opening them is left to the
    // message thread, which has been waiting in join.
    EXPECT_EQ (0, manager().getNumPanels());

    juce::MemoryBlock onMessageThread;
    // The message thread also gets the state still waiting to be restored, not one built from its
    // empty manager.
    processor.getStateInformation (onMessageThread);
    EXPECT_EQ (chunks.back(), onMessageThread);

    // The message thread restores the last state only.
    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([this] { return manager().getNumPanels() > 0; }));
    // The first wait ends as soon as one panel is open. The extra time would let restores of the
    // first two states show themselves, either as further panels or as a different name.
    ZarvoTest::runMessageLoopFor (50);
    ASSERT_EQ (1, manager().getNumPanels());
    EXPECT_EQ (juce::String ("Third"), manager().getPanel (0)->getName());

    // Once restored, the state follows the trees again.
    manager().getPanel (0)->setProperty (Ids::panelAuthorName, "Restored and changed", false);
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return panelAuthorAHostThreadReads() == "Restored and changed"; }));
}

TEST_F (ProcessorFixture, StressHostSetsParametersWhilePanelsOpenAndClose)
{
    constexpr int numModulators = 8;
    std::atomic<bool> running { true };
    std::atomic<int> calls { 0 };

    // A host's automation thread, at full speed, over the indices the panels' modulators take.
    std::thread host ([&]
    {
        for (int i = 0; running; ++i)
        {
            const auto index = i % numModulators;
            // The remainder runs from 0 to 127, so the value ends at exactly 1 and stays in the
            // accepted range. The index goes through 0 to 7, the ones the eight modulators take.
            processor.setParameter (index, (float) (i % 128) / 127.0f);
            // The result does not matter, as it depends on whether a panel is open. The call is
            // made so that reads, too, run into a closing panel.
            juce::ignoreUnused (processor.getParameter (index));
            ++calls;
        }
    });

    // Each modulator's MIDI value comes from a Lua method of about a millisecond, so that a host
    // call is often under way when its panel closes. The message loop runs only afterwards: the
    // host's changes post updates faster than the loop delivers them, so it would not come back
    // while the host thread runs.
    for (int round = 0; round < 100; ++round)
    {
        auto builder = ZarvoTest::exportedPanel ("Round " + juce::String (round), numberedNames ("m", numModulators), 0);
        builder.method ("slow", "function slow (mod, value)\n"
                                "    local start = os.clock ()\n"
                                "    while os.clock () - start < 0.001 do end\n"
                                "    return value\n"
                                "end");

        // Sets the Lua method in the tree before the panel is built from it. A ValueTree is a
        // handle to shared data, so changing the loop's copy changes the builder's tree.
        for (auto modulator : builder.tree)
            if (modulator.hasType (Ids::modulator))
                modulator.setProperty (Ids::luaModulatorGetValueForMIDI, "slow", nullptr);

        auto& panel = addPanel (builder);
        // Waits 0, 1 or 2 ms in turn, so that the close falls at different points of the host's
        // calls, which take about a millisecond each.
        juce::Thread::sleep (round % 3);
        manager().closePanel (&panel);
    }

    // The order matters: once the host thread has stopped and been joined, no new updates are
    // posted, and the loop can deliver what is left, including updates meant for panels already
    // closed.
    running = false;
    host.join();
    ZarvoTest::runMessageLoopFor (50);
    EXPECT_GT (calls.load(), 0);
    EXPECT_EQ (0, manager().getNumPanels());
    // With every panel closed, index 0 has no modulator and reads as 0, whatever the host thread
    // wrote last.
    EXPECT_EQ (0.0f, processor.getParameter (0));
}
} // namespace

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
