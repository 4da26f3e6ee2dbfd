/*
 * Runs Lua code in real panels and checks the results, the error text, the log and the globals
 * each state offers. Most tests make a LuaSnippetPanel, run chunks with runCode and read globals
 * back with panel.run; both work on one state, so later checks in a test build on what earlier
 * chunks left there. The tests for disabled Lua and for the native object build their own manager,
 * because the setting or the object has to be in place before addPanel makes the panel.
 */
#include <gtest/gtest.h>

#include "Lua/ZarvoLuaManager.h"
#include "Foundation/ZarvoLuabind.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Native/ZarvoNative.h"
#include "Support/LuaSnippets.h"

using ZarvoTest::LuaSnippetPanel;

namespace
{
ZarvoLuaManager& luaManagerOf (LuaSnippetPanel& panel)
{
    return *panel.panel.getLuaManager();
}

/** A panel of a manager whose setting zarvoLuaDisabled is already on. */
struct PanelWithLuaDisabled
{
    // The setting goes on before addPanel, since a panel gets its Lua state, or goes without, when
    // it is made. A LuaSnippetPanel would already have its state by the time a test could change
    // the setting.
    PanelWithLuaDisabled()
    {
        manager->setProperty (Ids::zarvoLuaDisabled, true);
        panel = manager->addPanel (ZarvoTest::PanelTreeBuilder().tree, true);
    }

    ZarvoTest::HeadlessManager manager;
    ZarvoPanel* panel = nullptr;
};
} // namespace

TEST (ZarvoLuaManager, RunsChunksAndReportsErrorsWithTheChunkName)
{
    LuaSnippetPanel panel;
    auto& logCapture = panel.manager.capture;
    auto& manager = luaManagerOf (panel);
    auto* state = panel.getState();
    // The stack height to return to: a failed chunk that left its error object behind would raise
    // it with every failure.
    const auto top = lua_gettop (state);

    // A chunk run without a name is called "_runtime". The name carries no "@" or "=" prefix, so
    // Lua shows a chunk named m as [string "m"] in its messages.
    EXPECT_TRUE (manager.runCode ("x = 1 y = debug.getinfo(1, 'S').source"));
    EXPECT_EQ (juce::String ("1"), panel.run ("x"));
    EXPECT_EQ (juce::String ("_runtime"), panel.run ("y"));
    EXPECT_TRUE (manager.getLastError().isEmpty());

    // This chunk fails while it is compiled, so none of it runs and x keeps its 1.
    EXPECT_FALSE (manager.runCode ("x =", "m"));
    EXPECT_TRUE (manager.getLastError().startsWith ("ERROR: [string \"m\"]:1:"));
    // Comparing the whole list shows two things: the error was logged once, and the good chunk
    // before it logged no Lua error.
    EXPECT_EQ (juce::StringArray (manager.getLastError()), logCapture.getTexts (LogLuaError));
    EXPECT_EQ (top, lua_gettop (state));

    EXPECT_FALSE (manager.runCode ("error('gone wrong')", "m"));
    EXPECT_TRUE (manager.getLastError().endsWith ("gone wrong"));

    // A table has no text to report, so the message names the type of the error object and carries
    // no chunk name or line.
    EXPECT_FALSE (manager.runCode ("error({})", "m"));
    EXPECT_EQ (juce::String ("ERROR: (error object is a table value)"), manager.getLastError());
    EXPECT_EQ (top, lua_gettop (state));

    // The state survives three failures with its globals: x was 1 from the first chunk and becomes
    // 2.
    EXPECT_TRUE (manager.runCode ("x = x + 1"));
    EXPECT_EQ (juce::String ("2"), panel.run ("x"));
}

TEST (ZarvoLuaManager, StateHasTheStandardLibrariesBitAndClassInformation)
{
    LuaSnippetPanel panel;
    ASSERT_NE (nullptr, panel.getState());

    for (const auto* library : { "package", "table", "io", "os", "string", "math", "debug", "coroutine" })
        EXPECT_EQ (juce::String ("table"), panel.run (juce::String ("type(") + library + ")")) << library;

    EXPECT_EQ (juce::String ("1"), panel.run ("bit.band(5, 3)"));
    // The global and the module that require returns must be one table, so that a script sees the
    // same functions whichever way it gets them.
    EXPECT_EQ (juce::String ("true"), panel.run ("require('bit') == bit"));
    EXPECT_EQ (juce::String ("function"), panel.run ("type(package.preload.bit)"));
    // Results are signed 32-bit numbers: 0xffffffff is 4294967295, and less 2^32 that is -1.
    EXPECT_EQ (juce::String ("-1"), panel.run ("bit.tobit(0xffffffff)"));

    // Turns the list of names into a set, so that one class can be looked up without knowing its
    // position.
    EXPECT_TRUE (luaManagerOf (panel).runCode ("names = {} for _, n in ipairs(class_names()) do names[n] = true end"));
    EXPECT_EQ (juce::String ("true"), panel.run ("names.ZarvoLuaObject"));
    EXPECT_EQ (juce::String ("function"), panel.run ("type(class_info)"));
}

TEST (ZarvoLuaManager, DisabledLuaMakesNoStateButKeepsTheMethodTree)
{
    PanelWithLuaDisabled test;
    auto& logCapture = test.manager.capture;
    ASSERT_NE (test.panel, nullptr);
    auto& manager = *test.panel->getLuaManager();

    EXPECT_EQ (nullptr, manager.getLuaState());
    EXPECT_TRUE (logCapture.getTexts (LogInfo).contains ("ZarvoLuaManager::ctor, lua is disabled"));
    EXPECT_TRUE (manager.getLuaManagerTree().getChildWithName (Ids::luaManagerMethods).isValid());
    EXPECT_EQ (test.panel->getObjectTree().getChildWithName (Ids::luaManager), manager.getLuaManagerTree());

    // Taken after the panel has logged its start, so that the last check counts just the records
    // of the refused calls.
    const auto numRecords = logCapture.getRecords().size();
    EXPECT_FALSE (manager.runCode ("x = 1"));
    // The first call was refused with the setting on. Now the setting is off and the missing state
    // alone must stop the code, without an error being recorded.
    test.manager->setProperty (Ids::zarvoLuaDisabled, false);
    EXPECT_FALSE (manager.runCode ("x = 1")) << "a panel made without a state stays without one";
    EXPECT_TRUE (manager.getLastError().isEmpty());
    EXPECT_EQ (numRecords, logCapture.getRecords().size()) << "refused code logs nothing";
}

TEST (ZarvoLuaManager, SwitchingLuaOffLaterRefusesCode)
{
    LuaSnippetPanel panel;
    // Unlike the test above, this panel has a state. The setting is looked at when code is run, so
    // turning it back off lets the same panel run code again.
    panel.manager->setProperty (Ids::zarvoLuaDisabled, true);
    EXPECT_FALSE (luaManagerOf (panel).runCode ("x = 1"));
    panel.manager->setProperty (Ids::zarvoLuaDisabled, false);
    EXPECT_TRUE (luaManagerOf (panel).runCode ("x = 1"));
}

TEST (ZarvoLuaManager, RestoreStateOfAnInvalidTreeStillAddsTheUtilities)
{
    LuaSnippetPanel panel;
    auto& methods = luaManagerOf (panel).getMethodManager();

    luaManagerOf (panel).restoreState ({});

    const auto builtIn = methods.getGroupByName ("Built-In");
    ASSERT_TRUE (builtIn.isValid());
    // Nothing was restored, so the methods present are the ones the manager adds itself. The 6 is
    // written out and has to change when a built-in method is added or removed.
    EXPECT_EQ (methods.getNumUtilityMethods(), builtIn.getNumChildren());
    EXPECT_EQ (6, methods.getNumMethods());
    EXPECT_NE (nullptr, methods.getMethodByName ("table_dump"));
}

TEST (ZarvoLuaManager, NativeAndDevicesGlobalsAreTheProgramsObjects)
{
    ZarvoTest::HeadlessManager manager;
    // The port has to exist before refreshDevices, which makes the device list that the script
    // asks for its first name.
    manager.ports->addPort ("Synth");
    manager->getMIDIDeviceManager().refreshDevices();
    // Makes the native object as the processor does at start; this binary carries no instance to read.
    manager->initEmbeddedInstance();
    ASSERT_NE (nullptr, manager->getNativeObject());

    auto* panel = manager->addPanel (ZarvoTest::PanelTreeBuilder().tree, true);
    auto& luaManager = *panel->getLuaManager();
    // The test reads the raw state itself, so it holds the method manager's lock for the rest of
    // its run. The lock is recursive, so code called below on this thread may take it again.
    const ZarvoRecursiveLock::ScopedLockType lock (luaManager.getMethodManager().getLock());
    auto* state = luaManager.getLuaState();
    const auto globals = luabind::globals (state);

    // Comparing addresses shows that a script gets the program's own objects and not copies.
    EXPECT_EQ (manager->getNativeObject(), luabind::object_cast<ZarvoNative*> (globals["native"]));
    EXPECT_EQ (&manager->getMIDIDeviceManager(), luabind::object_cast<ZarvoMIDIDeviceManager*> (globals["devices"]));

    // The bindings take the device type as a plain number, so the enumerator becomes an int that
    // can also be written into the Lua text.
    const auto type = (int) ZarvoMIDIDeviceType::inputDevice;
    // The key function is only looked up for its type and not called, so the test sends no key
    // press.
    ASSERT_TRUE (luaManager.runCode ("sends = type(native.sendKeyPressEvent) devices_n = devices:getNumDevices(" + juce::String (type)
                                     + ") first = devices:getDeviceName(0, " + juce::String (type) + ")"));
    EXPECT_EQ ("function", luabind::object_cast<std::string> (globals["sends"]));
    EXPECT_EQ (manager->getMIDIDeviceManager().getNumDevices (type), luabind::object_cast<int> (globals["devices_n"]));
    EXPECT_EQ (manager->getMIDIDeviceManager().getDeviceName (0, type), juce::String (luabind::object_cast<std::string> (globals["first"])));
}

TEST (ZarvoLuaManager, NativeIsNilUntilTheProgramHasOne)
{
    LuaSnippetPanel panel;
    // Without this the nil below would prove nothing. The devices global is there either way.
    ASSERT_EQ (nullptr, panel.manager->getNativeObject());
    panel.expectAll ({ { "native, class_info(devices).name", "nil, ZarvoMIDIDeviceManager" } });
}
