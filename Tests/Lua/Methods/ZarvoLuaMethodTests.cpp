#include <gtest/gtest.h>

#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Foundation/ZarvoLuabind.h"
#include "Support/LogCapture.h"
#include "Support/ZarvoLuaTestDoubles.h"

namespace
{
struct FakeCodeEditor final : public ZarvoLuaMethod::CodeEditor
{
    juce::String getDocumentText() const override  { return text; }
    void triggerRefresh() override                 { ++numRefreshes; }

    juce::String text;
    int numRefreshes = 0;
};

int globalType (lua_State* state, const char* name)
{
    lua_getglobal (state, name);
    const auto type = lua_type (state, -1);
    lua_pop (state, 1);
    return type;
}

class ZarvoLuaMethodTest : public ::testing::Test
{
protected:
    ZarvoLuaMethod& add (const juce::String& name, const juce::String& code, const juce::String& linkedProperty = {})
    {
        methods.addMethod ({}, name, code, linkedProperty);
        return *methods.getMethodByIndex (methods.getNumMethods() - 1);
    }

    ZarvoTest::LogCapture logCapture;
    ZarvoTest::FakeLuaPanel panel;
    ZarvoLuaMethodManager& methods = panel.getMethodManager();
};
} // namespace

TEST_F (ZarvoLuaMethodTest, CompileKeepsTheFunctionOfTheMethodsNameAndLogsTheOutcome)
{
    auto& f = add ("f", "function f() return 1 end");
    EXPECT_TRUE (f.isValid());
    EXPECT_TRUE ((bool) f.getMethodTree()[Ids::luaMethodValid]);
    EXPECT_EQ (juce::String ("Compile: f - OK\n"), f.getCompileLog().getText());
    EXPECT_EQ (LUA_TFUNCTION, luabind::type (f.getObject()));

    auto& other = add ("other", "function g() end");
    EXPECT_TRUE (other.isValid());
    EXPECT_EQ (LUA_TNIL, luabind::type (other.getObject()));

    auto& plain = add ("plain", {});
    EXPECT_EQ (juce::String ("function plain()\n\t-- Your method code here\nend"), plain.getMethodTree()[Ids::luaMethodCode].toString());
    EXPECT_TRUE (plain.isValid());
    EXPECT_EQ (LUA_TFUNCTION, luabind::type (plain.getObject()));
}

TEST_F (ZarvoLuaMethodTest, CodeThatDoesNotCompileLeavesTheMethodInvalid)
{
    auto& broken = add ("broken", "function broken( end");

    EXPECT_FALSE (broken.isValid());
    EXPECT_FALSE ((bool) broken.getMethodTree()[Ids::luaMethodValid]);

    const auto log = broken.getCompileLog().getText();
    EXPECT_TRUE (log.startsWith ("Compile: broken - FAILED\nERROR: [string \"broken\"]:1:")) << log;
    EXPECT_EQ (juce::Colour (139, 0, 0), broken.getCompileLog().getAttribute (1).colour);
    EXPECT_EQ (1, logCapture.getTexts (LogLuaError).size());

    EXPECT_TRUE (broken.compile ("function broken() end"));
    EXPECT_TRUE (broken.isValid());
}

TEST_F (ZarvoLuaMethodTest, DisabledLuaNeverMakesAMethodValid)
{
    panel.luaDisabled = true;
    auto& f = add ("f", "function f() end");

    EXPECT_EQ (juce::String ("Compile: f - FAILED lua is disabled\n"), f.getCompileLog().getText());
    EXPECT_FALSE (f.isValid());
    EXPECT_FALSE (f.getMethodTree().hasProperty (Ids::luaMethodValid));
}

TEST_F (ZarvoLuaMethodTest, RemoveSetsTheGlobalToZeroAndClearsWeakReferences)
{
    auto& f = add ("f", "function f() end");
    juce::WeakReference<ZarvoLuaMethod> reference (&f);

    f.remove();

    EXPECT_EQ (nullptr, reference.get());
    EXPECT_FALSE (f.isValid());
    lua_getglobal (panel.getLuaState(), "f");
    EXPECT_EQ (LUA_TNUMBER, lua_type (panel.getLuaState(), -1));
    EXPECT_EQ (0, (int) lua_tointeger (panel.getLuaState(), -1));
    lua_pop (panel.getLuaState(), 1);
}

TEST_F (ZarvoLuaMethodTest, TreeChangesOfValidityAndNameAreMirroredWithoutRecompiling)
{
    auto& f = add ("f", "function f() end");
    FakeCodeEditor editor;
    f.setCodeEditor (&editor);

    f.getMethodTree().setProperty (Ids::luaMethodValid, false, nullptr);
    EXPECT_FALSE (f.isValid());
    f.getMethodTree().setProperty (Ids::luaMethodValid, true, nullptr);
    EXPECT_TRUE (f.isValid());

    f.getMethodTree().setProperty (Ids::luaMethodName, "renamed", nullptr);
    EXPECT_EQ (juce::String ("renamed"), f.getName());
    EXPECT_EQ (1, editor.numRefreshes);
    EXPECT_EQ (LUA_TNIL, globalType (panel.getLuaState(), "renamed"));
    EXPECT_EQ (LUA_TFUNCTION, luabind::type (f.getObject()));
}

TEST_F (ZarvoLuaMethodTest, SaveCodeStoresTheEditorsTextAndCompilesWhenAsked)
{
    auto& f = add ("f", "function f() return 1 end");
    f.saveCode (true);
    EXPECT_EQ (juce::String ("function f() return 1 end"), f.getMethodTree()[Ids::luaMethodCode].toString());

    FakeCodeEditor editor;
    editor.text = "function f( end";
    f.setCodeEditor (&editor);

    f.saveCode (false);
    EXPECT_EQ (editor.text, f.getMethodTree()[Ids::luaMethodCode].toString());
    EXPECT_TRUE (f.isValid());
    EXPECT_TRUE (f.getCompileLog().getText().startsWith ("f saved at "));
    EXPECT_TRUE (f.getCompileLog().getText().endsWith ("\n"));
    EXPECT_EQ (29, f.getCompileLog().getText().length());

    f.saveCode (true);
    EXPECT_FALSE (f.isValid());
}

TEST (ZarvoLuaFileMethod, ReadsAndWritesFilesInsideTheLuaFolderOnly)
{
    ZarvoTest::LogCapture logCapture;
    juce::TemporaryFile folder;
    const auto panelFolder = folder.getFile();
    const auto luaFolder = panelFolder.getChildFile ("Synth").getChildFile ("lua");
    ASSERT_TRUE (luaFolder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (luaFolder.getChildFile ("sub/f.lua").replaceWithText ("function f() return 2 end"));
    const auto outside = panelFolder.getChildFile ("outside.lua");
    ASSERT_TRUE (outside.replaceWithText ("function outside() end"));

    ZarvoTest::FakeLuaPanel panel (false, panelFolder.getChildFile ("Synth.panel"));
    auto& methods = panel.getMethodManager();

    methods.addMethodFromFile ({}, luaFolder.getChildFile ("sub/f.lua"));
    auto& f = *methods.getMethodByName ("f");
    EXPECT_EQ (juce::String ("sub/f.lua"), f.getMethodTree()[Ids::luaMethodSourcePath].toString());
    EXPECT_EQ (luaFolder.getChildFile ("sub/f.lua"), f.getSourceFile());
    EXPECT_TRUE (f.isValid());
    EXPECT_EQ (LUA_TFUNCTION, luabind::type (f.getObject()));

    FakeCodeEditor editor;
    editor.text = "function f()\n  return 3\nend";
    f.setCodeEditor (&editor);
    f.saveCode (true);
    EXPECT_EQ (juce::String ("function f()\r\n  return 3\r\nend"), luaFolder.getChildFile ("sub/f.lua").loadFileAsString());
    EXPECT_TRUE (f.isValid());

    methods.addMethodFromFile ({}, outside);
    auto& refused = *methods.getMethodByName ("outside");
    EXPECT_EQ (outside.getFullPathName(), refused.getMethodTree()[Ids::luaMethodSourcePath].toString());

    auto climbing = refused.getMethodTree().createCopy();
    climbing.setProperty (Ids::luaMethodSourcePath, "../../outside.lua", nullptr);
    climbing.setProperty (Ids::luaMethodName, "climbing", nullptr);
    auto dotted = climbing.createCopy();
    dotted.setProperty (Ids::luaMethodSourcePath, luaFolder.getFullPathName() + "/../../outside.lua", nullptr);
    dotted.setProperty (Ids::luaMethodName, "dotted", nullptr);
    methods.getManagerTree().appendChild (climbing, nullptr);
    methods.getManagerTree().appendChild (dotted, nullptr);

    for (const auto* name : { "outside", "climbing", "dotted" })
    {
        auto& method = *methods.getMethodByName (name);
        EXPECT_FALSE (method.isValid()) << name;
        EXPECT_TRUE (method.getCode().isEmpty()) << name;
        EXPECT_TRUE (method.getCompileLog().getText().contains ("FAILED\nThe method's source file lies outside the panel's Lua folder: "
                                                                  + outside.getFullPathName())) << name;

        method.setCodeEditor (&editor);
        method.saveCode (true);
        EXPECT_EQ (juce::String ("function outside() end"), outside.loadFileAsString()) << name;
    }

    EXPECT_EQ (LUA_TNIL, globalType (panel.getLuaState(), "outside"));
}

TEST (ZarvoLuaFileMethod, AMissingFileRunsAsAnEmptyChunk)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().getChildFile ("Synth/lua").createDirectory());
    ZarvoTest::FakeLuaPanel panel (false, folder.getFile().getChildFile ("Synth.panel"));

    panel.getMethodManager().addMethodFromFile ({}, folder.getFile().getChildFile ("Synth/lua/gone.lua"));
    auto& gone = *panel.getMethodManager().getMethodByName ("gone");

    EXPECT_TRUE (gone.isValid());
    EXPECT_EQ (LUA_TNIL, luabind::type (gone.getObject()));
}
