/*
 * Runs a script's Lua function on a framework thread and registers the thread and lock classes for
 * scripts. startFromLua prepares the call on the script's side and then starts the thread; run
 * executes the prepared call on the new thread and logs the error text it gives back. The prepared
 * call in threadFunction is what both sides share, so it must exist before the thread starts and
 * be withdrawn when the start fails.
 */
#include "Bindings/LThread.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoRecursiveLock.h"

LThread::LThread (const juce::String& threadName)
    : juce::Thread (threadName)
{
}

LThread::~LThread()
{
    // A timeout of -1 waits without limit, so run has returned before the member threadFunction is
    // destroyed.
    stopThread (-1);
}

bool LThread::startFromLua (lua_State* callingState, int threadObjectIndex, int priority)
{
    if (isThreadRunning())
        return false;

    // This comes before startThread because run can begin on the new thread before startThread
    // returns, and it ends at once when nothing is prepared.
    const auto callsLua = threadFunction.prepareRun (callingState, threadObjectIndex);

    if (startThread (ZarvoScriptThreadFunction::priorityFromNumber (priority)))
        return true;

    // No thread will use up the prepared call, so it is taken back.
    if (callsLua)
        threadFunction.cancelRun();

    return false;
}

void LThread::run()
{
    if (! threadFunction.isPrepared())
        return;

    const auto error = threadFunction.run();

    // An empty text means that the function ended without an error.
    if (error.isNotEmpty())
        ZarvoLog::logToGlobal ("Thread \"" + getThreadName() + "\" stopped by a Lua error [" + error + "]", LogLuaRuntimeError);
}

void LThread::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::CriticalSection;

    // Index 1 in the startThread entries is the thread object itself, the first value of a Lua
    // method call. Without a priority they pass 5.
    module (state)
    [
        class_<CriticalSection> ("CriticalSection")
            .def (constructor<>())
            .def ("enter", &CriticalSection::enter)
            .def ("tryEnter", &CriticalSection::tryEnter)
            .def ("exit", &CriticalSection::exit),

        class_<juce::ScopedLock> ("ScopedLock")
            .def (constructor<const CriticalSection&>()),

        class_<juce::ScopedTryLock> ("ScopedTryLock")
            .def (constructor<const CriticalSection&>())
            .def ("isLocked", &juce::ScopedTryLock::isLocked),

        class_<juce::ScopedUnlock> ("ScopedUnlock")
            .def (constructor<const CriticalSection&>()),

        class_<LThread> ("Thread")
            .def (constructor<const juce::String&>())
            .def ("setThreadFunction", &LThread::setThreadFunction)
            .def ("startThread", +[] (LThread& t, lua_State* s) { return t.startFromLua (s, 1, 5); })
            .def ("startThread", +[] (LThread& t, lua_State* s, int priority) { return t.startFromLua (s, 1, priority); })
            .def ("isThreadRunning", &LThread::isThreadRunning)
            .def ("signalThreadShouldExit", &LThread::signalThreadShouldExit)
            .def ("threadShoudExit", &LThread::threadShouldExit)
            .def ("waitForThreadToExit", +[] (const LThread& t, lua_State* s, int timeOut)
                                           {
                                               // The calling script holds this lock and the
                                               // thread's function needs it to go on. Waiting with
                                               // it held would block until the timeout; the
                                               // destructor takes it back after the wait.
                                               const ZarvoRecursiveLock::ScopedUnlockType unlock (ZarvoScriptThreadFunction::getStateLock (s));
                                               return t.waitForThreadToExit (timeOut);
                                           })
            .def ("setPriority", +[] (LThread& t, int priority) { return t.setPriority (ZarvoScriptThreadFunction::priorityFromNumber (priority)); })
            .def ("setAffinityMask", &LThread::setAffinityMask)
            .def ("wait", +[] (const LThread& t, lua_State* s, int timeOut) { return ZarvoScriptThreadFunction::waitOnThread (s, t, timeOut); })
            .def ("notify", &LThread::notify)
            .def ("getThreadId", +[] (const LThread& t) { return (double) (juce::pointer_sized_uint) t.getThreadId(); })
            .def ("getThreadName", &LThread::getThreadName)
    ];
}
