#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);
const juce::String examplePanel (ZARVO_EXAMPLE_PANEL_PATH);
} // namespace

TEST (ZarvoStandaloneProgram, APanelScriptsPopupMenuAndBubbleShowOnAClickAndTheItemPickedReachesTheScript)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // A click on the "Chorus" button runs its value method, which shows a menu at the button and a
    // bubble with the item picked, and writes the item's id and the bubble's state to a file.
    auto panel = juce::parseXML (juce::File (examplePanel));
    ASSERT_NE (panel, nullptr);
    panel->setAttribute ("name", "Menu Synth");

    for (auto* modulator : panel->getChildWithTagNameIterator ("modulator"))
        if (modulator->getStringAttribute ("name") == "Chorus")
            modulator->setAttribute ("luaModulatorValueChange", "chorusChanged");

    auto* method = panel->createNewChildElement ("luaManager")->createNewChildElement ("luaManagerMethods")->createNewChildElement ("luaMethod");
    method->setAttribute ("luaMethodName", "chorusChanged");
    method->setAttribute ("luaMethodCode",
                          "function chorusChanged (mod, value)\n"
                          "  local m = PopupMenu ()\n"
                          "  m:addSectionHeader ('Chorus')\n"
                          "  m:addItem (11, 'Light', true, false)\n"
                          "  m:addItem (12, 'Deep', true, false)\n"
                          "  local chosen = m:showAt (mod:getComponent (), 0)\n"
                          "  bubble = BubbleMessageComponent (100)\n"
                          "  bubble:showAt (mod:getComponent (), 'Picked ' .. chosen, 0, true, true)\n"
                          "  File (os.getenv ('HOME') .. '/menu.txt'):replaceWithText (chosen .. ' ' .. bubble:getWidth (), false, false, '\\n')\n"
                          "end");
    const auto window = session.startWithPanel (program, *panel, true);
    ASSERT_NE (window, 0);

    // The button's face, below its name, at 460, 40 (120 by 40) on the canvas under the menu bar and the tab bar.
    const auto result = session.getHome().getChildFile ("menu.txt");
    ProgramSession::run ({ "xdotool", "mousemove", "--window", juce::String (window), "520", juce::String (48 + 72), "click", "1" });
    juce::Thread::sleep (1000);

    // The second item, picked with the keys in the menu that opened.
    ProgramSession::run ({ "xdotool", "key", "Down", "Down", "Return" });
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return result.existsAsFile(); }, 10000));
    const auto words = juce::StringArray::fromTokens (result.loadFileAsString(), " ", "");
    ASSERT_EQ (words.size(), 2);
    EXPECT_EQ (words[0], "12");
    EXPECT_GT (words[1].getIntValue(), 0);

    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));
}
