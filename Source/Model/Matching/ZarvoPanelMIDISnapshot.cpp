/*
 * Collects the MIDI messages of a panel's eligible modulators into one buffer and sends them one
 * by one from a background thread. A request becomes an async update on the message thread, which
 * gathers the buffer, starts the sending thread and starts a timer. The timer copies the progress
 * for the window and, once the thread has ended, closes the window, calls the post method and
 * starts a request that came in meanwhile. The buffer has no lock: the message thread fills it
 * before the thread starts and touches it again only after the thread has ended.
 */
#include "Model/Matching/ZarvoPanelMIDISnapshot.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/Matching/ZarvoMidiInputPanel.h"

#include <functional>
#include <utility>

namespace
{
constexpr int reservedBufferBytes = 8192;
constexpr int watchIntervalMs = 100;
} // namespace

ZarvoPanelMIDISnapshot::ZarvoPanelMIDISnapshot (ZarvoMidiInputPanel& ownerPanel)
    : juce::Thread ("MIDI Snapshot"), panel (ownerPanel)
{
    snapshotBuffer.ensureSize (reservedBufferBytes);
}

// The pending update and the timer are cancelled first, so neither can start a new snapshot or use
// the window while the object goes away.
ZarvoPanelMIDISnapshot::~ZarvoPanelMIDISnapshot()
{
    cancelPendingUpdate();
    stopTimer();
    progressWindow.reset();

    // Sending one message is bounded and notify ends the pause, so this wait always ends.
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
}

void ZarvoPanelMIDISnapshot::sendSnapshot()
{
    triggerAsyncUpdate();
}

void ZarvoPanelMIDISnapshot::setDelay (int milliseconds)
{
    // A negative timeout would make juce::Thread::wait last until a notify, so it is raised to 0.
    delay = juce::jmax (0, milliseconds);
}

void ZarvoPanelMIDISnapshot::setPreLuaMethod (ZarvoLuaMethod* method)
{
    preMethod = method;
}

void ZarvoPanelMIDISnapshot::setPostLuaMethod (ZarvoLuaMethod* method)
{
    postMethod = method;
}

void ZarvoPanelMIDISnapshot::setProgressMessage (const juce::String& message)
{
    const juce::ScopedLock lock (snapshotLock);
    progressMessage = message;
}

bool ZarvoPanelMIDISnapshot::isSending() const
{
    // The timer outlives the thread by up to one interval. Testing both keeps a new snapshot from
    // refilling the buffer before timerCallback has noticed the end.
    return isThreadRunning() || isTimerRunning();
}

void ZarvoPanelMIDISnapshot::handleAsyncUpdate()
{
    // The buffer belongs to the running snapshot until its post method has run.
    if (isSending())
    {
        // A flag, not a count: several requests during one snapshot lead to a single further one.
        requestedWhileSending = true;
        return;
    }

    // Must be complete before startThread, as run() reads the buffer without a lock.
    gather();
    startThread();
    startTimer (watchIntervalMs);

    if (progressWindow != nullptr)
    {
        {
            const juce::ScopedLock lock (snapshotLock);
            progressWindow->setMessage (progressMessage);
        }

        progressWindow->enterModalState (true, nullptr, false);
    }
}

void ZarvoPanelMIDISnapshot::gather()
{
    snapshotBuffer.clear();

    for (int i = 0; i < panel.getNumModulators(); ++i)
    {
        auto* modulator = panel.getModulatorByIndex (i);

        // getMidiMessage returns null for a static modulator, so those are left out here.
        if (modulator == nullptr || modulator->getMidiMessage (ZarvoMIDIDeviceType::inputDevice) == nullptr
            || modulator->getComponent() == nullptr)
            continue;

        const auto excluded = (bool) modulator->getProperty (Ids::modulatorExcludeFromSnapshot);
        const auto radioGroup = (int) modulator->getComponent()->getProperty (Ids::componentRadioGroupId);

        // Of a radio group only the member switched on contributes: three buttons in group 2 with
        // the second one on give that button's message alone. A group of 0 or below means no
        // group.
        if (! excluded && (radioGroup <= 0 || panel.getComponentToggleState (*modulator)))
            modulator->getProcessor().addMidiMessagesToBuffer (snapshotBuffer);
    }

    if (! (bool) panel.getProperty (Ids::panelMidiSnapshotShowProgress))
    {
        progressWindow.reset();
    }
    else if (progressWindow == nullptr)
    {
        progressWindow.reset (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow ("MIDI Snapshot", {}, "Stop", {}, {},
                                                                                           juce::MessageBoxIconType::NoIcon,
                                                                                           1, nullptr));
        progressWindow->setEscapeKeyCancels (false);
        // The progress bar keeps a reference to this double and reads it on the message thread,
        // which is why it gets a plain copy and not the atomic that run() writes.
        progressWindow->addProgressBarComponent (shownProgress);
    }

    progress = 0.0;
    shownProgress = 0.0;
    // The method is handed the buffer itself, before run() counts its events.
    callLuaMethod (preMethod);
}

void ZarvoPanelMIDISnapshot::run()
{
    const auto numMessages = snapshotBuffer.getNumEvents();
    int index = 0;

    for (const auto metadata : snapshotBuffer)
    {
        if (threadShouldExit())
            return;

        // Set before the message is sent: four messages give 0, 0.25, 0.5 and 0.75, never 1.
        progress = (double) index++ / (double) numMessages;
        panel.sendMidi (metadata.getMessage(), 0.0);
        // The delay is read for each message, so setDelay also affects a snapshot under way.
        wait (delay.load());
    }
}

void ZarvoPanelMIDISnapshot::timerCallback()
{
    shownProgress = progress.load();

    if (isThreadRunning())
    {
        if (progressWindow != nullptr)
        {
            const juce::ScopedLock lock (snapshotLock);
            progressWindow->setMessage (progressMessage);
        }

        return;
    }

    // Stopped before the post method is called, so the end of a snapshot is handled once.
    stopTimer();
    waitForThreadToExit (-1);

    if (progressWindow != nullptr)
    {
        if (progressWindow->isCurrentlyModal())
            progressWindow->exitModalState (1);

        progressWindow->setVisible (false);
    }

    callLuaMethod (postMethod);

    if (std::exchange (requestedWhileSending, false))
        triggerAsyncUpdate();
}

void ZarvoPanelMIDISnapshot::callLuaMethod (const juce::WeakReference<ZarvoLuaMethod>& reference)
{
    auto* method = reference.get();
    auto* methodManager = panel.getMethodManager();

    if (method != nullptr && methodManager != nullptr && method->isValid())
        methodManager->call (*method, std::ref (snapshotBuffer));
}
