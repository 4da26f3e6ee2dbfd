/*
 * Takes log records from different threads and delivers them on the message thread. logMessage
 * stamps a record, writes it to the file if one is open, queues it and triggers an asynchronous
 * update; handleAsyncUpdate later empties the queue, shows errors in an alert and calls the
 * listeners. Two locks keep the work apart: fileLock guards the file logger and queueLock the
 * queue. MIDI messages are filtered and turned into text by the option mask, then follow the same
 * path.
 */
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoMidiUtilities.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct LevelInfo
{
    const char* name;
    // Padded inside the brackets so that the texts after it line up.
    const char* tag;
    juce::Colour colour;
};

const LevelInfo& levelInfo (int level)
{
    // The level is the index, so the rows have to keep the order of the level constants.
    static const LevelInfo levels[] = {
        { "INFO",     "[INFO    ]", juce::Colours::black },
        { "WARN",     "[WARN    ]", juce::Colours::yellow.darker (0.4f) },
        { "ERROR",    "[ERROR   ]", juce::Colours::red.darker (0.4f) },
        { "DEBUG",    "[DEBUG   ]", juce::Colours::darkgrey },
        { "LUA",      "[LUA     ]", juce::Colours::blue.darker (0.4f) },
        { "MIDI IN",  "[MIDI IN ]", juce::Colours::steelblue },
        { "MIDI OUT", "[MIDI OUT]", juce::Colours::darkseagreen },
        { "LUA ERR",  "[LUA ERR ]", juce::Colours::red.darker (0.4f) },
        { "LUA RERR", "[LUA RERR]", juce::Colours::red.darker (0.4f) },
        { "TRANS",    "[TRANS   ]", juce::Colours::darkmagenta },
        { "",         "[INFO    ]", juce::Colours::black },
        { "",         "[INFO   ]",  juce::Colours::black },
    };

    // A negative level, or one above LogUnknown, takes the row after LogUnknown's instead of
    // indexing outside the table.
    return levels[juce::isPositiveAndNotGreaterThan (level, (int) LogUnknown) ? level : (int) LogUnknown + 1];
}

const juce::String alertTitle ("WARNING");

// Bits of the option mask, to be added up: 256 + 8 + 4 = 268 logs incoming messages with their
// channel and number.
enum MidiLogOption
{
    showName = 2,
    showChannel = 4,
    showNumber = 8,
    showValue = 16,
    showRaw = 32,
    showTime = 64,
    rawInDecimal = 128,
    logMidiIn = 256,
    logMidiOut = 512,
    showDevice = 1024,
    showSize = 4096
};

juce::String midiText (int mask, const juce::MidiMessage& message, double time)
{
    const auto isSet = [mask] (MidiLogOption option) { return (mask & option) != 0; };

    return midiMessageToString (message, time,
                                isSet (showName), isSet (showChannel), isSet (showNumber), isSet (showValue),
                                isSet (showTime), isSet (showRaw), isSet (rawInDecimal), isSet (showSize));
}
} // namespace

std::atomic<ZarvoLog*> ZarvoLog::globalLog { nullptr };

void ZarvoLog::logToGlobal (const juce::String& text, int level)
{
    // Loaded once, so the pointer tested is the pointer used.
    if (auto* log = globalLog.load())
        log->logMessage (text, level);
}

ZarvoLog::ZarvoLog (bool shouldLogToFile)
{
    // The newest log takes over as the global one.
    globalLog = this;
    setLogToFile (shouldLogToFile);
}

ZarvoLog::~ZarvoLog()
{
    // A newer log may have taken over; it stays the global log and the current logger.
    auto* self = this;
    globalLog.compare_exchange_strong (self, nullptr);

    const juce::ScopedLock sl (fileLock);
    auto* current = juce::Logger::getCurrentLogger();

    // Which of the two is current depends on whether logging goes to a file. JUCE keeps a plain
    // pointer to its current logger, so it must be cleared before that logger is deleted.
    if (current == this || current == fileLogger.get())
        juce::Logger::setCurrentLogger (nullptr);

    fileLogger.reset();
}

void ZarvoLog::logMessage (const juce::String& text, int level)
{
    juce::Logger::outputDebugString (text);

    // The time is taken in the calling thread, so it tells when the record was made, not when it
    // was delivered.
    ZarvoLogMessage message { text.trim(), level, juce::Time::getCurrentTime() };

    {
        const juce::ScopedLock sl (fileLock);

        if (fileLogger != nullptr)
            fileLogger->logMessage (formatMessage (message, true, true).trim());
    }

    {
        const juce::ScopedLock sl (queueLock);
        queue.add (std::move (message));
    }

    // Calls made before the update runs are merged into one callback, which is why
    // handleAsyncUpdate empties the whole queue.
    triggerAsyncUpdate();
}

void ZarvoLog::logMessage (const juce::String& text)
{
    // While this object is JUCE's current logger, text from juce::Logger::writeToLog arrives here
    // and counts as information.
    logMessage (text, LogInfo);
}

void ZarvoLog::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ZarvoLog::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

juce::File ZarvoLog::getLogFile()
{
    return juce::File::getSpecialLocation (juce::File::currentApplicationFile).withFileExtension (".log");
}

void ZarvoLog::setLogToFile (bool shouldLogToFile)
{
    logToFile = shouldLogToFile;
    // Declared outside the locked blocks, so the old file logger is deleted after the lock is
    // released and after JUCE has been switched to another logger.
    std::unique_ptr<juce::FileLogger> previous;

    if (shouldLogToFile)
    {
        const auto file = getLogFile();
        // Still goes to the logger that was current before the switch.
        juce::Logger::writeToLog ("ZarvoLog::setLogToFile: " + file.getFullPathName());

        auto opened = std::make_unique<juce::FileLogger> (file, "Zarvo debug log", 128 * 1024);

        const juce::ScopedLock sl (fileLock);
        // From here juce::Logger::writeToLog writes straight to the file, past the queue and the
        // listeners.
        juce::Logger::setCurrentLogger (opened.get());
        previous = std::exchange (fileLogger, std::move (opened));
    }
    else
    {
        const juce::ScopedLock sl (fileLock);
        juce::Logger::setCurrentLogger (this);
        previous = std::move (fileLogger);
    }
}

void ZarvoLog::setLogOptions (int mask) noexcept
{
    optionMask = mask;
}

void ZarvoLog::logMidiMessage (const juce::String& deviceName, const juce::MidiMessage& message, double time, int level)
{
    // One copy serves the whole line, so a change of options meanwhile cannot mix two masks.
    const int mask = optionMask;
    // Each direction has its own switch; a level other than these two is never logged here.
    const bool wanted = (level == LogMidiIn && (mask & logMidiIn) != 0)
                     || (level == LogMidiOut && (mask & logMidiOut) != 0);

    if (! wanted)
        return;

    juce::String line;

    if ((mask & showDevice) != 0)
        line << " Dev:[" << deviceName << "]";

    // The space before "Dev:" is trimmed by logMessage when it leads the line.
    logMessage (line + midiText (mask, message, time), level);
}

void ZarvoLog::logMidiMessageUntimed (const juce::String& deviceName, const juce::MidiMessage& message, int level)
{
    logMidiMessage (deviceName, message, -1.0, level);
}

void ZarvoLog::logMidiBuffer (const juce::String& deviceName, const juce::MidiBuffer& buffer, int level)
{
    // The events' sample positions in the buffer are not logged.
    for (const auto metadata : buffer)
        logMidiMessageUntimed (deviceName, metadata.getMessage(), level);
}

juce::String ZarvoLog::formatMidiMessage (const juce::MidiMessage& message, double time) const
{
    // Applies the display options; the switches for the two directions play no part here.
    return midiText (optionMask, message, time);
}

void ZarvoLog::setNativeAlerts (bool useNativeAlerts) noexcept
{
    nativeAlerts = useNativeAlerts;
}

void ZarvoLog::setAlertFunction (AlertFunction function)
{
    alertFunction = std::move (function);
}

void ZarvoLog::showAlert (const ZarvoLogMessage& message)
{
    const auto text = formatMessage (message, true, true);

    // An alert function that is set wins over the native setting.
    if (alertFunction)
        alertFunction (alertTitle, text);
    else if (nativeAlerts)
        juce::NativeMessageBox::showMessageBox (juce::MessageBoxIconType::WarningIcon, alertTitle, text);
    else
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, alertTitle, text, "OK");
}

void ZarvoLog::handleAsyncUpdate()
{
    // An open "WARNING" box runs the event loop; the delivery already running takes new records.
    if (delivering)
        return;

    const juce::ScopedValueSetter<bool> deliveringNow (delivering, true);

    // Runs until the queue is empty, so records added by a listener or during an open box are
    // delivered in this same call.
    for (;;)
    {
        juce::Array<ZarvoLogMessage> batch;

        {
            const juce::ScopedLock sl (queueLock);
            // Swapping keeps the lock short, and other threads can go on logging during the
            // delivery.
            batch.swapWith (queue);
        }

        if (batch.isEmpty())
            return;

        for (const auto& message : batch)
        {
            // The alert comes before the listeners, which get an error once its box is closed.
            if (message.level == LogError)
                showAlert (message);

            listeners.call ([&message] (Listener& l) { l.messageLogged (message); });
        }
    }
}

juce::String ZarvoLog::formatMessage (const ZarvoLogMessage& message, bool withLevel, bool withTime)
{
    juce::String line;

    if (withLevel)
        line << levelToString (message.level);

    if (withTime)
        line << timeToString (message.time);

    // With both parts this gives, for example, "[WARN    ][12:34:56:000007]: text".
    return line << ": " << message.text;
}

juce::String ZarvoLog::levelToString (int level)
{
    return levelInfo (level).tag;
}

int ZarvoLog::levelFromString (const juce::String& name)
{
    // The names must match exactly, so "info" in lower case gives LogUnknown.
    for (int level = LogInfo; level < LogUnknown; ++level)
        if (name == levelInfo (level).name)
            return level;

    return LogUnknown;
}

juce::String ZarvoLog::timeToString (juce::Time time)
{
    // Milliseconds are padded to six digits: 7 becomes "000007".
    return time.formatted ("[%H:%M:%S:") + juce::String::formatted ("%06d]", time.getMilliseconds());
}

juce::Colour ZarvoLog::getColourForLevel (int level)
{
    return levelInfo (level).colour;
}

juce::Colour ZarvoLog::getColourForLevel (const ZarvoLogMessage& message)
{
    return getColourForLevel (message.level);
}
