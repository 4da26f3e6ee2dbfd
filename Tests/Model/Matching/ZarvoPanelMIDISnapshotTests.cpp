/*
 * Checks the order, timing and cancelling of a panel snapshot, which sends the MIDI messages of a
 * panel's eligible modulators to the device. The tests fill a test panel, ask for a snapshot and
 * pump the message loop until a condition holds, because a request returns before its work is
 * done. Two Lua methods append their names to one global string, so that string tells which of
 * them ran and in what order. The panel's list of sent bytes shows what went out between them.
 */
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Matching/ZarvoPanelMIDISnapshot.h"
#include "Support/LogCapture.h"
#include "Support/MessageLoop.h"
#include "Support/MidiInputTestPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoMidiMessageType;
using ZarvoTest::MidiInputTestPanel;

namespace
{
class ZarvoPanelMIDISnapshotTest : public ::testing::Test
{
protected:
    // The global calls must hold a string before either method runs, since joining nil to text is
    // a Lua error. The asserts sit in void helpers because a Google Test ASSERT returns from its
    // function, which a constructor can't use.
    ZarvoPanelMIDISnapshotTest()
    {
        addMethod ("snapshotPre", "function snapshotPre(buffer) pre = buffer:getNumEvents(); calls = calls .. 'pre' end");
        addMethod ("snapshotPost", "function snapshotPost(buffer) post = buffer:getNumEvents(); calls = calls .. 'post' end");
        runLua ("calls = ''");
        snapshot.setPreLuaMethod (methods().getMethodByName ("snapshotPre"));
        snapshot.setPostLuaMethod (methods().getMethodByName ("snapshotPost"));
    }

    ZarvoLuaMethodManager& methods()  { return panel.lua->getMethodManager(); }

    void addMethod (const juce::String& name, const juce::String& code)
    {
        methods().addMethod ({}, name, code, {});
        ASSERT_TRUE (methods().getMethodByName (name)->isValid()) << name;
    }

    void runLua (const char* code)
    {
        ASSERT_EQ (0, luaL_dostring (panel.lua->getLuaState(), code));
    }

    juce::String luaGlobal (const char* name)
    {
        auto* state = panel.lua->getLuaState();
        lua_getglobal (state, name);
        // The pointer from lua_tostring is good only while the value is on the Lua stack, so the
        // text is copied before the pop. An unset global reads as "nil".
        const auto text = lua_isnil (state, -1) ? juce::String ("nil") : juce::String (lua_tostring (state, -1));
        lua_pop (state, 1);
        return text;
    }

    /** The status and number bytes of each message sent so far. */
    juce::StringArray sentHeads() const
    {
        juce::StringArray heads;

        for (const auto& hex : panel.getSentToDevice())
            heads.add (hex.substring (0, 4));

        return heads;
    }

    bool runSnapshot (int timeoutMs = 5000)
    {
        // The pre method adds three characters and the post method four, so growth of more than 3
        // means the post method has run, with the pre method (7) or without it (4).
        const auto postsBefore = luaGlobal ("calls").length();
        snapshot.sendSnapshot();
        return ZarvoTest::runMessageLoopUntil ([&] { return luaGlobal ("calls").length() > postsBefore + 3 && ! snapshot.isSending(); },
                                               timeoutMs);
    }

    ZarvoTest::LogCapture logCapture;
    // Members are destroyed in reverse order, so the snapshot goes before the panel it refers to.
    MidiInputTestPanel panel { true };
    ZarvoPanelMIDISnapshot snapshot { panel };
};
} // namespace

TEST_F (ZarvoPanelMIDISnapshotTest, SendsEveryEligibleModulatorInPanelOrderBetweenThePreAndPostMethods)
{
    snapshot.setDelay (1);
    struct Case { const char* name; int number; int radioGroup; bool withComponent; bool excluded; bool toggledOn; };
    // Only slider and radioOn qualify here: a radio button that is off, a modulator with no
    // component and an excluded one stay out, and radioOnOut shows that exclusion wins over being
    // toggled on.
    const Case cases[] = {
        { "slider",      1, 0, true,  false, false },
        { "excluded",    2, 0, true,  true,  false },
        { "radioOff",    3, 2, true,  false, false },
        { "radioOn",     4, 2, true,  false, true },
        { "noComponent", 5, 0, false, false, false },
        { "radioOnOut",  6, 2, true,  true,  true },
    };

    for (const auto& c : cases)
    {
        auto& modulator = panel.addSingle (c.name, CC, c.number);
        modulator.setProperty (Ids::modulatorExcludeFromSnapshot, c.excluded, false);

        if (c.withComponent)
            panel.addComponent (modulator, c.radioGroup);

        if (c.toggledOn)
            panel.toggledOn.insert (&modulator);
    }

    // One modulator can give several messages: this list adds controllers 20, 21 and 22, which are
    // 14, 15 and 16 in hex.
    panel.addComponent (panel.addList ("list", "CC,ByteValue,ByteValue,20,-1:CC,ByteValue,ByteValue,21,-1:CC,ByteValue,ByteValue,22,-1", 0));

    ASSERT_TRUE (runSnapshot());
    EXPECT_EQ (juce::StringArray ({ "b001", "b004", "b014", "b015", "b016" }), sentHeads());
    EXPECT_EQ (juce::String ("prepost"), luaGlobal ("calls"));
    EXPECT_EQ (juce::String ("5"), luaGlobal ("pre"));
    EXPECT_EQ (juce::String ("5"), luaGlobal ("post"));
    // With five messages this is (5 - 1) / 5.
    EXPECT_DOUBLE_EQ (0.8, snapshot.getProgress()) << "(n - 1) / n after the last message";
}

TEST_F (ZarvoPanelMIDISnapshotTest, MessagesAreSpacedByTheDelayAndThePostMethodRunsAtTheNextTick)
{
    for (int i = 0; i < 4; ++i)
        panel.addComponent (panel.addSingle ("m" + juce::String (i), CC, i));

    snapshot.setDelay (10);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    snapshot.sendSnapshot();

    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return luaGlobal ("calls") == "pre"; }));
    // The loop may notice the pre method a little late, so one message can already be out.
    EXPECT_LE (panel.getSentToDevice().size(), 1) << "the pre method runs before the sending";

    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return luaGlobal ("calls") == "prepost"; }));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_EQ (4, panel.getSentToDevice().size());
    // Four messages at 10 ms each: the post method waits one more delay after the last message.
    // The upper bound is loose to allow for a busy machine.
    EXPECT_GE (elapsed, 40.0);
    EXPECT_LT (elapsed, 400.0);
}

TEST_F (ZarvoPanelMIDISnapshotTest, AnEmptyPanelRunsThePostMethodWithAnEmptyBufferAndMissingMethodsAreSkipped)
{
    ASSERT_TRUE (runSnapshot());
    EXPECT_EQ (juce::String ("0"), luaGlobal ("post"));
    EXPECT_TRUE (panel.getSentToDevice().isEmpty());

    // The snapshot was given this method earlier; once it is removed, the run goes straight on to
    // the post method.
    methods().removeMethod (methods().getMethodByName ("snapshotPre")->getUuid());
    runLua ("calls = ''");
    snapshot.sendSnapshot();
    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return luaGlobal ("calls") == "post"; }));
}

TEST_F (ZarvoPanelMIDISnapshotTest, RequestsWhileSendingGiveOneMoreSnapshotAfterTheRunningOne)
{
    for (int i = 0; i < 3; ++i)
        panel.addComponent (panel.addSingle ("m" + juce::String (i), CC, i));

    snapshot.setDelay (20);
    snapshot.sendSnapshot();
    snapshot.sendSnapshot();
    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return luaGlobal ("calls") == "pre"; }));

    // Four requests in all give two runs, as those made during a run are merged into one.
    snapshot.sendSnapshot();
    snapshot.sendSnapshot();
    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return luaGlobal ("calls") == "prepostprepost"; }));
    // A run takes about 60 ms here, so a third one would show up within this wait.
    ZarvoTest::runMessageLoopFor (300);
    EXPECT_EQ (juce::String ("prepostprepost"), luaGlobal ("calls"));
    EXPECT_EQ (6, panel.getSentToDevice().size());
}

TEST_F (ZarvoPanelMIDISnapshotTest, DeletingDuringALongPauseEndsAfterTheMessageInHand)
{
    for (int i = 0; i < 5; ++i)
        panel.addComponent (panel.addSingle ("m" + juce::String (i), CC, i));

    auto longSnapshot = std::make_unique<ZarvoPanelMIDISnapshot> (panel);
    longSnapshot->setDelay (5000);
    longSnapshot->sendSnapshot();
    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return panel.getSentToDevice().size() == 1; }));

    const auto start = juce::Time::getMillisecondCounter();
    // The destructor has to cut the 5000 ms pause short, and the four messages still waiting are
    // dropped.
    longSnapshot.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 500u);
    EXPECT_EQ (1, panel.getSentToDevice().size());
}
