/*
 * Tests that an incoming MIDI message sets the values of the modulators it matches. A test first
 * adds modulators with a message type, number, SysEx formula or list, then has the comparator file
 * them in its tables, and only then feeds it messages. The fixture compares the values before and
 * after a match, so the tests see which modulators were hit and also which were left alone. A
 * second fixture runs the same helpers on a comparator for the controller device, whose messages
 * are separate from those of the input device.
 */
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/Matching/ZarvoMidiInputComparator.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Support/LuaSnippets.h"
#include "Support/MidiInputMessages.h"
#include "Support/MessageLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

using namespace ZarvoMidiMessageType;
using namespace ZarvoTest::MidiInputMessages;

namespace
{
using Values = std::map<juce::String, int>;

/** A comparator over the modulators of a real panel, whose Lua method for matched lists keeps
    each list it hears in the global "multiMatches". */
class ZarvoMidiInputComparatorTest : public ::testing::Test
{
protected:
    explicit ZarvoMidiInputComparatorTest (int source = ZarvoMIDIDeviceType::inputDevice)
        : comparator (panel, source, lock)
    {
    }

    // The names are the keys of the map, so a test has to name its modulators differently: of two
    // with one name only the later would be seen.
    Values values() const
    {
        Values result;

        for (int i = 0; i < panel.getNumModulators(); ++i)
            if (auto* modulator = panel.getModulatorByIndex (i))
                result[modulator->getName()] = modulator->getModulatorValue();

        return result;
    }

    /** Matches a message and returns the modulators whose value it changed, with their values. */
    Values changesOf (const juce::MidiMessage& message)
    {
        const auto before = values();
        comparator.match (message);
        Values changed;

        // Looking names up with at() relies on the match adding no modulator, since an unknown
        // name would throw.
        for (const auto& [name, value] : values())
            if (before.at (name) != value)
                changed[name] = value;

        return changed;
    }

    /** Adds a modulator with a name, whose message takes the panel's channel. */
    ZarvoModulator& addModulator (const juce::String& name)
    {
        // The panel takes ownership and the helpers pass on a reference, so the modulators live as
        // long as the panel of the fixture.
        auto& modulator = panel.addModulator (std::make_unique<ZarvoModulator> (panel, -1));
        modulator.setProperty (Ids::name, name, false);
        return modulator;
    }

    /** Adds a modulator whose message is of a type with a number. */
    ZarvoModulator& addSingle (const juce::String& name, int type, int number = 0)
    {
        // The number is set before the type, since withMessage writes the properties in the order
        // of the list.
        return withMessage (addModulator (name), { { Ids::midiMessageZarvoNumber, number }, { Ids::midiMessageType, type } });
    }

    /** Adds a SysEx modulator of a formula. */
    ZarvoModulator& addSysEx (const juce::String& name, const juce::String& formula)
    {
        return withMessage (addModulator (name), { { Ids::midiMessageType, (int) SysEx }, { Ids::midiMessageSysExFormula, formula } });
    }

    /** Adds a modulator whose message is a list, such as an NRPN. */
    ZarvoModulator& addList (const juce::String& name, const juce::String& list, int number)
    {
        return withMessage (addModulator (name), { { Ids::midiMessageMultiList, list }, { Ids::midiMessageType, (int) Multi },
                                                   { Ids::midiMessageZarvoNumber, number } });
    }

    /** The matched lists the panel's Lua method heard, once the panel has handed them over. */
    juce::String getMultiMatches()
    {
        // The value of a matched list is set within the match, but the Lua method hears of it
        // later, so the message loop has to run before the global is read.
        ZarvoTest::runMessageLoopFor (50);
        return scripted.run ("multiMatches");
    }

    // The global is nil at first, so the first list is stored without a bar and later ones follow
    // after one: two lists A and B read "A|B". A result without a bar therefore also proves that
    // the method was called once.
    ZarvoTest::LuaSnippetPanel scripted { ZarvoTest::PanelTreeBuilder()
                                              .method ("multi", "function multi (m) multiMatches = (multiMatches and multiMatches .. '|' or '') .. m:toString() end")
                                              .property (Ids::luaPanelMidiMultiReceived, "multi")
                                              .tree };
    // The order of these members matters: the comparator is constructed from the panel and the
    // lock, so both are declared before it and outlive it.
    ZarvoPanel& panel = scripted.panel;
    juce::ReadWriteLock lock;
    ZarvoMidiInputComparator comparator;

private:
    static ZarvoModulator& withMessage (ZarvoModulator& modulator, std::initializer_list<std::pair<juce::Identifier, juce::var>> properties)
    {
        // A ValueTree is a handle to shared data, so writing to this copy changes the message of
        // the modulator. Without an argument the message is not the controller's, which a test has
        // to ask for by its device type.
        auto tree = modulator.getMidiMessagePtr()->getMidiTree();

        for (const auto& [property, value] : properties)
            tree.setProperty (property, value, nullptr);

        return modulator;
    }
};

class ZarvoMidiInputComparatorControllerTest : public ZarvoMidiInputComparatorTest
{
protected:
    ZarvoMidiInputComparatorControllerTest() : ZarvoMidiInputComparatorTest (ZarvoMIDIDeviceType::controllerDevice) {}
};
} // namespace

// One comparator serves the cases in turn, so their order counts: a message of a number just seen
// may be answered from the cache, and the switches between CC 7 and CC 8 show that the cache does
// not answer for another number. Program, pressure and wheel modulators are filed with number 0
// yet take any value, because there the data is the value and not a number to compare.
TEST_F (ZarvoMidiInputComparatorTest, SingleMessagesReachEveryModulatorOfTheirNumberAndChannel)
{
    addSingle ("a", CC, 7);
    addSingle ("b", CC, 7);
    addSingle ("c", CC, 8);
    addSingle ("note", NoteOn, 60);
    // Number 61 is filed for note off alone, so the note on of velocity 0 shows that it counts as
    // a note off: it takes "off" from 33 to 0.
    addSingle ("off", NoteOff, 61);
    addSingle ("p1", ProgramChange);
    addSingle ("p2", ProgramChange);
    addSingle ("pressure", ChannelPressure);
    addSingle ("wheel", PitchWheel);
    addSingle ("poly", Aftertouch, 64);
    addModulator ("none");
    comparator.rebuild();

    struct Case { const char* what; juce::MidiMessage message; Values expected; };
    const Case cases[] = {
        { "CC 7 from the map",           cc (7, 11),                                        { { "a", 11 }, { "b", 11 } } },
        { "CC 7 from the cache",         cc (7, 12),                                        { { "a", 12 }, { "b", 12 } } },
        { "CC 7 on another channel",     cc (7, 13, 2),                                     {} },
        { "CC 8 after 7",                cc (8, 14),                                        { { "c", 14 } } },
        { "CC 7 after 8",                cc (7, 15),                                        { { "a", 15 }, { "b", 15 } } },
        { "CC 8 after 7 again",          cc (8, 16),                                        { { "c", 16 } } },
        { "unfiled CC",                  cc (9, 17),                                        {} },
        { "note on",                     juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), { { "note", 100 } } },
        { "note off",                    juce::MidiMessage::noteOff (1, 61, (juce::uint8) 33), { { "off", 33 } } },
        { "note on of velocity 0",       bytes ({ 0x90, 61, 0 }),                           { { "off", 0 } } },
        { "any program",                 juce::MidiMessage::programChange (1, 5),           { { "p1", 5 }, { "p2", 5 } } },
        { "program on another channel",  juce::MidiMessage::programChange (3, 6),           {} },
        { "channel pressure",            juce::MidiMessage::channelPressureChange (1, 40),  { { "pressure", 40 } } },
        { "pitch wheel",                 juce::MidiMessage::pitchWheel (1, 9000),           { { "wheel", 9000 } } },
        { "key pressure",                juce::MidiMessage::aftertouchChange (1, 64, 22),   { { "poly", 22 } } },
        { "clock",                       juce::MidiMessage::midiClock(),                    {} },
        { "stray data bytes",            bytes ({ 0x07, 0x20 }),                            {} },
        { "running status",              bytes ({ 0x07, 0x21, 0x07 }),                      {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.expected, changesOf (c.message)) << c.what;
}

// A pattern has to agree in length and in every fixed byte, and the byte at xx becomes the value.
// The cases that must not match carry values of their own, 0x36 to 0x3a, so a wrong match would
// show up as a change.
TEST_F (ZarvoMidiInputComparatorTest, SysExMatchesItsPatternWithWildcardsOnly)
{
    addSysEx ("first", "F0 43 10 01 xx F7");
    addSysEx ("second", "F0 43 10 02 xx F7");
    // The zeros inside and at the end check that a 00 is compared like other bytes and does not
    // end the pattern early.
    addSysEx ("zero", "F0 43 00 xx 00");
    comparator.rebuild();

    struct Case { const char* what; juce::MidiMessage message; Values expected; };
    const Case cases[] = {
        { "value in the wildcard",         bytes ({ 0xf0, 0x43, 0x10, 0x01, 0x33, 0xf7 }),       { { "first", 0x33 } } },
        { "the other pattern",             bytes ({ 0xf0, 0x43, 0x10, 0x02, 0x44, 0xf7 }),       { { "second", 0x44 } } },
        { "again, from the cache",         bytes ({ 0xf0, 0x43, 0x10, 0x01, 0x35, 0xf7 }),       { { "first", 0x35 } } },
        { "one byte longer",               bytes ({ 0xf0, 0x43, 0x10, 0x01, 0x36, 0x00, 0xf7 }), {} },
        { "a fixed byte differs",          bytes ({ 0xf0, 0x43, 0x11, 0x01, 0x37, 0xf7 }),       {} },
        { "truncated",                     bytes ({ 0xf0, 0x43, 0x10, 0x01, 0x38 }),             {} },
        { "realtime byte inside",          bytes ({ 0xf0, 0x43, 0xf8, 0x10, 0x01, 0x39, 0xf7 }), {} },
        { "the bytes without F0",          bytes ({ 0x43, 0x10, 0x01, 0x3a, 0xf7 }),             {} },
        { "pattern ending in 00",          bytes ({ 0xf0, 0x43, 0x00, 0x3b, 0x00 }),             { { "zero", 0x3b } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.expected, changesOf (c.message)) << c.what;
}

// Both patterns fit F0 43 10 01 05 F7, but they read different bytes of it: "byThird" takes the
// fourth, 0x01, and "byFourth" the third, 0x10. The value thus tells which pattern won. The keys
// first differ in the third byte, a wildcard against 10, and the key with the wildcard counts as
// the smaller.
TEST_F (ZarvoMidiInputComparatorTest, OfTwoMatchingSysExPatternsTheCachedOneOrElseTheSmallerKeyWins)
{
    addSysEx ("byThird", "F0 43 10 xx 05 F7");
    addSysEx ("byFourth", "F0 43 xx 01 05 F7");
    comparator.rebuild();

    const auto both = bytes ({ 0xf0, 0x43, 0x10, 0x01, 0x05, 0xf7 });
    EXPECT_EQ ((Values { { "byFourth", 0x10 } }), changesOf (both)) << "smaller key, nothing cached";

    // Empties the cache but leaves the modulators filed. The next message has 02 as its fourth
    // byte, which fits "byThird" alone, so that pattern becomes the cached one and then wins the
    // message that fits both.
    comparator.clear (false);
    EXPECT_EQ ((Values { { "byThird", 0x02 } }), changesOf (bytes ({ 0xf0, 0x43, 0x10, 0x02, 0x05, 0xf7 })));
    EXPECT_EQ ((Values { { "byThird", 0x01 } }), changesOf (both)) << "the cache is asked first";
}

TEST_F (ZarvoMidiInputComparatorTest, ListsMatchWhenTheirMessagesArriveTogether)
{
    // Number 300 is 2 * 128 + 44, which is what CC 99 and CC 98 carry below. The value follows in
    // CC 6 and CC 38: 1 * 128 + 5 = 133.
    auto& nrpn = addList ("nrpn", nrpnList(), 300);
    addList ("pair", "CC,ByteValue,MSB7bitValue,20,-1:CC,ByteValue,LSB7bitValue,21,-1", 0);
    // With this one, lists of two, three and four messages are on file together, so a match has to
    // cope with different lengths.
    addList ("triple", "CC,ByteValue,ByteValue,30,-1:CC,ByteValue,ByteValue,31,0:CC,ByteValue,ByteValue,32,0", 0);
    comparator.rebuild();

    // The first three messages only get collected; no value may change before the fourth completes
    // the list.
    for (const auto& message : { cc (99, 2), cc (98, 44), cc (6, 1) })
        EXPECT_TRUE (changesOf (message).empty());

    EXPECT_EQ ((Values { { "nrpn", 133 } }), changesOf (cc (38, 5)));
    EXPECT_EQ (juce::String ("b0 63 02 b0 62 2c b0 06 01 b0 26 05"), getMultiMatches());
    EXPECT_EQ (133, nrpn.getModulatorValue());

    // The pair gives 1 * 128 + 3 = 131 and then 1 * 128 + 4 = 132. The second round works only if
    // the first match used up its messages.
    for (int round = 0; round < 2; ++round)
    {
        comparator.match (cc (20, 1));
        EXPECT_EQ ((Values { { "pair", 131 + round } }), changesOf (cc (21, 3 + round))) << "round " << round;
    }

    for (const auto& message : { cc (99, 2), cc (98, 44), cc (6, 1) })
        comparator.match (message);

    EXPECT_EQ ((Values { { "nrpn", 134 } }), changesOf (cc (38, 6))) << "nothing was left collected";
}

// The only list has two messages of three bytes, so it takes six bytes to match. CC 20 sent twice
// fills those without a match, and the older one has to go for CC 21 to complete the pair as 1 *
// 128 + 3 = 131.
TEST_F (ZarvoMidiInputComparatorTest, CollectedMessagesAreDroppedBeyondTheLongestListOr200MsAfterTheLast)
{
    addList ("pair", "CC,ByteValue,MSB7bitValue,20,-1:CC,ByteValue,LSB7bitValue,21,-1", 0);
    comparator.rebuild();

    comparator.match (cc (20, 1));
    comparator.match (cc (20, 1));
    EXPECT_EQ ((Values { { "pair", 131 } }), changesOf (cc (21, 3))) << "the first message filled no list and was dropped";

    comparator.match (cc (20, 1));
    ZarvoTest::runMessageLoopFor (350);
    EXPECT_TRUE (changesOf (cc (21, 2)).empty()) << "a gap of 200 ms or more";
    // The three bytes are those of CC 21 alone, so CC 20 was dropped and the late message starts a
    // new collection.
    EXPECT_EQ (3, comparator.getNumCollectedBytes());

    // No message comes during this wait, so the count falls to 0 through the passing of time and
    // not through a later match.
    ZarvoTest::runMessageLoopFor (350);
    EXPECT_EQ (0, comparator.getNumCollectedBytes());
    comparator.match (cc (20, 1));
    // A gap of 50 ms is within the limit, so the pair matches: 1 * 128 + 2 = 130.
    ZarvoTest::runMessageLoopFor (50);
    EXPECT_EQ ((Values { { "pair", 130 } }), changesOf (cc (21, 2)));
}

TEST_F (ZarvoMidiInputComparatorTest, NothingMatchesBetweenClearAndRebuildAndRebuildFilesEachModulatorOnce)
{
    addSingle ("a", CC, 7);
    addList ("nrpn", nrpnList(), 300);
    // With true the tables stay empty after the clearing, while with false they are filled again,
    // as the match below shows without a call of rebuild.
    comparator.clear (true);
    EXPECT_TRUE (changesOf (cc (7, 1)).empty());

    comparator.clear (false);
    // Clearing twice would file a modulator twice if the old entries were kept, which the single
    // target in the dump rules out.
    comparator.clear (false);
    EXPECT_EQ ((Values { { "a", 1 } }), changesOf (cc (7, 1)));

    const auto dump = comparator.dumpTables();
    EXPECT_TRUE (dump.contains ("\n\tindex=7 targets=1\n\t\ttarget=a\n"));
    // An equal first and last position means one occurrence, but both are also equal, at -1, when
    // the text is absent. The check for a position above 0 excludes that.
    EXPECT_EQ (dump.indexOf ("\n*\t\tnrpn"), dump.lastIndexOf ("\n*\t\tnrpn"));
    EXPECT_GT (dump.indexOf ("\n*\t\tnrpn"), 0);
}

// Compares the whole text, so the order of the tables, the blank lines and the order of the
// targets count. Tables without entries are listed too, with size 0. Keys are in hex with ff for a
// wildcard: CC 20 and 21 on channel 1 read b0 14 ff b0 15 ff.
TEST_F (ZarvoMidiInputComparatorTest, DumpListsEveryTableWithItsTargets)
{
    addSingle ("a", CC, 7);
    addSingle ("b", CC, 7);
    addSysEx ("s", "F0 43 xx F7");
    addList ("pair", "CC,ByteValue,MSB7bitValue,20,-1:CC,ByteValue,LSB7bitValue,21,-1", 0);
    comparator.rebuild();

    const auto star = "\n" + juce::String::repeatedString ("*", 77) + "\n";
    const auto box = "\n*" + juce::String::repeatedString (" ", 75) + "*\n";
    juce::String expected = star + "\t\tMAP type: CC, size=1" + star + "\n\tindex=7 targets=2\n\t\ttarget=a\n\t\ttarget=b" + star + "\n";

    for (const auto* name : { "Aftertouch", "ChannelPressure", "NoteOn", "NoteOff", "ProgramChange", "PitchWheel" })
        expected << star << "\t\tMAP type: " << name << ", size=0" << star << star << "\n";

    expected << star << "\t\tMAP SysEx size=1" << star << "\n\tindex=f0 43 ff f7 targets=1\n\t\ttarget=s" << star << "\n";
    expected << star << "\t\tMAP Multi size=1" << star << box << "\n*\tb0 14 ff b0 15 ff\n*\t\tpair" << box << star << "\n";

    EXPECT_EQ (expected, comparator.dumpTables());
}

// A modulator's controller message is made the first time something asks for it. Filing the
// controller's tables asks for none, skips the modulators without one and files one made later.
TEST_F (ZarvoMidiInputComparatorControllerTest, SkipsControllerMessagesNotMadeAndFilesOnesMadeLater)
{
    auto& unasked = addSingle ("a", CC, 7);
    auto& asked = addSingle ("b", CC, 8);
    comparator.rebuild();

    // findMidiMessage only looks, whereas getMidiMessagePtr makes the message if there is none.
    // Checking with the latter would create what the test says must not exist.
    EXPECT_EQ (unasked.getProcessor().findMidiMessage (ZarvoMIDIDeviceType::controllerDevice), nullptr);
    EXPECT_EQ (asked.getProcessor().findMidiMessage (ZarvoMIDIDeviceType::controllerDevice), nullptr);
    EXPECT_TRUE (changesOf (cc (7, 9)).empty());

    auto* made = asked.getMidiMessagePtr (ZarvoMIDIDeviceType::controllerDevice);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (asked.getProcessor().findMidiMessage (ZarvoMIDIDeviceType::controllerDevice), made);
    EXPECT_EQ (asked.getMidiMessagePtr (ZarvoMIDIDeviceType::controllerDevice), made);
    EXPECT_TRUE (made->getMidiTree().hasType (Ids::controllerMIDI));
    EXPECT_EQ (made->getMidiMessageType(), (int) None);

    // Made as a None message, it has the defaults a message is made with, in their order.
    const ZarvoMidiMessage plain (Ids::controllerMIDI);
    EXPECT_TRUE (made->getMidiTree().isEquivalentTo (plain.getMidiTree()));

    // The new message has type None and matches nothing yet, so it gets a number and a type and is
    // then filed by a rebuild.
    auto tree = made->getMidiTree();
    tree.setProperty (Ids::midiMessageZarvoNumber, 40, nullptr);
    tree.setProperty (Ids::midiMessageType, (int) CC, nullptr);
    comparator.rebuild();

    EXPECT_EQ ((Values { { "b", 9 } }), changesOf (cc (40, 9)));
    // Neither the second rebuild nor the match may have made the message of the other modulator.
    EXPECT_EQ (unasked.getProcessor().findMidiMessage (ZarvoMIDIDeviceType::controllerDevice), nullptr);
}

// Threads that ask for a controller message at once all get the one message made.
TEST_F (ZarvoMidiInputComparatorControllerTest, ThreadsAskingAtOnceGetTheSameControllerMessage)
{
    auto& modulator = addSingle ("a", CC, 7);
    std::array<ZarvoMidiMessage*, 4> got {};
    // Counts down from 4 as the threads start. Each one waits until the count is 0, so they ask at
    // nearly the same moment and not one after another.
    std::atomic<int> waiting { (int) got.size() };
    std::vector<std::thread> threads;

    for (auto& message : got)
        threads.emplace_back ([&modulator, &message, &waiting]
        {
            for (--waiting; waiting.load() > 0;)
                std::this_thread::yield();

            // Each thread writes to its own element, and the results are read after the joins, so
            // the array needs no lock.
            message = modulator.getMidiMessagePtr (ZarvoMIDIDeviceType::controllerDevice);
        });

    for (auto& thread : threads)
        thread.join();

    for (auto* message : got)
        EXPECT_EQ (message, modulator.getProcessor().findMidiMessage (ZarvoMIDIDeviceType::controllerDevice));

    // If no message had been made, the comparisons above would hold with null on both sides.
    EXPECT_NE (got[0], nullptr);
}

// The modulator has CC 7 in its input message and CC 40 in its controller message. A controller
// comparator must follow the second and ignore the first.
TEST_F (ZarvoMidiInputComparatorControllerTest, FilesAndMatchesTheControllerMessage)
{
    auto& modulator = addSingle ("a", CC, 7);
    auto controllerTree = modulator.getMidiMessagePtr (ZarvoMIDIDeviceType::controllerDevice)->getMidiTree();
    controllerTree.setProperty (Ids::midiMessageZarvoNumber, 40, nullptr);
    controllerTree.setProperty (Ids::midiMessageType, (int) CC, nullptr);
    comparator.rebuild();

    EXPECT_TRUE (changesOf (cc (7, 9)).empty());
    EXPECT_EQ ((Values { { "a", 9 } }), changesOf (cc (40, 9)));
}
