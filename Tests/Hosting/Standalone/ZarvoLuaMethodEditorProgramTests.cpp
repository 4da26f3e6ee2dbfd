#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoProperties.h"
#include "Support/PanelTrees.h"
#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);

// The code of the first method in a saved panel file, "(none)" when there is none.
juce::String savedMethodCode (const juce::File& file)
{
    const auto panel = juce::parseXML (file);

    if (panel == nullptr)
        return "(no panel)";

    if (auto* methods = panel->getChildByName (Ids::luaManager))
        if (auto* list = methods->getChildByName (Ids::luaManagerMethods))
            if (auto* method = list->getChildByName (Ids::luaMethod))
                return method->getStringAttribute (Ids::luaMethodCode).replace ("\r\n", "\n");

    return "(none)";
}

// Starts the program with the panel file, answers its question about the panel's Lua, when it
// asks one, with "Open and run its Lua" and returns the panel's window, 0 when none came.
juce::int64 startWithPanelFile (ProgramSession& session, const juce::File& file, const juce::String& panelName, bool asks)
{
    session.start ({ program, file.getFullPathName() });

    if (asks)
    {
        const auto question = session.findWindow ("^Open panel$");

        if (question == 0)
            return 0;

        ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (question), "key", "Return" });
    }

    const auto window = session.findWindow ("^Zarvo - " + panelName + "$");

    if (window != 0)
    {
        ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (window) });
        juce::Thread::sleep (1000);
    }

    return window;
}

// Picks an item from the window's menu bar: a click on "File", the menus to the right, then the
// items counted from the bottom of that menu.
void pick (juce::int64 window, int menusToTheRight, int itemsFromTheBottom)
{
    juce::StringArray commandLine { "xdotool", "windowactivate", "--sync", juce::String (window),
                                    "mousemove", "--window", juce::String (window), "15", "10", "click", "1", "sleep", "0.8" };

    for (int i = 0; i < menusToTheRight; ++i)
        commandLine.addArray ({ "key", "Right", "sleep", "0.3" });

    for (int i = 0; i < itemsFromTheBottom; ++i)
        commandLine.addArray ({ "key", "Up", "sleep", "0.2" });

    commandLine.addArray ({ "key", "Return", "sleep", "0.5" });
    ProgramSession::run (commandLine);
}

// Panel > LUA Editor.
void pickLuaEditor (juce::int64 window)
{
    pick (window, 3, 2);
}

void clickAt (juce::int64 window, int x, int y, int clicks = 1)
{
    ProgramSession::run ({ "xdotool", "mousemove", "--window", juce::String (window), juce::String (x), juce::String (y),
                           "click", "--repeat", juce::String (clicks), "--delay", "80", "1" });
    juce::Thread::sleep (400);
}

// File > Save.
void savePanel (juce::int64 window)
{
    pick (window, 0, 7);
}

bool closeAndWait (ProgramSession& session, juce::int64 window, const juce::String& namePattern)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        ProgramSession::clickCloseButton (window);

        if (ProgramSession::waitFor ([&] { return ! session.hasWindow (namePattern); }, 5000))
            return true;
    }

    return false;
}
} // namespace

TEST (ZarvoLuaMethodEditorProgram, CodeTypedIntoTheMethodEditorIsSavedWithThePanelAndComesBackWhenItReopens)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    const auto panelTree = ZarvoTest::PanelTreeBuilder ("Lua Synth").method ("greet", "function greet()\n\treturn 1\nend").tree;
    const auto file = session.writePanel (*panelTree.createXml());
    ASSERT_TRUE (file.existsAsFile());

    auto window = startWithPanelFile (session, file, "Lua Synth", true);
    ASSERT_NE (window, 0);

    // The editor opens from the Panel menu; a double click on the method's row (the first below
    // the tree's root row "LUA", under the menu bar) opens its tab, a click puts the caret into
    // the code.
    pickLuaEditor (window);
    const auto luaEditor = session.findWindow ("^Lua Synth/LUA Editor$");
    ASSERT_NE (luaEditor, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (luaEditor) });
    const auto size = ProgramSession::getGeometry (luaEditor);
    clickAt (luaEditor, 80, 24 + 32 + 16, 2);
    juce::Thread::sleep (500);
    clickAt (luaEditor, size.getWidth() * 2 / 3, 24 + 24 + 40);

    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "ctrl+End", "Return" });
    ProgramSession::run ({ "xdotool", "type", "--delay", "40", "local typed = 1" });
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "ctrl+s" });
    juce::Thread::sleep (500);

    // The code is the panel's now: closing the editor asks nothing, File > Save writes the panel
    // file.
    ASSERT_TRUE (closeAndWait (session, luaEditor, "^Lua Synth/LUA Editor$"));
    savePanel (window);
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return savedMethodCode (file).contains ("local typed = 1"); }, 5000))
        << savedMethodCode (file);
    EXPECT_EQ (savedMethodCode (file), juce::String ("function greet()\n\treturn 1\nend\nlocal typed = 1"));
    ASSERT_TRUE (closeAndWait (session, window, "^Zarvo"));
    ASSERT_TRUE (session.waitForProgramsToEnd (15000));

    // Reopened, the panel asks nothing (the save trusted its new content); the editor opens with
    // the tab it had, showing the typed code, F7 stores more and File > Save writes it.
    window = startWithPanelFile (session, file, "Lua Synth", false);
    ASSERT_NE (window, 0);
    pickLuaEditor (window);
    const auto reopened = session.findWindow ("^Lua Synth/LUA Editor$");
    ASSERT_NE (reopened, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (reopened) });
    clickAt (reopened, ProgramSession::getGeometry (reopened).getWidth() * 2 / 3, 24 + 24 + 40);
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "ctrl+End", "Return" });
    ProgramSession::run ({ "xdotool", "type", "--delay", "40", "local again = 2" });
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "F7" });
    juce::Thread::sleep (500);
    ASSERT_TRUE (closeAndWait (session, reopened, "^Lua Synth/LUA Editor$"));
    savePanel (window);
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return savedMethodCode (file).endsWith ("local typed = 1\nlocal again = 2"); }, 5000))
        << savedMethodCode (file);
    ASSERT_TRUE (closeAndWait (session, window, "^Zarvo"));
    EXPECT_TRUE (session.waitForProgramsToEnd (15000));
}

TEST (ZarvoLuaMethodEditorProgram, CodeTypedIntoTheLuaConsoleRunsInThePanel)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // The example panel holds no Lua, so it opens without a question.
    session.start ({ program, juce::String (ZARVO_EXAMPLE_PANEL_PATH) });
    const auto window = session.findWindow ("^Zarvo - Synth Controls$");
    ASSERT_NE (window, 0);
    juce::Thread::sleep (1000);

    // Panel > LUA Console, the last item; Return runs the line typed into its input pane.
    pick (window, 3, 1);
    const auto console = session.findWindow ("^Synth Controls/LUA Console$");
    ASSERT_NE (console, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (console) });
    const auto size = ProgramSession::getGeometry (console);
    clickAt (console, size.getWidth() / 2, size.getHeight() - 30);
    ProgramSession::run ({ "xdotool", "type", "--delay", "30", "panel:getModulatorByName (\"Cutoff\"):setValue (99, false)" });
    ProgramSession::run ({ "xdotool", "key", "Return" });
    juce::Thread::sleep (500);

    ASSERT_TRUE (closeAndWait (session, window, "^Zarvo"));
    ASSERT_TRUE (session.waitForProgramsToEnd (15000));

    const auto state = std::make_unique<juce::PropertiesFile> (ZarvoProperties::getStorageOptions ("Zarvo"))->getXmlValue ("ZARVO_FILTER_STATE");
    ASSERT_NE (state, nullptr);
    juce::String cutoff;

    for (auto* panel : state->getChildWithTagNameIterator ("panel"))
        for (auto* modulator : panel->getChildWithTagNameIterator ("modulator"))
            if (modulator->getStringAttribute ("name") == "Cutoff")
                cutoff = modulator->getStringAttribute ("modulatorValue");

    EXPECT_EQ (cutoff, juce::String ("99"));
}

TEST (ZarvoLuaMethodEditorProgram, AGroupAddedFromTheTreesMenuIsSavedWithThePanel)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    const auto panelTree = ZarvoTest::PanelTreeBuilder ("Lua Synth").method ("greet", "function greet()\nend").tree;
    const auto file = session.writePanel (*panelTree.createXml());
    const auto window = startWithPanelFile (session, file, "Lua Synth", true);
    ASSERT_NE (window, 0);

    pickLuaEditor (window);
    const auto luaEditor = session.findWindow ("^Lua Synth/LUA Editor$");
    ASSERT_NE (luaEditor, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (luaEditor) });

    // The root row "LUA" stands below the menu bar; its menu, opened with the right button,
    // adds a group, whose name is typed into the window that asks for it: a click into its field,
    // the typed name and a click on "OK".
    ProgramSession::run ({ "xdotool", "mousemove", "--window", juce::String (luaEditor), "60", "40",
                           "click", "3", "sleep", "0.8", "key", "Down", "sleep", "0.2", "key", "Down", "sleep", "0.2",
                           "key", "Down", "sleep", "0.2", "key", "Return" });
    const auto question = session.findWindow ("^Add new group$");
    ASSERT_NE (question, 0);
    const auto id = juce::String (question);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", id, "mousemove", "--window", id, "180", "90", "click", "1",
                           "sleep", "0.3", "key", "ctrl+a", "type", "--delay", "40", "Voices" });
    ProgramSession::run ({ "xdotool", "mousemove", "--window", id, "121", "138", "click", "1" });
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return ! session.hasWindow ("^Add new group$"); }, 5000));
    juce::Thread::sleep (500);

    ASSERT_TRUE (closeAndWait (session, luaEditor, "^Lua Synth/LUA Editor$"));
    savePanel (window);

    // The saved panel holds the group after the method.
    const auto groups = [&file]
    {
        juce::StringArray names;

        if (const auto saved = juce::parseXML (file))
            if (auto* lua = saved->getChildByName (Ids::luaManager))
                if (auto* methods = lua->getChildByName (Ids::luaManagerMethods))
                    for (auto* group : methods->getChildWithTagNameIterator (Ids::luaMethodGroup.toString()))
                        names.add (group->getStringAttribute (Ids::name));

        return names.joinIntoString (",");
    };
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return groups().contains ("Voices"); }, 5000)) << groups();
    ASSERT_TRUE (closeAndWait (session, window, "^Zarvo"));
    EXPECT_TRUE (session.waitForProgramsToEnd (15000));
}

TEST (ZarvoLuaMethodEditorProgram, ControlHReplacesInTheCodeThroughTheFindPanelAndTheReplacementIsSaved)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    const auto panelTree = ZarvoTest::PanelTreeBuilder ("Lua Synth").method ("greet", "function greet()\n\treturn 1 + 1\nend").tree;
    const auto file = session.writePanel (*panelTree.createXml());
    const auto window = startWithPanelFile (session, file, "Lua Synth", true);
    ASSERT_NE (window, 0);

    pickLuaEditor (window);
    const auto luaEditor = session.findWindow ("^Lua Synth/LUA Editor$");
    ASSERT_NE (luaEditor, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (luaEditor) });
    const auto width = ProgramSession::getGeometry (luaEditor).getWidth();
    clickAt (luaEditor, 80, 24 + 32 + 16, 2);
    juce::Thread::sleep (500);
    clickAt (luaEditor, width * 2 / 3, 24 + 24 + 40);

    // Control+H shows the find panel over the code's top right corner with its search field
    // focused; its replace field lies below, the replace-all button "A" at its right end.
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "ctrl+h" });
    juce::Thread::sleep (500);
    ProgramSession::run ({ "xdotool", "type", "--delay", "40", "1" });
    const auto panelLeft = width - 6 - 260;
    const auto replaceY = 24 + 24 + 4 + 35 + 12;
    clickAt (luaEditor, panelLeft + 130, replaceY);
    ProgramSession::run ({ "xdotool", "type", "--delay", "40", "21" });
    clickAt (luaEditor, panelLeft + 245, replaceY);

    // Escape closes the panel; Control+S in the code stores it, File > Save writes the panel.
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "Escape" });
    clickAt (luaEditor, width * 2 / 3, 24 + 24 + 120);
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "ctrl+s" });
    juce::Thread::sleep (500);
    ASSERT_TRUE (closeAndWait (session, luaEditor, "^Lua Synth/LUA Editor$"));
    savePanel (window);
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return savedMethodCode (file).contains ("return 21 + 21"); }, 5000))
        << savedMethodCode (file);
    ASSERT_TRUE (closeAndWait (session, window, "^Zarvo"));
    EXPECT_TRUE (session.waitForProgramsToEnd (15000));
}

TEST (ZarvoLuaMethodEditorProgram, TheSettingsDialogOfTheEditMenuStoresABoldFontWithThePanel)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    const auto panelTree = ZarvoTest::PanelTreeBuilder ("Lua Synth").method ("greet", "function greet()\nend").tree;
    const auto file = session.writePanel (*panelTree.createXml());
    const auto window = startWithPanelFile (session, file, "Lua Synth", true);
    ASSERT_NE (window, 0);

    pickLuaEditor (window);
    const auto luaEditor = session.findWindow ("^Lua Synth/LUA Editor$");
    ASSERT_NE (luaEditor, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (luaEditor) });

    // Edit > Settings, the last item of the editor's "Edit" menu (its title right of "File"):
    // "Bold" is ticked in the dialog, which Escape closes.
    ProgramSession::run ({ "xdotool", "mousemove", "--window", juce::String (luaEditor), "75", "10", "click", "1", "sleep", "0.8",
                           "key", "Up", "sleep", "0.3", "key", "Return" });
    const auto settings = session.findWindow ("^Code editor settings$");
    ASSERT_NE (settings, 0);
    const auto id = juce::String (settings);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", id, "mousemove", "--window", id, "28", "52", "click", "1",
                           "sleep", "0.5", "key", "Escape" });
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return ! session.hasWindow ("^Code editor settings$"); }, 5000));

    ASSERT_TRUE (closeAndWait (session, luaEditor, "^Lua Synth/LUA Editor$"));
    savePanel (window);

    // The editor's state in the saved panel holds the font, bold (its third field).
    const auto storedFont = [&file]
    {
        const auto saved = juce::parseXML (file);
        std::function<juce::String (const juce::XmlElement&)> find = [&find] (const juce::XmlElement& element) -> juce::String
        {
            if (element.hasAttribute (Ids::luaMethodEditorFont))
                return element.getStringAttribute (Ids::luaMethodEditorFont);

            for (auto* child : element.getChildIterator())
                if (auto found = find (*child); found.isNotEmpty())
                    return found;

            return {};
        };

        return saved != nullptr ? find (*saved) : juce::String();
    };
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return juce::StringArray::fromTokens (storedFont(), ";", "\"'")[2] == "1"; }, 5000))
        << storedFont();
    ASSERT_TRUE (closeAndWait (session, window, "^Zarvo"));
    EXPECT_TRUE (session.waitForProgramsToEnd (15000));
}

TEST (ZarvoLuaMethodEditorProgram, AMethodAddedThroughTheTreesFormIsSavedWithThePanel)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    const auto panelTree = ZarvoTest::PanelTreeBuilder ("Lua Synth").method ("greet", "function greet()\nend").tree;
    const auto file = session.writePanel (*panelTree.createXml());
    const auto window = startWithPanelFile (session, file, "Lua Synth", true);
    ASSERT_NE (window, 0);

    pickLuaEditor (window);
    const auto luaEditor = session.findWindow ("^Lua Synth/LUA Editor$");
    ASSERT_NE (luaEditor, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (luaEditor) });

    // The root row's menu, its first item "Add method": the form's name field typed into, the
    // template left at "-- None", and its "OK" clicked.
    ProgramSession::run ({ "xdotool", "mousemove", "--window", juce::String (luaEditor), "60", "40",
                           "click", "3", "sleep", "0.8", "key", "Down", "sleep", "0.2", "key", "Return" });
    const auto form = session.findWindow ("^Add new method$");
    ASSERT_NE (form, 0);
    const auto id = juce::String (form);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", id, "mousemove", "--window", id, "160", "70", "click", "1",
                           "sleep", "0.3", "key", "ctrl+a", "type", "--delay", "40", "onSweep" });
    ProgramSession::run ({ "xdotool", "mousemove", "--window", id, "121", "168", "click", "1" });
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return ! session.hasWindow ("^Add new method$"); }, 5000));
    juce::Thread::sleep (500);

    ASSERT_TRUE (closeAndWait (session, luaEditor, "^Lua Synth/LUA Editor$"));
    savePanel (window);

    // The saved panel holds the new method with the plain code of a method of that name.
    const auto codeOf = [&file] (const juce::String& name)
    {
        if (const auto saved = juce::parseXML (file))
            if (auto* lua = saved->getChildByName (Ids::luaManager))
                if (auto* methods = lua->getChildByName (Ids::luaManagerMethods))
                    for (auto* method : methods->getChildWithTagNameIterator (Ids::luaMethod.toString()))
                        if (method->getStringAttribute (Ids::luaMethodName) == name)
                            return method->getStringAttribute (Ids::luaMethodCode).replace ("\r\n", "\n");

        return juce::String ("(none)");
    };
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return codeOf ("onSweep").startsWith ("function onSweep()"); }, 5000)) << codeOf ("onSweep");
    ASSERT_TRUE (closeAndWait (session, window, "^Zarvo"));
    EXPECT_TRUE (session.waitForProgramsToEnd (15000));
}
