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

// Panel > LUA Editor: the editor's window, activated; 0 when none came.
juce::int64 openLuaEditor (ProgramSession& session, juce::int64 window)
{
    ProgramSession::pickMenuItem (window, 3, 2);
    const auto luaEditor = session.findWindow ("^Lua Synth/LUA Editor$");

    if (luaEditor != 0)
        ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (luaEditor) });

    return luaEditor;
}

// A double click on the first method's row (the first below the tree's root row "LUA", under the
// menu bar) opens its tab, a click puts the caret into the code.
void openFirstMethod (juce::int64 luaEditor)
{
    ProgramSession::clickInWindow (luaEditor, 80, 24 + 32 + 16, 2);
    juce::Thread::sleep (500);
    ProgramSession::clickInWindow (luaEditor, ProgramSession::getGeometry (luaEditor).getWidth() * 2 / 3, 24 + 24 + 40);
}

// The root row "LUA" stands below the menu bar; its menu, opened with the right button, adds an
// item that many rows down, whose name is typed into the dialog that asks for it.
bool addFromTheTreesMenu (ProgramSession& session, juce::int64 luaEditor, int itemsDown, const juce::String& dialog,
                          juce::Point<int> field, const juce::String& name, juce::Point<int> okButton)
{
    juce::StringArray commandLine { "xdotool", "mousemove", "--window", juce::String (luaEditor), "60", "40", "click", "3", "sleep", "0.8" };

    for (int i = 0; i < itemsDown; ++i)
        commandLine.addArray ({ "key", "Down", "sleep", "0.2" });

    commandLine.addArray ({ "key", "Return" });
    ProgramSession::run (commandLine);
    const auto added = session.fillInDialog (dialog, field, name, okButton);
    juce::Thread::sleep (500);
    return added;
}

// File > Save.
void savePanel (juce::int64 window)
{
    ProgramSession::pickMenuItem (window, 0, 7);
}

// Types a line at the end of the code in the editor's open tab and stores the code with the key.
void appendLine (const juce::String& line, const char* storeKey)
{
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "ctrl+End", "Return" });
    ProgramSession::run ({ "xdotool", "type", "--delay", "40", line });
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", storeKey });
    juce::Thread::sleep (500);
}
} // namespace

// The program on a display of its own; most tests open the method editor of a panel "Lua Synth"
// of one method "greet".
class ZarvoLuaMethodEditorProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (session.isReady());
    }

    // Starts the program with the panel of the method's code, lets the panel's Lua run and
    // opens its method editor; false when a window did not come.
    bool openTheEditorOfAPanelWith (const juce::String& code)
    {
        file = session.writePanel (*ZarvoTest::PanelTreeBuilder ("Lua Synth").method ("greet", code).tree.createXml());
        window = file.existsAsFile() ? session.startWithPanelFile (program, file, "Lua Synth", true) : 0;
        luaEditor = window != 0 ? openLuaEditor (session, window) : 0;
        return luaEditor != 0;
    }

    // Closes the method editor, which asks nothing, then writes the panel file with File > Save;
    // false when the editor stayed.
    bool closeTheEditorAndSave()
    {
        if (! session.closeWindow (luaEditor, "^Lua Synth/LUA Editor$"))
            return false;

        savePanel (window);
        return true;
    }

    // Closes the program's window and waits for its end.
    bool closeTheProgram()
    {
        return session.closeWindow (window, "^Zarvo") && session.waitForProgramsToEnd (15000);
    }

    ProgramSession session;
    juce::File file;
    juce::int64 window = 0, luaEditor = 0;
};

TEST_F (ZarvoLuaMethodEditorProgram, CodeTypedIntoTheMethodEditorIsSavedWithThePanelAndComesBackWhenItReopens)
{
    // The editor opens from the Panel menu with the method's tab, the caret in its code.
    ASSERT_TRUE (openTheEditorOfAPanelWith ("function greet()\n\treturn 1\nend"));
    openFirstMethod (luaEditor);
    appendLine ("local typed = 1", "ctrl+s");

    // The code is the panel's now: closing the editor asks nothing, File > Save writes the panel
    // file.
    ASSERT_TRUE (closeTheEditorAndSave());
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return savedMethodCode (file).contains ("local typed = 1"); }, 5000))
        << savedMethodCode (file);
    EXPECT_EQ (savedMethodCode (file), juce::String ("function greet()\n\treturn 1\nend\nlocal typed = 1"));
    ASSERT_TRUE (closeTheProgram());

    // Reopened, the panel asks nothing (the save trusted its new content); the editor opens with
    // the tab it had, showing the typed code, F7 stores more and File > Save writes it.
    window = session.startWithPanelFile (program, file, "Lua Synth", false);
    ASSERT_NE (window, 0);
    luaEditor = openLuaEditor (session, window);
    ASSERT_NE (luaEditor, 0);
    ProgramSession::clickInWindow (luaEditor, ProgramSession::getGeometry (luaEditor).getWidth() * 2 / 3, 24 + 24 + 40);
    appendLine ("local again = 2", "F7");
    ASSERT_TRUE (closeTheEditorAndSave());
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return savedMethodCode (file).endsWith ("local typed = 1\nlocal again = 2"); }, 5000))
        << savedMethodCode (file);
    EXPECT_TRUE (closeTheProgram());
}

TEST_F (ZarvoLuaMethodEditorProgram, CodeTypedIntoTheLuaConsoleRunsInThePanel)
{
    // The example panel holds no Lua, so it opens without a question.
    window = session.startWithPanelFile (program, juce::File (ZARVO_EXAMPLE_PANEL_PATH), "Synth Controls", false);
    ASSERT_NE (window, 0);

    // Panel > LUA Console, the last item; Return runs the line typed into its input pane.
    ProgramSession::pickMenuItem (window, 3, 1);
    const auto console = session.findWindow ("^Synth Controls/LUA Console$");
    ASSERT_NE (console, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (console) });
    const auto size = ProgramSession::getGeometry (console);
    ProgramSession::clickInWindow (console, size.getWidth() / 2, size.getHeight() - 30);
    ProgramSession::run ({ "xdotool", "type", "--delay", "30", "panel:getModulatorByName (\"Cutoff\"):setValue (99, false)" });
    ProgramSession::run ({ "xdotool", "key", "Return" });
    juce::Thread::sleep (500);

    ASSERT_TRUE (closeTheProgram());

    const auto state = std::make_unique<juce::PropertiesFile> (ZarvoProperties::getStorageOptions ("Zarvo"))->getXmlValue ("ZARVO_FILTER_STATE");
    ASSERT_NE (state, nullptr);
    juce::String cutoff;

    for (auto* panel : state->getChildWithTagNameIterator ("panel"))
        for (auto* modulator : panel->getChildWithTagNameIterator ("modulator"))
            if (modulator->getStringAttribute ("name") == "Cutoff")
                cutoff = modulator->getStringAttribute ("modulatorValue");

    EXPECT_EQ (cutoff, juce::String ("99"));
}

TEST_F (ZarvoLuaMethodEditorProgram, AGroupAddedFromTheTreesMenuIsSavedWithThePanel)
{
    ASSERT_TRUE (openTheEditorOfAPanelWith ("function greet()\nend"));

    // The root row's menu, its third item "Add group": the name typed into the window that asks
    // for it, and its "OK" clicked.
    ASSERT_TRUE (addFromTheTreesMenu (session, luaEditor, 3, "^Add new group$", { 180, 90 }, "Voices", { 121, 138 }));

    ASSERT_TRUE (closeTheEditorAndSave());

    // The saved panel holds the group after the method.
    const auto groups = [this]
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
    EXPECT_TRUE (closeTheProgram());
}

TEST_F (ZarvoLuaMethodEditorProgram, ControlHReplacesInTheCodeThroughTheFindPanelAndTheReplacementIsSaved)
{
    ASSERT_TRUE (openTheEditorOfAPanelWith ("function greet()\n\treturn 1 + 1\nend"));
    const auto width = ProgramSession::getGeometry (luaEditor).getWidth();
    openFirstMethod (luaEditor);

    // Control+H shows the find panel over the code's top right corner with its search field
    // focused; its replace field lies below, the replace-all button "A" at its right end.
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "ctrl+h" });
    juce::Thread::sleep (500);
    ProgramSession::run ({ "xdotool", "type", "--delay", "40", "1" });
    const auto panelLeft = width - 6 - 260;
    const auto replaceY = 24 + 24 + 4 + 35 + 12;
    ProgramSession::clickInWindow (luaEditor, panelLeft + 130, replaceY);
    ProgramSession::run ({ "xdotool", "type", "--delay", "40", "21" });
    ProgramSession::clickInWindow (luaEditor, panelLeft + 245, replaceY);

    // Escape closes the panel; Control+S in the code stores it, File > Save writes the panel.
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "Escape" });
    ProgramSession::clickInWindow (luaEditor, width * 2 / 3, 24 + 24 + 120);
    ProgramSession::run ({ "xdotool", "key", "--delay", "80", "ctrl+s" });
    juce::Thread::sleep (500);
    ASSERT_TRUE (closeTheEditorAndSave());
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return savedMethodCode (file).contains ("return 21 + 21"); }, 5000))
        << savedMethodCode (file);
    EXPECT_TRUE (closeTheProgram());
}

TEST_F (ZarvoLuaMethodEditorProgram, TheSettingsDialogOfTheEditMenuStoresABoldFontWithThePanel)
{
    ASSERT_TRUE (openTheEditorOfAPanelWith ("function greet()\nend"));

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

    ASSERT_TRUE (closeTheEditorAndSave());

    // The editor's state in the saved panel holds the font, bold (its third field).
    const auto storedFont = [this]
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
    EXPECT_TRUE (closeTheProgram());
}

TEST_F (ZarvoLuaMethodEditorProgram, AMethodAddedThroughTheTreesFormIsSavedWithThePanel)
{
    ASSERT_TRUE (openTheEditorOfAPanelWith ("function greet()\nend"));

    // The root row's menu, its first item "Add method": the form's name field typed into, the
    // template left at "-- None", and its "OK" clicked.
    ASSERT_TRUE (addFromTheTreesMenu (session, luaEditor, 1, "^Add new method$", { 160, 70 }, "onSweep", { 121, 168 }));

    ASSERT_TRUE (closeTheEditorAndSave());

    // The saved panel holds the new method with the plain code of a method of that name.
    const auto codeOf = [this] (const juce::String& name)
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
    EXPECT_TRUE (closeTheProgram());
}
