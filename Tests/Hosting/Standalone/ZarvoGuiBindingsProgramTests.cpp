/*
 * Starts the standalone program on a panel file written for the test and works it from outside
 * with xdotool, as a user would. The panel's Lua opens a window with one button, and the button's
 * listener reports back through a file in the session's home folder. The order matters: the
 * question about running Lua has to be answered before the script's window can be looked for.
 */
#include "Foundation/ZarvoIDs.h"
#include "Support/PanelTrees.h"
#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);
} // namespace

TEST (ZarvoStandaloneProgram, APanelScriptsOwnWindowRunsItsButtonListenerOnAClick)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // The panel's loaded method builds a window of its own with a button whose Lua listener
    // writes a file.
    const auto result = session.getHome().getChildFile ("clicked.txt");
    // The window and button are Lua globals, so they stay referenced after onLoad returns and are
    // not garbage collected.
    const auto code = "function onLoad (mode)\n"
                      "    w = Component ('Script Window')\n"
                      "    w:setBounds (300, 300, 240, 120)\n"
                      "    b = TextButton ('Go')\n"
                      "    w:addAndMakeVisible (b, -1)\n"
                      "    b:setBounds (20, 20, 200, 80)\n"
                      "    b:addListener ({ buttonClicked = function (button)\n"
                      "        local f = io.open ('" + result.getFullPathName() + "', 'w')\n"
                      "        f:write ('clicked ' .. button:getButtonText ())\n"
                      "        f:close ()\n"
                      "    end })\n"
                      "    w:addToDesktop (ComponentPeer.windowHasTitleBar)\n"
                      "    w:setVisible (true)\n"
                      "end\n";

    ZarvoTest::PanelTreeBuilder builder ("Scripted Window");
    builder.method ("onLoad", code).property (Ids::luaPanelLoaded, "onLoad");
    const auto xml = builder.tree.createXml();
    const auto file = session.writePanel (*xml);
    ASSERT_NE (file, juce::File());

    // A panel file with Lua asks first: open it and run its Lua.
    session.start ({ program, file.getFullPathName() });
    // Return accepts the question.
    ASSERT_TRUE (session.answer ("^Open panel$", "Return"));

    const auto window = session.findWindow ("^Script Window$");
    ASSERT_NE (window, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (window) });
    juce::Thread::sleep (500);

    const auto area = ProgramSession::getGeometry (window);
    EXPECT_EQ (area.getWidth(), 240);
    EXPECT_EQ (area.getHeight(), 120);
    // Shows that the click below, and not the loading, writes the file.
    EXPECT_FALSE (result.existsAsFile());

    // The button covers 20 to 220 across and 20 to 100 down, so 120, 60 is its centre.
    ProgramSession::clickAt (area.getPosition(), 120, 60);
    // Waits for the text, not for the file, which exists but may still be empty until the listener
    // closes it.
    EXPECT_TRUE (ProgramSession::waitFor ([&result] { return result.loadFileAsString() == "clicked Go"; }, 5000))
        << result.loadFileAsString();
}
