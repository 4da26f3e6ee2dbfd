#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoProperties.h"
#include "Hosting/Standalone/ZarvoApplication.h"
#include "Support/ProgramSession.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>
#include <csignal>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);
const juce::String examplePanel (ZARVO_EXAMPLE_PANEL_PATH);

std::unique_ptr<juce::PropertiesFile> openSettings()
{
    return std::make_unique<juce::PropertiesFile> (ZarvoProperties::getStorageOptions ("Zarvo"));
}

juce::String getModulatorValue (const juce::XmlElement& state, const juce::String& name)
{
    for (auto* e = &state; e != nullptr; e = e->getNextElement())
    {
        if (e->hasTagName ("modulator") && e->getStringAttribute ("name") == name)
            return e->getStringAttribute ("modulatorValue");

        if (auto* child = e->getFirstChildElement())
        {
            const auto found = getModulatorValue (*child, name);

            if (found.isNotEmpty())
                return found;
        }
    }

    return {};
}

// The saved panel of that name in the state.
const juce::XmlElement* findPanel (const juce::XmlElement& state, const juce::String& name)
{
    if (state.hasTagName ("panel") && state.getStringAttribute ("name") == name)
        return &state;

    for (auto* child : state.getChildIterator())
        if (auto* found = findPanel (*child, name))
            return found;

    return nullptr;
}

// Starts the program with the example panel in edit mode and returns its active window; 0 when
// the panel could not be read or written or no window came.
juce::int64 startExamplePanelInEditMode (ProgramSession& session)
{
    const auto panel = juce::parseXML (juce::File (examplePanel));
    auto* editor = panel != nullptr ? panel->getChildByName (Ids::uiPanelEditor) : nullptr;

    if (editor == nullptr)
        return 0;

    editor->setAttribute (Ids::uiPanelEditMode, 1);
    return session.startWithPanel (program, *panel);
}

// The example panel written into the session's home folder as "Synth Controls.panel"; no file
// when it could not be read or written.
juce::File writeExamplePanel (const ProgramSession& session)
{
    const auto example = juce::parseXML (juce::File (examplePanel));
    return example != nullptr ? session.writePanel (*example) : juce::File();
}

// The example panel under another name, whose method "panelLoaded" of the code runs when the
// panel has loaded; null when the example could not be read.
std::unique_ptr<juce::XmlElement> examplePanelRunningWhenLoaded (const juce::String& name, const juce::String& code)
{
    auto panel = juce::parseXML (juce::File (examplePanel));

    if (panel != nullptr)
    {
        panel->setAttribute ("name", name);
        panel->setAttribute ("luaPanelLoaded", "panelLoaded");
        auto* method = panel->createNewChildElement ("luaManager")->createNewChildElement ("luaManagerMethods")->createNewChildElement ("luaMethod");
        method->setAttribute ("luaMethodName", "panelLoaded");
        method->setAttribute ("luaMethodCode", code);
    }

    return panel;
}

// After a start: the panel's window comes without the question about the panel's Lua, and its
// close ends the program.
testing::AssertionResult opensWithoutTheLuaQuestion (ProgramSession& session, const juce::String& windowPattern)
{
    const auto window = session.findWindow (windowPattern);

    if (window == 0)
        return testing::AssertionFailure() << "no window " << windowPattern;

    const auto asked = session.hasWindow ("^Open panel$");

    if (! session.closeAndWaitForExit (window, "^Zarvo"))
        return testing::AssertionFailure() << "the program did not end";

    if (asked)
        return testing::AssertionFailure() << "the program asked about the panel's Lua";

    return testing::AssertionSuccess();
}

// A copy of the program in a folder of the test, so that its crash file lands there.
juce::File copyProgramTo (const juce::File& folder)
{
    const auto copy = folder.getChildFile ("Zarvo");
    juce::File (program).copyFileTo (copy);
    copy.setExecutePermission (true);
    return copy;
}
} // namespace

TEST (ZarvoStandaloneProgram, KeepsItsBoundsAndTheSliderValueAcrossARestart)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    auto window = session.startWithPanelFile (program, juce::File (examplePanel), "Synth Controls", false);
    ASSERT_NE (window, 0);
    EXPECT_EQ (ProgramSession::getGeometry (window).getWidth(), 800);
    EXPECT_EQ (ProgramSession::getGeometry (window).getHeight(), 600);

    ProgramSession::run ({ "xdotool", "windowmove", "--sync", juce::String (window), "60", "50" });
    juce::Thread::sleep (1000);
    const auto bounds = ProgramSession::getGeometry (window);

    // The "Filter Envelope" slider's thumb starts at the file's 250 of 1000, a quarter along its
    // track (canvas 124, 200, below the menu bar and the tab bar); drag it 300 pixels right.
    const auto thumb = bounds.getPosition() + juce::Point<int> (124, 48 + 200);
    ProgramSession::run ({ "xdotool", "mousemove", juce::String (thumb.x), juce::String (thumb.y), "mousedown", "1" });

    for (int step = 1; step <= 6; ++step)
        ProgramSession::run ({ "xdotool", "mousemove", juce::String (thumb.x + 50 * step), juce::String (thumb.y) });

    ProgramSession::run ({ "xdotool", "mouseup", "1" });
    juce::Thread::sleep (1000);
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));

    auto settings = openSettings();
    auto state = settings->getXmlValue ("ZARVO_FILTER_STATE");
    ASSERT_NE (state, nullptr);
    const auto dragged = getModulatorValue (*state, "Filter Envelope");
    EXPECT_GT (dragged.getIntValue(), 500);

    // The second start restores the panel from the settings file, without a command line.
    session.start ({ program });
    window = session.findWindow ("^Zarvo - Synth Controls$");
    ASSERT_NE (window, 0);
    juce::Thread::sleep (1500);
    EXPECT_EQ (ProgramSession::getGeometry (window), bounds);
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));

    settings = openSettings();
    state = settings->getXmlValue ("ZARVO_FILTER_STATE");
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (getModulatorValue (*state, "Filter Envelope"), dragged);
}

TEST (ZarvoStandaloneProgram, ThePropertyPaneFiltersThePanelsRowsAndEditsOne)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // The example panel opened in edit mode: the property pane stands at the editor's right.
    const auto window = startExamplePanelInEditMode (session);
    ASSERT_NE (window, 0);
    const auto origin = ProgramSession::getGeometry (window).getPosition();
    const auto click = [&origin] (int x, int y) { ProgramSession::clickAt (origin, x, y); };

    ProgramSession::filterPropertyPane (origin, "panelAuthorName");

    // The one row left stands below its section's title; its editor is the row's right part.
    click (740, 28 + 32 + 22 + 12);
    ProgramSession::run ({ "xdotool", "type", "--delay", "20", "Pane Author" });
    ProgramSession::run ({ "xdotool", "key", "Return" });
    juce::Thread::sleep (500);
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));

    auto settings = openSettings();
    const auto state = settings->getXmlValue ("ZARVO_FILTER_STATE");
    ASSERT_NE (state, nullptr);
    const auto* saved = findPanel (*state, "Synth Controls");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("panelAuthorName"), "Pane Author");
}

TEST (ZarvoStandaloneProgram, TheCanvasMenuAddsAComponentWhereTheRightButtonWasPressed)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    const auto window = startExamplePanelInEditMode (session);
    ASSERT_NE (window, 0);

    // A right press on empty canvas (the editor starts 28 pixels down, below the panels' tab bar)
    // opens the real menu; with the pointer away from it, the keys choose its first sub-menu,
    // "Sliders", and its first type.
    const auto press = ProgramSession::getGeometry (window).getPosition() + juce::Point<int> (520, 28 + 220);
    ProgramSession::run ({ "xdotool", "mousemove", juce::String (press.x), juce::String (press.y), "click", "3" });
    juce::Thread::sleep (500);
    ProgramSession::run ({ "xdotool", "mousemove", "5", "5" });

    for (const auto* key : { "Down", "Right", "Return" })
    {
        ProgramSession::run ({ "xdotool", "key", key });
        juce::Thread::sleep (300);
    }

    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));

    auto settings = openSettings();
    const auto state = settings->getXmlValue ("ZARVO_FILTER_STATE");
    ASSERT_NE (state, nullptr);
    const auto* saved = findPanel (*state, "Synth Controls");
    ASSERT_NE (saved, nullptr);
    juce::StringArray sliders;

    for (auto* modulator : saved->getChildWithTagNameIterator ("modulator"))
        if (auto* component = modulator->getChildByName ("component"); component != nullptr && component->getStringAttribute ("uiType") == "uiSlider")
            sliders.add (component->getStringAttribute ("componentRectangle"));

    EXPECT_TRUE (sliders.contains ("520 220 32 32")) << sliders.joinIntoString (", ");
}

TEST (ZarvoStandaloneProgram, MenuItemsPickedWithPointerAndKeysChangeThePanelSaveTheStateAndQuit)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    const auto window = session.startWithPanelFile (program, juce::File (examplePanel), "Synth Controls", false);
    ASSERT_NE (window, 0);

    const auto savedPanelProperty = [] (const juce::Identifier& property)
    {
        const auto state = openSettings()->getXmlValue ("ZARVO_FILTER_STATE");
        const auto* panel = state != nullptr ? state->getChildByName (Ids::panel) : nullptr;
        return panel != nullptr ? panel->getStringAttribute (property) : juce::String ("(no state)");
    };

    // View > Property IDs/Names, then File > Save ZARVO state.
    ProgramSession::pickMenuItem (window, 2, 1);
    ProgramSession::pickMenuItem (window, 0, 2);
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return savedPanelProperty (Ids::panelPropertyDisplayIDs) == "1"; }, 5000))
        << savedPanelProperty (Ids::panelPropertyDisplayIDs);

    // View > Property IDs/Names again, then File > Quit, which saves on the way out.
    ProgramSession::pickMenuItem (window, 2, 1);
    ProgramSession::pickMenuItem (window, 0, 1);
    EXPECT_TRUE (session.waitForExit ("^Zarvo"));
    EXPECT_EQ (savedPanelProperty (Ids::panelPropertyDisplayIDs), juce::String ("0"));
}

TEST (ZarvoStandaloneProgram, ACrashStartsTheReportRunWhichStoresTheTraceAndQuits)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    const auto copy = copyProgramTo (session.getHome());
    const auto crashFile = juce::File (copy.getFullPathName() + ".crash");

    const auto window = session.startWithPanelFile (copy.getFullPathName(), juce::File (examplePanel), "Synth Controls", false);
    ASSERT_NE (window, 0);
    const auto settingsFile = ZarvoProperties::getStorageOptions ("Zarvo").getDefaultFile();
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));
    juce::MemoryBlock settingsBefore;
    settingsFile.loadFileAsData (settingsBefore);

    session.start ({ copy.getFullPathName() });
    const auto pid = ProgramSession::run ({ "xdotool", "getwindowpid", juce::String (session.findWindow ("^Zarvo - Synth Controls$")) }).getIntValue();
    ASSERT_GT (pid, 0);
    ::kill (pid, SIGSEGV);

    const auto report = session.findWindow ("^Zarvo has crashed$");
    ASSERT_NE (report, 0);
    EXPECT_FALSE (session.hasWindow ("^Zarvo - "));
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (report), "key", "Return" });
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return crashFile.existsAsFile(); }, 10000));
    ASSERT_TRUE (session.waitForExit ("^Zarvo"));

    const auto text = crashFile.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("Zarvo crash at: ")) << text;
    EXPECT_TRUE (text.contains ("\r\nStack trace:\r\n")) << text;
    EXPECT_GT (text.fromFirstOccurrenceOf ("Stack trace:\r\n", false, false).length(), 20) << text;

    // The report run builds no processor, so the state saved before the crash is untouched.
    juce::MemoryBlock settingsAfter;
    settingsFile.loadFileAsData (settingsAfter);
    EXPECT_EQ (settingsAfter, settingsBefore);

    // The next start asks before it opens the saved panels, once: Return opens them.
    session.start ({ copy.getFullPathName() });
    ASSERT_TRUE (session.answer ("^Zarvo crashed last time$", "Return"));
    auto restarted = session.findWindow ("^Zarvo - Synth Controls$");
    ASSERT_NE (restarted, 0);
    ASSERT_TRUE (session.closeAndWaitForExit (restarted, "^Zarvo"));

    // An empty trace gives "?".
    session.start ({ copy.getFullPathName(), "--crashReport=" + copy.getFullPathName(), "--stackTrace=" });
    ASSERT_TRUE (session.answer ("^Zarvo has crashed$", "Return"));
    ASSERT_TRUE (session.waitForExit ("^Zarvo"));
    EXPECT_TRUE (crashFile.loadFileAsString().endsWith ("Stack trace:\r\n?"));

    // After that report the user starts without the saved panels (Escape), and is not asked again.
    session.start ({ copy.getFullPathName() });
    ASSERT_TRUE (session.answer ("^Zarvo crashed last time$", "Escape"));
    restarted = session.findWindow ("^Zarvo$");
    ASSERT_NE (restarted, 0);
    ASSERT_TRUE (session.closeAndWaitForExit (restarted, "^Zarvo"));

    session.start ({ copy.getFullPathName() });
    restarted = session.findWindow ("^Zarvo$");
    ASSERT_NE (restarted, 0);
    EXPECT_FALSE (session.hasWindow ("^Zarvo crashed last time$"));
    EXPECT_FALSE (session.hasWindow ("^Zarvo - Synth Controls$"));
    ASSERT_TRUE (session.closeAndWaitForExit (restarted, "^Zarvo"));
}

TEST (ZarvoStandaloneProgram, CommandLines)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* windowAfterStart;   // the window the program shows first
        bool keepsRunning;              // the main window is there once the first window is answered
        const char* mainWindow;
    };

    const juce::String missing = "/nonexistent/Missing.panel";
    const Case cases[] = {
        { "a quoted path with a space opens", { examplePanel }, "^Zarvo - Synth Controls$", true, "^Zarvo - Synth Controls$" },
        { "two paths are tried as one", { examplePanel, examplePanel }, "^WARNING$", true, "^Zarvo$" },
        { "a path that does not exist fails", { missing }, "^WARNING$", true, "^Zarvo$" },
        { "a relative path opens from the working directory",
          { juce::File (examplePanel).getRelativePathFrom (juce::File::getCurrentWorkingDirectory()) }, "^Zarvo - Synth Controls$", true, "^Zarvo - Synth Controls$" },
        { "--crashReport without = reports with no file", { "--crashReport" }, "^Zarvo has crashed$", false, "^Zarvo$" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProgramSession session;
        ASSERT_TRUE (session.isReady());

        auto commandLine = c.arguments;
        commandLine.insert (0, program);
        session.start (commandLine);
        const auto first = session.findWindow (c.windowAfterStart);
        ASSERT_NE (first, 0);

        if (juce::String (c.windowAfterStart) != c.mainWindow)
            ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (first), "key", "Return" });

        if (c.keepsRunning)
        {
            const auto window = session.findWindow (c.mainWindow);
            ASSERT_NE (window, 0);
            ProgramSession::clickCloseButton (window);
        }

        EXPECT_TRUE (session.waitForExit ("^Zarvo"));
    }
}

TEST (ZarvoStandaloneProgram, ADamagedSavedStateStartsWithDefaultsAndSaysSoInTheLog)
{
    // Cut inside an attribute, and nested past the framework reader's stack.
    const std::pair<juce::String, const char*> damagedStates[] = {
        { "<zarvoManager><panel name=\"Cut", "The saved processor state is damaged" },
        { juce::String::repeatedString ("<a>", 100000), "The saved processor state is damaged (is nested too deeply)" },
    };

    for (const auto& [damagedState, logged] : damagedStates)
    {
        SCOPED_TRACE (damagedState.substring (0, 40));
        ProgramSession session;
        ASSERT_TRUE (session.isReady());
        const auto copy = copyProgramTo (session.getHome());
        ASSERT_TRUE (copy.withFileExtension ("overrides").replaceWithText ("<zarvoOverrides zarvoLogToFile=\"1\"/>"));

        {
            auto settings = openSettings();
            settings->setValue ("ZARVO_FILTER_STATE", damagedState);
            settings->setValue ("ZARVO_WINDOW_STATE", "fs banana");
            ASSERT_TRUE (settings->save());
        }

        session.start ({ copy.getFullPathName() });
        const auto window = session.findWindow ("^Zarvo$");
        ASSERT_NE (window, 0);
        juce::Thread::sleep (500);
        EXPECT_EQ (ProgramSession::getGeometry (window).getWidth(), 800);
        EXPECT_EQ (ProgramSession::getGeometry (window).getHeight(), 600);
        ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo$"));

        const auto log = copy.withFileExtension ("log").loadFileAsString();
        EXPECT_TRUE (log.contains (logged)) << log.substring (0, 2000);
        EXPECT_TRUE (log.contains ("The saved window state is damaged, the window takes its first place")) << log.substring (0, 2000);

        // The way out stores whole states again.
        auto settings = openSettings();
        EXPECT_NE (settings->getXmlValue ("ZARVO_FILTER_STATE"), nullptr);
        EXPECT_TRUE (settings->getValue ("ZARVO_WINDOW_STATE").contains ("800 600"));
    }
}

TEST (ZarvoApplication, CommandLineOptions)
{
    struct Case
    {
        const char* commandLine;
        juce::StringArray keys, values;
        juce::String fileToOpen;
    };

    const Case cases[] = {
        { "\"/home/user/My Synth.panel\"", { "" }, { "" }, "/home/user/My Synth.panel" },
        { "/a.panel /b.panel", { "", "" }, { "", "" }, "/a.panel /b.panel" },
        { "--crashReport", { "crashReport" }, { "" }, "" },
        { "--crashReport=\"/opt/Zarvo\" --stackTrace=\"5.AB\"", { "crashReport", "stackTrace" }, { "/opt/Zarvo", "5.AB" }, "" },
        { "relative.panel", { "" }, { "" }, juce::File::getCurrentWorkingDirectory().getChildFile ("relative.panel").getFullPathName() },
        { "\"../up/My Synth.panel\"", { "" }, { "" }, juce::File::getCurrentWorkingDirectory().getChildFile ("../up/My Synth.panel").getFullPathName() },
        { "-psn_0_1", { "" }, { "" }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.commandLine);
        EXPECT_EQ (ZarvoApplication::parseCommandLineKeys (c.commandLine), c.keys);
        EXPECT_EQ (ZarvoApplication::parseCommandLineValues (c.commandLine), c.values);
        EXPECT_EQ (ZarvoApplication::getFileToOpen (c.commandLine).getFullPathName(), c.fileToOpen);
    }

    EXPECT_EQ (ZarvoApplication::getCrashFile ("/opt/Zarvo.exe").getFullPathName(), "/opt/Zarvo.exe.crash");
    EXPECT_EQ (ZarvoApplication::getCrashFile (""), juce::File());
    EXPECT_EQ (ZarvoApplication::decodeStackTrace (""), "?");
    const juce::String trace ("#0 main\n#1 start");
    EXPECT_EQ (ZarvoApplication::decodeStackTrace (juce::MemoryBlock (trace.toRawUTF8(), trace.getNumBytesAsUTF8()).toBase64Encoding()), trace);
}

TEST (ZarvoStandaloneProgram, APanelWithLuaNamedOnTheCommandLineAsksBeforeItsLuaRuns)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // The example panel with a method that sets "Cutoff" to 99 when the panel has loaded.
    const auto panel = examplePanelRunningWhenLoaded ("Scripted Synth",
                                                      "function panelLoaded (mode) panel:getModulatorByName (\"Cutoff\"):setValue (99, false) end");
    ASSERT_NE (panel, nullptr);
    const auto file = session.writePanel (*panel);
    ASSERT_TRUE (file.existsAsFile());

    struct Case
    {
        const char* name;
        const char* key;            // the key that answers the question
        const char* mainWindow;
        const char* cutoff;         // the saved value, empty for no panel
    };

    const Case cases[] = {
        { "Cancel opens nothing", "Escape", "^Zarvo$", "" },
        { "Open and run its Lua", "Return", "^Zarvo - Scripted Synth$", "99" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openSettings()->getFile().deleteFile();
        session.start ({ program, file.getFullPathName() });
        ASSERT_TRUE (session.answer ("^Open panel$", c.key));

        const auto window = session.findWindow (c.mainWindow);
        ASSERT_NE (window, 0);
        ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));

        const auto state = openSettings()->getXmlValue ("ZARVO_FILTER_STATE");
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (getModulatorValue (*state, "Cutoff"), c.cutoff);
    }

    // Trusted now, by the settings file: the next start asks nothing.
    session.start ({ program, file.getFullPathName() });
    EXPECT_TRUE (opensWithoutTheLuaQuestion (session, "^Zarvo - Scripted Synth$"));
}

TEST (ZarvoStandaloneProgram, APanelSavedInTheProgramOpensWithoutTheLuaQuestionUntilItHoldsLuaOfItsOwn)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    const auto file = writeExamplePanel (session);
    ASSERT_TRUE (file.existsAsFile());

    // Each start opens the file from the command line alone: the saved state is forgotten, the
    // settings' list of trusted files stays.
    const auto start = [&]
    {
        auto settings = openSettings();
        settings->removeValue ("ZARVO_FILTER_STATE");
        settings->saveIfNeeded();
        session.start ({ program, file.getFullPathName() });
    };

    // A click on the canvas below the controls, then Ctrl+S, saves the panel to its file, which
    // then holds the shipped utilities.
    const auto save = [&] (juce::int64 window)
    {
        const auto before = file.loadFileAsString();
        ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (window),
                               "mousemove", "--window", juce::String (window), "360", "330", "click", "1", "sleep", "0.3", "key", "ctrl+s" });
        return ProgramSession::waitFor ([&] { return file.loadFileAsString() != before; }, 10000);
    };

    start();
    auto window = session.findWindow ("^Zarvo - Synth Controls\\*?$");
    ASSERT_NE (window, 0);
    ASSERT_TRUE (save (window));
    ASSERT_TRUE (file.loadFileAsString().contains ("Built-In"));
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));

    start();
    ASSERT_TRUE (opensWithoutTheLuaQuestion (session, "^Zarvo - Synth Controls\\*?$"));

    // A method of the user's own added outside the program makes it ask; the user runs it.
    auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr);
    auto* methods = saved->getChildByName ("luaManager")->getChildByName ("luaManagerMethods");
    ASSERT_NE (methods, nullptr);
    auto* method = methods->createNewChildElement ("luaMethod");
    method->setAttribute ("luaMethodName", "mine");
    method->setAttribute ("luaMethodCode", "function mine() end");
    method->setAttribute ("uuid", "0000000000000000000000000000abcd");
    ASSERT_TRUE (saved->writeTo (file));

    start();
    ASSERT_TRUE (session.answer ("^Open panel$", "Return"));
    window = session.findWindow ("^Zarvo - Synth Controls\\*?$");
    ASSERT_NE (window, 0);

    // Saved in the program, the file is trusted under its new content.
    ASSERT_TRUE (save (window));
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));
    start();
    ASSERT_TRUE (opensWithoutTheLuaQuestion (session, "^Zarvo - Synth Controls\\*?$"));
}

TEST (ZarvoStandaloneProgram, APanelFileAlreadyOpenComesToTheFrontInsteadOfOpeningTwice)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    const auto file = writeExamplePanel (session);
    ASSERT_TRUE (file.existsAsFile());

    const auto savedPanels = []
    {
        const auto state = openSettings()->getXmlValue ("ZARVO_FILTER_STATE");
        int count = 0;

        if (state != nullptr)
            for (auto* panel : state->getChildWithTagNameIterator (Ids::panel.toString()))
                count += panel != nullptr ? 1 : 0;

        return count;
    };

    // The first start opens the file; the second restores it and is given the file again.
    for (int start = 0; start < 2; ++start)
    {
        session.start ({ program, file.getFullPathName() });
        const auto window = session.findWindow ("^Zarvo - Synth Controls$");
        ASSERT_NE (window, 0);
        ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));
        EXPECT_EQ (savedPanels(), 1) << "start " << start;
    }

    // File > Open recent > the file, picked with the keys after a click on "File".
    session.start ({ program });
    const auto window = session.findWindow ("^Zarvo - Synth Controls$");
    ASSERT_NE (window, 0);
    juce::Thread::sleep (1000);
    juce::StringArray commandLine { "xdotool", "windowactivate", "--sync", juce::String (window),
                                    "mousemove", "--window", juce::String (window), "15", "10", "click", "1", "sleep", "0.8" };

    for (const auto* key : { "Down", "Down", "Down", "Right", "Return" })
        commandLine.addArray ({ "key", key, "sleep", "0.3" });

    ProgramSession::run (commandLine);
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));
    EXPECT_EQ (savedPanels(), 1);
}

TEST (ZarvoStandaloneProgram, CrashZarvoAsksBeforeItCrashes)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    const auto copy = copyProgramTo (session.getHome());
    const auto window = session.startWithPanelFile (copy.getFullPathName(), juce::File (examplePanel), "Synth Controls", false);
    ASSERT_NE (window, 0);

    // Help > Crash Zarvo (the menu's second item from the bottom); Cancel keeps the program running.
    ProgramSession::pickMenuItem (window, 7, 2);
    ASSERT_TRUE (session.answer ("^Crash Zarvo$", "Escape"));
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return ! session.hasWindow ("^Crash Zarvo$"); }, 5000));
    juce::Thread::sleep (500);
    EXPECT_TRUE (session.hasWindow ("^Zarvo - Synth Controls$"));
    EXPECT_FALSE (session.hasWindow ("^Zarvo has crashed$"));

    // "Crash" crashes it, and the crash report follows.
    ProgramSession::pickMenuItem (window, 7, 2);
    ASSERT_TRUE (session.answer ("^Crash Zarvo$", "Return"));
    ASSERT_TRUE (session.answer ("^Zarvo has crashed$", "Return"));
    EXPECT_TRUE (session.waitForExit ("^Zarvo"));
    EXPECT_TRUE (juce::File (copy.getFullPathName() + ".crash").existsAsFile());
}

TEST (ZarvoStandaloneProgram, APanelsLuaReadsAudioConvertsSamplesAndBuildsMidiAndBitsThroughTheBindings)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // A 32-bit float WAV of four levels in the home folder, for the panel to read.
    {
        juce::AudioBuffer<float> levels (1, 4);
        const float values[] = { 0.0f, 1.0f, -1.0f, 0.5f };

        for (int i = 0; i < 4; ++i)
            levels.setSample (0, i, values[i]);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (session.getHome().getChildFile ("levels.wav")),
                                                                              44100.0, 1, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (levels, 0, 4));
    }

    const auto panel = examplePanelRunningWhenLoaded ("Binding Synth",
                                                      "function panelLoaded (mode)\n"
                                                      "  local home = os.getenv ('HOME')\n"
                                                      "  local reader = afm:createReaderFor (File (home .. '/levels.wav'))\n"
                                                      "  local bytes = converter:convertToUInt8 (reader, 4, 0, 0, true):toHexString (1)\n"
                                                      "  local floats = AudioSampleBuffer (1, 2)\n"
                                                      "  converter:convertInt16 (MemoryBlock ({ 0x00, 0x40, 0x00, 0xC0 }), floats, 2, 1, true)\n"
                                                      "  local sysex = ZarvoLuaMemoryBlock ({ 0xF0, 0x43, 0x10 }) sysex:append (0x1F7)\n"
                                                      "  local bits = ZarvoLuaBigInteger (0) bits:setBitRangeAsInt (4, 4, 0x1F)\n"
                                                      "  local message = MidiMessage.controllerEvent (2, 7, 100) message:setChannel (16)\n"
                                                      "  local ok = pcall (function () message:setChannel (17) end)\n"
                                                      "  local bounds = panel:getComponent ('Cutoff'):getLuaBounds ()\n"
                                                      "  local lines = { bytes, floats:getSample (0, 0) .. ' ' .. floats:getSample (0, 1), sysex:toHexString (1),\n"
                                                      "                  bits:getBitRangeAsInt (0, 8), message:getChannel () .. ' ' .. message:getControllerValue () .. ' ' .. tostring (ok),\n"
                                                      "                  bounds:getWidth () > 0 and 'bounds' or 'no bounds', afm:getNumKnownFormats () }\n"
                                                      "  File (home .. '/bindings.txt'):replaceWithText (table.concat (lines, '\\n'), false, false, '\\n')\n"
                                                      "end");
    ASSERT_NE (panel, nullptr);

    // The panel's Lua runs once the user lets it, at the question the program asks.
    const auto window = session.startWithPanel (program, *panel, true);
    ASSERT_NE (window, 0);

    const auto result = session.getHome().getChildFile ("bindings.txt");
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return result.existsAsFile(); }, 10000));
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));
    EXPECT_EQ (result.loadFileAsString(), "80 ff 00 c0\n0.5 -0.5\nf0 43 10 f7\n240\n16 100 false\nbounds\n4");
}

TEST (ZarvoStandaloneProgram, APanelsLuaReachesTheProgramsObjectsItsEditorAndCanvas)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // Once the panel shows, a timer of its Lua writes what the script reaches into a file.
    const auto panel = examplePanelRunningWhenLoaded ("Object Synth",
                                                      "function panelLoaded (mode)\n"
                                                      "  timer:setCallback (1, function ()\n"
                                                      "    timer:stopTimer (1)\n"
                                                      "    local editor, canvas = panel:getPanelEditor (), panel:getCanvas ()\n"
                                                      "    local bounds = panel:getComponent ('Cutoff'):getBounds ()\n"
                                                      "    local message = ZarvoMidiMessage (ZarvoLuaObjectWrapper ({ 0xB0, 7, 100 }))\n"
                                                      "    local lines = { class_info (native).name, class_info (devices).name,\n"
                                                      "                    class_info (editor).name .. ' ' .. tostring (editor:getWidth () > 0),\n"
                                                      "                    class_info (canvas).name .. ' ' .. tostring (canvas:getNumLayers () > 0 and canvas:getLayerFromArray (0) ~= nil),\n"
                                                      "                    tostring (bounds:getWidth () > 0), message:getNumber () .. ' ' .. message:getValue (),\n"
                                                      "                    tostring (pcall (panel.getInputComparator, panel)) }\n"
                                                      "    File (os.getenv ('HOME') .. '/objects.txt'):replaceWithText (table.concat (lines, '\\n'), false, false, '\\n')\n"
                                                      "  end)\n"
                                                      "  timer:startTimer (1, 300)\n"
                                                      "end");
    ASSERT_NE (panel, nullptr);
    const auto window = session.startWithPanel (program, *panel, true);
    ASSERT_NE (window, 0);

    const auto result = session.getHome().getChildFile ("objects.txt");
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return result.existsAsFile(); }, 10000));
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));
    EXPECT_EQ (result.loadFileAsString(),
               "ZarvoNative\nZarvoMIDIDeviceManager\nZarvoPanelEditor true\nZarvoPanelCanvas true\ntrue\n7 100\nfalse");
}

TEST (ZarvoStandaloneProgram, TheTitleMarksUnsavedChangesAsTheyComeAndGo)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    auto window = startExamplePanelInEditMode (session);
    ASSERT_NE (window, 0);
    EXPECT_TRUE (session.hasWindow ("^Zarvo - Synth Controls$"));

    // The author's name typed into the property pane (as in the pane's filter test) marks the panel at once.
    const auto origin = ProgramSession::getGeometry (window).getPosition();
    const auto click = [&origin] (int x, int y) { ProgramSession::clickAt (origin, x, y); };

    ProgramSession::filterPropertyPane (origin, "panelAuthorName");
    click (740, 28 + 32 + 22 + 12);
    ProgramSession::run ({ "xdotool", "type", "--delay", "20", "Pane Author" });
    ProgramSession::run ({ "xdotool", "key", "Return" });
    EXPECT_NE (session.findWindow ("^Zarvo - Synth Controls\\*$", 5000), 0);

    // Saved (a click on empty canvas, then Ctrl+S), the mark goes.
    click (360, 28 + 330);
    ProgramSession::run ({ "xdotool", "key", "ctrl+s" });
    EXPECT_NE (session.findWindow ("^Zarvo - Synth Controls$", 5000), 0);
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));

    // Restored and not changed, the panel has no mark.
    session.start ({ program });
    window = session.findWindow ("^Zarvo - Synth Controls\\*?$");
    ASSERT_NE (window, 0);
    juce::Thread::sleep (1500);
    EXPECT_TRUE (session.hasWindow ("^Zarvo - Synth Controls$"));
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));
}

TEST (ZarvoStandaloneProgram, CommandKeysWorkFromTheStartAndAfterAToolWindowHadTheFocus)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    const auto file = writeExamplePanel (session);
    ASSERT_TRUE (file.existsAsFile());
    const auto window = session.startWithPanelFile (program, file, "Synth Controls", false);
    ASSERT_NE (window, 0);

    // Ctrl+S, typed before any click, saves the panel into its file, which it gives the shipped
    // utilities.
    ASSERT_FALSE (file.loadFileAsString().contains ("Built-In"));
    ProgramSession::run ({ "xdotool", "key", "ctrl+s" });
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return file.loadFileAsString().contains ("Built-In"); }, 10000));

    // Ctrl+L opens the log viewer, which takes the focus; back in the main window, without a
    // click, Ctrl+S writes the file again (here over the file as it was first written).
    ProgramSession::run ({ "xdotool", "key", "ctrl+l" });
    const auto viewer = session.findWindow ("^Zarvo/Log viewer$");
    ASSERT_NE (viewer, 0);
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return ProgramSession::run ({ "xdotool", "getwindowfocus" }).getLargeIntValue() == viewer; }, 5000));
    ASSERT_EQ (writeExamplePanel (session), file);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (window), "sleep", "0.5", "key", "ctrl+s" });
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return file.loadFileAsString().contains ("Built-In"); }, 10000));
    ASSERT_TRUE (session.closeAndWaitForExit (window, "^Zarvo"));
}

TEST (ZarvoStandaloneProgram, AClickOnAMenuTitleThatBringsTheWindowToTheFrontOpensTheMenu)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    const auto window = session.startWithPanelFile (program, juce::File (examplePanel), "Synth Controls", false);
    ASSERT_NE (window, 0);

    // A clock comes up in front of the window, which keeps the keyboard focus (the clock takes
    // none). The click on "File" then brings the window to the front as it opens the menu, whose
    // last item, picked with the keys, quits.
    session.start ({ "xclock", "-geometry", "100x100+0+0" });
    const auto clock = session.findWindow ("^xclock$");
    ASSERT_NE (clock, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (clock), "sleep", "0.5",
                           "mousemove", "--window", juce::String (window), "15", "10", "click", "1", "sleep", "0.8",
                           "key", "Up", "sleep", "0.2", "key", "Return" });
    EXPECT_TRUE (ProgramSession::waitFor ([&] { return ! session.hasWindow ("^Zarvo"); }, 10000));
}
