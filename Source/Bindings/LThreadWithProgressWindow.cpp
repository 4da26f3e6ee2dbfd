/*
 * Runs a script's Lua function on a thread while a modal progress window is shown, and blocks the
 * calling script until the window is done. runFromLua finds the panel behind the Lua state,
 * prepares the call, gives up the method-manager lock and hands the thread to the panel's dialogs;
 * run then executes the prepared call on the thread. The lock is taken back when runFromLua
 * returns, so the script goes on as its holder.
 */
#include "Bindings/LThreadWithProgressWindow.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuabind.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"

LThreadWithProgressWindow::LThreadWithProgressWindow (const juce::String& windowTitle, bool hasProgressBar, bool hasCancelButton,
                                                      int timeOutMsWhenCancelling, const juce::String& cancelButtonText)
    : juce::ThreadWithProgressWindow (windowTitle, hasProgressBar, hasCancelButton, timeOutMsWhenCancelling, cancelButtonText, nullptr)
{
}

LThreadWithProgressWindow::~LThreadWithProgressWindow()
{
    // Waits without limit, so run has left threadFunction before that member is destroyed.
    stopThread (-1);
}

bool LThreadWithProgressWindow::runFromLua (lua_State* callingState, int threadObjectIndex, int priority)
{
    auto* manager = ZarvoLuaManager::fromState (callingState);
    auto* panel = manager != nullptr ? dynamic_cast<ZarvoPanel*> (&manager->getOwner()) : nullptr;

    // The code below dereferences panel and manager, so it relies on refuse not returning.
    if (panel == nullptr)
        ZarvoBindingLimits::refuse ("ThreadWithProgressWindow: this Lua state belongs to no panel");

    // A second call during a run gives false, the same value as a cancelled window, and prepares
    // nothing.
    if (isThreadRunning())
        return false;

    const auto callsLua = threadFunction.prepareRun (callingState, threadObjectIndex);
    const auto& dialogs = panel->getOwner().getUserInterface().getDialogs();

    // The thread's function takes the lock that this Lua caller holds: free it while the window runs.
    const ZarvoRecursiveLock::ScopedUnlockType unlock (manager->getMethodManager().getLock());
    const auto finished = dialogs.runWithProgressWindow (*this, ZarvoScriptThreadFunction::priorityFromNumber (priority));

    // A call still prepared with no thread running was never taken up, so it is withdrawn. A
    // thread that still runs keeps it.
    if (callsLua && threadFunction.isPrepared() && ! isThreadRunning())
        threadFunction.cancelRun();

    return finished;
}

void LThreadWithProgressWindow::run()
{
    if (! threadFunction.isPrepared())
        return;

    // Only the presence of an error counts here; the log line is a fixed text without the error's
    // own words.
    if (threadFunction.run().isNotEmpty())
        ZarvoLog::logToGlobal ("ThreadWithProgressWindow function set to run inside thread causes problems [lua runtime error]", LogError);
}

void LThreadWithProgressWindow::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Thread;
    using juce::ThreadWithProgressWindow;

    // Both framework classes are registered before the class that names them as its bases.
    module (state)
    [
        class_<Thread> ("JThread"),

        class_<ThreadWithProgressWindow> ("JThreadWithProgressWindow"),

        class_<LThreadWithProgressWindow, bases<Thread, ThreadWithProgressWindow>> ("ThreadWithProgressWindow")
            .def (constructor<const juce::String&, bool, bool, int, const juce::String&>())
            .def ("runThread", +[] (LThreadWithProgressWindow& t, lua_State* s, int priority) { return t.runFromLua (s, 1, priority); })
            .def ("setThreadFunction", &LThreadWithProgressWindow::setThreadFunction)
            .def ("wait", +[] (const LThreadWithProgressWindow& t, lua_State* s, int timeOut)
                            { return ZarvoScriptThreadFunction::waitOnThread (s, t, timeOut); })
            .def ("setProgress", &LThreadWithProgressWindow::setProgress)
            .def ("setStatusMessage", &LThreadWithProgressWindow::setStatusMessage)
    ];
}
