#include "Lua/ZarvoLuaDebugger.h"
#include "MethodEditor/ZarvoLuaMethodDebuggerPrompt.h"
#include "MethodEditor/ZarvoLuaMethodDebuggerStackTrace.h"
#include "MethodEditor/ZarvoLuaMethodDebuggerVars.h"
#include "Model/ZarvoManager.h"
#include "Support/LogCapture.h"
#include "Support/MethodEditorSession.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/ToolWindowInput.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace
{
using ZarvoTest::MethodEditorSession;
using ZarvoTest::PanelTreeBuilder;
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;
using ZarvoTest::runMessageLoopUntil;

// A panel whose method "stepper" appends one letter per line to a file.
juce::ValueTree stepperPanel (const juce::File& marks)
{
    const auto path = marks.getFullPathName().replace ("\\", "\\\\");
    return PanelTreeBuilder ("Debugged")
        .method ("mark", "function mark (letter)\n"
                         "    local f = io.open (\"" + path + "\", \"a\")\n"
                         "    f:write (letter)\n"
                         "    f:close ()\n"
                         "end")
        .method ("stepper", "function stepper ()\n"   // 1
                            "    mark (\"a\")\n"       // 2
                            "    mark (\"b\")\n"       // 3
                            "    mark (\"c\")\n"       // 4
                            "end")
        .tree;
}

// The method editor open on "stepper" with the caret in the code, and a thread that calls it.
struct DebugSession
{
    explicit DebugSession (const juce::ValueTree& tree) : test (tree)
    {
        editor = test.openWindow();

        if (editor != nullptr)
            test.doubleClickMethod ("stepper");
    }

    ~DebugSession()
    {
        // Let a paused call go before the panel does.
        if (auto* debugger = this->debugger())
            debugger->close();

        if (caller.joinable())
            caller.join();
    }

    ZarvoLuaDebugger* debugger() const  { return test.panel != nullptr ? test.panel->getLuaManager()->getLuaDebugger() : nullptr; }
    ZarvoLuaMethodDebuggerPrompt& prompt() { return editor->getMethodEditArea().getDebuggerPrompt(); }
    juce::String output()               { return prompt().getOutputField().getText(); }

    // F9 on a line (from 1) of the open method.
    void toggleBreakpointAt (int line)
    {
        test.focusCode();
        test.key (MethodEditorSession::ctrl (juce::KeyPress::homeKey));

        for (int i = 1; i < line; ++i)
            test.key (juce::KeyPress (juce::KeyPress::downKey));

        test.key (juce::KeyPress (juce::KeyPress::F9Key));
    }

    void callOnAnotherThread()
    {
        auto* method = test.methods().getMethodByName ("stepper");
        ASSERT_NE (method, nullptr);
        caller = std::thread ([this, method] { test.methods().call (*method); finished = true; });
    }

    bool pausedAt (int line)
    {
        return runMessageLoopUntil ([&] { return output().contains ("Paused at file stepper line " + juce::String (line) + " ")
                                              && prompt().isDebuggerWaiting(); }, 5000);
    }

    void click (const juce::String& button)
    {
        auto& target = prompt().getButton (button);
        PeerInput::click (target, target.getLocalBounds().getCentre());
        runMessageLoopFor (30);
    }

    MethodEditorSession test;
    ZarvoLuaMethodEditor* editor = nullptr;
    std::thread caller;
    std::atomic<bool> finished { false };
};
} // namespace

TEST (ZarvoLuaMethodDebugger, PausesAtABreakpointStepsOverAndResumesWithTheButtonsAndTheCommandLine)
{
    ZarvoTest::ScopedTemporaryFolder folder;
    const auto marks = folder.getFolder().getChildFile ("marks.txt");
    DebugSession session (stepperPanel (marks));
    ASSERT_NE (session.editor, nullptr);
    ZarvoTest::LogCapture log;
    session.test.getWindow()->setTopLeftPosition (40, 120);

    // F9 in the code tells the script at once; the gutter shows it.
    session.toggleBreakpointAt (2);
    EXPECT_EQ (session.debugger()->getBreakpointLines ("stepper"), juce::Array<int> ({ 2 }));
    EXPECT_TRUE (session.output().contains ("Breakpoint set in file stepper line 2")) << session.output();

    // A call on another thread stops before line 2 and waits in the window; the stop opens the
    // line and the panes show the stack and the (empty) locals.
    session.callOnAnotherThread();
    ASSERT_TRUE (session.pausedAt (2)) << session.output();
    EXPECT_EQ (session.editor->getMethodEditArea().getLowerTabs().getCurrentTabName(), juce::String ("Debugger output"));
    EXPECT_EQ (session.editor->getCurrentCodeEditor()->getMethod()->getName(), juce::String ("stepper"));
    EXPECT_EQ (session.editor->getCurrentCodeEditor()->getCodeComponent().getCaretPos().getLineNumber(), 1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return session.prompt().getStackTracePane().getRows().size() == 1; }, 3000));
    const auto frame = session.prompt().getStackTracePane().getRows()[0];
    EXPECT_EQ (frame.script + " " + frame.method + " " + juce::String (frame.line) + (frame.current ? " current" : ""),
               juce::String ("stepper ? 2 current"));
    EXPECT_FALSE (marks.exists());

    // While the other thread holds the panel's Lua, the message thread does not wait for it:
    // Lua run from here is skipped with a warning, and F9 only queues the breakpoint.
    EXPECT_FALSE (session.test.panel->getLuaManager()->runCode ("x = 1"));
    EXPECT_TRUE (log.getTexts (LogWarn).joinIntoString ("\n").contains ("running Lua code was skipped"));
    session.toggleBreakpointAt (4);
    EXPECT_EQ (session.debugger()->getBreakpointLines ("stepper"), juce::Array<int> ({ 2, 4 }));
    EXPECT_TRUE (session.debugger()->isWaiting());

    // Step Over runs line 2 and stops at line 3, its command shown in the output.
    session.click ("Step Over");
    ASSERT_TRUE (session.pausedAt (3)) << session.output();
    EXPECT_TRUE (session.output().contains ("\nover\n")) << session.output();
    EXPECT_EQ (marks.loadFileAsString(), juce::String ("a"));

    // Continue runs to the breakpoint queued during the pause.
    session.click ("Continue");
    ASSERT_TRUE (session.pausedAt (4)) << session.output();
    EXPECT_TRUE (session.output().contains ("Paused at file stepper line 4 (1) (breakpoint)")) << session.output();
    EXPECT_EQ (marks.loadFileAsString(), juce::String ("ab"));

    // A command typed with spaces around it is sent as typed and shown trimmed.
    auto& input = session.prompt().getInputField();
    PeerInput::click (input, input.getLocalBounds().getCentre());
    PeerInput::type (input, "  run  ");
    PeerInput::key (input, juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return session.finished.load(); }, 5000));
    EXPECT_EQ (marks.loadFileAsString(), juce::String ("abc"));
    EXPECT_TRUE (session.output().contains ("\nrun\n")) << session.output();
    EXPECT_TRUE (input.isEmpty());

    // Without a wait a button sends nothing; Clear empties the output and keeps the panes.
    session.click ("Continue");
    EXPECT_TRUE (log.getTexts (LogWarn).contains ("ZarvoLuaMethodDebuggerPrompt::sendCommand debugger is not active"));
    session.click ("Clear");
    EXPECT_TRUE (session.output().isEmpty());
    EXPECT_EQ (session.prompt().getStackTracePane().getRows().size(), 1);
}

TEST (ZarvoLuaMethodDebugger, ClosingTheWindowOrThePanelWhilePausedLetsThePausedCodeRunOn)
{
    for (const auto closeThePanel : { false, true })
    {
        ZarvoTest::ScopedTemporaryFolder folder;
        const auto marks = folder.getFolder().getChildFile ("marks.txt");
        DebugSession session (stepperPanel (marks));
        ASSERT_NE (session.editor, nullptr);
        session.toggleBreakpointAt (3);
        session.callOnAnotherThread();
        ASSERT_TRUE (session.pausedAt (3)) << session.output();

        if (closeThePanel)
        {
            session.test.session.manager().closePanel (std::exchange (session.test.panel, nullptr));
            ASSERT_TRUE (session.finished.load());
            session.caller.join();
            EXPECT_EQ (marks.loadFileAsString(), juce::String ("abc"));
            continue;
        }

        ZarvoTest::ToolWindowInput::pressCloseButton (*session.test.getWindow());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return session.finished.load(); }, 5000));
        EXPECT_EQ (session.test.getWindow(), nullptr);
        EXPECT_EQ (marks.loadFileAsString(), juce::String ("abc"));
        EXPECT_FALSE (session.debugger()->isWaiting());
        EXPECT_TRUE (session.debugger()->getBreakpointLines ("stepper").isEmpty());
    }
}

TEST (ZarvoLuaMethodDebugger, PanesReadTraceAndVariableBlocks)
{
    ZarvoTest::ScopedTemporaryFolder folder;
    DebugSession session (stepperPanel (folder.getFolder().getChildFile ("marks.txt")));
    ASSERT_NE (session.editor, nullptr);
    auto& prompt = session.prompt();

    // The markers' own pieces never join a block; blank lines give no row.
    for (const auto* piece : { "::start trace\n[1] inner in [string \"stepper\"]:2\n", "[1] inner in [string \"stepper\"]:2\n",
                               "\n", "[2]** stepper in [string \"stepper\"]:3\n", "[3] ? in [string \"call\"]:1\n", "::end\nlater" })
        prompt.insertDebuggerText (piece);

    const auto& frames = prompt.getStackTracePane().getRows();
    ASSERT_EQ (frames.size(), 3);
    EXPECT_EQ (frames[0].number, 1);
    EXPECT_FALSE (frames[0].current);
    EXPECT_EQ (frames[1].method + " " + frames[1].script + " " + juce::String (frames[1].line), juce::String ("stepper stepper 3"));
    EXPECT_TRUE (frames[1].current);
    EXPECT_EQ (frames[2].script, juce::String ("call"));

    // A frame line of another shape still gives a row of what it has.
    const auto odd = ZarvoLuaMethodDebuggerStackTrace::parseFrameLine ("garbage");
    EXPECT_EQ (juce::String (odd.number) + "|" + odd.method + "|" + odd.script + "|" + juce::String (odd.line), juce::String ("0|||0"));

    // Variables: a nested table by its size, class names of userdata in parentheses when they
    // start with a capital; a dump that is no JSON leaves the rows.
    prompt.insertDebuggerText ("::start dumpvar\n");
    prompt.insertDebuggerText ("\"locals\": {\"table\": \"4\",\n"
                               "  \"t\": {\"table\": \"3\", \"1\": {\"number\": \"1\"},},\n"
                               "  \"mod\": {\"userdata\": \"ZarvoModulator\"},\n"
                               "  \"raw\": {\"userdata\": \"userdata: 0x1\"},\n"
                               "  \"s\": {\"string\": \"say \\\"hi\\\"\"},\n"
                               "},\n");
    prompt.insertDebuggerText ("::end\n");

    juce::StringArray rows;

    for (const auto& variable : prompt.getVariablesPane().getRows())
        rows.add (variable.name + "|" + variable.type + "|" + variable.value.toString());

    EXPECT_EQ (rows, juce::StringArray ({ "t|table|[3]", "mod|(ZarvoModulator)|", "raw|userdata: 0x1|", "s|string|say \"hi\"" }));
    prompt.insertDebuggerText ("::start dumpvar\n");
    prompt.insertDebuggerText ("not json at all {\n");
    prompt.insertDebuggerText ("::end\n");
    EXPECT_EQ (prompt.getVariablesPane().getRows().size(), 4);

    // A double click on a frame opens its method at its line.
    auto& table = prompt.getStackTracePane().getTable();
    session.test.getWindow()->setBounds (20, 40, 1000, 1400);
    session.editor->getMethodEditArea().showDebuggerTab();
    runMessageLoopFor (100);
    ASSERT_TRUE (table.getRowPosition (0, true).getBottom() <= table.getHeight()) << table.getHeight();
    const auto firstRow = table.getCellPosition (3, 0, true).getCentre();
    PeerInput::click (table, firstRow);
    PeerInput::click (table, firstRow);
    runMessageLoopFor (50);
    ASSERT_NE (session.editor->getCurrentCodeEditor(), nullptr);
    EXPECT_EQ (session.editor->getCurrentCodeEditor()->getMethod()->getName(), juce::String ("stepper"));
    EXPECT_EQ (session.editor->getCurrentCodeEditor()->getCodeComponent().getCaretPos().getLineNumber(), 1);
}
