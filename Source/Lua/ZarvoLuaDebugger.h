#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <memory>

class ZarvoLuaManager;
struct lua_State;

/** The bridge between the panel's command-line debugger script (the utility "debugger.lua") and
    the panel's Lua method editor, seen by Lua as the global "zarvoDebugger". The script writes
    its output through it, which goes to the editor's debugger prompt, and reads its commands
    through it: queued breakpoint changes first, then queued commands, and else the command the
    user gives in the editor while the debugged code waits.

    The script may run on any thread that runs the panel's Lua; whatever reaches a window is
    done on the message thread. A thread other than the message thread waits for the user's
    command holding the panel's Lua lock: meanwhile the message thread does not enter the panel's
    Lua (its entries are skipped, see ZarvoLuaMethodManager::ScopedEntry). A thread inside a
    NoWaitScope (a host's audio or parameter call) never waits: it is told "run".
*/
class ZarvoLuaDebugger final
{
public:
    /** Registers the class "ZarvoLuaDebugger" in the owner's state and sets "zarvoDebugger". */
    explicit ZarvoLuaDebugger (ZarvoLuaManager& owner);

    /** Ends a wait that is still running; the waiting script is told "exit". */
    ~ZarvoLuaDebugger();

    /** One piece of the script's output: after a "Paused at" report the script is first told
        "trace" and "vars"; the text goes to the method editor's debugger prompt. Any thread. */
    void dbgWrite (const juce::String& text);

    /** The script's next command (see the class comment). Any thread. */
    juce::String dbgRead();

    /** Sets or deletes a breakpoint at a line of a method (the file is the method's name). The
        change is queued and the script is told at once (through pause("__breakpoints")), unless
        the debugger waits for the user: then the script reads it when it next asks for a
        command. Message thread. */
    void setBreakpoint (int line, const juce::String& file, bool set);

    /** The lines of a method with a breakpoint, as the script has them once it has read the
        changes still queued; in order. */
    juce::Array<int> getBreakpointLines (const juce::String& file) const;

    /** True while the debugged code waits for the user's command. Any thread. */
    bool isWaiting() const noexcept  { return waiting.load(); }

    /** True while a thread other than the message thread waits for the user's command, holding
        the panel's Lua lock. Any thread. */
    bool isWaitingOffMessageThread() const noexcept  { return waitingElsewhere.load(); }

    /** Ends the current wait, if any, and has the script told "exit": it stops debugging and the
        paused code runs on. Used when the window, the panel or the program closes. Message thread. */
    void leave();

    /** Stops all waiting for good: a running wait ends as by leave(), and from now on the script is
        told "exit" without waiting and its output goes nowhere. The Lua manager calls it before it
        closes; any thread. */
    void close();

    /** While one lives, the debugger tells the script on this thread "run" instead of waiting
        for the user: a host's calls must never wait for the message thread. */
    struct NoWaitScope
    {
        NoWaitScope() noexcept;
        ~NoWaitScope();

    private:
        bool previous;
        JUCE_DECLARE_NON_COPYABLE (NoWaitScope)
    };

    /** Registers the class "ZarvoLuaDebugger" (members "write" and "read"). */
    static void wrapForLua (lua_State* state);

private:
    struct Wait;
    struct BreakpointChange
    {
        int line;
        juce::String file;
        bool set;
    };

    juce::String takeBreakpointChange();
    juce::String waitForUser();
    juce::String popCommand();
    void showOutput (const juce::String& text);
    void noteBreakpoint (const juce::String& command);

    ZarvoLuaManager& owner;
    juce::StringArray commands;
    juce::CriticalSection pendingLock;
    juce::Array<BreakpointChange> pendingChanges;
    juce::Array<std::pair<juce::String, int>> knownBreakpoints;
    std::atomic<bool> waiting { false }, waitingElsewhere { false }, leaving { false }, closed { false };
    std::shared_ptr<Wait> currentWait;
    bool readingBreakpoints = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZarvoLuaDebugger)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaDebugger)
};
