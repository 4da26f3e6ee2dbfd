#pragma once

#include "Foundation/ZarvoLog.h"
#include "Support/MessageLoop.h"

#include <vector>

namespace ZarvoTest
{
/** A live global log whose records are kept and whose "WARNING" boxes are only counted. */
class LogCapture final : private ZarvoLog::Listener
{
public:
    explicit LogCapture (int logOptions = 0)
    {
        log.setAlertFunction ([this] (const juce::String&, const juce::String&) { ++alerts; });
        log.setLogOptions (logOptions);
        log.addListener (this);
    }

    ~LogCapture() override  { log.removeListener (this); }

    /** Delivers what is queued, then returns every record so far. */
    const std::vector<ZarvoLogMessage>& getRecords()
    {
        runMessageLoopFor (20);
        return records;
    }

    /** Returns the texts of the records at a level, in order. */
    juce::StringArray getTexts (int level)
    {
        juce::StringArray texts;

        for (const auto& record : getRecords())
            if (record.level == level)
                texts.add (record.text);

        return texts;
    }

    ZarvoLog& getLog()  { return log; }

    int getNumAlerts()
    {
        runMessageLoopFor (20);
        return alerts;
    }

private:
    void messageLogged (ZarvoLogMessage message) override  { records.push_back (message); }

    ZarvoLog log { false };
    std::vector<ZarvoLogMessage> records;
    int alerts = 0;
};
} // namespace ZarvoTest
