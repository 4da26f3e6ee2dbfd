/*
 * Drives the application's tool windows and dialogs through a real editor, with menu picks, key
 * presses and mouse clicks, and checks the result in the window, the manager's properties or the
 * saved state. Each test builds a session struct that adds a panel before it opens the editor,
 * then reaches the log viewer, calculator or monitor through the window manager. Preferences and
 * About are modal, so their tests swap in a callback that inspects the content while the menu or
 * key call is still running. Much of the output arrives later on the message loop, hence the
 * bounded waits before the expectations.
 */
#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoVersion.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Support/EditorSession.h"
#include "Support/PanelTrees.h"
#include "Support/ToolWindowInput.h"
#include "Windows/ZarvoAbout.h"
#include "Windows/ZarvoApplicationWindowManager.h"
#include "Windows/ZarvoChildWindow.h"
#include "Windows/ZarvoLogViewer.h"
#include "Windows/ZarvoLogViewerTokeniser.h"
#include "Windows/ZarvoMIDICalculator.h"
#include "Windows/ZarvoMIDIMon.h"
#include "Windows/ZarvoSettings.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::EditorSession;
using ZarvoTest::PeerInput;
using ZarvoTest::ToolWindowInput;
using ZarvoTest::runMessageLoopFor;
using ZarvoTest::runMessageLoopUntil;

// JUCE maps this modifier to Command on macOS and to Ctrl elsewhere, so the shortcuts below hold
// on both.
constexpr int ctrl = juce::ModifierKeys::commandModifier;

// The menu bar of a multi-panel editor with a panel, as the tests (a plug-in) show it.
constexpr int toolsMenu = 6;
constexpr int helpMenu = 7;
// These are positions in the menu bar, counted from 0, so adding or moving a menu in the editor
// shifts them.
constexpr int programsMenu = 5;

/** An editor on a panel "Synth" that reads loopback port "In" and writes "Out", with one CC
    modulator; the application's windows are reached through the manager. */
struct WindowsSession
{
    // The panel goes in before the editor opens, because the menu positions above hold for an
    // editor that has a panel.
    explicit WindowsSession (int instanceMode = InstanceMulti, const juce::ValueTree& panelTree = makePanel())
        : session (instanceMode)
    {
        panel = session.manager().addPanel (panelTree, true);
        session.openEditor();
    }

    static juce::ValueTree makePanel()
    {
        // The modulator's controller number 74 is 4a in hex, which is what the monitor test looks
        // for in the raw bytes.
        ZarvoTest::PanelTreeBuilder builder ("Synth");
        builder.property (Ids::panelMidiInputDevice, "In").property (Ids::panelMidiOutputDevice, "Out");
        builder.ccModulator ("Cutoff", 74, 10);
        return builder.tree;
    }

    ZarvoApplicationWindowManager& windows() const
    {
        // A cast to a reference throws std::bad_cast if the manager has another kind of window
        // set, so a wrong setup ends the test here instead of passing on a null.
        return dynamic_cast<ZarvoApplicationWindowManager&> (*session.manager().getWindowManager().getWindows());
    }

    // Gives null both when the window is not open and when it holds another type of content, so
    // callers assert on the result before using it.
    template <typename Content>
    Content* content (int windowId) const
    {
        auto* window = windows().getWindow (windowId, false);
        return window != nullptr ? dynamic_cast<Content*> (window->getContent()) : nullptr;
    }

    /** Moves an open tool window below the editor's menu bar, as a user does before reaching
        for the menus: the tool windows stay in front of the editor, and one centred on a small
        screen covers the bar, so a click there reaches the tool window instead. */
    static bool placeClearOfTheMenuBar (ZarvoChildWindow& window)
    {
        // The top edge at y 120 is what leaves the menu bar free. The result tells whether the
        // move took effect, so callers assert it before they go on to the menus.
        return ToolWindowInput::placeThroughServer (window, { 100, 120, 520, 330 });
    }

    /** The windows on the desktop with that title. */
    static int countWindows (const juce::String& title)
    {
        // Hidden components are left out, so a count of 1 means one window that the user can see,
        // and a second window under the same title would make it 2.
        int count = 0;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == title && c->isVisible())
                ++count;

        return count;
    }

    /** The menu bar of a tool window. */
    static juce::MenuBarComponent& menuBarOf (ZarvoChildWindow& window)
    {
        // Looks at the direct children alone and takes the first menu bar found. Without one it
        // throws, which GoogleTest reports as a failure of the running test, so callers need no
        // null check.
        auto* container = window.getContentComponent();

        for (auto* child : container->getChildren())
            if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (child))
                return *bar;

        throw std::runtime_error ("no menu bar");
    }

    juce::MemoryBlock saveState() const
    {
        // Takes the same route as a host that stores its project; the bytes can be handed to
        // setStateInformation of another session.
        juce::MemoryBlock state;
        session.processor->getStateInformation (state);
        return state;
    }

    // The session has to be built first, since the constructor body takes the panel from its
    // manager. The panel pointer is borrowed and must not be used after the session is gone.
    EditorSession session;
    ZarvoPanel* panel = nullptr;
};

/** Sends a controller message into the loopback port, as a device on it does. */
void sendFromDevice (EditorSession& session, const juce::String& port, const juce::MidiMessage& message)
{
    auto output = session.ports->openOutput (ZarvoLoopbackMidiPortProvider::getOutputIdentifier (port));
    // A fatal assertion in a helper returns from the helper alone. The calling test carries on and
    // fails later, at the point where it misses the message.
    ASSERT_NE (output, nullptr);
    // JUCE sends timed blocks from this background thread, so it has to run before
    // sendBlockOfMessages is called.
    output->startBackgroundThread();
    juce::MidiBuffer buffer;
    buffer.addEvent (message, 0);
    // The event sits at sample 0, so it is due at the time given here, whatever the sample rate.
    output->sendBlockOfMessages (buffer, juce::Time::getMillisecondCounterHiRes(), 44100.0);
    // The wait lets the thread deliver the message and the message loop handle what follows from
    // it. It also lets a test conclude something from an empty view after this call.
    runMessageLoopFor (200);
    output->stopBackgroundThread();
}

juce::TextEditor& field (ZarvoMIDICalculator& calculator, int childIndex)
{
    // The fields are found by their position among the children, so reordering them in the
    // calculator breaks the tests; a child of another type throws std::bad_cast.
    return dynamic_cast<juce::TextEditor&> (*calculator.getChildComponent (childIndex));
}
} // namespace

// Each case goes round the full cycle: open from the menu, ask again, close by the button, then
// open by the key. The window opened by the key is left open while the next case runs.
TEST (ZarvoApplicationWindows, TheToolsMenuAndTheKeysOpenEachWindowOnceTitledAfterTheProgram)
{
    struct Case
    {
        const char* item;
        int windowId;
        juce::KeyPress key;
        const char* title;
    };

    const Case cases[] = {
        { "MIDI Monitor", ZarvoManagerWindowManager::midiMonitor, { 'm', ctrl, 0 }, "Zarvo/MIDI Monitor" },
        { "MIDI Calculator", ZarvoManagerWindowManager::midiCalculator, { 'j', ctrl, 0 }, "Zarvo/MIDI Calculator" },
        { "Log viewer", ZarvoManagerWindowManager::logViewer, { 'l', ctrl, 0 }, "Zarvo/Log viewer" },
    };

    WindowsSession test;
    auto& windows = test.windows();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        ASSERT_TRUE (test.session.pickMenuItem (toolsMenu, { c.item }));
        auto* window = windows.getWindow (c.windowId, false);
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isVisible());
        EXPECT_EQ (window->getName(), juce::String (c.title));
        ASSERT_TRUE (WindowsSession::placeClearOfTheMenuBar (*window));

        // Asked again, the open window only comes to the front.
        ASSERT_TRUE (test.session.pickMenuItem (toolsMenu, { c.item }));
        // The same pointer shows that the window was kept and not rebuilt, and the count below
        // rules out a second one beside it.
        EXPECT_EQ (windows.getWindow (c.windowId, false), window);
        EXPECT_EQ (WindowsSession::countWindows (c.title), 1);

        // The manager gives up the window here, so the pointer is not used again after this line.
        ToolWindowInput::pressCloseButton (*window);
        EXPECT_FALSE (windows.isCreated (c.windowId));

        // The shortcut is sent to the editor, and the tool window had the user's attention until
        // now, so the focus has to come back first.
        test.session.editor->grabKeyboardFocus();
        EXPECT_TRUE (test.session.key (c.key));
        EXPECT_EQ (WindowsSession::countWindows (c.title), 1);
    }

    // Ids without a content open nothing.
    for (const auto id : { 0, 4, -1 })
    {
        // Both ways in are tried: asking for the window to be shown, and asking the manager for it
        // afterwards.
        windows.toggle (id, true);
        EXPECT_EQ (windows.getWindow (id, true), nullptr);
    }
}

// Two sessions run one after the other. The inner scope destroys the first before the second is
// built, so the bounds can reach it through the saved bytes alone.
TEST (ZarvoApplicationWindows, ClosedWindowsKeepTheirBoundsInTheManagersStateAndComeBackThereAfterARestore)
{
    juce::MemoryBlock state;
    const juce::Rectangle<int> bounds (130, 140, 520, 330);

    {
        WindowsSession test;
        auto& windows = test.windows();
        windows.toggle (ZarvoManagerWindowManager::logViewer, true);
        auto* window = windows.getWindow (ZarvoManagerWindowManager::logViewer, false);
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (ToolWindowInput::placeThroughServer (*window, bounds));

        // The log viewer's own File > Close closes it; its entry keeps where it was.
        ASSERT_TRUE (EditorSession::pickMenuItem (WindowsSession::menuBarOf (*window), 0, { "Close" }));
        EXPECT_FALSE (windows.isCreated (ZarvoManagerWindowManager::logViewer));

        // One child means that the window which was used has an entry, and the other tool windows
        // have none. The entry goes by the name LogViewer, not by the title on the window.
        const auto tree = test.session.manager().getManagerTree().getChildWithName (Ids::uiWindowManager);
        ASSERT_EQ (tree.getNumChildren(), 1);
        EXPECT_EQ (tree.getChild (0)[Ids::uiChildWindowName].toString(), juce::String ("LogViewer"));
        // Saved after the close, so the state shows that the entry outlives its window.
        state = test.saveState();
    }

    WindowsSession restored;
    restored.session.processor->setStateInformation (state.getData(), (int) state.getSize());
    // Gives any work that the restore leaves to the message loop time to run, so that the check
    // below would catch a window opened late.
    runMessageLoopFor (100);
    auto& windows = restored.windows();
    // The window was closed when the state was saved, so restoring brings back its bounds but does
    // not open it.
    EXPECT_FALSE (windows.isCreated (ZarvoManagerWindowManager::logViewer));

    restored.session.editor->grabKeyboardFocus();
    ASSERT_TRUE (restored.session.key ({ 'l', ctrl, 0 }));
    auto* window = windows.getWindow (ZarvoManagerWindowManager::logViewer, false);
    ASSERT_NE (window, nullptr);
    // The bounds are compared once the window is on the screen, because a window system may still
    // place it while it opens.
    runMessageLoopUntil ([&] { return window->isShowing(); }, 2000);
    EXPECT_EQ (window->getBounds(), bounds);
}

// The viewer has to be open before anything is logged, since a message that arrives while it is
// not visible is lost to it.
TEST (ZarvoLogViewer, ShowsWhatTheDumpCommandsLogButNeitherLuaNorMidiAndClearsItsWindow)
{
    WindowsSession test;
    auto& log = test.session.processor->getLog();
    test.session.editor->grabKeyboardFocus();
    ASSERT_TRUE (test.session.key ({ 'l', ctrl, 0 }));
    auto* viewer = test.content<ZarvoLogViewer> (ZarvoManagerWindowManager::logViewer);
    ASSERT_NE (viewer, nullptr);
    auto* window = test.windows().getWindow (ZarvoManagerWindowManager::logViewer, false);
    ASSERT_TRUE (WindowsSession::placeClearOfTheMenuBar (*window));
    // Reads the document afresh on each call, because the lines arrive while the message loop
    // runs.
    const auto text = [viewer] { return viewer->getDocument().getAllContent(); };

    ASSERT_TRUE (test.session.pickMenuItem (helpMenu, { "Dump Memory Info" }));
    ASSERT_TRUE (test.session.pickMenuItem (toolsMenu, { "Comparator tables" }));
    log.logMessage ("a Lua print", LogLua);
    log.logMessage ("a note", LogMidiIn);
    // This message is logged last on purpose. Once it shows up, those before it have been dealt
    // with, so the missing Lua and MIDI lines below were left out and are not merely late.
    log.logMessage ("trouble ahead", LogWarn);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return text().contains ("trouble ahead"); }, 3000)) << text();

    // The first line comes from a dump command, which logs at debug level. The tag pads the level
    // name to eight characters inside its brackets.
    EXPECT_TRUE (text().startsWith ("[DEBUG   ][")) << text();
    EXPECT_TRUE (text().contains ("ZarvoPanel::dumpDebugData\n---------- modulators by name hash table ----------\n[Cutoff]: Cutoff"))
        << text();
    EXPECT_TRUE (text().contains ("----------------- MIDI INPUT START")) << text();
    EXPECT_TRUE (text().contains ("[WARN    ][")) << text();
    EXPECT_FALSE (text().contains ("a Lua print"));
    EXPECT_FALSE (text().contains ("a note"));

    ASSERT_TRUE (EditorSession::pickMenuItem (WindowsSession::menuBarOf (*window), 1, { "Clear window" }));
    EXPECT_EQ (text(), juce::String());

    // Messages logged while the window is hidden are not kept for later.
    window->setVisible (false);
    log.logMessage ("unseen", LogInfo);
    // The message gets its chance while the window is still hidden. Without this wait it might be
    // handled after the window is shown again, and the test would check something else.
    runMessageLoopFor (100);
    window->setVisible (true);
    log.logMessage ("seen", LogInfo);
    // "unseen" contains "seen", so this wait alone could be met by the wrong message; the next
    // expectation settles which one arrived.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return text().contains ("seen"); }, 3000));
    EXPECT_FALSE (text().contains ("unseen"));
    // The view was cleared before, so the new message has to stand at its very start.
    EXPECT_TRUE (text().startsWith ("[INFO    ][")) << text();
}

// The tokeniser returns the log level itself as the token type, and the colour scheme is indexed
// by the same value.
TEST (ZarvoLogViewer, EachLineTakesTheColourOfTheLevelItsTagNames)
{
    struct Case
    {
        const char* line;
        int token;
    };

    // A tag is an opening bracket, eight characters and a closing bracket. A well-formed tag with
    // a name not in the list, or in the wrong case, gives LogUnknown. In "[WARN]: cut short" the
    // closing bracket comes too early, so the line counts as LogInfo, like text without a tag.
    const Case cases[] = {
        { "[INFO    ][12:00:00:000001]: started", LogInfo },
        { "[ERROR   ][12:00:00:000001]: broke", LogError },
        { "[LUA RERR][12:00:00:000001]: nil", LogLuaRuntimeError },
        { "[TRANS   ][12:00:00:000001]: sent", LogTransaction },
        { "[NOTHING ][12:00:00:000001]: who", LogUnknown },
        { "[info    ][12:00:00:000001]: case counts", LogUnknown },
        { "[WARN]: cut short", LogInfo },
        { "second line of a message", LogInfo },
    };

    ZarvoLogViewerTokeniser tokeniser;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        juce::CodeDocument document;
        document.replaceAllContent (juce::String (c.line) + "\nnext");
        juce::CodeDocument::Iterator source (document);
        EXPECT_EQ (tokeniser.readNextToken (source), c.token);

        // A tag colours its whole line; other text goes a character at a time.
        EXPECT_EQ (source.getLine(), c.line[0] == '[' ? 1 : 0);
    }

    const auto scheme = tokeniser.getDefaultColourScheme();
    // Fatal, because the lines below use log levels as indexes into this list.
    ASSERT_EQ (scheme.types.size(), 10);
    EXPECT_EQ (scheme.types[LogWarn].name, juce::String ("[WARN    ]"));
    EXPECT_EQ (scheme.types[LogWarn].colour, juce::Colour (0xffb6b600));
    EXPECT_EQ (scheme.types[LogError].colour, juce::Colour (0xffb60000));
    EXPECT_EQ (scheme.types[LogTransaction].colour, juce::Colour (0xff8b008b));
}

TEST (ZarvoMIDICalculator, WhatIsTypedInOneFieldIsWrittenIntoTheOtherTwo)
{
    // The fields are the children 0 (hex), 3 (binary) and 5 (decimal); the combo is child 6.
    struct Case
    {
        int source;
        const char* text;
        // How often the down arrow is pressed in the format combo: 0 keeps the format it opens
        // with, 2 gives the Lua table form such as {0xf0, 0x7f}.
        int formatDownPresses;
        // Clicks the toggle at child 7 before typing, which pads binary to 16 digits: hex 1F0 is
        // 496, written as 0000000111110000.
        bool wide;
        const char* hex;
        const char* binary;
        const char* decimal;
    };

    // A null marks the field that is typed into, which has its own check. Two spaces in a row
    // enclose an empty number that counts as 0, so "F0  F7" gives 240 000 247. For -5 the hex is
    // the 32-bit two's complement, fffffffb, while the binary is a minus sign and the digits of 5.
    const Case cases[] = {
        { 0, "F0 7F", 0, false, nullptr, "11110000 01111111", "240 127" },
        { 5, "240 127", 2, false, "{0xf0, 0x7f}", "11110000 01111111", nullptr },
        { 3, "11110000", 3, false, "f0", nullptr, "240" },
        { 5, "10", 1, false, "00a", "00001010", nullptr },
        { 0, "1F0", 0, true, nullptr, "0000000111110000", "496" },
        { 0, "F0  F7", 0, false, nullptr, "11110000 00000000 11110111", "240 000 247" },
        { 0, "1FF", 0, false, nullptr, "111111111", "511" },
        { 3, "111111111", 0, false, "0ff", nullptr, "255" },
        { 5, "-5", 0, false, "fffffffb", "-00000101", nullptr },
        { 0, "{0xf0, 0x7f}", 0, false, nullptr, "11110000 01111111", "240 127" },
    };

    WindowsSession test;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto& windows = test.windows();
        // A fresh calculator for each case, so that the combo, the toggle and the fields start
        // from the same state and no case depends on the one before. On the first pass there is
        // none to close.
        windows.close (ZarvoManagerWindowManager::midiCalculator);
        test.session.editor->grabKeyboardFocus();
        ASSERT_TRUE (test.session.key ({ 'j', ctrl, 0 }));
        auto* calculator = test.content<ZarvoMIDICalculator> (ZarvoManagerWindowManager::midiCalculator);
        ASSERT_NE (calculator, nullptr);
        // Mouse and key input goes through the window's peer, so the window has to be on the
        // screen before it can arrive.
        runMessageLoopUntil ([&] { return calculator->isShowing(); }, 2000);

        // Opening converts nothing.
        EXPECT_EQ (field (*calculator, 0).getText(), juce::String ("F0"));
        EXPECT_EQ (field (*calculator, 3).getText(), juce::String ("11110000"));

        auto& combo = *calculator->getChildComponent (6);
        // The arrow keys reach the combo through the focus; each press moves the choice down by
        // one item.
        combo.grabKeyboardFocus();

        for (int i = 0; i < c.formatDownPresses; ++i)
            PeerInput::key (combo, juce::KeyPress (juce::KeyPress::downKey));

        // The combo tells of its change a moment later.
        runMessageLoopFor (50);

        if (c.wide)
        {
            auto& toggle = *calculator->getChildComponent (7);
            PeerInput::click (toggle, toggle.getLocalBounds().getCentre());
        }

        auto& source = field (*calculator, c.source);
        PeerInput::click (source, source.getLocalBounds().getCentre());
        // Select all first, so that the typed text replaces what the field opened with instead of
        // being added to it.
        PeerInput::key (source, juce::KeyPress ('a', ctrl, 0));
        PeerInput::type (source, c.text);
        runMessageLoopFor (20);

        if (c.hex != nullptr)      EXPECT_EQ (field (*calculator, 0).getText(), juce::String (c.hex));
        if (c.binary != nullptr)   EXPECT_EQ (field (*calculator, 3).getText(), juce::String (c.binary));
        if (c.decimal != nullptr)  EXPECT_EQ (field (*calculator, 5).getText(), juce::String (c.decimal));
        // The conversion leaves the source as it was typed: "F0  F7" keeps both its spaces
        // although the other fields show three numbers.
        EXPECT_EQ (source.getText(), juce::String (c.text));
    }

    // Emptied, the Lua table form is an empty table.
    auto* calculator = test.content<ZarvoMIDICalculator> (ZarvoManagerWindowManager::midiCalculator);
    // The calculator is the one left open by the last case, whose combo was not moved, so two
    // presses reach the table form.
    auto& combo = *calculator->getChildComponent (6);
    combo.grabKeyboardFocus();
    PeerInput::key (combo, juce::KeyPress (juce::KeyPress::downKey));
    PeerInput::key (combo, juce::KeyPress (juce::KeyPress::downKey));
    runMessageLoopFor (50);
    auto& decimal = field (*calculator, 5);
    PeerInput::click (decimal, decimal.getLocalBounds().getCentre());
    PeerInput::key (decimal, juce::KeyPress ('a', ctrl, 0));
    // With everything selected, one backspace empties the field, which counts as a change like any
    // other.
    PeerInput::key (decimal, juce::KeyPress (juce::KeyPress::backspaceKey));
    runMessageLoopFor (50);
    EXPECT_EQ (field (*calculator, 0).getText(), juce::String ("{}"));
    EXPECT_EQ (field (*calculator, 3).getText(), juce::String());
}

TEST (ZarvoMIDIMon, ShowsTheLoopbackTrafficOnceItsViewMenuTicksTheMonitorOptions)
{
    WindowsSession test;
    auto& manager = test.session.manager();
    test.session.editor->grabKeyboardFocus();
    ASSERT_TRUE (test.session.key ({ 'm', ctrl, 0 }));
    auto* window = test.windows().getWindow (ZarvoManagerWindowManager::midiMonitor, false);
    auto* monitor = test.content<ZarvoMIDIMon> (ZarvoManagerWindowManager::midiMonitor);
    ASSERT_NE (monitor, nullptr);
    ASSERT_TRUE (WindowsSession::placeClearOfTheMenuBar (*window));
    const auto input = [monitor] { return monitor->getInputDocument().getAllContent(); };
    const auto output = [monitor] { return monitor->getOutputDocument().getAllContent(); };

    // The default options log no MIDI at all.
    sendFromDevice (test.session, "In", juce::MidiMessage::controllerEvent (1, 74, 50));
    // An empty view means something here because sending has already run the message loop for 200
    // ms.
    EXPECT_EQ (input(), juce::String());

    auto& bar = WindowsSession::menuBarOf (*window);
    // Builds the menu anew on each call, so the [x] marks show the options as they are at that
    // moment.
    const auto menu = [&] { return EditorSession::describe (monitor->getMenuForIndex (1, "View")); };
    EXPECT_EQ (menu(), "Show name | Show channel | Show number | Show value | Show RAW data [x] | Show timestamp | RAW data in decimal | "
                       "Show device name | Show RAW data size | - | Monitor input | Monitor output");

    for (const auto* item : { "Monitor input", "Monitor output", "Show channel" })
        ASSERT_TRUE (EditorSession::pickMenuItem (bar, 1, { item }));

    // Four bits are set: one for the raw data, which was ticked from the start, and one for each
    // of the three items just picked. Together they make 804.
    EXPECT_EQ ((int) manager.getProperty (Ids::zarvoLogOptions), 32 | 256 | 512 | 4);
    EXPECT_TRUE (menu().contains ("Show channel [x]"));

    sendFromDevice (test.session, "In", juce::MidiMessage::controllerEvent (1, 74, 50));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return input().isNotEmpty(); }, 3000));
    // The question marks stand for the digits of the time, and false makes case count. Controller
    // 74 with value 50 on channel 1 is the bytes b0 4a 32. The pattern has to match the whole
    // view, so it also shows that the message sent before the options were ticked was not kept.
    EXPECT_TRUE (input().matchesWildcard ("[??:??:??:000???]: Ch:[ 1] RAW:[b0 4a 32]\n", false)) << input();
    EXPECT_EQ (output(), juce::String());

    // Programs > Send Snapshot sends the modulator's value out of "Out".
    ASSERT_TRUE (test.session.pickMenuItem (programsMenu, { "Send Snapshot" }));
    // The check stops after the controller number, so it does not depend on the value that the
    // snapshot sends.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return output().contains ("RAW:[b0 4a"); }, 3000)) << output();

    // With a limit of 0 every line empties the view before it goes in.
    manager.setProperty (Ids::zarvoMidiMonInputBufferSize, 0);
    sendFromDevice (test.session, "In", juce::MidiMessage::controllerEvent (1, 74, 51));
    sendFromDevice (test.session, "In", juce::MidiMessage::controllerEvent (1, 74, 52));
    // Value 52 is 34 in hex, so this waits for the second message. The first and last "RAW:" then
    // being at the same place means that the line for 51 is gone.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return input().contains ("RAW:[b0 4a 34]"); }, 3000)) << input();
    EXPECT_EQ (input().indexOf ("RAW:"), input().lastIndexOf ("RAW:")) << input();
}

// The manager's own properties are the yardstick: the rows must have the same names in the same
// order, so a new setting without a row fails the test.
TEST (ZarvoSettings, PreferencesListsEverySettingOnceAndARowWritesTheSettingWhichARestartKeeps)
{
    juce::MemoryBlock state;

    {
        WindowsSession test;
        auto& manager = test.session.manager();
        juce::String title;
        juce::StringArray rows;
        juce::Rectangle<int> size;

        ZarvoUserInterface::Dialogs dialogs;
        // Stands in for the modal loop. It runs to its end inside the key press below, and the
        // content is used within this call alone; what the test needs later is copied into the
        // variables outside.
        dialogs.runModalDialog = [&] (const juce::String& dialogTitle, juce::Component& content, bool resizable, juce::Component*)
        {
            title = dialogTitle + (resizable ? " (resizable)" : "");
            size = content.getLocalBounds();
            auto& settings = dynamic_cast<ZarvoSettings&> (content);
            // Puts the settings on the desktop so that clicks and keys can reach them. As a local
            // it goes away before the content is handed back.
            ZarvoTest::DesktopWindow window (settings);
            EXPECT_EQ (settings.getPropertyPanel().getSectionNames(), juce::StringArray ({ "Zarvo" }));

            juce::PropertyComponent* limitRow = nullptr;
            // A std::function, because the lambda calls itself by name. It stops at a property row
            // without looking inside it, so each row is listed once, in the order of the children.
            std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
            {
                for (auto* child : parent.getChildren())
                {
                    if (auto* row = dynamic_cast<juce::PropertyComponent*> (child))
                    {
                        rows.add (row->getName());

                        if (row->getName() == Ids::zarvoMidiMonInputBufferSize.toString())
                            limitRow = row;

                        continue;
                    }

                    collect (*child);
                }
            };
            collect (settings.getPropertyPanel());

            if (limitRow == nullptr)
                return 0;

            // Scrolled into sight, its editor is clicked and the new limit typed.
            settings.getPropertyPanel().getViewport().setViewPosition (0, limitRow->getY());
            runMessageLoopFor (30);
            // The bounds of a child are in the coordinates of its parent, which is the row, so
            // their centre can be used as the click position as it is.
            PeerInput::click (*limitRow, limitRow->getChildComponent (0)->getBounds().getCentre());
            runMessageLoopFor (30);
            PeerInput::type (*limitRow, "1000\n");
            runMessageLoopFor (30);
            return 0;
        };

        test.session.setDialogs (dialogs);
        test.session.editor->grabKeyboardFocus();
        ASSERT_TRUE (test.session.key ({ 'p', ctrl, 0 }));
        EXPECT_EQ (title, juce::String ("Zarvo/Settings (resizable)"));
        EXPECT_EQ (size, juce::Rectangle<int> (700, 600));

        juce::StringArray properties;

        for (int i = 0; i < manager.getManagerTree().getNumProperties(); ++i)
            properties.add (manager.getManagerTree().getPropertyName (i).toString());

        // String arrays are equal when the order matches too, so a row that is missing, doubled or
        // out of place shows up here.
        EXPECT_EQ (rows, properties);
        EXPECT_EQ ((int) manager.getProperty (Ids::zarvoMidiMonInputBufferSize), 1000);
        state = test.saveState();
    }

    WindowsSession restarted;
    restarted.session.processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ ((int) restarted.session.manager().getProperty (Ids::zarvoMidiMonInputBufferSize), 1000);
}

// The height of the box follows from its content: 380 without contact or donation, and 40 more for
// each of them, so 420 with one and 460 with both. A multi-panel instance shows the top 96 pixels
// alone.
TEST (ZarvoAbout, ShowsTheVersionsAndInASinglePanelInstanceThePanelsAuthorWithOnlyWebAndMailLinksOpened)
{
    struct Case
    {
        const char* name;
        int instanceMode;
        const char* email;
        const char* donation;
        int height;
        const char* opened;
    };

    const Case cases[] = {
        { "multi-panel mode shows no panel", InstanceMulti, "ann@example.org", "https://example.org/give", 96, "" },
        { "single panel with both links", InstanceSingle, "ann@example.org", "https://example.org/give", 460,
          "mailto:ann@example.org|https://example.org/give" },
        { "single panel without links", InstanceSingle, "", "", 380, "" },
        { "a donation address of another scheme is text", InstanceSingle, "", "file:///etc/passwd", 420, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new tree for each case, so that the properties set below do not carry over to the next
        // one.
        auto tree = WindowsSession::makePanel();
        tree.setProperty (Ids::panelAuthorName, "Ann", nullptr);
        tree.setProperty (Ids::panelAuthorEmail, c.email, nullptr);
        tree.setProperty (Ids::panelAuthorDonateUrl, c.donation, nullptr);
        tree.setProperty (Ids::panelAuthorDesc, "A synth panel", nullptr);
        tree.setProperty (Ids::panelVersionMajor, 2, nullptr);
        tree.setProperty (Ids::panelVersionMinor, 7, nullptr);
        WindowsSession test (c.instanceMode, tree);

        juce::StringArray opened, texts;
        juce::String title;
        juce::Rectangle<int> size;
        ZarvoUserInterface::Dialogs dialogs;
        // Records the address instead of starting a browser or mail program, and returns true as
        // if it had been opened.
        dialogs.openUrl = [&] (const juce::URL& url) { opened.add (url.toString (false)); return true; };
        dialogs.runModalDialog = [&] (const juce::String& dialogTitle, juce::Component& content, bool resizable, juce::Component*)
        {
            title = dialogTitle + (resizable ? " (resizable)" : "");
            size = content.getLocalBounds();
            ZarvoTest::DesktopWindow window (content);

            // Links get the prefix "link ", so the checks below can tell an address shown as plain
            // text from the same address shown as a link.
            for (auto* child : content.getChildren())
            {
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    texts.add (label->getText());
                else if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                    texts.add (editor->getText());
                else if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child); link != nullptr && link->getButtonText().isNotEmpty())
                    texts.add ("link " + link->getButtonText());
            }

            // Every link and text in the box is clicked, as a curious user does.
            for (auto* child : content.getChildren())
                if (child->isShowing() && dynamic_cast<juce::TextEditor*> (child) == nullptr)
                    PeerInput::click (*child, child->getLocalBounds().getCentre());

            return 0;
        };

        test.session.setDialogs (dialogs);
        ASSERT_TRUE (test.session.pickMenuItem (helpMenu, { "About" }));
        // No "(resizable)" at the end, so the box has a fixed size.
        EXPECT_EQ (title, juce::String ("Zarvo/About"));
        EXPECT_EQ (size, juce::Rectangle<int> (600, c.height));
        EXPECT_TRUE (texts.joinIntoString ("|").contains ("Version: " + ZarvoVersion::getText() + "\n")) << texts.joinIntoString ("|");
        EXPECT_EQ (texts.contains ("Ann"), c.instanceMode == InstanceSingle);
        EXPECT_EQ (texts.contains ("2.7"), c.instanceMode == InstanceSingle);
        EXPECT_EQ (texts.contains ("A synth panel"), c.instanceMode == InstanceSingle);
        // Holds in multi-panel mode as well: the contact and donation rows are among the children
        // there too, but lie below the 96 pixels of the box.
        EXPECT_EQ (texts.contains ("Contact"), juce::String (c.email).isNotEmpty());
        EXPECT_EQ (texts.contains ("Donate"), juce::String (c.donation).isNotEmpty());

        if (juce::String (c.donation).startsWith ("file"))
            EXPECT_TRUE (texts.contains ("file:///etc/passwd"));

        // The links outside a multi-panel box's 96 pixels take no clicks; the logo does nothing.
        EXPECT_EQ (opened.joinIntoString ("|"), juce::String (c.opened));
    }
}
