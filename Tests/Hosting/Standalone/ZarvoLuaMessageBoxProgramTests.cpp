#include "Foundation/ZarvoIDs.h"
#include "Support/PanelTrees.h"
#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);

// The framework's alert window puts its buttons in a row centred at the bottom, ending at 95% of
// its height, and its text box, below its label, 110 pixels above its bottom; the program's look
// gives buttons 40 pixels. Returns the window, 0 when none came.
juce::int64 clickAlertButton (const ProgramSession& session, const juce::String& title, bool leftButton)
{
    const auto window = session.findWindow ("^" + title + "$");

    if (window != 0)
    {
        const auto area = ProgramSession::getGeometry (window);
        ProgramSession::clickAt (area.getPosition(), area.getWidth() / 2 + (leftButton ? -20 : 20), area.getHeight() * 95 / 100 - 20);
    }

    return window;
}
} // namespace

TEST (ZarvoStandaloneProgram, APanelScriptsMessageBoxTextQuestionAndOwnAlertWindowAnswerWithTheButtonsClickedAndTheTextTyped)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // A click on the button runs its value method, which asks with the script's buttons, asks
    // for a name, shows a window of its own, and writes the answers to a file.
    const auto result = session.getHome().getChildFile ("answers.txt");
    const auto code = "function askUser (mod, value)\n"
                      "    local keep = AlertWindow.showOkCancelBox (AlertWindow.QuestionIcon, 'Keep the patch', 'Keep the changed patch?', 'Keep', 'Drop')\n"
                      "    local answer = {}\n"
                      "    AlertWindow.queryText (AlertWindow.NoIcon, 'Patch name', 'Name the patch', 'Warm', 'Name', 'Store', 'Cancel', false, answer)\n"
                      "    local w = AlertWindow ('Pick a bank', 'Which bank?', AlertWindow.InfoIcon)\n"
                      "    w:addButton ('Bank A', 1, KeyPress (), KeyPress ())\n"
                      "    w:addButton ('Bank B', 2, KeyPress (), KeyPress ())\n"
                      "    local bank = w:runModalLoop ()\n"
                      "    File (os.getenv ('HOME') .. '/answers.txt'):replaceWithText (tostring (keep) .. ' ' .. answer[1] .. ' ' .. answer[2] .. ' ' .. bank, false, false, '\\n')\n"
                      "end\n";

    const juce::Rectangle<int> ask (40, 40, 160, 60);
    ZarvoTest::PanelTreeBuilder builder ("Asking Panel");
    builder.method ("askUser", code).widget ("Ask", Ids::uiButton, ask);
    builder.tree.getChildWithName (Ids::modulator).setProperty (Ids::luaModulatorValueChange, "askUser", nullptr);

    // A panel file with Lua asks first: open it and run its Lua.
    const auto window = session.startWithPanel (program, *builder.tree.createXml(), true);
    ASSERT_NE (window, 0);
    ProgramSession::clickInWindow (window, ask.getCentreX(), ProgramSession::canvasTop + ask.getCentreY());

    // The script's second button, then a new name typed over the first and its first button.
    ASSERT_NE (clickAlertButton (session, "Keep the patch", false), 0);
    const auto nameWindow = session.findWindow ("^Patch name$");
    ASSERT_NE (nameWindow, 0);
    const auto nameArea = ProgramSession::getGeometry (nameWindow);
    ProgramSession::clickAt (nameArea.getPosition(), nameArea.getWidth() / 2, nameArea.getHeight() - 81);
    ProgramSession::run ({ "xdotool", "key", "ctrl+a", "type", "--delay", "20", "Deep Pad" });
    ASSERT_NE (clickAlertButton (session, "Patch name", true), 0);

    // The window the script built with buttons of its own answers with the value of the one clicked.
    ASSERT_NE (clickAlertButton (session, "Pick a bank", false), 0);

    ASSERT_TRUE (ProgramSession::waitFor ([&] { return result.existsAsFile(); }, 10000));
    EXPECT_EQ (result.loadFileAsString(), "false 1 Deep Pad 2");
}
