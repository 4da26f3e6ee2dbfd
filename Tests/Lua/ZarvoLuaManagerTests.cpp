#include <gtest/gtest.h>

#include "Lua/ZarvoLuaManager.h"
#include "Foundation/ZarvoLuabind.h"
#include "Support/LogCapture.h"
#include "Support/ZarvoLuaTestDoubles.h"

namespace
{
juce::String evaluate (lua_State* state, const char* expression)
{
    const auto code = juce::String ("return tostring(") + expression + ")";
    luaL_loadstring (state, code.toRawUTF8());
    lua_pcall (state, 0, 1, 0);
    const auto result = juce::String::fromUTF8 (lua_tostring (state, -1));
    lua_pop (state, 1);
    return result;
}
} // namespace

TEST (ZarvoLuaManager, RunsChunksAndReportsErrorsWithTheChunkName)
{
    ZarvoTest::LogCapture logCapture;
    ZarvoTest::FakeLuaPanel panel;
    auto& manager = panel.getLuaManager();
    auto* state = panel.getLuaState();
    const auto top = lua_gettop (state);

    EXPECT_TRUE (manager.runCode ("x = 1 y = debug.getinfo(1, 'S').source"));
    EXPECT_EQ (juce::String ("1"), evaluate (state, "x"));
    EXPECT_EQ (juce::String ("_runtime"), evaluate (state, "y"));
    EXPECT_TRUE (manager.getLastError().isEmpty());

    EXPECT_FALSE (manager.runCode ("x =", "m"));
    EXPECT_TRUE (manager.getLastError().startsWith ("ERROR: [string \"m\"]:1:"));
    EXPECT_EQ (juce::StringArray (manager.getLastError()), logCapture.getTexts (LogLuaError));
    EXPECT_EQ (top, lua_gettop (state));

    EXPECT_FALSE (manager.runCode ("error('gone wrong')", "m"));
    EXPECT_TRUE (manager.getLastError().endsWith ("gone wrong"));

    EXPECT_FALSE (manager.runCode ("error({})", "m"));
    EXPECT_EQ (juce::String ("ERROR: (error object is a table value)"), manager.getLastError());
    EXPECT_EQ (top, lua_gettop (state));

    EXPECT_TRUE (manager.runCode ("x = x + 1"));
    EXPECT_EQ (juce::String ("2"), evaluate (state, "x"));
}

TEST (ZarvoLuaManager, StateHasTheStandardLibrariesBitAndClassInformation)
{
    ZarvoTest::FakeLuaPanel panel;
    auto* state = panel.getLuaState();
    ASSERT_NE (nullptr, state);

    for (const auto* library : { "package", "table", "io", "os", "string", "math", "debug", "coroutine" })
        EXPECT_EQ (juce::String ("table"), evaluate (state, (juce::String ("type(") + library + ")").toRawUTF8())) << library;

    EXPECT_EQ (juce::String ("1"), evaluate (state, "bit.band(5, 3)"));
    EXPECT_EQ (juce::String ("true"), evaluate (state, "require('bit') == bit"));
    EXPECT_EQ (juce::String ("function"), evaluate (state, "type(package.preload.bit)"));
    EXPECT_EQ (juce::String ("-1"), evaluate (state, "bit.tobit(0xffffffff)"));

    EXPECT_TRUE (panel.getLuaManager().runCode ("names = {} for _, n in ipairs(class_names()) do names[n] = true end"));
    EXPECT_EQ (juce::String ("true"), evaluate (state, "names.ZarvoLuaObject"));
    EXPECT_EQ (juce::String ("function"), evaluate (state, "type(class_info)"));
}

TEST (ZarvoLuaManager, DisabledLuaMakesNoStateButKeepsTheMethodTree)
{
    ZarvoTest::LogCapture logCapture;
    ZarvoTest::FakeLuaPanel panel (true);
    auto& manager = panel.getLuaManager();

    EXPECT_EQ (nullptr, manager.getLuaState());
    EXPECT_EQ (juce::StringArray ("ZarvoLuaManager::ctor, lua is disabled"), logCapture.getTexts (LogInfo));
    EXPECT_TRUE (manager.getLuaManagerTree().getChildWithName (Ids::luaManagerMethods).isValid());
    EXPECT_TRUE (panel.panelTree.getChildWithName (Ids::luaManager).isValid());

    EXPECT_FALSE (manager.runCode ("x = 1"));
    panel.luaDisabled = false;
    EXPECT_FALSE (manager.runCode ("x = 1"));
    EXPECT_TRUE (manager.getLastError().isEmpty());
    EXPECT_EQ (1, (int) logCapture.getRecords().size());
}

TEST (ZarvoLuaManager, SwitchingLuaOffLaterRefusesCode)
{
    ZarvoTest::FakeLuaPanel panel;
    panel.luaDisabled = true;
    EXPECT_FALSE (panel.getLuaManager().runCode ("x = 1"));
    panel.luaDisabled = false;
    EXPECT_TRUE (panel.getLuaManager().runCode ("x = 1"));
}

TEST (ZarvoLuaManager, RestoreStateOfAnInvalidTreeStillAddsTheUtilities)
{
    ZarvoTest::FakeLuaPanel panel;
    auto& methods = panel.getMethodManager();

    panel.getLuaManager().restoreState ({});

    const auto builtIn = methods.getGroupByName ("Built-In");
    ASSERT_TRUE (builtIn.isValid());
    EXPECT_EQ (methods.getNumUtilityMethods(), builtIn.getNumChildren());
    EXPECT_EQ (6, methods.getNumMethods());
    EXPECT_NE (nullptr, methods.getMethodByName ("table_dump"));
}
