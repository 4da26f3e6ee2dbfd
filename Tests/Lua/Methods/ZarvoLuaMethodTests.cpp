/*
 * Exercises ZarvoLuaMethod and its manager through the method tree, the compile log, the Lua
 * global a method defines and the file it may be read from. The fixture tests add methods to a
 * fake panel, change them by code or by tree property, and then compare the validity flag, the
 * tree and the Lua state, which have to agree. The file tests load whole panels into a headless
 * manager or use a fake panel with a file path, because relative method paths are resolved from
 * where the panel file lies.
 */
#include <gtest/gtest.h>

#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Foundation/ZarvoLuabind.h"
#include "Support/HeadlessManager.h"
#include "Support/LogCapture.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/ZarvoLuaTestDoubles.h"

namespace
{
// Supplies the text that saveCode() stores and counts refresh requests, so a test can tell how
// often a method touched its editor.
struct FakeCodeEditor final : public ZarvoLuaMethod::CodeEditor
{
    juce::String getDocumentText() const override  { return text; }
    void triggerRefresh() override                 { ++numRefreshes; }

    juce::String text;
    int numRefreshes = 0;
};

// Pops the value it pushed, so the Lua stack is as deep after the call as before it.
int globalType (lua_State* state, const char* name)
{
    lua_getglobal (state, name);
    const auto type = lua_type (state, -1);
    lua_pop (state, 1);
    return type;
}

// Members are built in this order and destroyed in reverse: the capture is there before the panel
// logs anything and outlives it, and the reference to the manager can only be bound once the panel
// exists.
class ZarvoLuaMethodTest : public ::testing::Test
{
protected:
    // Relies on a new method going to the end of the list, which is why the last index is the one
    // just added.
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

    // Compiling succeeds for any code that is valid Lua, but the method's object is looked up by
    // the method's name. This code defines only g, so the method is valid while its object stays
    // nil.
    auto& other = add ("other", "function g() end");
    EXPECT_TRUE (other.isValid());
    EXPECT_EQ (LUA_TNIL, luabind::type (other.getObject()));

    // Empty code is replaced by a template function that bears the method's name, which is why
    // this method has an object as well.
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

    // A failed compile is not final: the same method becomes valid as soon as it is given code
    // that compiles.
    EXPECT_TRUE (broken.compile ("function broken() end"));
    EXPECT_TRUE (broken.isValid());
}

TEST_F (ZarvoLuaMethodTest, DisabledLuaNeverMakesAMethodValid)
{
    panel.luaDisabled = true;
    auto& f = add ("f", "function f() end");

    EXPECT_EQ (juce::String ("Compile: f - FAILED lua is disabled\n"), f.getCompileLog().getText());
    EXPECT_FALSE (f.isValid());
    // The property has to be absent and not merely false, since reading a missing property as a
    // bool would give false too.
    EXPECT_FALSE (f.getMethodTree().hasProperty (Ids::luaMethodValid));
}

TEST_F (ZarvoLuaMethodTest, RemoveSetsTheGlobalToZeroAndClearsWeakReferences)
{
    auto& f = add ("f", "function f() end");
    juce::WeakReference<ZarvoLuaMethod> reference (&f);

    f.remove();

    // The weak reference is cleared by remove() itself and not by destruction, as f is still used
    // on the next line.
    EXPECT_EQ (nullptr, reference.get());
    EXPECT_FALSE (f.isValid());
    lua_getglobal (panel.getLuaState(), "f");
    // The type is checked first because lua_tointeger also returns 0 for nil, so the value alone
    // would not show that the global was set to a number.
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
    // The count runs from the moment the editor was attached, so one means that the rename
    // refreshed it and the two validity changes before did not.
    EXPECT_EQ (1, editor.numRefreshes);
    // No global of the new name exists because nothing was compiled again; the object still holds
    // the function made under the old name.
    EXPECT_EQ (LUA_TNIL, globalType (panel.getLuaState(), "renamed"));
    EXPECT_EQ (LUA_TFUNCTION, luabind::type (f.getObject()));
}

TEST_F (ZarvoLuaMethodTest, SaveCodeStoresTheEditorsTextAndCompilesWhenAsked)
{
    auto& f = add ("f", "function f() return 1 end");
    // With no editor attached there is no text to fetch, and the stored code must survive the call
    // unchanged.
    f.saveCode (true);
    EXPECT_EQ (juce::String ("function f() return 1 end"), f.getMethodTree()[Ids::luaMethodCode].toString());

    FakeCodeEditor editor;
    editor.text = "function f( end";
    f.setCodeEditor (&editor);

    f.saveCode (false);
    EXPECT_EQ (editor.text, f.getMethodTree()[Ids::luaMethodCode].toString());
    // Storing without compiling keeps the earlier validity, even though the text now in the tree
    // is broken. Only the later saveCode (true) finds the error.
    EXPECT_TRUE (f.isValid());
    EXPECT_TRUE (f.getCompileLog().getText().startsWith ("f saved at "));
    EXPECT_TRUE (f.getCompileLog().getText().endsWith ("\n"));
    // "f saved at " takes 11 characters and the line break 1, which leaves 17 for the time stamp.
    EXPECT_EQ (29, f.getCompileLog().getText().length());

    f.saveCode (true);
    EXPECT_FALSE (f.isValid());
}

TEST (ZarvoLuaFileMethod, ATrustedPanelUsesTheFilesItsTreeNamesAndOneWithoutLuaNone)
{
    const ZarvoTest::ScopedTemporaryFolder folder, otherFolder;
    const auto panelFolder = folder.getFolder();
    const auto panelFile = panelFolder.getChildFile ("Synth.panel");
    const auto luaFolder = panelFolder.getChildFile ("Synth").getChildFile ("lua");
    const auto elsewhere = otherFolder.getFolder().getChildFile ("abs.lua");
    ASSERT_TRUE (luaFolder.createDirectory());

    struct Case
    {
        const char* name;
        juce::String path;
        juce::File file;
    };

    // Relative paths start at Synth/lua beside the panel file, so "../../climbing.lua" ends up
    // next to Synth.panel, while an absolute path is used as it stands.
    const Case cases[] = {
        { "inside", "sub/inside.lua", luaFolder.getChildFile ("sub/inside.lua") },
        { "climbing", "../../climbing.lua", panelFolder.getChildFile ("climbing.lua") },
        { "absolute", elsewhere.getFullPathName(), elsewhere },
    };

    // The value tells the two versions apart: 1 is written to disk beforehand, 2 comes from the
    // editor.
    const auto codeOf = [] (const Case& c, int value) { return "function " + juce::String (c.name) + "() return " + juce::String (value) + " end"; };
    auto saved = ZarvoTest::PanelTreeBuilder ("Synth").property (Ids::panelFilePath, panelFile.getFullPathName()).tree;
    auto methods = saved.getOrCreateChildWithName (Ids::luaManager, nullptr).getOrCreateChildWithName (Ids::luaManagerMethods, nullptr);

    for (const auto& c : cases)
    {
        juce::ValueTree method (Ids::luaMethod);
        method.setProperty (Ids::luaMethodName, c.name, nullptr);
        method.setProperty (Ids::luaMethodSource, 1, nullptr);
        method.setProperty (Ids::luaMethodSourcePath, c.path, nullptr);
        methods.appendChild (method, nullptr);
    }

    for (const auto trusted : { true, false })
    {
        SCOPED_TRACE (trusted ? "trusted" : "without Lua");
        ZarvoTest::HeadlessManager manager;

        for (const auto& c : cases)
        {
            // The files are written anew in each round because the trusted round leaves version 2
            // in them.
            c.file.deleteFile();
            ASSERT_TRUE (c.file.getParentDirectory().createDirectory());
            ASSERT_TRUE (c.file.replaceWithText (codeOf (c, 1)));
        }

        // The property is set on a copy, so the saved tree the cases share stays free of it.
        auto* panel = manager->addPanel (trusted ? saved : saved.createCopy().setProperty (ZarvoPanel::withoutLuaProperty, true, nullptr), true);
        auto& methodManager = panel->getLuaManager()->getMethodManager();

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto& method = *methodManager.getMethodByName (c.name);
            EXPECT_EQ (method.getSourceFile(), c.file);
            EXPECT_EQ (method.isValid(), trusted);

            juce::String code, note;
            EXPECT_EQ (methodManager.readMethodFile (method.getMethodTree(), code, note).wasOk(), trusted);
            // A refused read leaves the output string empty as well as returning a failure.
            EXPECT_EQ (code, trusted ? codeOf (c, 1) : juce::String());

            FakeCodeEditor editor;
            editor.text = codeOf (c, 2);
            method.setCodeEditor (&editor);
            method.saveCode (true);
            // The editor is local to this iteration while the method lives on, so it is detached
            // before it goes out of scope.
            method.setCodeEditor (nullptr);
            EXPECT_EQ (c.file.loadFileAsString(), codeOf (c, trusted ? 2 : 1));

            if (trusted)
            {
                EXPECT_TRUE (method.isValid());
                // A result of 2 proves that the saved text was compiled and replaced the function
                // loaded from the file.
                EXPECT_EQ ((int) luabind::call_function<int> (panel->getLuaManager()->getLuaState(), c.name), 2);
            }
            else
            {
                const auto refusal = "The panel was opened without Lua, its method files are not read or written: "
                                   + method.getMethodTree()[Ids::luaMethodSourcePath].toString();
                EXPECT_TRUE (method.getCompileLog().getText().contains (refusal));
                EXPECT_TRUE (manager.capture.getTexts (LogWarn).contains (refusal));
            }
        }

        // A method made from a file outside the folder keeps its full path and compiles.
        const auto outside = panelFolder.getChildFile ("added.lua");
        ASSERT_TRUE (outside.replaceWithText ("function added() return 7 end"));
        methodManager.addMethodFromFile ({}, outside);
        auto& added = *methodManager.getMethodByName ("added");
        EXPECT_EQ (added.getMethodTree()[Ids::luaMethodSourcePath].toString(), outside.getFullPathName());
        EXPECT_EQ (added.isValid(), trusted);
    }
}

TEST (ZarvoLuaFileMethod, AFileThatIsNotUTF8IsReadRepairedWithAMessage)
{
    const ZarvoTest::ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("Synth/lua/text.lua");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    // A stray byte inside a string, and a sequence cut off by the end of the file.
    const char bytes[] = "\xef\xbb\xbf" "function text() return 'a\xff' end -- \xe2\x82";
    // The size leaves out the literal's closing zero. The byte order mark is a literal of its own
    // because the f of "function" is a hex digit and would otherwise be taken into the \xbf
    // escape.
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes) - 1));

    ZarvoTest::HeadlessManager manager;
    auto* panel = manager->addPanel (ZarvoTest::PanelTreeBuilder ("Synth").property (Ids::panelFilePath, folder.getFolder().getChildFile ("Synth.panel").getFullPathName()).tree, true);
    auto& methods = panel->getLuaManager()->getMethodManager();
    methods.addMethodFromFile ({}, file);

    auto& method = *methods.getMethodByName ("text");
    // The byte order mark is dropped, and each invalid byte becomes one U+FFFD: one for \xff, two
    // for the cut-off \xe2\x82.
    EXPECT_EQ (method.getCode(), juce::String::fromUTF8 ("function text() return 'a\xef\xbf\xbd' end -- \xef\xbf\xbd\xef\xbf\xbd"));
    ASSERT_TRUE (method.isValid());
    const std::string result = luabind::call_function<std::string> (panel->getLuaManager()->getLuaState(), "text");
    EXPECT_EQ (result, "a\xef\xbf\xbd");
    EXPECT_TRUE (manager.capture.getTexts (LogWarn).contains ("The method file " + file.getFullPathName()
                                                              + " is not UTF-8 text: its invalid bytes were read as U+FFFD"));
}

TEST (ZarvoLuaFileMethod, AMissingFileRunsAsAnEmptyChunk)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().getChildFile ("Synth/lua").createDirectory());
    ZarvoTest::FakeLuaPanel panel (false, folder.getFile().getChildFile ("Synth.panel"));

    panel.getMethodManager().addMethodFromFile ({}, folder.getFile().getChildFile ("Synth/lua/gone.lua"));
    auto& gone = *panel.getMethodManager().getMethodByName ("gone");

    EXPECT_TRUE (gone.isValid());
    // An empty chunk compiles but defines no global called gone, so the method is valid without an
    // object.
    EXPECT_EQ (LUA_TNIL, luabind::type (gone.getObject()));
}
