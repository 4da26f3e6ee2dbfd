/*
 * Types, clicks and picks menu items in a panel's Lua console, then reads back what its input and
 * output panes hold. ConsoleSession opens the window from the panel's menu; its helpers send every
 * key through PeerInput and let the message loop run after it. Script output may arrive later, so
 * the tests wait for it with a time limit before they compare text. Snips are kept in a property
 * of the panel, which is how two consoles of one panel come to show the same list.
 */
#include "Editor/ZarvoLuaConsole.h"
#include "Support/MethodEditorSession.h"
#include "Windows/ZarvoChildWindowContainer.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::MethodEditorSession;
using ZarvoTest::PanelTreeBuilder;
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;
using ZarvoTest::runMessageLoopUntil;

/** The panel's console window, opened from the Panel menu's "LUA Console". */
struct ConsoleSession
{
    // A failed menu pick skips the wait, and a window that does not show ends it after 3000 ms.
    // Neither is reported here, so the tests first assert that getConsole() is not null.
    ConsoleSession() : test (PanelTreeBuilder ("Synth").tree)
    {
        if (test.session.pickMenuItem (3, { "LUA Console" }))
            runMessageLoopUntil ([this] { return getWindow() != nullptr && getWindow()->isShowing(); }, 3000);

        MethodEditorSession::show (getWindow());
    }

    // Looks the window up afresh on each call. After "Close" it returns null, which the snips test
    // relies on.
    ZarvoChildWindow* getWindow() const  { return test.windows->getWindow (ZarvoPanelWindowManager::luaConsole, false); }

    // Null both when the window is not there and when its content is of another class.
    ZarvoLuaConsole* getConsole() const
    {
        auto* window = getWindow();
        return window != nullptr ? dynamic_cast<ZarvoLuaConsole*> (window->getContent()) : nullptr;
    }

    /** Types into the console's input pane, given the focus by a click. */
    void type (ZarvoLuaConsole& console, const juce::String& text)
    {
        // The click lands near the bottom right corner, clear of short text, so typing goes on
        // after what the pane already holds. The second line of the first test is added this way.
        auto& input = console.getInputEditor();
        PeerInput::click (input, { input.getWidth() - 30, input.getHeight() - 10 });

        for (const auto character : text)
        {
            // Focus that a window of an earlier test took back on its way out is given back.
            if (! input.hasKeyboardFocus (true))
                input.grabKeyboardFocus();

            // The key code is 0 and the character travels as text, so the press counts as typing.
            // Return and the arrows are sent by key code instead.
            key (input, juce::KeyPress (0, {}, character));
        }
    }

    // Running the loop for 10 ms lets the target handle the key before the caller checks anything
    // or sends the next one.
    static void key (juce::Component& target, const juce::KeyPress& keyPress)
    {
        PeerInput::key (target, keyPress);
        runMessageLoopFor (10);
    }

    /** Picks the items of the path from a menu of the console window's menu bar. */
    bool pickMenu (int menuIndex, const juce::StringArray& path)
    {
        MethodEditorSession::activate (getWindow());
        auto* container = dynamic_cast<ZarvoChildWindowContainer*> (getWindow()->getContentComponent());

        // The menu bar is found by its class among the container's direct children, and the first
        // one found decides the result. Without a menu bar the pick counts as failed.
        for (auto* child : container->getChildren())
            if (auto* menuBar = dynamic_cast<juce::MenuBarComponent*> (child))
                return ZarvoTest::EditorSession::pickMenuItem (*menuBar, menuIndex, path);

        return false;
    }

    MethodEditorSession test;
};
} // namespace

TEST (ZarvoLuaConsole, ReturnRunsTheInputWhoseLuaMessagesAndErrorsComeBackToTheOutput)
{
    ConsoleSession test;
    auto* console = test.getConsole();
    ASSERT_NE (console, nullptr);
    // The name is made of the panel's name, "Synth" from the constructor above, a slash and the
    // text of the menu item.
    EXPECT_EQ (test.getWindow()->getName(), juce::String ("Synth/LUA Console"));

    test.type (*console, "console (\"hi \" .. 6 * 7)");
    ConsoleSession::key (console->getInputEditor(), juce::KeyPress (juce::KeyPress::returnKey));
    // Multiplication binds tighter than "..", so Lua joins "hi " and 42. The echoed input holds "6
    // * 7" but not "hi 42", so this text can come only from a script that ran.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return console->getOutputDocument().getAllContent().contains ("hi 42\n"); }, 3000))
        << console->getOutputDocument().getAllContent();
    // The echo stands before the script's own output: a line feed, the prompt ">>> ", the input
    // and another line feed.
    EXPECT_TRUE (console->getOutputDocument().getAllContent().startsWith ("\n>>> console (\"hi \" .. 6 * 7)\n"));
    EXPECT_EQ (console->getInputDocument().getAllContent(), juce::String ("console (\"hi \" .. 6 * 7)")) << "the input stays";

    // Control+Return starts a new line; an error is shown as the log has it.
    ConsoleSession::key (console->getInputEditor(), juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0));
    test.type (*console, "nothere ()");
    // The pane now holds two lines, the first command and a call of a global that was not defined,
    // which Lua reports as an error.
    ConsoleSession::key (console->getInputEditor(), juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return console->getOutputDocument().getAllContent().contains ("ERROR: "); }, 3000));
    EXPECT_TRUE (console->getOutputDocument().getAllContent().contains ("nothere")) << console->getOutputDocument().getAllContent();

    // With input removal on, Return empties the input pane.
    test.test.panel->setProperty (Ids::uiLuaConsoleInputRemoveAfterRun, true, false);
    // Emptied first, so that the command typed next is the pane's whole text and its removal can
    // be told from the earlier lines.
    console->getInputEditor().loadContent ({});
    test.type (*console, "x = 1");
    ConsoleSession::key (console->getInputEditor(), juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (console->getInputDocument().getAllContent().isEmpty());
}

TEST (ZarvoLuaConsole, ControlUpAndDownBrowseTheDistinctCommandsAndComeBackToTheTypedText)
{
    ConsoleSession test;
    auto* console = test.getConsole();
    ASSERT_NE (console, nullptr);
    auto& input = console->getInputEditor();
    const juce::KeyPress up (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress down (juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier, 0);

    // Nothing to browse yet.
    test.type (*console, "a");
    ConsoleSession::key (input, up);
    EXPECT_EQ (console->getInputDocument().getAllContent(), juce::String ("a"));

    // The second "c1" neither adds an entry nor moves the old one: browsing back gives c2, c1, c0.
    // None of these is a complete Lua statement, yet they are kept as commands.
    for (const auto* command : { "c0", "c1", "c2", "c1" })
    {
        input.loadContent ({});
        test.type (*console, command);
        ConsoleSession::key (input, juce::KeyPress (juce::KeyPress::returnKey));
    }

    input.loadContent ({});
    // This text is not run, so it is no entry of the history. The last step down has to bring it
    // back.
    test.type (*console, "typed");

    struct Step
    {
        bool isUp;
        const char* shown;
    };

    // Each step goes on from where the one before stopped. The fourth step up stays on the oldest
    // command, and the third step down leaves the history for the typed text.
    const Step steps[] = { { true, "c2" }, { true, "c1" }, { true, "c0" }, { true, "c0" },
                           { false, "c1" }, { false, "c2" }, { false, "typed" } };

    for (const auto& step : steps)
    {
        ConsoleSession::key (input, step.isUp ? up : down);
        EXPECT_EQ (console->getInputDocument().getAllContent(), juce::String (step.shown));
    }
}

TEST (ZarvoLuaConsole, SnipsKeepAnyTextAndTwoConsolesOfAPanelShareThem)
{
    ConsoleSession test;
    auto* console = test.getConsole();
    ASSERT_NE (console, nullptr);
    auto* editor = test.test.openWindow();
    ASSERT_NE (editor, nullptr);
    auto& tabConsole = editor->getMethodEditArea().getConsole();

    // One snip from the window's console through its menu, one from the method editor's tab.
    const juce::String snip ("print ('$' .. \"it's\") $ x");
    // The snip has a dollar sign inside quotes and one outside, and both kinds of quotes, so a
    // plain split at "$" would cut it up.
    console->getInputEditor().loadContent (snip);
    ASSERT_TRUE (test.pickMenu (0, { "Add input to snips" }));
    tabConsole.getInputEditor().loadContent ("second");
    // Chooses the item directly by its id, without opening a menu. The next check shows that it
    // added the tab's input as a snip.
    tabConsole.menuItemSelected (2, 0);
    EXPECT_EQ (console->getSnips(), juce::StringArray (snip, "second"));

    // The stored text reads back whole.
    const auto stored = test.test.panel->getProperty (Ids::uiLuaConsoleSnips).toString();
    EXPECT_EQ (ZarvoLuaConsole::snipsFromText (stored), juce::StringArray (snip, "second"));

    // "Run snip" runs the second, "Remove snip" removes the first.
    ASSERT_TRUE (test.pickMenu (0, { "Run snip", "second" }));
    // The input pane was loaded with the first snip, so an echo of "second" can only come from the
    // menu.
    EXPECT_TRUE (console->getOutputDocument().getAllContent().contains (">>> second\n"));
    ASSERT_TRUE (test.pickMenu (0, { "Remove snip", snip }));
    // Removed through the window's console, the snip is gone from the tab's console too.
    EXPECT_EQ (tabConsole.getSnips(), juce::StringArray ({ "second" }));

    // The older form, snips joined by "$", is still read.
    EXPECT_EQ (ZarvoLuaConsole::snipsFromText ("a()$b('$')$c"), juce::StringArray ({ "a()", "b('$')", "c" }));
    // In the text above, the dollar sign in quotes does not split, which leaves three snips. An
    // empty text gives an empty list, not a list with one empty snip.
    EXPECT_EQ (ZarvoLuaConsole::snipsFromText (""), juce::StringArray());

    // "Close" closes the window.
    ASSERT_TRUE (test.pickMenu (0, { "Close" }));
    EXPECT_EQ (test.getWindow(), nullptr);
}
