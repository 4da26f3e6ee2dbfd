#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>
#include <memory>

/** Level numbers of log records; callers pass and store them as plain ints. */
enum ZarvoLogLevel
{
    LogInfo = 0,
    LogWarn = 1,
    LogError = 2,
    LogDebug = 3,
    LogLua = 4,
    LogMidiIn = 5,
    LogMidiOut = 6,
    LogLuaError = 7,
    LogLuaRuntimeError = 8,
    LogTransaction = 9,
    LogUnknown = 10
};

/** One logged message as listeners receive it. */
struct ZarvoLogMessage
{
    juce::String text;
    int level = LogInfo;
    juce::Time time;
};

/** The program-wide log.

    Any thread may log; records are delivered to listeners on the message thread, in the
    order logged. An ERROR record first shows a modal "WARNING" box. The newest log is
    the global log and the framework's current logger; it is deleted at shutdown.
*/
class ZarvoLog final : public juce::AsyncUpdater,
                       public juce::Logger,
                       public juce::DeletedAtShutdown
{
public:
    /** Receives delivered records on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called once for every record, after its "WARNING" box (if any) was closed. */
        virtual void messageLogged (ZarvoLogMessage message) = 0;
    };

    /** Shows the modal box with the given title and message and returns once it is closed. */
    using AlertFunction = std::function<void (const juce::String& title, const juce::String& message)>;

    /** Creates the log, makes it the global log and opens the log file when asked to. */
    explicit ZarvoLog (bool logToFile);

    /** Stops being the global log and the framework's current logger. */
    ~ZarvoLog() override;

    /** The newest live log, or null; log through it only when it is not null. */
    static std::atomic<ZarvoLog*> globalLog;

    /** Logs through the global log when there is one; callable from any thread. */
    static void logToGlobal (const juce::String& text, int level);

    /** Logs a text at a level; callable from any thread, never blocks on delivery. */
    void logMessage (const juce::String& text, int level);

    /** Logs framework text at level INFO. */
    void logMessage (const juce::String& text) override;

    /** Registers a listener; one already present is not added twice. */
    void addListener (Listener* listener);

    /** Unregisters a listener; safe during delivery. */
    void removeListener (Listener* listener);

    /** Turns the log file next to the executable on (opening it again) or off. */
    void setLogToFile (bool shouldLogToFile);

    /** True when the last call to setLogToFile switched the file on. */
    bool isLoggingToFile() const noexcept  { return logToFile; }

    /** Sets the MIDI log option bits; callable from any thread. */
    void setLogOptions (int mask) noexcept;

    /** Returns the MIDI log option bits. */
    int getLogOptions() const noexcept  { return optionMask.load(); }

    /** Logs one MIDI message at level 5 (in) or 6 (out) when the option mask asks for that direction.
        A time of 0 or more is shown as a sample position, a negative one as the message's own time stamp.
    */
    void logMidiMessage (const juce::String& deviceName, const juce::MidiMessage& message, double time, int level);

    /** Logs one MIDI message showing its own time stamp. */
    void logMidiMessageUntimed (const juce::String& deviceName, const juce::MidiMessage& message, int level);

    /** Logs every event of a buffer in order, each showing its own time stamp. */
    void logMidiBuffer (const juce::String& deviceName, const juce::MidiBuffer& buffer, int level);

    /** Returns the MIDI text of a line as the current option mask asks for it. */
    juce::String formatMidiMessage (const juce::MidiMessage& message, double time) const;

    /** Chooses the system's message box instead of the framework's for the "WARNING" box. */
    void setNativeAlerts (bool useNativeAlerts) noexcept;

    /** Replaces the function that shows the "WARNING" box; an empty function restores the default. */
    void setAlertFunction (AlertFunction function);

    /** Returns the log file used while the file is on. */
    static juce::File getLogFile();

    /** Formats one log line: level tag, time stamp, ": " and the text. */
    static juce::String formatMessage (const ZarvoLogMessage& message, bool withLevel, bool withTime);

    /** Returns the ten-character tag of a level, such as "[WARN    ]". */
    static juce::String levelToString (int level);

    /** Returns the level whose name equals the text exactly, or 10. */
    static int levelFromString (const juce::String& name);

    /** Returns the local time stamp "[HH:MM:SS:000mmm]". */
    static juce::String timeToString (juce::Time time);

    /** Returns the display colour of a level; black outside 0 to 9. */
    static juce::Colour getColourForLevel (int level);

    /** Returns the display colour of a record's level. */
    static juce::Colour getColourForLevel (const ZarvoLogMessage& message);

private:
    void handleAsyncUpdate() override;
    void showAlert (const ZarvoLogMessage& message);

    bool logToFile = false;
    juce::CriticalSection fileLock;
    std::unique_ptr<juce::FileLogger> fileLogger;
    juce::ListenerList<Listener> listeners;
    juce::CriticalSection queueLock;
    juce::Array<ZarvoLogMessage> queue;
    std::atomic<int> optionMask { 0 };
    std::atomic<bool> nativeAlerts { false };
    AlertFunction alertFunction;
    bool delivering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLog)
};
