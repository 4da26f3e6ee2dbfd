/*
 * Answers a Lua debugger script's requests for commands and passes its output to the method
 * editor. A read takes a queued breakpoint change first, then the newest entry of the commands
 * stack, and otherwise waits for the user, on the message thread through the editor itself and on
 * other threads through a shared Wait that the message thread completes. The pendingLock guards
 * the queued changes, the known breakpoints and the current wait, while atomic flags let close()
 * and leave() turn a wait into "exit".
 */
#include "Lua/ZarvoLuaDebugger.h"

#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuabind.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"

namespace
{
// One flag per thread, so a scope on one thread leaves waits on the others alone.
thread_local bool mayNotWait = false;

bool isMessageThread()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread();
}

// Shows the panel's method editor window, making it when needed; its editor, or null.
ZarvoLuaMethodManager::MethodEditor* openEditor (ZarvoLuaManager& luaManager)
{
    luaManager.getOwner().showLuaMethodEditor();
    return luaManager.getMethodManager().getMethodEditor();
}
} // namespace

// One wait for the user's command by a thread other than the message thread: the message thread
// fills it in and signals it; either side may be the last to hold it.
struct ZarvoLuaDebugger::Wait
{
    juce::WaitableEvent done;
    int result = 0;
    bool windowMissing = false;
    juce::String command;
};

// Keeps the earlier value, so that the end of a nested scope does not allow waiting while the
// outer one still lives.
ZarvoLuaDebugger::NoWaitScope::NoWaitScope() noexcept
    : previous (mayNotWait)
{
    mayNotWait = true;
}

ZarvoLuaDebugger::NoWaitScope::~NoWaitScope()
{
    mayNotWait = previous;
}

ZarvoLuaDebugger::ZarvoLuaDebugger (ZarvoLuaManager& luaManager)
    : owner (luaManager)
{
    ZarvoLog::logToGlobal ("ZarvoLuaManager::ctor create debugger", LogInfo);

    // Made here, on the thread that owns the debugger, so that other threads only share it.
    masterReference.getSharedPointer (this);

    if (auto* state = owner.getLuaState())
    {
        // The class must be known to luabind before an object of it can be set as a global.
        wrapForLua (state);
        luabind::globals (state)["zarvoDebugger"] = this;
    }
}

ZarvoLuaDebugger::~ZarvoLuaDebugger()
{
    // Waiters are released first; clearing the references then makes calls still queued on the
    // message thread find null.
    close();
    masterReference.clear();
}

void ZarvoLuaDebugger::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // The second "read" accepts a string and ignores it, so a script may call it with or without
    // an argument.
    module (state)
    [
        class_<ZarvoLuaDebugger> ("ZarvoLuaDebugger")
            .def ("write", &ZarvoLuaDebugger::dbgWrite)
            .def ("read", &ZarvoLuaDebugger::dbgRead)
            .def ("read", +[] (ZarvoLuaDebugger& debugger, const juce::String&) { return debugger.dbgRead(); })
    ];
}

//==============================================================================
void ZarvoLuaDebugger::dbgWrite (const juce::String& text)
{
    if (text.contains ("Paused at"))
    {
        // Commands are taken from the end, so the script reads "vars" before "trace".
        commands.add ("trace");
        commands.add ("vars");
    }

    showOutput (text);
}

void ZarvoLuaDebugger::showOutput (const juce::String& text)
{
    if (closed)
        return;

    if (! isMessageThread())
    {
        // The object may be deleted before the queued call runs, hence the weak reference. The
        // call enters this method again and so checks closed once more.
        juce::WeakReference<ZarvoLuaDebugger> self (this);
        juce::MessageManager::callAsync ([self, text]
        {
            if (self != nullptr)
                self->showOutput (text);
        });
        return;
    }

    if (auto* editor = openEditor (owner))
        editor->setDebuggerOutput (text);
}

juce::String ZarvoLuaDebugger::dbgRead()
{
    {
        // The lock is still held inside takeBreakpointChange, whose noteBreakpoint takes it again;
        // a JUCE CriticalSection lets the same thread do so.
        const juce::ScopedLock lock (pendingLock);

        if (! pendingChanges.isEmpty())
            return takeBreakpointChange();
    }

    if (commands.isEmpty())
        return waitForUser();

    return popCommand();
}

juce::String ZarvoLuaDebugger::popCommand()
{
    const auto command = commands[commands.size() - 1];
    commands.remove (commands.size() - 1);
    noteBreakpoint (command);
    return command;
}

// Called with pendingLock held and a change pending.
juce::String ZarvoLuaDebugger::takeBreakpointChange()
{
    const auto change = pendingChanges.removeAndReturn (0);

    // Only pause("__breakpoints") is let go by a "run" after the last change: a change made
    // while the script waits for the user is read before the user's command.
    if (pendingChanges.isEmpty() && readingBreakpoints)
        commands.add ("run");

    const auto command = juce::String (change.set ? "setb " : "delb ") + juce::String (change.line) + " " + change.file;
    noteBreakpoint (command);
    return command;
}

void ZarvoLuaDebugger::noteBreakpoint (const juce::String& command)
{
    const juce::ScopedLock lock (pendingLock);

    // An "exit" empties the list of known breakpoints, whoever gave the command.
    if (command == "exit")
    {
        knownBreakpoints.clear();
        return;
    }

    if (! command.startsWith ("setb ") && ! command.startsWith ("delb "))
        return;

    const auto line = command.substring (5).getIntValue();
    const auto file = command.substring (5).fromFirstOccurrenceOf (" ", false, false);
    // Removing first keeps one entry per line when a breakpoint is set twice, and is all that
    // "delb" needs.
    knownBreakpoints.removeAllInstancesOf ({ file, line });

    if (command.startsWith ("setb "))
        knownBreakpoints.add ({ file, line });
}

juce::Array<int> ZarvoLuaDebugger::getBreakpointLines (const juce::String& file) const
{
    const juce::ScopedLock lock (pendingLock);
    juce::Array<int> lines;

    for (const auto& breakpoint : knownBreakpoints)
        if (breakpoint.first == file)
            lines.addUsingDefaultSort (breakpoint.second);

    // Changes the script has yet to read count as made.
    for (const auto& change : pendingChanges)
    {
        if (change.file != file)
            continue;

        lines.removeAllInstancesOf (change.line);

        if (change.set)
            lines.addUsingDefaultSort (change.line);
    }

    return lines;
}

//==============================================================================
juce::String ZarvoLuaDebugger::waitForUser()
{
    if (closed)
    {
        noteBreakpoint ("exit");
        return "exit";
    }

    if (mayNotWait)
        return "run";

    auto wait = std::make_shared<Wait>();

    {
        // From here on close() can find this wait and signal it.
        const juce::ScopedLock lock (pendingLock);
        currentWait = wait;
    }

    waiting = true;
    const auto onMessageThread = isMessageThread();
    waitingElsewhere = ! onMessageThread;

    if (onMessageThread)
    {
        if (auto* editor = openEditor (owner))
        {
            // The editor may be deleted during the wait, so it is looked at again only through a
            // weak reference.
            const juce::WeakReference<ZarvoLuaMethodManager::MethodEditor> stillThere (editor);
            wait->result = editor->waitForDebuggerCommand();

            if (wait->result != 0 && stillThere != nullptr)
                wait->command = stillThere->getDebuggerCommand (true);
        }
        else
        {
            wait->windowMissing = true;
        }
    }
    else
    {
        juce::WeakReference<ZarvoLuaDebugger> self (this);

        const auto posted = juce::MessageManager::callAsync ([self, wait]
        {
            auto* debugger = self.get();
            // Also catches a close() that came before currentWait was set and so had nothing to
            // signal, and a leave() that came before the editor's wait began.
            auto* editor = (debugger == nullptr || debugger->closed || debugger->leaving) ? nullptr : openEditor (debugger->owner);

            if (editor == nullptr)
            {
                wait->windowMissing = debugger != nullptr && ! debugger->closed && ! debugger->leaving;
                wait->done.signal();
                return;
            }

            const juce::WeakReference<ZarvoLuaMethodManager::MethodEditor> stillThere (editor);
            // The callback stores the result and the command before it signals, so the waiting
            // thread finds both complete.
            editor->beginDebuggerWait ([wait, stillThere] (int result)
            {
                wait->result = result;

                if (result != 0 && stillThere != nullptr)
                    wait->command = stillThere.get()->getDebuggerCommand (true);

                wait->done.signal();
            });
        });

        // When the message could not be posted, nobody would signal. The wait is then skipped, and
        // the result of 0 ends in "run" below.
        if (posted)
            wait->done.wait (-1);
    }

    waiting = false;
    waitingElsewhere = false;

    {
        const juce::ScopedLock lock (pendingLock);
        currentWait.reset();
    }

    // Taking leaving back to false makes one leave() end one wait only; closed stays set and ends
    // every later one.
    if (closed || leaving.exchange (false))
    {
        noteBreakpoint ("exit");
        return "exit";
    }

    if (wait->windowMissing)
    {
        ZarvoLog::logToGlobal ("ZarvoLuaDebugger::dbgRead debugger window is invalid, continuing", LogWarn);
        return "run";
    }

    if (wait->result == 0)
    {
        ZarvoLog::logToGlobal ("ZarvoLuaDebugger::dbgRead debugger UI didn't return any commands, continuing", LogWarn);
        return "run";
    }

    // The user's command goes on last and is therefore read first, followed by "vars" and "trace".
    commands.add ("trace");
    commands.add ("vars");
    commands.add (wait->command);

    {
        const juce::ScopedLock lock (pendingLock);

        // Breakpoints changed during the wait go ahead of the user's command, which stays on the
        // stack for a later read.
        if (! pendingChanges.isEmpty())
            return takeBreakpointChange();
    }

    return popCommand();
}

void ZarvoLuaDebugger::leave()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! waiting)
        return;

    // Set before the editor's wait is ended, so the released thread sees it and answers "exit"
    // whatever the result was.
    leaving = true;

    if (auto* editor = owner.getMethodManager().getMethodEditor())
        editor->endDebuggerWait();
}

void ZarvoLuaDebugger::close()
{
    // Set before the signal, so a thread woken by it finds closed true.
    closed = true;
    const juce::ScopedLock lock (pendingLock);

    if (currentWait != nullptr)
        currentWait->done.signal();
}

//==============================================================================
void ZarvoLuaDebugger::setBreakpoint (int line, const juce::String& file, bool set)
{
    JUCE_ASSERT_MESSAGE_THREAD

    {
        const juce::ScopedLock lock (pendingLock);
        pendingChanges.add ({ line, file, set });
    }

    // While the script waits for the user it holds the Lua state: it reads the change itself.
    if (waiting)
        return;

    const juce::ScopedValueSetter<bool> reading (readingBreakpoints, true);
    owner.runCode ("pause(\"__breakpoints\")", {});
}
