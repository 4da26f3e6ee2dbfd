#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include <memory>

class ZarvoLuaMethod;

class ZarvoMidiInputPanel;

/** Sends the MIDI message of every eligible modulator of a panel, one after another with a pause
    between them, from a thread of its own ("MIDI Snapshot"), with the panel's optional Lua
    methods run with the gathered buffer before and after, and an optional progress window.

    Gathering, the Lua methods, the window and the timer run on the message thread. A request
    made while a snapshot is being sent is sent when that one has ended.
*/
class ZarvoPanelMIDISnapshot final : private juce::AsyncUpdater,
                                     private juce::Thread,
                                     private juce::Timer
{
public:
    /** Makes an idle snapshot sender for a panel, with a pause of 50 ms. */
    explicit ZarvoPanelMIDISnapshot (ZarvoMidiInputPanel& panel);

    /** Deletes the window, then stops the sending and waits until it has ended. */
    ~ZarvoPanelMIDISnapshot() override;

    /** Asks for a snapshot; requests made before it starts give one snapshot. Any thread. */
    void sendSnapshot();

    /** Sets the pause after each message, in milliseconds. */
    void setDelay (int milliseconds);

    /** Sets the method run with the buffer before sending starts; null for none. */
    void setPreLuaMethod (ZarvoLuaMethod* method);

    /** Sets the method run with the buffer after sending ended; null for none. */
    void setPostLuaMethod (ZarvoLuaMethod* method);

    /** Sets the message shown in the progress window. Any thread. */
    void setProgressMessage (const juce::String& message);

    /** Returns the share of the messages sent so far, 0 to below 1. Any thread. */
    double getProgress() const noexcept  { return progress.load(); }

    /** True from the start of a snapshot until its post method has run. */
    bool isSending() const;

private:
    void handleAsyncUpdate() override;
    void run() override;
    void timerCallback() override;
    void gather();
    void callLuaMethod (const juce::WeakReference<ZarvoLuaMethod>& method);

    std::atomic<double> progress { 0.0 };
    double shownProgress = 0.0; // the progress bar's copy, message thread
    std::unique_ptr<juce::AlertWindow> progressWindow;
    juce::String progressMessage;
    juce::CriticalSection snapshotLock;
    ZarvoMidiInputPanel& panel;
    juce::MidiBuffer snapshotBuffer;
    std::atomic<int> delay { 50 };
    juce::WeakReference<ZarvoLuaMethod> postMethod;
    juce::WeakReference<ZarvoLuaMethod> preMethod;
    bool requestedWhileSending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelMIDISnapshot)
};
