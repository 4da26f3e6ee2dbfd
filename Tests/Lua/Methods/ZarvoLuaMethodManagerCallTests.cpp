/*
 * Tests calls from C++ into Lua methods: how arguments and answers are converted, what the caller
 * gets when Lua is off or a method fails, and what happens with several threads and deleted
 * objects. The fixture builds a panel with two modulators, adds a Lua function that writes its
 * arguments to a global, and records alerts, log lines and editor output. A test calls through the
 * method manager and then reads the Lua globals and these records. Alerts arrive through the
 * message loop, so a test has to run the loop before it counts them.
 */
#include <gtest/gtest.h>

#include "Components/Base/ZarvoComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Foundation/ZarvoLuabind.h"
#include "Support/MessageLoop.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Support/LuaSnippets.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// The thread flag is taken when the alert is delivered, not when the Lua error occurs, so it tells
// where the alert function ran.
struct Alert
{
    juce::String title, message;
    bool onMessageThread = false;
};

// Texts and colours are appended together, so the same index in both lists belongs to one output.
struct RecordingEditor final : public ZarvoLuaMethodManager::MethodEditor
{
    void insertOutput (const juce::String& text, juce::Colour colour) override
    {
        texts.add (text);
        colours.add (colour);
    }

    // This editor has no debugger prompt: output is dropped and a wait ends at once.
    void setDebuggerOutput (const juce::String&) override                 {}
    int waitForDebuggerCommand() override                                  { return 0; }
    void beginDebuggerWait (std::function<void (int)> onEnd) override      { onEnd (0); }
    void endDebuggerWait() override                                        {}
    juce::String getDebuggerCommand (bool) override                        { return {}; }

    juce::StringArray texts;
    juce::Array<juce::Colour> colours;
};

class ZarvoLuaMethodCallTest : public ::testing::Test
{
protected:
    ZarvoLuaMethodCallTest()
    {
        // The value 64 is the base of the 65 that the test of object arguments expects.
        modulator.getProcessor().setValue ({ 64, ZarvoModulatorValue::changedByGUI });
        methods.setAlertFunction ([this] (const juce::String& title, const juce::String& message)
        {
            alerts.push_back ({ title, message, juce::MessageManager::getInstance()->isThisTheMessageThread() });
        });
        methods.setMethodEditor (&editor);
        // select('#', ...) counts nil arguments too, which a table length would not do reliably.
        // An object is written as "mod:" and its name, so a call with the Cutoff modulator and 7
        // leaves "mod:Cutoff,7" in seen. calls stays nil until the first run, which lets a test
        // prove that the function never ran.
        methods.addMethod ({}, "record", R"(
            function record(...)
                local parts = {}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    parts[i] = type(v) == "userdata" and ("mod:" .. v:getName()) or tostring(v)
                end
                seen = table.concat(parts, ",")
                calls = (calls or 0) + 1
            end)", {});
        // Taken at the end of the setup, so records logged while the panel and the first method
        // were made are not counted.
        firstRecord = logCapture.getRecords().size();
    }

    // The name is both the key in the manager and the Lua global that gets called, so the code has
    // to define a function of that name. The result is dereferenced unchecked.
    ZarvoLuaMethod& add (const juce::String& name, const juce::String& code)
    {
        methods.addMethod ({}, name, code, {});
        return *methods.getMethodByName (name);
    }

    // Numbers come back as text, so a total of 1000 reads "1000", and a nil global reads "<nil>".
    // The text is copied before the pop, as Lua guarantees the pointer only while the value is on
    // the stack. The lock is not taken here, so no other thread may be calling Lua at the same
    // time.
    juce::String global (const char* name)
    {
        lua_getglobal (panel.getState(), name);
        const auto text = juce::String::fromUTF8 (luaL_optstring (panel.getState(), -1, "<nil>"));
        lua_pop (panel.getState(), 1);
        return text;
    }

    ZarvoLuaMethod& record() { return *methods.getMethodByName ("record"); }

    /** The texts of the log records at a level since the fixture was made. */
    juce::StringArray newLogTexts (int level)
    {
        juce::StringArray texts;
        const auto& records = logCapture.getRecords();

        for (auto i = firstRecord; i < records.size(); ++i)
            if (records[i].level == level)
                texts.add (records[i].text);

        return texts;
    }

    void setLuaDisabled (bool disabled)  { panel.manager->setProperty (Ids::zarvoLuaDisabled, disabled); }

    // Has to stay the first member, because the references below are bound to objects inside it.
    ZarvoTest::LuaSnippetPanel panel { ZarvoTest::PanelTreeBuilder().ccModulator ("Cutoff", 74, 0).ccModulator ("Resonance", 71, 0).tree };
    ZarvoTest::LogCapture& logCapture = panel.manager.capture;
    ZarvoLuaManager& luaManager = *panel.panel.getLuaManager();
    ZarvoLuaMethodManager& methods = luaManager.getMethodManager();
    ZarvoModulator& modulator = *panel.panel.getModulatorByName ("Cutoff");
    RecordingEditor editor;
    std::vector<Alert> alerts;
    size_t firstRecord = 0;
};
} // namespace

TEST_F (ZarvoLuaMethodCallTest, ArgumentsReachLuaInOrder)
{
    ZarvoModulator* none = nullptr;
    // Besides the order, the cases fix the conversions: an enum value and a uint8 arrive as plain
    // numbers, a null object pointer as nil, and UTF-8 text unchanged.
    const std::pair<std::function<bool()>, const char*> cases[] = {
        { [&] { return methods.call (record()); }, "" },
        { [&] { return methods.call (record(), 1, 2, 3); }, "1,2,3" },
        { [&] { return methods.call (record(), 4, 5); }, "4,5" },
        { [&] { return methods.call (record(), juce::String (juce::CharPointer_UTF8 ("h\xc3\xa9")), 2); }, "h\xc3\xa9,2" },
        { [&] { return methods.call (record(), &modulator, 7); }, "mod:Cutoff,7" },
        { [&] { return methods.call (record(), &modulator, 7, ZarvoModulatorValue::changedByLua); }, "mod:Cutoff,7,5" },
        { [&] { return methods.call (record(), &modulator, 7, (juce::uint8) 3); }, "mod:Cutoff,7,3" },
        { [&] { return methods.call (record(), none, 1); }, "nil,1" },
        { [&] { return methods.call (record(), true, 1.5, 2.5f); }, "true,1.5,2.5" },
    };

    for (const auto& [run, expected] : cases)
    {
        EXPECT_TRUE (run()) << expected;
        EXPECT_EQ (juce::String::fromUTF8 (expected), global ("seen"));
    }

    // There are nine cases, so calls must read "9": each call ran the function exactly once.
    EXPECT_EQ (juce::String (juce::numElementsInArray (cases)), global ("calls"));
    EXPECT_TRUE (alerts.empty());
}

TEST_F (ZarvoLuaMethodCallTest, ObjectsArePassedThemselvesAndByReference)
{
    // The property is written through the object Lua received, so finding it in the modulator's
    // own tree shows that no copy was passed. The pointer call turns 64 into 65, the std::ref call
    // turns 9 into 10.
    auto& touch = add ("touch", "function touch(mod) mod:setPropertyInt('touched', mod:getValueNonMapped() + 1) end");

    EXPECT_TRUE (methods.call (touch, &modulator));
    EXPECT_EQ (65, (int) modulator.getObjectTree()["touched"]);

    modulator.getProcessor().setValue ({ 9, ZarvoModulatorValue::changedByGUI });
    EXPECT_TRUE (methods.call (touch, std::ref (modulator)));
    EXPECT_EQ (10, (int) modulator.getObjectTree()["touched"]);

    // rawequal compares the identity of the Lua objects and ignores metamethods. The method
    // answers with the name if it got the same Lua object as in the call before, otherwise with
    // "new".
    auto& same = add ("same", "function same(mod) same_ = rawequal(last, mod) and mod:getName() or 'new' last = mod end");
    auto& other = *panel.panel.getModulatorByName ("Resonance");
    ZarvoLuaObject* asBase = &modulator;

    const std::pair<ZarvoLuaObject*, const char*> sequence[] = {
        { &modulator, "new" }, { &modulator, "Cutoff" }, { &other, "new" }, { &other, "Resonance" }, { asBase, "new" }
    };

    for (const auto& [object, expected] : sequence)
    {
        if (object == asBase)
            EXPECT_TRUE (methods.call (same, asBase));
        else
            EXPECT_TRUE (methods.call (same, static_cast<ZarvoModulator*> (object)));

        EXPECT_EQ (juce::String (expected), global ("same_"));
    }

    // With last cleared there is nothing to compare with, so Resonance counts as new although it
    // was also the object before the base pointer. The base pointer then needs two calls in a row
    // to be recognised.
    EXPECT_TRUE (luaManager.runCode ("last = nil collectgarbage()"));
    EXPECT_TRUE (methods.call (same, &other));
    EXPECT_EQ (juce::String ("new"), global ("same_"));
    EXPECT_TRUE (methods.call (same, asBase));
    EXPECT_EQ (juce::String ("new"), global ("same_"));
    EXPECT_TRUE (methods.call (same, asBase));
    EXPECT_EQ (juce::String ("Cutoff"), global ("same_"));
}

TEST_F (ZarvoLuaMethodCallTest, AnswersAreConvertedFromTheFirstResult)
{
    auto& twice = add ("twice", "function twice(mod, v) return v * 2 + 0.9, 'ignored' end");
    // The fields are the answers for disabled Lua, for an invalid method and for a failed call, in
    // this order. None of them equals an expected result, so a fallback cannot pass for a
    // converted answer.
    const ZarvoLuaMethodManager::Answer<int> fallback { -7, -8, -9 };

    // The conversion cuts towards zero and stays within the range of int: 10 gives 20.9 and so 20,
    // -10 gives -19.1 and so -19, and 2000000000 gives about four thousand million, which ends at
    // the largest int.
    EXPECT_EQ (20, methods.call (fallback, twice, &modulator, 10));
    EXPECT_EQ (-19, methods.call (fallback, twice, &modulator, -10));
    EXPECT_EQ (std::numeric_limits<int>::max(), methods.call (fallback, twice, &modulator, 2000000000));

    auto& number = add ("number", "function number() return 0.25 end");
    EXPECT_EQ (0.25, methods.call (ZarvoLuaMethodManager::Answer<double> { 1.0, 1.0, 0.0 }, number));

    auto& text = add ("text", "function text(mod) return mod:getName() .. '!' end");
    EXPECT_EQ (juce::String ("Cutoff!"), methods.call (ZarvoLuaMethodManager::Answer<juce::String> {}, text, &modulator));
    EXPECT_TRUE (alerts.empty());
}

TEST_F (ZarvoLuaMethodCallTest, WithoutRunningLuaTheAnswersAreFixed)
{
    // Setting calls to 100 would betray a run of this method, just as record would leave a count
    // there. The check for "<nil>" at the end therefore covers both.
    auto& twice = add ("twice", "function twice(mod, v) calls = 100 return v * 2 end");
    const auto valueForMidi = ZarvoLuaMethodManager::midiValueAnswer (33);

    setLuaDisabled (true);
    EXPECT_EQ (33, methods.call (valueForMidi, twice, &modulator, 33));
    EXPECT_EQ (-2, methods.call (ZarvoLuaMethodManager::Answer<int> { -2, -1, 0 }, twice, &modulator, 1));
    EXPECT_TRUE (methods.call (record(), 1));

    // Lua is switched on again first, so the answers that follow come from the invalid method
    // alone.
    setLuaDisabled (false);
    twice.setValid (false);
    EXPECT_EQ (33, methods.call (valueForMidi, twice, &modulator, 33));
    EXPECT_EQ (-1, methods.call (ZarvoLuaMethodManager::Answer<int> { -2, -1, 0 }, twice, &modulator, 1));
    EXPECT_EQ (juce::String ("<nil>"), global ("calls"));
    EXPECT_EQ (logCapture.getRecords().size(), firstRecord);
}

// Two equal records are expected, one of them from the call made while Lua was disabled, so the
// trace has to be written before that state is checked.
TEST_F (ZarvoLuaMethodCallTest, DebugTraceComesFirstEvenWhenLuaIsOff)
{
    methods.setDebug (true);
    setLuaDisabled (true);
    methods.call (record());
    setLuaDisabled (false);
    methods.call (record());

    EXPECT_EQ (juce::StringArray ({ "ZarvoLuaMethodManager::call record", "ZarvoLuaMethodManager::call record" }),
               newLogTexts (LogInfo));
}

TEST_F (ZarvoLuaMethodCallTest, AFailingMethodIsDisabledWithOneAlertOneLogLineAndEditorOutput)
{
    auto& bad = add ("bad", "function bad(mod, v)\n  local t = nil\n  return t.field\nend");

    EXPECT_FALSE (methods.call (bad, &modulator, 1));
    EXPECT_FALSE (bad.isValid());
    // The method object and its tree both hold the valid flag, and a failure has to clear both.
    EXPECT_FALSE ((bool) bad.getMethodTree()[Ids::luaMethodValid]);
    // The alert is still waiting for the message loop at this point; the failing call itself does
    // not show it.
    EXPECT_TRUE (alerts.empty());

    const auto error = methods.getLastError();
    EXPECT_TRUE (error.startsWith ("\nAt line [3]: [string \"bad\"]\n")) << error;
    EXPECT_TRUE (error.contains ("\nError message: [string \"bad\"]:3: attempt to index local 't' (a nil value)")) << error;

    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([this] { return ! alerts.empty(); }));
    // The method is invalid by now, so the call skips it and returns true. Running the loop a
    // little longer shows that no second alert follows.
    EXPECT_TRUE (methods.call (bad, &modulator, 1));
    ZarvoTest::runMessageLoopFor (30);

    ASSERT_EQ (1u, alerts.size());
    EXPECT_EQ (juce::String ("Callback error: bad"), alerts[0].title);
    EXPECT_EQ (error + "\n\nMethod disabled", alerts[0].message);
    EXPECT_EQ (juce::StringArray ("Callback error: [bad] " + error + " " + error + ".\nMethod disabled"),
               newLogTexts (LogLuaError));
    EXPECT_EQ (juce::StringArray (error), editor.texts);
    EXPECT_EQ (juce::Colour (0xffff0000), editor.colours[0]);

    // Compiling makes a disabled method valid again, even with unchanged code.
    bad.compile (bad.getCode());
    EXPECT_TRUE (bad.isValid());
}

TEST_F (ZarvoLuaMethodCallTest, BadAnswersAndNonTextErrorsTakeTheErrorPath)
{
    auto& nothing = add ("nothing", "function nothing() end");
    auto& word = add ("word", "function word() return 'seven' end");
    // Same body as nothing, but a method of its own: nothing is disabled by its first call, and a
    // second one would give the answer for invalid methods without raising an alert.
    auto& noNumber = add ("noNumber", "function noNumber() end");
    // The error value is a table, which has no text, so the message part of the alert stays empty.
    auto& thrower = add ("thrower", "function thrower() error({}) end");
    auto& notFunction = add ("notFunction", "notFunction = 5");
    const ZarvoLuaMethodManager::Answer<int> fallback { 1, 5, 0 };

    EXPECT_EQ (0, methods.call (fallback, nothing));
    EXPECT_EQ (0, methods.call (fallback, word));
    EXPECT_EQ (0.0, methods.call (ZarvoLuaMethodManager::Answer<double> { 1.0, 1.0, 0.0 }, noNumber));
    EXPECT_FALSE (methods.call (thrower));
    EXPECT_FALSE (methods.call (notFunction));

    // The wait ends at five alerts and the assertion after it checks the exact count. The alerts
    // arrive in the order of the calls, which the indexes below rely on.
    ZarvoTest::runMessageLoopUntil ([this] { return alerts.size() >= 5; });
    ASSERT_EQ (5u, alerts.size());
    EXPECT_EQ (juce::String ("The method answered with a nil value, where a number is needed\n\nMethod disabled"), alerts[0].message);
    EXPECT_EQ (juce::String ("The method answered with a string value, where a number is needed\n\nMethod disabled"), alerts[1].message);
    EXPECT_EQ (alerts[0].message, alerts[2].message);
    EXPECT_TRUE (alerts[3].message.endsWith ("\nError message: \n\nMethod disabled")) << alerts[3].message;
    EXPECT_TRUE (alerts[4].message.contains ("attempt to call a number value")) << alerts[4].message;

    for (auto* method : { &nothing, &word, &noNumber, &thrower, &notFunction })
        EXPECT_FALSE (method->isValid()) << method->getName();
}

// A quiet call still disables the method and sends the full error to the editor. Only the alert is
// left out, and the log line is cut down to the Lua message.
TEST_F (ZarvoLuaMethodCallTest, QuietReportLogsTheMessageTailWithoutAlert)
{
    auto& paint = add ("paint", "function paint(mod) error('cannot draw') end");

    EXPECT_FALSE (methods.callQuietly (paint, &modulator));
    ZarvoTest::runMessageLoopFor (30);

    EXPECT_TRUE (alerts.empty());
    EXPECT_FALSE (paint.isValid());
    EXPECT_EQ (juce::StringArray ("Callback error: [paint]\n[string \"paint\"]:1: cannot draw.\nMethod disabled"),
               newLogTexts (LogLuaError));
    EXPECT_EQ (juce::StringArray (methods.getLastError()), editor.texts);
}

TEST_F (ZarvoLuaMethodCallTest, AnArgumentLuaCannotTakeFailsTheCallAndFreesTheLock)
{
    // A local type that was never registered with Lua, so its pointer cannot be converted to an
    // argument.
    struct Unregistered {} unregistered;
    const auto top = lua_gettop (panel.getState());

    EXPECT_FALSE (methods.call (record(), 1, &unregistered));
    // The stack must be as high as before, so nothing pushed for the failed call may remain on it.
    EXPECT_EQ (top, lua_gettop (panel.getState()));
    EXPECT_EQ (juce::String ("Trying to use unregistered class"), methods.getLastError());

    auto& good = add ("good", "function good() return 3 end");
    std::atomic<int> answer { 0 };
    // The check needs a second thread: the lock is recursive, so this thread could enter again
    // even if the failed call had kept it. In that case the join would never return.
    std::thread other ([&] { answer = methods.call (ZarvoLuaMethodManager::Answer<int> { 1, 1, 0 }, good); });
    other.join();
    EXPECT_EQ (3, answer.load());
}

TEST_F (ZarvoLuaMethodCallTest, StressCallsFromManyThreadsAreSerialised)
{
    // The loop between reading and writing total widens the gap in which another thread could get
    // in. Without a lock around the whole call, updates would be lost and the final sum would be
    // too small.
    auto& count = add ("count", R"(
        function count(mod, v)
            local before = total or 0
            for i = 1, 20 do local _ = math.sqrt(i) end
            total = before + v
            return total
        end)");
    auto& bad = add ("bad", "function bad() error('from a worker') end");

    constexpr int numThreads = 4;
    constexpr int callsPerThread = 250;
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&, t]
        {
            for (int i = 0; i < callsPerThread; ++i)
            {
                // total is at least 1 after a run and all three fallback answers are 0, so a
                // result of 0 or less means that the call did not go through.
                if (methods.call (ZarvoLuaMethodManager::Answer<int> { 0, 0, 0 }, count, &modulator, 1) <= 0)
                    ++failures;

                // One worker calls the failing method once, halfway through its loop at i = 125.
                // It has to return false, so a true counts as a failure, and the other calls must
                // go on undisturbed.
                if (t == 0 && i == callsPerThread / 2 && methods.call (bad))
                    ++failures;
            }
        });
    }

    for (int i = 0; i < callsPerThread; ++i)
    {
        // The lock is already held when call takes it, so this also covers a nested entry from the
        // same thread while the workers compete for it.
        const ZarvoRecursiveLock::ScopedLockType outer (methods.getLock());
        methods.call (record(), i);
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (0, failures.load());
    // Four threads with 250 calls that add 1 each make 1000. The globals are read only after the
    // joins, when no worker uses the Lua state any more.
    EXPECT_EQ (juce::String (numThreads * callsPerThread), global ("total"));
    EXPECT_EQ (juce::String (callsPerThread), global ("calls"));

    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([this] { return ! alerts.empty(); }));
    ZarvoTest::runMessageLoopFor (30);
    ASSERT_EQ (1u, alerts.size());
    // The error occurred on a worker thread, but its alert has to be shown on the message thread.
    EXPECT_TRUE (alerts[0].onMessageThread);
    EXPECT_EQ (juce::String ("Callback error: bad"), alerts[0].title);
    EXPECT_EQ (1, newLogTexts (LogLuaError).size());
    EXPECT_FALSE (bad.isValid());
    EXPECT_FALSE ((bool) bad.getMethodTree()[Ids::luaMethodValid]);
}

TEST_F (ZarvoLuaMethodCallTest, AComponentAMethodKeepsIsALuaErrorOnceItsModulatorIsDeleted)
{
    // kept holds the first component ever passed, so Lua still has a reference to it after its
    // modulator is deleted. last changes with each call and serves the identity check.
    auto& keep = add ("keep", "function keep(c) same_ = rawequal(c, last) and 'same' or 'new' last = c kept = kept or c end");
    auto& resonance = *panel.panel.getModulatorByName ("Resonance");
    auto* kept = dynamic_cast<ZarvoComponent*> (resonance.getComponent());
    auto* cutoff = dynamic_cast<ZarvoComponent*> (modulator.getComponent());
    ASSERT_NE (kept, nullptr);
    ASSERT_NE (cutoff, nullptr);

    // Passed twice, a component is the same Lua object.
    EXPECT_TRUE (methods.call (keep, kept));
    EXPECT_TRUE (methods.call (keep, kept));
    EXPECT_EQ (juce::String ("same"), global ("same_"));
    EXPECT_EQ (panel.run ("kept:getOwner():getName()"), "Resonance");

    // Deletes the component along with its modulator, so the C++ pointer kept must not be used
    // from here on. The Lua variable of the same name still exists, and using it has to end in a
    // Lua error.
    panel.panel.removeModulator (&resonance);
    const auto gone = panel.run ("kept:getWidth()");
    EXPECT_TRUE (gone.startsWith ("error: ") && gone.contains ("No matching overload")) << gone;

    // Another component still reaches its method.
    EXPECT_TRUE (methods.call (keep, cutoff));
    // last still refers to the component of the deleted modulator, so the one of Cutoff is new.
    EXPECT_EQ (juce::String ("new"), global ("same_"));
    EXPECT_EQ (panel.run ("last:getOwner():getName()"), "Cutoff");
}

TEST_F (ZarvoLuaMethodCallTest, AModulatorIsOneLuaObjectWhileItLivesAndItsLuaObjectGoesWithIt)
{
    // Lua holds the modulators only weakly here.
    auto& hold = add ("hold", R"(
        held = setmetatable ({}, { __mode = "v" })
        function hold(mod, i)
            same_ = rawequal (held[i], mod) and "same" or "new"
            held[i] = mod
            return 1
        end)");
    auto& resonance = *panel.panel.getModulatorByName ("Resonance");
    // Returns whether Lua saw the same object as at the last call with this index, and checks on
    // the way that the method ran, since each fallback answer is 0.
    const auto pass = [&] (ZarvoModulator& passed, int index)
    {
        EXPECT_EQ (1, methods.call (ZarvoLuaMethodManager::Answer<int> { 0, 0, 0 }, hold, &passed, index));
        return global ("same_");
    };

    EXPECT_EQ (juce::String ("new"), pass (modulator, 1));
    EXPECT_EQ (juce::String ("new"), pass (resonance, 2));
    // Without this collection, "same" would prove little, as the objects might just not have been
    // collected yet.
    EXPECT_TRUE (luaManager.runCode ("collectgarbage ()"));
    EXPECT_EQ (juce::String ("same"), pass (modulator, 1));
    EXPECT_EQ (juce::String ("same"), pass (resonance, 2));

    // One modulator goes while another thread passes the other one again and again.
    std::atomic<int> failures { 0 };
    std::thread caller ([&]
    {
        for (int i = 0; i < 500; ++i)
            if (methods.call (ZarvoLuaMethodManager::Answer<int> { 0, 0, 0 }, hold, &modulator, 1) != 1)
                ++failures;
    });
    panel.panel.removeModulator (&resonance);
    // The join comes before the checks below, which use the Lua state from this thread.
    caller.join();

    EXPECT_EQ (0, failures.load());
    EXPECT_TRUE (luaManager.runCode ("collectgarbage ()"));
    // The Lua object of the deleted modulator has been collected, so its weak entry is empty,
    // while the entry of the living one remains and still compares as the same object.
    EXPECT_EQ (panel.run ("held[2] == nil"), "true");
    EXPECT_EQ (panel.run ("held[1]:getName()"), "Cutoff");
    EXPECT_EQ (juce::String ("same"), pass (modulator, 1));
}
