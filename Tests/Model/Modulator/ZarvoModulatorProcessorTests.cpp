/*
 * Tests how a modulator's value travels between the GUI, the host, MIDI, Lua and the property
 * tree. A change takes effect in two stages: the MIDI bytes and the host notification go out
 * within the call, while the tree, the value-change Lua method and a linked global follow when the
 * pending update is delivered, by the message loop or by the caller. The tests therefore check the
 * panel's records straight after a call and pump the loop before they look at the tree. Value
 * maps, expressions and Lua methods convert between modulator value and MIDI value on the way.
 */
#include "Model/Modulator/ZarvoModulatorProcessor.h"

#include "Model/Modulator/ZarvoModulator.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Support/LogCapture.h"
#include "Support/MessageLoop.h"
#include "Support/RecordingModulatorPanel.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <future>
#include <thread>

using ZarvoTest::RecordingModulatorPanel;

namespace
{
// Channel 1 gives the status byte b0 that the expected texts start with.
ZarvoMidiMessage controller (int number, int value)
{
    return ZarvoMidiMessage (juce::MidiMessage::controllerEvent (1, number, value));
}

juce::String mainBytes (ZarvoModulator& modulator)
{
    return modulator.getMidiMessagePtr()->toString();
}
} // namespace

TEST (ZarvoModulatorProcessor, MappedControllerGoesOutAsBytesAndReachesTheTree)
{
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("cutoff", 0);
    RecordingModulatorPanel::makeController (modulator, 74);
    auto& processor = modulator.getProcessor();
    // With a map the modulator's value is an index into the entries, so three entries give the
    // range 0 to 2, and the mapped numbers are used only in the MIDI bytes.
    processor.setValueMap ("Off=0\nMid=64\nOn=127");
    EXPECT_EQ (processor.getMin(), 0);
    EXPECT_EQ (processor.getMax(), 2);

    // Index 2 maps to 127, hence 7f after controller 74 (4a). The host gets the index scaled to
    // its range, 2 / 2 = 1.0, and not the mapped number.
    processor.setValue ({ 2, ZarvoModulatorValue::changedByGUI });
    ASSERT_EQ (panel.getSent().size(), 1u);
    EXPECT_EQ (panel.getSent()[0], "b0 4a 7f");
    ASSERT_EQ (panel.getHostNotifications().size(), 1u);
    EXPECT_EQ (panel.getHostNotifications()[0].index, 0);
    EXPECT_FLOAT_EQ (panel.getHostNotifications()[0].value, 1.0f);
    EXPECT_EQ (processor.getValueMapped(), 127);

    // The tree is still untouched here, because setValue leaves that write to the message loop.
    EXPECT_FALSE (modulator.getObjectTree().hasProperty (Ids::modulatorValue));
    ZarvoTest::runMessageLoopUntil ([&] { return panel.valueNotifications.size() == 1; });
    EXPECT_EQ ((int) modulator.getProperty (Ids::modulatorValue), 2);
    EXPECT_EQ (panel.valueNotifications, juce::StringArray ("cutoff=2"));
}

TEST (ZarvoModulatorProcessor, ForceMuteAndUnchangedValues)
{
    struct Case
    {
        int value;
        bool force, mute;
        size_t sends, hostNotifications;
        // The source expected afterwards. It stays with the GUI where the value is the same, even
        // if the call was forced.
        int source;
    };

    // Each case starts from value 5 set by the GUI.
    const Case cases[] = {
        { 5, false, false, 0, 0, ZarvoModulatorValue::changedByGUI },
        { 5, true, false, 1, 0, ZarvoModulatorValue::changedByGUI },
        { 5, true, true, 0, 0, ZarvoModulatorValue::changedByGUI },
        { 9, false, true, 0, 1, ZarvoModulatorValue::changedByLua },
        { 9, false, false, 1, 1, ZarvoModulatorValue::changedByLua },
    };

    for (const auto& c : cases)
    {
        RecordingModulatorPanel panel;
        auto& modulator = panel.addModulator ("m", 3);
        RecordingModulatorPanel::makeController (modulator, 1);
        modulator.getProcessor().setValue ({ 5, ZarvoModulatorValue::changedByGUI });
        // Delivers the update of the starting value, so that the pending check below sees only the
        // second call.
        ZarvoTest::runMessageLoopFor (10);
        panel.clearRecords();

        modulator.getProcessor().setValue ({ c.value, ZarvoModulatorValue::changedByLua }, c.force, c.mute);
        SCOPED_TRACE (juce::String (c.value) + " force " + juce::String ((int) c.force) + " mute " + juce::String ((int) c.mute));
        EXPECT_EQ (panel.getSent().size(), c.sends);
        EXPECT_EQ (panel.getHostNotifications().size(), c.hostNotifications);
        EXPECT_EQ (modulator.getProcessor().getValueSource(), c.source);
        // Mute has no part in this: a forced or changed value leaves an update pending even when
        // nothing is sent.
        EXPECT_EQ (modulator.getProcessor().isUpdatePending(), c.value != 5 || c.force);
    }
}

// A change's update, posted or held for the caller, reaches the tree when the caller delivers
// it, once: a second delivery and the message loop find nothing left, and an update the message
// loop delivers takes a held one with it.
TEST (ZarvoModulatorProcessor, AnUpdatePostedOrHeldIsDeliveredOnce)
{
    using Update = ZarvoModulatorProcessor::Update;

    for (const auto update : { Update::posted, Update::held })
    {
        SCOPED_TRACE (update == Update::posted ? "posted" : "held");
        RecordingModulatorPanel panel;
        auto& modulator = panel.addModulator ("m", 3);
        RecordingModulatorPanel::makeController (modulator, 1);
        auto& processor = modulator.getProcessor();

        processor.setValue ({ 7, ZarvoModulatorValue::changedByProgram }, false, false, update);
        EXPECT_EQ (panel.getSent(), std::vector<juce::String> { "b0 01 07" });
        // A held update isn't reported as pending, since nothing has been posted to the message
        // loop. It waits for deliverPendingUpdate.
        EXPECT_EQ (processor.isUpdatePending(), update == Update::posted);
        EXPECT_FALSE (modulator.getObjectTree().hasProperty (Ids::modulatorValue));

        processor.deliverPendingUpdate();
        EXPECT_EQ (panel.valueNotifications, juce::StringArray ("m=7"));
        processor.deliverPendingUpdate();
        ZarvoTest::runMessageLoopFor (20);
        EXPECT_EQ (panel.valueNotifications, juce::StringArray ("m=7"));

        // The update carries the latest value rather than a queue of values, so 8 is never
        // notified: the posted update for 9 takes the held one with it.
        processor.setValue ({ 8, ZarvoModulatorValue::changedByProgram }, false, false, Update::held);
        processor.setValue ({ 9, ZarvoModulatorValue::changedByGUI });
        ZarvoTest::runMessageLoopUntil ([&] { return panel.valueNotifications.size() == 2; });
        // Would add a third notification if the held update had survived the posted one.
        processor.deliverPendingUpdate();
        ZarvoTest::runMessageLoopFor (20);
        EXPECT_EQ (panel.valueNotifications, juce::StringArray ({ "m=7", "m=9" }));
    }
}

TEST (ZarvoModulatorProcessor, MuteNoneTypeAndRestoringSendNothing)
{
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("m");
    // The modulator has no MIDI message type yet, so the value is stored with nothing to send.
    modulator.getProcessor().setValue ({ 3, ZarvoModulatorValue::changedByGUI });
    EXPECT_TRUE (panel.getSent().empty());

    RecordingModulatorPanel::makeController (modulator, 7);
    modulator.setProperty (Ids::modulatorMute, true, false);
    modulator.getProcessor().setValue ({ 4, ZarvoModulatorValue::changedByGUI });
    EXPECT_TRUE (panel.getSent().empty());
    // A muted modulator still writes the value into its own message, so the bytes are up to date
    // when the mute ends.
    EXPECT_EQ (mainBytes (modulator), "b0 07 04");

    // Mute is lifted first, so that restoring alone accounts for the missing send.
    modulator.setProperty (Ids::modulatorMute, false, false);
    modulator.setRestoreState (true);
    modulator.getProcessor().setValueFromHost (0.5);
    EXPECT_TRUE (panel.getSent().empty());
    // Restoring holds back the send but not the value. No maximum was set in this test, so half
    // way up the default range is 32768.
    EXPECT_EQ (modulator.getProcessor().getValue(), 32768);
    modulator.setRestoreState (false);
}

TEST (ZarvoModulatorProcessor, HostValuesAndTheirEcho)
{
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("m", 1);
    RecordingModulatorPanel::makeController (modulator, 10);
    modulator.setProperty (Ids::modulatorMax, 127, false);
    auto& processor = modulator.getProcessor();

    processor.setValueFromHost (1.0);
    EXPECT_EQ (processor.getValue(), 127);
    EXPECT_EQ (processor.getValueSource(), ZarvoModulatorValue::changedByHost);
    EXPECT_EQ (panel.getSent(), std::vector<juce::String> ({ "b0 0a 7f" }));
    // A change that came from the host isn't reported back to it, which would otherwise echo.
    EXPECT_TRUE (panel.getHostNotifications().empty());

    // The same value again is no change, so the number of sends stays at one.
    processor.setValueFromHost (1.0);
    EXPECT_EQ (panel.getSent().size(), 1u);
    EXPECT_FLOAT_EQ (processor.getValueNormalised(), 1.0f);

    // Minimum and maximum are now equal, a range of width zero. Scaling into it would divide by
    // zero, so the normalised value has to be a plain 0, and the host must get a finite number
    // too.
    modulator.setProperty (Ids::modulatorMax, 0, false);
    modulator.setProperty (Ids::modulatorMin, 0, false);
    EXPECT_EQ (processor.getValueNormalised(), 0.0f);
    processor.setValue ({ 0, ZarvoModulatorValue::changedByGUI });
    ASSERT_EQ (panel.getHostNotifications().size(), 1u);
    EXPECT_TRUE (std::isfinite (panel.getHostNotifications()[0].value));
}

TEST (ZarvoModulatorProcessor, ReceivedMidiFollowsTheMapAndReachesTheTree)
{
    struct Case
    {
        const char* map;
        int received;
        int expectedIndex;
    };

    const Case cases[] = {
        { "Off=0\nMid=64\nOn=127", 64, 1 },
        { "Off=0\nMid=64\nOn=127", 100, 0 },
        { "A=10\nB=20\nC=30", 20, 1 },
        { "A=10\nB=20\nC=30", 30, 2 },
    };

    for (const auto& c : cases)
    {
        RecordingModulatorPanel panel;
        auto& modulator = panel.addModulator ("m", 2);
        RecordingModulatorPanel::makeController (modulator, 74);
        auto& processor = modulator.getProcessor();
        processor.setValueMap (c.map);
        // A modulator that was never set has the value -1, so each case is first brought to index
        // 0.
        processor.setValue ({ 0, ZarvoModulatorValue::changedByGUI });
        ZarvoTest::runMessageLoopFor (10);
        panel.clearRecords();

        processor.setValueFromMIDI (controller (74, c.received), ZarvoMIDIDeviceType::inputDevice);
        SCOPED_TRACE (juce::String (c.map) + " <- " + juce::String (c.received));
        EXPECT_EQ (processor.getValue(), c.expectedIndex);
        // A received message isn't sent out again, even when it changes the value.
        EXPECT_TRUE (panel.getSent().empty());

        // Index 0 means that nothing changed, so source, host and tree are checked only for the
        // cases that found an entry.
        if (c.expectedIndex != 0)
        {
            EXPECT_EQ (processor.getValueSource(), ZarvoModulatorValue::changedByMidiIn);
            EXPECT_EQ (panel.getHostNotifications().size(), 1u);
            EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return (int) modulator.getProperty (Ids::modulatorValue) == c.expectedIndex; }));
            EXPECT_EQ (panel.valueNotifications.size(), 1);
        }
    }
}

TEST (ZarvoModulatorProcessor, ReceivedValueOutsideTheRangeIsDropped)
{
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("m", 2);
    RecordingModulatorPanel::makeController (modulator, 5);
    modulator.setProperty (Ids::modulatorMax, 100, false);
    modulator.setProperty (Ids::modulatorMin, 10, false);

    // One value lies above the range of 10 to 100 and one below. Both are dropped rather than
    // clamped, so the value keeps its initial -1 and no host notice or update follows.
    modulator.getProcessor().setValueFromMIDI (controller (5, 120), ZarvoMIDIDeviceType::inputDevice);
    modulator.getProcessor().setValueFromMIDI (controller (5, 3), ZarvoMIDIDeviceType::inputDevice);
    EXPECT_EQ (modulator.getProcessor().getValue(), -1);
    EXPECT_TRUE (panel.getHostNotifications().empty());
    EXPECT_FALSE (modulator.getProcessor().isUpdatePending());

    // 50 is within the range, but the modulator has no message for the controller device, as the
    // empty array below shows, so there is nothing to match it against.
    modulator.getProcessor().setValueFromMIDI (controller (5, 50), ZarvoMIDIDeviceType::controllerDevice);
    EXPECT_EQ (modulator.getProcessor().getValue(), -1);
    EXPECT_EQ (modulator.getMidiMessagePtr (ZarvoMIDIDeviceType::controllerDevice)->getMidiMessageArray().size(), 0);
}

TEST (ZarvoModulatorProcessor, ExpressionsWithPanelAndGlobalScopes)
{
    struct Case
    {
        const char* forward;
        int value;
        int expectedMidi;
    };

    const Case cases[] = {
        { "modulatorValue * 2", 10, 20 },
        { "modulatorValue + panel.other", 10, 17 },
        { "panel.nobody + 4", 10, 4 },
        { "global.k1f + global.l1f + global.m1f + global.n1f", 1, 36 },
        { "global.k + 2", 1, 2 },
        { "unknownSymbol", 5, 1 },
        { "modulatorMax - modulatorMin", 5, 127 },
        { "midiNumber + vstIndex", 5, 25 },
        { "gte (modulatorValue, 3, 100, 0)", 3, 100 },
        { "getModulatorByVstIndex (6)", 5, 7 },
        { "getModulatorByCustomIndex (77)", 5, -1 },
        { "setBit (0, 4, 1) + isBitSet (16, 4)", 5, 17 },
        { "modulatorValue - 0.9", 5, 4 },
    };

    for (const auto& c : cases)
    {
        RecordingModulatorPanel panel;
        panel.globals.set (31, 9);
        auto& other = panel.addModulator ("other", 6);
        // The other modulator needs its value before the expression runs, as panel.other and the
        // lookup by index 6 both read it.
        other.getProcessor().setValue ({ 7, ZarvoModulatorValue::changedByGUI });
        auto& modulator = panel.addModulator ("m", 5);
        RecordingModulatorPanel::makeController (modulator, 20);
        modulator.setProperty (Ids::modulatorMax, 127, false);
        modulator.setProperty (Ids::modulatorValueExpression, c.forward, false);

        SCOPED_TRACE (c.forward);
        modulator.getProcessor().setValue ({ c.value, ZarvoModulatorValue::changedByGUI });
        EXPECT_EQ (modulator.getMidiMessagePtr()->getValue(), juce::jlimit (0, 127, c.expectedMidi));
        // The argument 0 isn't what modulatorValue reads: the expression takes the modulator's
        // current value, so the result matches the one used for the message.
        EXPECT_EQ (modulator.getProcessor().getValueForMidiMessage (0), c.expectedMidi);
    }
}

TEST (ZarvoModulatorProcessor, ReverseExpressionAndSetGlobal)
{
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("m", 0);
    RecordingModulatorPanel::makeController (modulator, 1);
    modulator.setProperty (Ids::modulatorMax, 127, false);
    modulator.setProperty (Ids::modulatorValueExpressionReverse, "midiValue / 2", false);
    modulator.setProperty (Ids::modulatorValueExpression, "setGlobal (3, modulatorValue) * 2", false);

    // 101 / 2 is 50.5, and the fraction is dropped.
    modulator.getProcessor().setValueFromMIDI (controller (1, 101), ZarvoMIDIDeviceType::inputDevice);
    EXPECT_EQ (modulator.getProcessor().getValue(), 50);

    // setGlobal returns the value it stores, so one expression can both save 21 in global 3 and
    // send 21 * 2 = 42, which is 2a.
    modulator.getProcessor().setValue ({ 21, ZarvoModulatorValue::changedByGUI });
    EXPECT_EQ (panel.getSent(), std::vector<juce::String> ({ "b0 01 2a" }));
    EXPECT_EQ (panel.globals[3], 21);

    // Linking is enough to copy the current value 21 into global 9. No new value has to be set,
    // but the message loop has to run.
    modulator.setProperty (Ids::modulatorGlobalVariable, 9, false);
    ZarvoTest::runMessageLoopUntil ([&] { return panel.globals[9] == 21; });
    EXPECT_EQ (panel.globals[9], 21);
    EXPECT_TRUE (modulator.getProcessor().getLinkedToGlobal());
    EXPECT_EQ (modulator.getProcessor().getGlobalVariableIndex(), 9);

    // Unlinked, a value reaches no global.
    modulator.setProperty (Ids::modulatorGlobalVariable, -1, false);
    EXPECT_FALSE (modulator.getProcessor().getLinkedToGlobal());
    EXPECT_EQ (modulator.getProcessor().getGlobalVariableIndex(), -1);
    modulator.getProcessor().setValue ({ 30, ZarvoModulatorValue::changedByGUI });
    // Once the tree shows 30, the update has been delivered, so a write to global 9 would have
    // happened by now.
    ZarvoTest::runMessageLoopUntil ([&] { return (int) modulator.getProperty (Ids::modulatorValue) == 30; });
    EXPECT_EQ (panel.globals[9], 21);
}

TEST (ZarvoModulatorProcessor, BadExpressionsLogAndStayFinite)
{
    struct Case
    {
        juce::String forward;
        juce::String expectedLogStart;
        int expectedLevel;
    };

    // Brackets and signs both count as nesting. Without a limit, a parser that calls itself for
    // each level could run out of stack on 10000 of them.
    const auto deeplyNested = juce::String::repeatedString ("(", 10000) + "modulatorValue" + juce::String::repeatedString (")", 10000);
    const auto manySigns = juce::String::repeatedString ("-", 10000) + "modulatorValue";
    const juce::String tooDeep ("ZarvoModulatorProcessor::setForwardExpression parse error: the expression is nested more than 128 levels deep");
    const juce::String notUTF8 ("ZarvoModulatorProcessor::setForwardExpression parse error: the expression is not valid UTF-8 text");

    // Text as a panel file's binary form or a script hands it over: the framework's own check of
    // UTF-8 lets overlong forms through.
    const auto fromBytes = [] (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), (int) bytes.size()); };

    const Case cases[] = {
        { "modulatorValue +", "ZarvoModulatorProcessor::setForwardExpression parse error: ", LogError },
        { "mod (-9223372036854775808, -1)", "", LogInfo },
        { "mod (-9223372036854775809, -1) + mod (1e300, 7) + mod (-1e300, 7)", "", LogInfo },
        { deeplyNested, tooDeep, LogError },
        { manySigns, tooDeep, LogError },
        { juce::String::repeatedString ("(", 128) + "modulatorValue" + juce::String::repeatedString (")", 128), "", LogInfo },
        { "modulatorValue + 0e-6666666666666666666666", "ZarvoModulatorProcessor::setForwardExpression parse error: a number's exponent has more than 9 digits", LogError },
        { "modulatorValue + 1.E+1234567890", "ZarvoModulatorProcessor::setForwardExpression parse error: a number's exponent has more than 9 digits", LogError },
        { "modulatorValue + 5e-0000000000000000001 + 2E+00000000000000", "", LogInfo },
        { "((modulatorValue", "ZarvoModulatorProcessor::setForwardExpression parse error: ", LogError },
        { "mod (modulatorValue, 0)", "ZARVO::expr: mod division by zero", LogWarn },
        { "modulatorValue / (modulatorMax - modulatorMin)", "ZarvoModulatorProcessor::evaluateForward result is not a finite number", LogError },
        { "fmod (modulatorValue, 0)", "ZarvoModulatorProcessor::evaluateForward result is not a finite number", LogError },
        { "pow (10, 400)", "ZarvoModulatorProcessor::evaluateForward result is not a finite number", LogError },
        { "panel.nothing (1)", "ZarvoModulatorProcessor::evaluateForward Unknown function", LogError },
        { "ceil (1, 2)", "ZARVO::expr: ceil incorrent number of parameters 2", LogWarn },
        { "modulatorValue * 100000000000", "", LogInfo },
        { fromBytes ("f\xc0\x80g(O1(O14,n3,7"), notUTF8, LogError }, // what the expression fuzzer found
        { fromBytes ("modulatorValue + 1, \xe0\x80\x80"), notUTF8, LogError },
        { fromBytes ("modulatorValue + \xed\xa0\x80"), notUTF8, LogError },
        { fromBytes ("modulatorValue + 1, \xe2\x82"), notUTF8, LogError },
        { "modulatorValue" + juce::String::repeatedString (" + 1", 30000),
          "ZarvoModulatorProcessor::setForwardExpression parse error: the expression has more than 1024 operators", LogError },
        { "modulatorValue" + juce::String::repeatedString (" + 1", 1000) + " - 1000", "", LogInfo },
    };

    for (const auto& c : cases)
    {
        // Declared before the panel, so that it is already listening when setting the expression
        // property logs a parse error.
        ZarvoTest::LogCapture capture;
        RecordingModulatorPanel panel;
        auto& modulator = panel.addModulator ("m", 0);
        RecordingModulatorPanel::makeController (modulator, 1);
        modulator.setProperty (Ids::modulatorMax, 0, false);
        modulator.setProperty (Ids::modulatorValueExpression, c.forward, false);

        // Some of the texts run to tens of thousands of characters, so the trace shows only the
        // start.
        SCOPED_TRACE (c.forward.substring (0, 80).toStdString());
        modulator.getProcessor().setValue ({ 0, ZarvoModulatorValue::changedByGUI });
        // The value is unchanged, so force is needed to have the expression evaluated a second
        // time.
        modulator.getProcessor().setValue ({ 0, ZarvoModulatorValue::changedByGUI }, true);

        // Whatever went wrong in the expression, the message must still hold a valid data byte.
        const auto value = modulator.getMidiMessagePtr()->getValue();
        EXPECT_GE (value, 0);
        EXPECT_LE (value, 127);

        for (const auto& notification : panel.getHostNotifications())
            EXPECT_TRUE (std::isfinite (notification.value));

        if (c.expectedLogStart.isNotEmpty())
        {
            const auto texts = capture.getTexts (c.expectedLevel);
            ASSERT_FALSE (texts.isEmpty());
            EXPECT_TRUE (texts[0].startsWith (c.expectedLogStart)) << texts[0];
        }
        else
        {
            // An empty expected text means only that no error was logged; warnings are allowed,
            // and the level in the case isn't used.
            EXPECT_TRUE (capture.getTexts (LogError).isEmpty()) << capture.getTexts (LogError).joinIntoString ("\n");
        }
    }
}

TEST (ZarvoModulatorProcessor, ExpressionOffTexts)
{
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("m", 0);
    auto& processor = modulator.getProcessor();
    processor.setValue ({ 12, ZarvoModulatorValue::changedByGUI });

    // Both the bare variable name and the empty text switch the expression off. The value passed
    // in then comes back, 4, where evaluating modulatorValue would have given the stored 12.
    for (const auto* text : { "modulatorValue", "" })
    {
        // A working expression is set first, giving 12 * 3 = 36, so that the next text has
        // something to replace.
        processor.setForwardExpression ("modulatorValue * 3");
        EXPECT_EQ (processor.evaluateForward (0), 36);
        processor.setForwardExpression (text);
        EXPECT_EQ (processor.evaluateForward (4), 4);
    }

    // The reverse direction follows the same rule with midiValue: the constant 3 ignores its
    // input, and the off texts return the 8 passed in.
    for (const auto* text : { "midiValue", "" })
    {
        processor.setReverseExpression ("3");
        EXPECT_EQ (processor.evaluateReverse (0), 3);
        processor.setReverseExpression (text);
        EXPECT_EQ (processor.evaluateReverse (8), 8);
    }
}

namespace
{
// A Lua C function receives nothing but the Lua state, so the processor and the answer pass
// through these globals. The pointer must be set before any Lua code calls takeLockElsewhere.
ZarvoModulatorProcessor* processorToLockElsewhere = nullptr;
bool lockWasFree = false;

// Lua function: takes the processor's write lock on another thread and reports whether it was free.
int takeLockElsewhere (lua_State*)
{
    // Another thread is needed because a re-entrant lock would let its own holder through. Two
    // seconds are ample for setMin to finish if nobody holds the lock.
    auto writer = std::async (std::launch::async, [] { processorToLockElsewhere->setMin (0); });
    lockWasFree = writer.wait_for (std::chrono::seconds (2)) == std::future_status::ready;
    return 0;
}

int readLuaNumber (lua_State* state, const char* name)
{
    lua_getglobal (state, name);
    // A global that isn't set reads as 0, so callers can wait for a value other than 0.
    const auto value = (int) lua_tonumber (state, -1);
    lua_pop (state, 1);
    return value;
}

juce::String readLuaText (lua_State* state, const char* name)
{
    lua_getglobal (state, name);
    // lua_isstring also accepts numbers. Anything else gives an empty text instead of a null
    // pointer, and the copy is made before the pop.
    const auto text = juce::String::fromUTF8 (lua_isstring (state, -1) ? lua_tostring (state, -1) : "");
    lua_pop (state, 1);
    return text;
}
} // namespace

TEST (ZarvoModulatorProcessor, LuaMethodsOnTheValueRoad)
{
    RecordingModulatorPanel panel (true);
    auto* state = panel.lua->getLuaState();
    // The method adds the modulator's own value to the one passed in, which shows whether the new
    // value is already stored when Lua runs: 30 + 30 = 60, or 3c.
    ASSERT_TRUE (panel.addLuaMethod ("toMidi", "function toMidi (mod, value)\n    return value + mod:getValue()\nend"));
    // Keeps the message in a global beyond the call and also reads the modulator's own message
    // during it.
    ASSERT_TRUE (panel.addLuaMethod ("fromMidi", "function fromMidi (mod, message, value)\n"
                                                 "    kept = message\n"
                                                 "    own = mod:getMidiMessage (0):toString()\n"
                                                 "    return message:getValue() - 100\nend"));
    // Packs value and source into one number: value 5 from MIDI input gives 5 * 10 + 2 = 52.
    ASSERT_TRUE (panel.addLuaMethod ("changed", "function changed (mod, value, source)\n    seen = value * 10 + source\nend"));

    auto& modulator = panel.addModulator ("m", 0);
    RecordingModulatorPanel::makeController (modulator, 9);
    modulator.setProperty (Ids::luaModulatorGetValueForMIDI, "toMidi", false);
    modulator.setProperty (Ids::luaModulatorGetValueFromMIDI, "fromMidi", false);
    modulator.setProperty (Ids::luaModulatorValueChange, "changed", false);
    auto& processor = modulator.getProcessor();

    processor.setValue ({ 30, ZarvoModulatorValue::changedByGUI });
    EXPECT_EQ (panel.getSent(), std::vector<juce::String> ({ "b0 09 3c" }));
    ZarvoTest::runMessageLoopUntil ([&] { return readLuaNumber (state, "seen") != 0; });
    EXPECT_EQ (readLuaNumber (state, "seen"), 30 * 10 + ZarvoModulatorValue::changedByGUI);

    processor.setValueFromMIDI (controller (9, 105), ZarvoMIDIDeviceType::inputDevice);
    EXPECT_EQ (processor.getValue(), 5);
    // The message passed to Lua must stay readable after setValueFromMIDI has returned, when the
    // C++ temporary is gone.
    ASSERT_TRUE (panel.lua->getLuaManager().runCode ("keptBytes = kept:toString() .. ' ' .. kept:getType() .. ' ' .. kept:getNumber()"));
    EXPECT_EQ (readLuaText (state, "keptBytes"), "b0 09 69 0 9");
    // The modulator's message already held the received 105 (69 in hex) while fromMidi was
    // running.
    EXPECT_EQ (readLuaText (state, "own"), "b0 09 69");
    ZarvoTest::runMessageLoopUntil ([&] { return readLuaNumber (state, "seen") == 52; });
    EXPECT_EQ (readLuaNumber (state, "seen"), 5 * 10 + ZarvoModulatorValue::changedByMidiIn);

    // While restoring, the value-change method isn't called, so seen keeps its earlier 52 even
    // after the loop has run.
    modulator.setRestoreState (true);
    processor.setValue ({ 6, ZarvoModulatorValue::changedByLua });
    ZarvoTest::runMessageLoopFor (20);
    EXPECT_EQ (readLuaNumber (state, "seen"), 52);
    modulator.setRestoreState (false);

    // This text stands for no method, so 7 goes out as it is instead of as 7 + 7.
    modulator.setProperty (Ids::luaModulatorGetValueForMIDI, "-- None", false);
    processor.setValue ({ 7, ZarvoModulatorValue::changedByLua });
    EXPECT_EQ (panel.getSent().back(), "b0 09 07");
}

TEST (ZarvoModulatorProcessor, LuaSwitchedOffAnswersTheValuePassedIn)
{
    RecordingModulatorPanel panel (true);
    ASSERT_TRUE (panel.addLuaMethod ("toMidi", "function toMidi (mod, value)\n    return 3\nend"));
    ASSERT_TRUE (panel.addLuaMethod ("fromMidi", "function fromMidi (mod, message, value)\n    return 4\nend"));

    auto& modulator = panel.addModulator ("m", 0);
    RecordingModulatorPanel::makeController (modulator, 9);
    modulator.setProperty (Ids::luaModulatorGetValueForMIDI, "toMidi", false);
    modulator.setProperty (Ids::luaModulatorGetValueFromMIDI, "fromMidi", false);
    auto& processor = modulator.getProcessor();

    // With Lua on, both methods answer constants. This proves that they are linked, so the
    // different results below come from the switch alone.
    processor.setValue ({ 30, ZarvoModulatorValue::changedByGUI });
    processor.setValueFromMIDI (controller (9, 50), ZarvoMIDIDeviceType::inputDevice);
    EXPECT_EQ (panel.getSent(), std::vector<juce::String> ({ "b0 09 03" }));
    EXPECT_EQ (processor.getValue(), 4);

    panel.lua->luaDisabled = true;
    // 40 goes out unchanged as 28 in hex, where toMidi would have made it 3.
    processor.setValue ({ 40, ZarvoModulatorValue::changedByGUI });
    EXPECT_EQ (panel.getSent().back(), "b0 09 28");
    EXPECT_EQ (processor.getValueForMidiMessage (41), 41);

    processor.setValueFromMIDI (controller (9, 50), ZarvoMIDIDeviceType::inputDevice);
    EXPECT_EQ (processor.getValue(), 50);
    EXPECT_EQ (processor.getValueFromMidiMessage (ZarvoMIDIDeviceType::inputDevice), 50);
    // Skipping the methods is silent: the user gets no alert for it.
    EXPECT_TRUE (panel.alerts.isEmpty());
}

// Lua code may call back into the processor or wait for another thread, so running it with the
// lock held could deadlock. Each Lua method here has a second thread take the write lock and notes
// whether that succeeded.
TEST (ZarvoModulatorProcessor, NoLuaRunsUnderTheProcessorLock)
{
    RecordingModulatorPanel panel (true);
    auto* state = panel.lua->getLuaState();
    lua_register (state, "takeLockElsewhere", &takeLockElsewhere);
    ASSERT_TRUE (panel.addLuaMethod ("toMidi", "function toMidi (mod, value)\n    takeLockElsewhere ()\n    return value\nend"));
    ASSERT_TRUE (panel.addLuaMethod ("changed", "function changed (mod, value, source)\n    takeLockElsewhere ()\nend"));

    auto& modulator = panel.addModulator ("m", 0);
    RecordingModulatorPanel::makeController (modulator, 9);
    modulator.setProperty (Ids::luaModulatorGetValueForMIDI, "toMidi", false);
    processorToLockElsewhere = &modulator.getProcessor();

    // The order matters. The first two changes run toMidi within the call and leave an update
    // pending, as no message loop runs here; the third delivers that update and so runs the
    // value-change method. std::function gives the three lambdas one common type for the list.
    for (const auto& change : { std::function<void()> ([&] { modulator.getProcessor().setValue ({ 3, ZarvoModulatorValue::changedByGUI }); }),
                                std::function<void()> ([&] { modulator.getProcessor().setValueFromHost (0.5); }),
                                std::function<void()> ([&] { modulator.getProcessor().deliverPendingUpdate(); }) })
    {
        modulator.setProperty (Ids::luaModulatorValueChange, "changed", false);
        // Cleared each time, so a change that runs no Lua at all fails the check as well.
        lockWasFree = false;
        change();
        EXPECT_TRUE (lockWasFree);
    }
}

// MIDI, host and GUI changes compete for one modulator, first without and then with a Lua method
// in the path. Afterwards value, message bytes and tree must all describe the same change,
// whichever came last.
TEST (ZarvoModulatorProcessorStress, ThreeThreadsKeepValueAndBytesConsistent)
{
    for (const bool withLua : { false, true })
    {
        RecordingModulatorPanel panel (withLua);
        auto& modulator = panel.addModulator ("m", 0);
        RecordingModulatorPanel::makeController (modulator, 74);
        auto& processor = modulator.getProcessor();
        processor.setValueMap ("Off=0\nLow=20\nMid=64\nOn=127");

        if (withLua)
        {
            // This assert comes before the threads start: leaving the test with a running
            // std::thread would end the whole program.
            ASSERT_TRUE (panel.addLuaMethod ("toMidi", "function toMidi (mod, value)\n    return value\nend"));
            modulator.setProperty (Ids::luaModulatorGetValueForMIDI, "toMidi", false);
        }

        std::atomic<bool> stop { false };
        std::thread midiThread ([&]
        {
            // The same numbers as in the map, so each received message finds an entry and can
            // change the value.
            const int mapped[] = { 0, 20, 64, 127 };
            // Each thread has its own generator with a fixed seed, so the values repeat from run
            // to run, though their interleaving doesn't.
            juce::Random random (1);
            while (! stop)
                processor.setValueFromMIDI (controller (74, mapped[random.nextInt (4)]), ZarvoMIDIDeviceType::inputDevice);
        });

        std::thread hostThread ([&]
        {
            juce::Random random (2);
            while (! stop)
            {
                processor.setValueFromHost (random.nextDouble());
                EXPECT_TRUE (std::isfinite (processor.getValueNormalised()));
            }
        });

        juce::Random random (3);
        const auto end = juce::Time::getMillisecondCounter() + 400;

        for (int i = 0; juce::Time::getMillisecondCounter() < end; ++i)
        {
            processor.setValue ({ random.nextInt (4), ZarvoModulatorValue::changedByGUI });

            // Runs the loop now and then, so that updates are delivered while the other two
            // threads go on writing.
            if (i % 16 == 0)
                ZarvoTest::runMessageLoopFor (1);
        }

        // Both threads must have ended before the checks, or the value could change between two
        // reads. The loop then delivers the last update, so that the tree catches up.
        stop = true;
        midiThread.join();
        hostThread.join();
        ZarvoTest::runMessageLoopUntil ([&] { return ! processor.isUpdatePending(); });
        ZarvoTest::runMessageLoopFor (10);

        SCOPED_TRACE (withLua ? "with Lua" : "without Lua");
        const auto value = processor.getValue();
        ASSERT_TRUE (juce::isPositiveAndBelow (value, 4));
        // For example, index 2 must go with the byte 64. A mismatch would mean that the value of
        // one change was paired with the bytes of another.
        EXPECT_EQ (modulator.getMidiMessagePtr()->getValue(), processor.getValueMap().getMappedValue (value));
        EXPECT_EQ ((int) modulator.getProperty (Ids::modulatorValue), value);
        EXPECT_GT (panel.numSends.load(), 0);

        // Even under load, the host must get only values scaled to its range of 0 to 1.
        for (const auto& notification : panel.getHostNotifications())
            EXPECT_TRUE (notification.value >= 0.0f && notification.value <= 1.0f);
    }
}
