/*
 * Pins down how a panel's Lua methods are created, compiled, grouped, restored and removed, and
 * how the shipped utilities differ from a panel's own methods. Small helpers build saved value
 * trees by hand; a test either puts such a tree into a panel before opening it or passes it
 * straight to the manager, then looks methods up by name or uuid. The fixture holds one open panel
 * whose tree, Lua state, log and changed flag are shared by the steps of a test, so the order of
 * steps matters. The tests about compiled utilities use two bare Lua panels instead and compare
 * what their Lua states contain.
 */
#include <gtest/gtest.h>

#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoLuaStackGuard.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Support/LuaSnippets.h"
#include "Support/ZarvoLuaTestDoubles.h"

namespace
{
// The group comes back without a parent; the caller appends it to place it. Groups are looked up
// both by the name and by the uuid set here.
juce::ValueTree makeGroup (const juce::String& name, const juce::String& uuid)
{
    juce::ValueTree group (Ids::luaMethodGroup);
    group.setProperty (Ids::name, name, nullptr);
    group.setProperty (Ids::uuid, uuid, nullptr);
    return group;
}

// Source 0 goes with code kept in the tree itself, unlike the file tests, which set source 1. The
// method is stored as not valid, so a true isValid() after a restore cannot simply have been read
// from this tree.
juce::ValueTree makeMethod (const juce::String& name, const juce::String& code, const juce::String& uuid)
{
    juce::ValueTree method (Ids::luaMethod);
    method.setProperty (Ids::luaMethodName, name, nullptr);
    method.setProperty (Ids::luaMethodCode, code, nullptr);
    method.setProperty (Ids::luaMethodSource, 0, nullptr);
    method.setProperty (Ids::uuid, uuid, nullptr);
    method.setProperty (Ids::luaMethodValid, false, nullptr);
    return method;
}

// Pads the hex digits to the 32 of a uuid: 0x100 becomes 29 zeros and "100". Small numbers collide
// with the shipped utilities on purpose: 1 is table_dump, 2 is what and 3 is how. A method meant
// to be the panel's own therefore needs another number, such as 7 or 0x300.
juce::String uuidText (int n)
{
    return juce::String::toHexString (n).paddedLeft ('0', 32);
}

/** The Lua runtime of a real panel. */
class ZarvoLuaMethodManagerTest : public ::testing::Test
{
protected:
    /** True when a change of the Lua methods marked the panel as changed since the last call. */
    bool takeUnsavedChange()
    {
        // Reading also clears the flag, so each call covers only the steps since the one before. A
        // test calls it once and ignores the answer to drop changes left by its setup.
        auto& file = panel.panel.getFileOperations();
        const auto changed = file.getPanelIsDirty();
        file.setPanelIsDirty (false);
        return changed;
    }

    /** The methods the panel has beside its built-in utilities. */
    int getNumOwnMethods()  { return methods.getNumMethods() - methods.getNumUtilityMethods(); }

    /** The names of the methods outside the built-in group. */
    juce::StringArray getOwnMethodNames()
    {
        juce::StringArray names;

        // Filters by the parent node, not by name, so a panel method counts as its own even if it
        // shares a utility's name. The order of getMethodNames() is kept.
        for (const auto& name : methods.getMethodNames())
            if (methods.getMethodByName (name)->getMethodTree().getParent() != builtIn)
                names.add (name);

        return names;
    }

    // Must stay the first member: the references below are bound from it in order of declaration,
    // and they are valid only while it lives.
    ZarvoTest::LuaSnippetPanel panel;
    ZarvoTest::LogCapture& logCapture = panel.manager.capture;
    ZarvoLuaManager& luaManager = *panel.panel.getLuaManager();
    ZarvoLuaMethodManager& methods = luaManager.getMethodManager();
    // A ValueTree is a handle to a shared node and == compares the node, so this stays equal to
    // the live group, not to a copy with the same contents.
    const juce::ValueTree builtIn = methods.getGroupByName ("Built-In");
};
} // namespace

TEST_F (ZarvoLuaMethodManagerTest, DefaultCodeComesFromTheTemplates)
{
    EXPECT_EQ (juce::String ("function fresh()\n\t-- Your method code here\nend"), methods.getDefaultMethodCode ("fresh", {}));
    // "-- None" is the first entry of the template list and counts as no linked property, so it
    // gives the same plain body as an empty one.
    EXPECT_EQ (methods.getDefaultMethodCode ("fresh", {}), methods.getDefaultMethodCode ("fresh", "-- None"));

    const auto loaded = juce::StringArray::fromLines (methods.getDefaultMethodCode ("onLoad", Ids::luaPanelLoaded.toString()));
    EXPECT_EQ (juce::String ("--"), loaded[0]);
    EXPECT_TRUE (loaded.contains ("onLoad = function(type)"));
    EXPECT_EQ (juce::String ("end"), loaded[loaded.size() - 1]);

    // Equality with the trimmed line shows that the template text carries no indentation or
    // trailing blanks into the method.
    for (const auto& line : loaded)
        EXPECT_EQ (line.trim(), line);

    // This event expects an answer, so its template must pass the incoming value through; a body
    // without the return would give nil for the value.
    const auto forMidi = methods.getDefaultMethodCode ("toMidi", Ids::luaModulatorGetValueForMIDI.toString());
    EXPECT_TRUE (forMidi.contains ("toMidi = function(modulator, numericModulatorValue)\n"));
    EXPECT_TRUE (forMidi.contains ("\nreturn numericModulatorValue\nend"));

    const auto restore = methods.getDefaultMethodCode ("restore", Ids::luaZarvoRestoreState.toString());
    EXPECT_TRUE (restore.contains ("restore = function(stateData)"));
    // The literal is spelled as the template list spells it at index 56. It is looked up as text,
    // so tidying the spelling here would ask for a different key.
    EXPECT_EQ (restore, methods.getDefaultMethodCode ("restore", "luaZarvoResoreState"));

    // The log must be empty up to here, so that the exact comparison below proves the unknown
    // event logs one error and nothing else does.
    EXPECT_TRUE (logCapture.getTexts (LogError).isEmpty());
    EXPECT_TRUE (methods.getDefaultMethodCode ("m", "noSuchEvent").isEmpty());
    EXPECT_EQ (juce::StringArray ("ZarvoLuaMethodManager::getTemplateForProperty failed to find template for this method \"m\" propertyName \"noSuchEvent\""),
               logCapture.getTexts (LogError));
}

TEST_F (ZarvoLuaMethodManagerTest, EveryTemplateCompilesToAFunctionOfTheMethodsName)
{
    const auto list = methods.getTemplateList();
    ASSERT_EQ (63, list.size());
    EXPECT_EQ (juce::String ("-- None"), list[0]);
    EXPECT_EQ (juce::String ("luaModulatorValueChange"), list[1]);
    EXPECT_EQ (juce::String ("luaZarvoResoreState"), list[56]);
    EXPECT_EQ (juce::String ("LookAndFeel"), list[62]);

    // Skips "-- None" at index 0 and "LookAndFeel" at index 62, which leaves the 61 templates from
    // 1 to 61.
    for (int i = 1; i < list.size() - 1; ++i)
    {
        // Names m1 to m61 are distinct, so each lookup finds the method just added and not one
        // from an earlier round.
        const auto name = "m" + juce::String (i);
        methods.addMethod ({}, name, {}, list[i]);
        auto* method = methods.getMethodByName (name);
        ASSERT_NE (nullptr, method);
        EXPECT_TRUE (method->isValid()) << list[i];
        // A chunk can compile and still define nothing under the method's name, so validity alone
        // would not be enough.
        EXPECT_EQ (LUA_TFUNCTION, luabind::type (method->getObject())) << list[i];
    }
}

// The templates are read once for all managers: one panel closing leaves the next its templates.
TEST (ZarvoLuaMethodManagerTemplates, APanelOpenedAfterAnotherClosedHasTheSameTemplatesAndUtilities)
{
    // Flattens the template names, one template's text and each utility's name and code into one
    // list, so two panels can be compared with a single ==.
    const auto contentsOf = [] (const ZarvoLuaMethodManager& methods)
    {
        auto contents = methods.getTemplateList();
        contents.add (methods.getDefaultMethodCode ("onLoad", Ids::luaPanelLoaded.toString()));

        for (int i = 0; i < methods.getNumUtilityMethods(); ++i)
            contents.add (methods.getUtilityMethodName (i) + "=" + methods.getUtilityMethodCode (i));

        return contents;
    };

    juce::StringArray first;

    {
        // The inner scope destroys this panel before the second one is opened; with both alive at
        // once the test would not cover the closing.
        ZarvoTest::LuaSnippetPanel panel;
        first = contentsOf (panel.panel.getLuaManager()->getMethodManager());
    }

    ZarvoTest::LuaSnippetPanel second;
    auto& methods = second.panel.getLuaManager()->getMethodManager();
    // Without this, two empty utility lists would compare equal and the test would pass for
    // nothing.
    ASSERT_GT (methods.getNumUtilityMethods(), 0);
    EXPECT_EQ (contentsOf (methods), first);
    EXPECT_EQ (methods.getGroupByName ("Built-In").getNumChildren(), methods.getNumUtilityMethods());
}

TEST_F (ZarvoLuaMethodManagerTest, MethodNamesAreLettersDigitsAndUnderscoresNotStartingWithADigit)
{
    // The empty name counts as valid, so a caller that needs a name has to check for that
    // separately.
    const std::pair<const char*, bool> cases[] = {
        { "onLoad", true }, { "_private2", true }, { "a_1", true }, { "", true },
        { "1st", false }, { "with-hyphen", false }, { "with space", false }, { "dotted.name", false }
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (expected, ZarvoLuaMethodManager::isValidMethodName (name)) << name;
}

TEST (ZarvoLuaMethodManagerRestore, APanelsSavedMethodsComeBackInTheirNestedGroupsCompiled)
{
    juce::ValueTree saved (Ids::luaManagerMethods);
    auto g = makeGroup ("G", uuidText (0x100));
    auto h = makeGroup ("H", uuidText (0x200));
    h.appendChild (makeMethod ("m", "function m() return 1 end", uuidText (0x300)), nullptr);
    g.appendChild (h, nullptr);
    g.appendChild (makeMethod ("inG", "function inG() end", uuidText (0x301)), nullptr);
    saved.appendChild (g, nullptr);
    saved.appendChild (makeMethod ("atRoot", "function atRoot() end", uuidText (0x302)), nullptr);

    // The saved group holds one utility with outdated code. Opening must keep this group and its
    // uuid, replace the code and add the other five utilities.
    auto builtIn = makeGroup ("Built-In", uuidText (0x400));
    builtIn.appendChild (makeMethod ("table_dump", "-- older code", uuidText (1)), nullptr);
    saved.appendChild (builtIn, nullptr);

    ZarvoTest::PanelTreeBuilder builder;
    // The methods have to be in the panel tree before the panel is built, because the restore
    // happens while it opens.
    builder.tree.getOrCreateChildWithName (Ids::luaManager, nullptr).appendChild (saved, nullptr);
    ZarvoTest::LuaSnippetPanel panel (builder.tree);
    auto& methods = panel.panel.getLuaManager()->getMethodManager();

    const auto restoredG = methods.getGroupByUuid (juce::Uuid (uuidText (0x100)));
    const auto restoredH = methods.getGroupByUuid (juce::Uuid (uuidText (0x200)));
    ASSERT_TRUE (restoredG.isValid());
    ASSERT_TRUE (restoredH.isValid());
    EXPECT_EQ (restoredG, restoredH.getParent());
    EXPECT_EQ (juce::String ("H"), restoredH[Ids::name].toString());

    auto* m = methods.getMethodByUuid (juce::Uuid (uuidText (0x300)));
    ASSERT_NE (nullptr, m);
    EXPECT_EQ (restoredH, m->getMethodTree().getParent());
    EXPECT_TRUE (m->isValid());
    EXPECT_EQ (restoredG, methods.getMethodByName ("inG")->getMethodTree().getParent());
    EXPECT_EQ (methods.getManagerTree(), methods.getMethodByName ("atRoot")->getMethodTree().getParent());

    const auto restoredBuiltIn = methods.getGroupByName ("Built-In");
    // The saved uuid shows that the group from the file was reused and not replaced by a new one;
    // its single child has grown to six.
    EXPECT_EQ (uuidText (0x400), restoredBuiltIn[Ids::uuid].toString());
    EXPECT_EQ (6, restoredBuiltIn.getNumChildren());

    auto* dump = methods.getMethodByUuid (juce::Uuid (uuidText (1)));
    ASSERT_NE (nullptr, dump);
    EXPECT_EQ (restoredBuiltIn, dump->getMethodTree().getParent());
    EXPECT_TRUE (dump->getMethodTree()[Ids::luaMethodCode].toString().startsWith ("function table_dump("));
    // The order follows the tree depth first: H was appended to G before inG, so m comes first,
    // then inG, atRoot and the saved table_dump. The five utilities added on opening follow.
    EXPECT_EQ (juce::StringArray ({ "m", "inG", "atRoot", "table_dump", "what", "how", "json4lua", "debugger.lua", "inspect" }),
               methods.getMethodNames());

    for (const auto* name : { "table_dump", "what", "how" })
        EXPECT_TRUE (methods.getMethodByName (name)->isValid()) << name;
}

TEST_F (ZarvoLuaMethodManagerTest, TheShippedUtilitiesAreNotThePanelsOwnLua)
{
    // The methods as the program saves a panel without Lua of its own: the group "Built-In".
    const auto saved = methods.getManagerTree().createCopy();
    ASSERT_EQ (6, saved.getChildWithName (Ids::luaMethodGroup).getNumChildren());

    // Makes one variation of the saved methods. An empty group name puts the method at the root;
    // "Built-In" uses the existing group unless a second one of that name is asked for.
    const auto withMethod = [&saved] (const juce::ValueTree& method, const juce::String& groupName, bool inASecondGroup)
    {
        // Value trees share their nodes, so without a copy each case would also contain the
        // methods added by the cases before it.
        auto copy = saved.createCopy();
        auto group = copy.getChildWithProperty (Ids::name, "Built-In");

        // For an empty name a group is still made and appended, but it stays empty because the
        // method goes to the root.
        if (inASecondGroup || groupName != "Built-In")
        {
            group = makeGroup (groupName, uuidText (0x500));
            copy.appendChild (group, nullptr);
        }

        (groupName.isEmpty() ? copy : group).appendChild (method, nullptr);
        return copy;
    };

    // Name and uuid match the utility "what", so only the source of 1 sets it apart from a shipped
    // one.
    auto fromFile = makeMethod ("what", {}, uuidText (2));
    fromFile.setProperty (Ids::luaMethodSource, 1, nullptr);

    // A method counts as shipped only if its uuid, its group and its source all fit. Its code does
    // not matter: "how" with "x = 1" in the built-in group is not own Lua, but the same method in
    // the group "Mine" is.
    const struct
    {
        const char* name;
        juce::ValueTree tree;
        bool ownLua;
    } cases[] = {
        { "no methods", juce::ValueTree (Ids::luaManagerMethods), false },
        { "the shipped utilities", saved, false },
        { "a copy of a utility with other code, which opening replaces", withMethod (makeMethod ("how", "x = 1", uuidText (3)), "Built-In", false), false },
        { "a method of the user's", withMethod (makeMethod ("mine", "function mine() end", uuidText (0x600)), {}, false), true },
        { "a utility's uuid in another group", withMethod (makeMethod ("how", "x = 1", uuidText (3)), "Mine", false), true },
        { "an unknown uuid in the built-in group", withMethod (makeMethod ("extra", "x = 1", uuidText (0x601)), "Built-In", false), true },
        { "a second group named Built-In", withMethod (makeMethod ("how", "x = 1", uuidText (3)), "Built-In", true), true },
        { "a utility's uuid read from a file", withMethod (fromFile, "Built-In", false), true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.ownLua, ZarvoLuaMethodManager::holdsPanelOwnMethods (c.tree)) << c.name;
}

TEST (ZarvoLuaMethodManagerRestore, ASavedCopyOfAUtilityNeverRuns)
{
    juce::ValueTree saved (Ids::luaManagerMethods);
    auto builtIn = makeGroup ("Built-In", uuidText (0x400));
    // Running this text even once, before being replaced, would leave the global behind, so the
    // check below also catches a copy that runs briefly during opening.
    builtIn.appendChild (makeMethod ("table_dump", "fileCopyRan = true", uuidText (1)), nullptr);
    saved.appendChild (builtIn, nullptr);

    ZarvoTest::PanelTreeBuilder builder;
    builder.tree.getOrCreateChildWithName (Ids::luaManager, nullptr).appendChild (saved, nullptr);
    ZarvoTest::LuaSnippetPanel panel (builder.tree);

    lua_getglobal (panel.getState(), "fileCopyRan");
    EXPECT_TRUE (lua_isnil (panel.getState(), -1));
    lua_pop (panel.getState(), 1);
    EXPECT_TRUE (panel.panel.getLuaManager()->getMethodManager().getMethodByName ("table_dump")->isValid());
}

TEST_F (ZarvoLuaMethodManagerTest, UtilityFieldsHaveFixedAnswersOutsideTheList)
{
    // The valid indices are 0 to 5, so 6 is the first one past the end; -1 and 99 cover the other
    // side and a far miss.
    ASSERT_EQ (6, methods.getNumUtilityMethods());
    EXPECT_EQ (juce::String ("how"), methods.getUtilityMethodName (2));
    EXPECT_EQ (juce::String ("Prints all available lua classes bound from Zarvo"), methods.getUtilityMethodDescription (2));
    EXPECT_EQ (juce::String ("00000000000000000000000000000003"), methods.getUtilityMethodUuid (2));
    EXPECT_TRUE (methods.getUtilityMethodAlwaysUpdate (2));

    // Each getter has its own fallback: the code is a Lua comment naming the index, the name is
    // "UNKNOWN", the texts are empty and the update flag is false.
    EXPECT_EQ (juce::String ("-- No code for utility index 99"), methods.getUtilityMethodCode (99));
    EXPECT_EQ (juce::String ("UNKNOWN"), methods.getUtilityMethodName (-1));
    EXPECT_TRUE (methods.getUtilityMethodDescription (6).isEmpty());
    EXPECT_TRUE (methods.getUtilityMethodUuid (6).isEmpty());
    EXPECT_FALSE (methods.getUtilityMethodAlwaysUpdate (6));

    // Restoring twice from an empty tree must neither add a second built-in group nor list the six
    // utilities twice.
    luaManager.restoreState ({});
    luaManager.restoreState ({});
    EXPECT_EQ (1, methods.getManagerTree().getNumChildren());
    EXPECT_EQ (6, methods.getNumMethods());

    // console is replaced by a function that does nothing, so the check rests on the text how()
    // returns and not on what it prints.
    ASSERT_TRUE (luaManager.runCode ("console = function() end report = how()"));
    lua_getglobal (panel.getState(), "report");
    EXPECT_TRUE (juce::String (lua_tostring (panel.getState(), -1)).contains ("Available classes:\n"));
    lua_pop (panel.getState(), 1);
}

// Every value a script reaches from _G through tables, one line each in a fixed order: the bytes
// of each Lua function (its code, constants, line numbers and chunk name), the type of others.
juce::String describeGlobals (lua_State* state)
{
    // The seen table ends cycles such as _G._G, so a table reachable by two paths is listed under
    // the first only. Keys are sorted by their text because pairs() has no fixed order and numbers
    // cannot be compared with strings. rawget keeps metamethods from running. Dumps are written as
    // hex because raw bytes may hold zeros or line breaks, which would cut the C string or split a
    // line.
    const char* const walk = R"(
        local seen, lines = {}, {}
        local function hex (s) return (s:gsub (".", function (c) return string.format ("%02x", c:byte()) end)) end
        local function walk (path, t)
            if seen[t] then return end
            seen[t] = true
            local keys = {}
            for k in pairs (t) do
                if type (k) == "string" or type (k) == "number" then keys[#keys + 1] = k end
            end
            table.sort (keys, function (a, b) return tostring (a) < tostring (b) end)
            for _, k in ipairs (keys) do
                local v, name = rawget (t, k), path .. "." .. tostring (k)
                if type (v) == "table" then
                    walk (name, v)
                elseif type (v) == "function" and debug.getinfo (v, "S").what ~= "C" then
                    lines[#lines + 1] = name .. " = " .. hex (string.dump (v))
                else
                    lines[#lines + 1] = name .. " : " .. type (v)
                end
            end
        end
        walk ("_G", _G)
        return table.concat (lines, "\n"))";

    // Both returns below leave a string on the Lua stack without popping it, so the stack height
    // is left to this guard.
    const ZarvoLuaStackGuard guard (state);

    // An error becomes the returned text, so a caller must check for some expected content before
    // comparing two results.
    if (luaL_loadstring (state, walk) != 0 || lua_pcall (state, 0, 1, 0) != 0)
        return "error: " + juce::String::fromUTF8 (lua_tostring (state, -1));

    // The text is copied while the Lua string is still on the stack; once it is off, Lua may
    // collect it.
    return juce::String::fromUTF8 (lua_tostring (state, -1));
}

// Each panel runs the utilities' code compiled once for all panels: scripts must find exactly what
// the same code run from its text under the method's name defines.
TEST (ZarvoLuaMethodManagerUtilities, ThePanelsUtilitiesDefineWhatTheirTextDefines)
{
    // Two separate Lua states: one gets the utilities through a restore, the other only what the
    // loop below runs from text.
    ZarvoTest::FakeLuaPanel withUtilities, fromText;
    withUtilities.getLuaManager().restoreState (juce::ValueTree (Ids::luaManager));
    const auto& methods = withUtilities.getMethodManager();
    // Nothing but utilities may be present, since the loop walks over all methods and runs each
    // one's code in the other state.
    ASSERT_EQ (methods.getNumUtilityMethods(), methods.getNumMethods());

    for (int i = 0; i < methods.getNumMethods(); ++i)
    {
        const auto& method = *methods.getMethodByIndex (i);
        const auto code = method.getCode();
        ASSERT_TRUE (method.isValid()) << method.getName();
        // Shows that a compiled chunk exists for this name and code. If the lookup failed, both
        // states could be running plain text and would agree without proving anything.
        ASSERT_NE (nullptr, ZarvoLuaMethodManager::findCompiledUtility (method.getName(), code)) << method.getName();

        auto* state = fromText.getLuaState();
        const ZarvoLuaStackGuard guard (state);
        // The chunk name is part of the dumped bytes, so it must be the method's name here too, or
        // equal code would give different dumps.
        ASSERT_EQ (0, luaL_loadbuffer (state, code.toRawUTF8(), code.getNumBytesAsUTF8(), method.getName().toRawUTF8()));
        ASSERT_EQ (0, lua_pcall (state, 0, 0, 0)) << lua_tostring (state, -1);
    }

    const auto described = describeGlobals (withUtilities.getLuaState());
    // Two equal error texts would pass the comparison below, so these checks first show that the
    // walk worked and that both globals were dumped as Lua functions. The leading line break ties
    // each match to the start of a line.
    EXPECT_TRUE (described.contains ("\n_G.table_dump = 1b4c7561")) << described.substring (0, 200);
    EXPECT_TRUE (described.contains ("\n_G.getInspect = 1b4c7561")) << described.substring (0, 200);

    const auto lines = juce::StringArray::fromLines (described);
    const auto expected = juce::StringArray::fromLines (describeGlobals (fromText.getLuaState()));
    // A wrong count does not stop the test, so the loop can still report the first line that
    // differs; jmin keeps it within the shorter list.
    EXPECT_EQ (expected.size(), lines.size());

    for (int i = 0; i < juce::jmin (lines.size(), expected.size()); ++i)
    {
        if (lines[i] != expected[i])
        {
            // Only the first difference is shown, and cut short: one extra line shifts all later
            // ones, and a line can hold a whole function in hex.
            ADD_FAILURE() << lines[i].substring (0, 120) << "\ninstead of\n" << expected[i].substring (0, 120);
            break;
        }
    }
}

// Only a method with a utility's own name and code runs the compiled chunk; any other name or code
// compiles from its text.
TEST (ZarvoLuaMethodManagerUtilities, OtherNamesAndCodeCompileFromTheirText)
{
    const auto dumpCode = ZarvoLuaMethodManager::getUtilityMethodCode (0).trim();
    ASSERT_TRUE (dumpCode.startsWith ("function table_dump("));

    // The chunk name tells where the code came from. In the second case the global is still
    // table_dump, but its source reads "renamed", so the text was compiled under the new name. In
    // the last case the name matches but the code is longer, so the added error has to run.
    const struct
    {
        const char* name;
        juce::String code;
        const char* expected;
    } cases[] = {
        { "table_dump", dumpCode, "table_dump 1-13" },
        { "renamed", dumpCode, "renamed 1-13" },
        { "table_dump", "function table_dump() return 42 end", "table_dump 1-1" },
        { "table_dump", dumpCode + "\nerror (\"at the end\")", "[string \"table_dump\"]:14: at the end" },
    };

    for (const auto& c : cases)
    {
        // A new panel for each case keeps a table_dump defined by an earlier one from answering
        // for a method that failed.
        ZarvoTest::FakeLuaPanel panel;
        panel.getMethodManager().addMethod ({}, c.name, c.code, {});
        const auto* method = panel.getMethodManager().getMethodByName (c.name);
        ASSERT_NE (nullptr, method);

        // A valid method is described by its chunk name and line range. One that failed gives the
        // Lua error instead, taken from after the "ERROR: " prefix.
        const auto answer = method->isValid() ? panel.evaluate ("(function (s) return s.source .. \" \" .. s.linedefined .. \"-\" .. s.lastlinedefined end) "
                                                                "(debug.getinfo (table_dump, \"S\"))")
                                              : panel.getLuaManager().getLastError().fromFirstOccurrenceOf ("ERROR: ", false, false);
        EXPECT_EQ (juce::String (c.expected), answer) << c.name << " " << c.code.substring (0, 40);
    }
}

TEST_F (ZarvoLuaMethodManagerTest, RemovingAGroupRemovesTheMethodsOfItsSubGroupsToo)
{
    // A null parent uuid puts the group at the root; the next call names this group's uuid as its
    // parent to nest one level deeper.
    methods.addGroup ("outer", juce::Uuid::null(), juce::Uuid (uuidText (0x10)));
    methods.addGroup ("inner", juce::Uuid (uuidText (0x10)), juce::Uuid (uuidText (0x20)));
    const auto outer = methods.getGroupByName ("outer");
    const auto inner = methods.getGroupByUuid (juce::Uuid (uuidText (0x20)));
    ASSERT_TRUE (inner.isValid());

    methods.addMethod (outer, "a", "function a() end", {});
    methods.addMethod (outer, "b", "function b() end", {});
    methods.addMethod (inner, "c", "function c() end", {});
    methods.addMethod ({}, "kept", "function kept() end", {});
    // Turns null when the method object is deleted, which tells real destruction apart from merely
    // dropping it from the lists.
    juce::WeakReference<ZarvoLuaMethod> c (methods.getMethodByName ("c"));
    ASSERT_EQ (4, getNumOwnMethods());

    // Drops the changes made by the additions above, so that the next call answers for
    // removeGroup() alone.
    takeUnsavedChange();
    methods.removeGroup (outer);
    EXPECT_TRUE (takeUnsavedChange()) << "a removed group changes the panel";

    EXPECT_EQ (juce::StringArray ("kept"), getOwnMethodNames());
    EXPECT_EQ (nullptr, c.get());
    EXPECT_FALSE (methods.getGroupByName ("outer").isValid());
    lua_getglobal (panel.getState(), "c");
    EXPECT_EQ (0, (int) lua_tointeger (panel.getState(), -1));
    lua_pop (panel.getState(), 1);
}

TEST_F (ZarvoLuaMethodManagerTest, AddingAndRemovingFollowTheTree)
{
    takeUnsavedChange();

    // Unlike a null parent, a uuid that matches no group adds nothing; the group does not fall
    // back to the root.
    methods.addGroup ("orphan", juce::Uuid (uuidText (0x99)));
    EXPECT_EQ (builtIn, methods.getManagerTree().getChild (0));
    EXPECT_EQ (1, methods.getManagerTree().getNumChildren()) << "only the built-in group";
    EXPECT_FALSE (takeUnsavedChange()) << "a group under no parent is no change";

    // A group node that was never added to the manager's tree. The method must land at the root
    // instead of in a detached node, where it would not be saved with the panel.
    juce::ValueTree missingGroup (Ids::luaMethodGroup);
    methods.addMethod (missingGroup, "f", "function f() end", {}, juce::Uuid (uuidText (7)));
    auto* f = methods.getMethodByName ("f");
    ASSERT_NE (nullptr, f);
    EXPECT_EQ (methods.getManagerTree(), f->getMethodTree().getParent());
    EXPECT_EQ (f, methods.getMethodByUuid (juce::Uuid (uuidText (7))));
    EXPECT_TRUE (takeUnsavedChange()) << "an added method changes the panel";

    // The same uuid with the last argument true replaces f: the list then holds f2 alone, not
    // both.
    methods.addMethod ({}, "f2", "function f2() end", {}, juce::Uuid (uuidText (7)), true);
    EXPECT_EQ (juce::StringArray ("f2"), getOwnMethodNames());
    EXPECT_TRUE (takeUnsavedChange()) << "a replaced method changes the panel";

    methods.removeMethod (juce::Uuid (uuidText (12345)));
    EXPECT_EQ (1, getNumOwnMethods());
    EXPECT_FALSE (takeUnsavedChange()) << "removing a method that is not there changes nothing";

    methods.deleteMethod (juce::Uuid (uuidText (7)));
    EXPECT_EQ (0, getNumOwnMethods());
    EXPECT_EQ (builtIn, methods.getManagerTree().getChild (0));
    EXPECT_EQ (1, methods.getManagerTree().getNumChildren()) << "only the built-in group";
    EXPECT_TRUE (takeUnsavedChange()) << "a deleted method changes the panel";

    auto group = makeGroup ("pasted", uuidText (0x50));
    group.appendChild (makeMethod ("p", "function p() end", uuidText (0x51)), nullptr);
    // Works on the tree directly, without the manager's own calls. The method objects must follow
    // the tree both ways: the append creates and compiles p, and removing the group takes it away
    // again.
    methods.getManagerTree().appendChild (group, nullptr);
    ASSERT_NE (nullptr, methods.getMethodByName ("p"));
    EXPECT_TRUE (methods.getMethodByName ("p")->isValid());
    methods.getManagerTree().removeChild (group, nullptr);
    EXPECT_EQ (0, getNumOwnMethods());
}

TEST (ZarvoLuaMethodManagerFiles, FileMethodsKeepTheirNameAndLinkedPropertyWhenRestored)
{
    juce::TemporaryFile folder;
    // The panel file is Synth.panel in this folder, and its scripts are found in Synth/lua beside
    // it, so the relative path "code.lua" resolves to the file written below.
    const auto luaFolder = folder.getFile().getChildFile ("Synth/lua");
    ASSERT_TRUE (luaFolder.createDirectory());
    ASSERT_TRUE (luaFolder.getChildFile ("code.lua").replaceWithText ("function loaded() end"));

    ZarvoTest::LuaSnippetPanel panel (ZarvoTest::PanelTreeBuilder()
                                          .property (Ids::panelFilePath, folder.getFile().getChildFile ("Synth.panel").getFullPathName())
                                          .tree);
    auto& methods = panel.panel.getLuaManager()->getMethodManager();

    juce::ValueTree saved (Ids::luaManagerMethods);
    // Has no code property: the name, linked property and path come from the tree, while the
    // function itself can only come from the file.
    juce::ValueTree fileMethod (Ids::luaMethod);
    fileMethod.setProperty (Ids::luaMethodName, "loaded", nullptr);
    fileMethod.setProperty (Ids::luaMethodLinkedProperty, Ids::luaPanelLoaded.toString(), nullptr);
    fileMethod.setProperty (Ids::luaMethodSource, 1, nullptr);
    fileMethod.setProperty (Ids::luaMethodSourcePath, "code.lua", nullptr);
    fileMethod.setProperty (Ids::uuid, uuidText (0x77), nullptr);
    saved.appendChild (fileMethod, nullptr);

    methods.restoreMethods (saved);

    auto* restored = methods.getMethodByUuid (juce::Uuid (uuidText (0x77)));
    ASSERT_NE (nullptr, restored);
    EXPECT_EQ (juce::String ("loaded"), restored->getName());
    EXPECT_EQ (Ids::luaPanelLoaded.toString(), restored->getMethodTree()[Ids::luaMethodLinkedProperty].toString());
    // The path stays relative after the restore, so it does not tie the saved panel to one folder.
    EXPECT_EQ (juce::String ("code.lua"), restored->getMethodTree()[Ids::luaMethodSourcePath].toString());
    EXPECT_TRUE (restored->isValid());
    EXPECT_EQ (LUA_TFUNCTION, luabind::type (restored->getObject()));

    // This file lies outside Synth/lua, so its full path is stored. It is never written to disk,
    // yet the method is added and named after the file without its extension.
    const auto elsewhere = folder.getFile().getChildFile ("elsewhere.lua");
    methods.addMethodFromFile ({}, elsewhere);
    EXPECT_EQ (elsewhere.getFullPathName(), methods.getMethodByName ("elsewhere")->getMethodTree()[Ids::luaMethodSourcePath].toString());
}
