#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoProperties.h"
#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);
const juce::String examplePanel (ZARVO_EXAMPLE_PANEL_PATH);
const juce::String mainWindow ("^Zarvo - Synth Controls$");

std::unique_ptr<juce::XmlElement> savedState()
{
    juce::PropertiesFile settings (ZarvoProperties::getStorageOptions ("Zarvo"));
    return settings.getXmlValue ("ZARVO_FILTER_STATE");
}

void run (const juce::StringArray& commandLine, int pauseMs = 500)
{
    ProgramSession::run (commandLine);
    juce::Thread::sleep (pauseMs);
}

// Activates the window, clicks into it at the point given (the user's click that gives a part of
// it the keyboard focus) and types the keys.
void keys (juce::int64 window, const juce::StringArray& keyNames, juce::Point<int> click = { 700, 500 })
{
    juce::StringArray commandLine { "xdotool", "windowactivate", "--sync", juce::String (window), "mousemove", "--window",
                                    juce::String (window), juce::String (click.x), juce::String (click.y), "click", "1", "sleep", "0.3" };

    for (const auto& key : keyNames)
        commandLine.addArray ({ "key", key, "sleep", "0.3" });

    run (commandLine);
}
} // namespace

TEST (ZarvoStandaloneProgram, TheToolWindowsOpenFromTheMenusAndKeysAndKeepTheirPlaceAndOptionsAcrossARestart)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    auto window = session.startWithPanelFile (program, juce::File (examplePanel), "Synth Controls", false);
    ASSERT_NE (window, 0);

    // Tools > Log viewer (the menu's last item but three), then Help > Dump Memory Info (its last)
    // and Tools > Comparator tables: their dumps stand in the viewer in the DEBUG and INFO colours.
    ProgramSession::pickMenuItem (window, 6, 4);
    const auto viewer = session.findWindow ("^Zarvo/Log viewer$");
    ASSERT_NE (viewer, 0);
    ProgramSession::pickMenuItem (window, 7, 1);
    ProgramSession::pickMenuItem (window, 6, 3);
    juce::Thread::sleep (1000);
    const auto viewerPixels = session.capture (viewer);
    ASSERT_TRUE (viewerPixels.isValid());
    EXPECT_GT (ProgramSession::countPixels (viewerPixels, juce::Colour (0xff555555)), 50);
    EXPECT_GT (ProgramSession::countPixels (viewerPixels, juce::Colours::black), 50);

    // Ctrl+J and Ctrl+M open the calculator and the monitor; Ctrl+L again leaves one log viewer.
    // Each window takes the focus, so the user clicks back into the main window each time.
    for (const auto* key : { "ctrl+j", "ctrl+m", "ctrl+l" })
        keys (window, { key });

    EXPECT_NE (session.findWindow ("^Zarvo/MIDI Calculator$"), 0);
    const auto monitor = session.findWindow ("^Zarvo/MIDI Monitor$");
    ASSERT_NE (monitor, 0);
    EXPECT_EQ (ProgramSession::run ({ "xdotool", "search", "--onlyvisible", "--name", "^Zarvo/Log viewer$" }).trim(),
               juce::String (viewer));

    // The monitor's View (its menu bar's second menu) > Monitor input (its last item but one)
    // switches a logging option, and
    // the monitor goes to a place of the user's.
    run ({ "xdotool", "windowactivate", "--sync", juce::String (monitor), "mousemove", "--window", juce::String (monitor),
           "75", "10", "click", "1", "sleep", "0.8", "key", "Up", "sleep", "0.2", "key", "Up", "sleep", "0.2", "key", "Return" });
    run ({ "xdotool", "windowmove", "--sync", juce::String (monitor), "90", "70" }, 1000);
    const auto monitorBounds = ProgramSession::getGeometry (monitor);
    ASSERT_FALSE (monitorBounds.isEmpty());

    // Edit > Preferences (its last enabled item) and Help > About (its first) show their dialogs,
    // which escape closes.
    ProgramSession::pickMenuItem (window, 1, 1);
    const auto settings = session.findWindow ("^Zarvo/Settings$");
    EXPECT_NE (settings, 0);
    keys (settings, { "Escape" }, { 5, 5 });
    EXPECT_FALSE (session.hasWindow ("^Zarvo/Settings$"));

    ProgramSession::pickMenuItem (window, 7, 1, "Down");
    const auto about = session.findWindow ("^Zarvo/About$");
    EXPECT_NE (about, 0);
    EXPECT_EQ (ProgramSession::getGeometry (about).getWidth(), 600);
    keys (about, { "Escape" }, { 5, 5 });

    // MIDI > Settings (its first item) opens the panel's MIDI settings window.
    ProgramSession::pickMenuItem (window, 4, 1, "Down");
    EXPECT_NE (session.findWindow ("^Synth Controls/MIDI Settings$"), 0);

    ASSERT_TRUE (session.closeAndWaitForExit (window, mainWindow));
    auto state = savedState();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute (Ids::zarvoLogOptions), 32 | 256);
    auto* windows = state->getChildByName (Ids::uiWindowManager);
    ASSERT_NE (windows, nullptr);
    juce::StringArray names;

    for (auto* entry : windows->getChildIterator())
        names.add (entry->getStringAttribute (Ids::uiChildWindowName));

    EXPECT_TRUE (names.contains ("MidiMonWindow")) << names.joinIntoString (", ");
    EXPECT_TRUE (names.contains ("LogViewer")) << names.joinIntoString (", ");

    // After a restart the monitor opens where it was.
    session.start ({ program });
    window = session.findWindow (mainWindow);
    ASSERT_NE (window, 0);
    juce::Thread::sleep (1000);
    keys (window, { "ctrl+m" });
    const auto reopened = session.findWindow ("^Zarvo/MIDI Monitor$");
    ASSERT_NE (reopened, 0);
    EXPECT_EQ (ProgramSession::getGeometry (reopened), monitorBounds);
    ASSERT_TRUE (session.closeAndWaitForExit (window, mainWindow));
}
