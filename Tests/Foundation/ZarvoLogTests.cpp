/*
 * Exercises the log's text formats, delayed delivery, alert box, file output and MIDI lines.
 * Logged messages reach listeners later, through the message loop, so most tests log first, run
 * the loop until the fixture's listener has enough lines, and then compare what it recorded. The
 * fixture replaces the alert box with a function that records the call and can run the loop
 * itself, which lets a test log more while the box counts as open. Creating a log also makes it
 * the global one and the current logger, so the fixture destroys its log after each test.
 */
#include <gtest/gtest.h>
#include "Foundation/ZarvoLog.h"
#include "Support/MessageLoop.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
// Records first and calls the hook afterwards, so a hook that logs or removes listeners runs with
// the current message already in received.
struct RecordingListener final : public ZarvoLog::Listener
{
    void messageLogged (ZarvoLogMessage message) override
    {
        received.push_back (message);

        if (onMessage)
            onMessage (message);
    }

    std::vector<ZarvoLogMessage> received;
    std::function<void (const ZarvoLogMessage&)> onMessage;
};

// State taken at the moment the box opens; deliveredBefore is how many lines the fixture's
// listener had by then, which shows the order of box and delivery.
struct Alert
{
    juce::String title, message;
    bool onMessageThread;
    size_t deliveredBefore;
};

class ZarvoLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log = std::make_unique<ZarvoLog> (false);
        log->setAlertFunction ([this] (const juce::String& title, const juce::String& message)
        {
            // Recorded before the hook runs, so alerts.size() == 1 inside whileAlertOpen picks out
            // the first box, even when the hook's message loop leads to another.
            alerts.push_back ({ title, message, juce::MessageManager::getInstance()->isThisTheMessageThread(), listener.received.size() });

            if (whileAlertOpen)
                whileAlertOpen();
        });
        log->addListener (&listener);
    }

    void TearDown() override
    {
        // The log has to go while the listener still exists: listener is declared after log, so
        // plain member destruction would destroy it first.
        log->removeListener (&listener);
        log.reset();
    }

    bool deliverUntil (size_t count)
    {
        // Waits for at least count lines; a test that expects exactly that many has to check the
        // size or the whole list as well.
        return ZarvoTest::runMessageLoopUntil ([&] { return listener.received.size() >= count; });
    }

    std::vector<juce::String> receivedTexts() const
    {
        std::vector<juce::String> texts;
        for (auto& m : listener.received)
            texts.push_back (m.text);
        return texts;
    }

    std::unique_ptr<ZarvoLog> log;
    RecordingListener listener;
    std::vector<Alert> alerts;
    std::function<void()> whileAlertOpen;
};
} // namespace

TEST (ZarvoLogFormat, LevelTagsNamesAndColours)
{
    struct Case { int level; const char* tag; const char* name; juce::uint32 argb; };
    // Level 10 pads INFO to eight characters like the named levels, while 11 and -1 give a tag one
    // space shorter. All three use the colour of INFO, and their null name skips the reverse
    // check.
    const Case cases[] = {
        { 0,  "[INFO    ]", "INFO",     0xff000000 },
        { 1,  "[WARN    ]", "WARN",     0xffb6b600 },
        { 2,  "[ERROR   ]", "ERROR",    0xffb60000 },
        { 3,  "[DEBUG   ]", "DEBUG",    0xff555555 },
        { 4,  "[LUA     ]", "LUA",      0xff0000b6 },
        { 5,  "[MIDI IN ]", "MIDI IN",  0xff4682b4 },
        { 6,  "[MIDI OUT]", "MIDI OUT", 0xff8fbc8f },
        { 7,  "[LUA ERR ]", "LUA ERR",  0xffb60000 },
        { 8,  "[LUA RERR]", "LUA RERR", 0xffb60000 },
        { 9,  "[TRANS   ]", "TRANS",    0xff8b008b },
        { 10, "[INFO    ]", nullptr,    0xff000000 },
        { 11, "[INFO   ]",  nullptr,    0xff000000 },
        { -1, "[INFO   ]",  nullptr,    0xff000000 },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (juce::String (c.tag), ZarvoLog::levelToString (c.level)) << c.level;
        EXPECT_EQ (c.argb, ZarvoLog::getColourForLevel (c.level).getARGB()) << c.level;
        EXPECT_EQ (c.argb, ZarvoLog::getColourForLevel (ZarvoLogMessage { "x", c.level, {} }).getARGB()) << c.level;

        if (c.name != nullptr)
        {
            EXPECT_EQ (c.level, ZarvoLog::levelFromString (c.name)) << c.name;
        }
    }

    // Matching is exact in case and spaces; text that isn't a level name gives 10, which
    // levelToString shows as INFO again.
    for (auto* name : { "info", "", "INFO ", "Lua", "MIDI", "[INFO    ]" })
        EXPECT_EQ (10, ZarvoLog::levelFromString (name)) << name;
}

TEST (ZarvoLogFormat, TimeStampAndLines)
{
    // juce::Time counts months from 0, so 4 is May, and the final true means local time. The stamp
    // shows no date and pads milliseconds to six digits: 250 becomes 000250.
    const juce::Time at250 (2024, 4, 17, 14, 3, 7, 250, true);
    const juce::Time at7 (2024, 4, 17, 9, 0, 59, 7, true);
    const juce::Time at999 (2024, 4, 17, 23, 59, 59, 999, true);

    EXPECT_EQ (juce::String ("[14:03:07:000250]"), ZarvoLog::timeToString (at250));
    EXPECT_EQ (juce::String ("[09:00:59:000007]"), ZarvoLog::timeToString (at7));
    EXPECT_EQ (juce::String ("[23:59:59:000999]"), ZarvoLog::timeToString (at999));

    struct Case { ZarvoLogMessage message; bool withLevel, withTime; const char* line; };
    const Case cases[] = {
        { { "Panel saved", 1, at250 },  true,  true,  "[WARN    ][14:03:07:000250]: Panel saved" },
        { { "Panel saved", 1, at250 },  false, true,  "[14:03:07:000250]: Panel saved" },
        { { "Panel saved", 1, at250 },  true,  false, "[WARN    ]: Panel saved" },
        { { "Panel saved", 1, at250 },  false, false, ": Panel saved" },
        { { "odd", 11, at7 },           true,  true,  "[INFO   ][09:00:59:000007]: odd" },
        { { "", 9, at999 },             true,  true,  "[TRANS   ][23:59:59:000999]: " },
    };

    for (auto& c : cases)
        EXPECT_EQ (juce::String (c.line), ZarvoLog::formatMessage (c.message, c.withLevel, c.withTime));
}

TEST_F (ZarvoLogTest, RecordsAreTrimmedTimedAndDeliveredLaterNewestListenerFirst)
{
    std::vector<juce::String> calls;
    RecordingListener second;
    listener.onMessage = [&] (const ZarvoLogMessage& m) { calls.push_back ("first:" + m.text); };
    second.onMessage = [&] (const ZarvoLogMessage& m) { calls.push_back ("second:" + m.text); };
    log->addListener (&second);
    // Adding the same listener again has no effect: the calls below show it once per message.
    log->addListener (&second);

    std::ostringstream debugOutput;
    // The log echoes to std::cerr, so its buffer is swapped for the two calls and put back before
    // debugOutput goes out of scope.
    auto* previousBuffer = std::cerr.rdbuf (debugOutput.rdbuf());
    const auto before = juce::Time::getCurrentTime();
    log->logMessage ("\n\n  padded text \t\n", LogDebug);
    log->logMessage ("plain");
    const auto after = juce::Time::getCurrentTime();
    std::cerr.rdbuf (previousBuffer);

    // The echo gets the untouched text plus a newline, while the delivered message below is
    // trimmed.
    EXPECT_EQ ("\n\n  padded text \t\n\nplain\n", debugOutput.str());
    EXPECT_TRUE (listener.received.empty()) << "delivery is asynchronous";

    ASSERT_TRUE (deliverUntil (2));
    ZarvoTest::runMessageLoopFor (20);

    ASSERT_EQ (2u, listener.received.size());
    EXPECT_EQ (juce::String ("padded text"), listener.received[0].text);
    EXPECT_EQ (LogDebug, listener.received[0].level);
    EXPECT_EQ (LogInfo, listener.received[1].level);
    EXPECT_TRUE (listener.received[0].time >= before && listener.received[0].time <= after);
    EXPECT_EQ ((std::vector<juce::String> { "second:padded text", "first:padded text", "second:plain", "first:plain" }), calls);
    EXPECT_TRUE (alerts.empty());

    // second is destroyed at the end of this body, before TearDown, so the log has to drop it
    // here.
    log->removeListener (&second);
}

TEST_F (ZarvoLogTest, ErrorFromAnotherThreadShowsOneBoxOnTheMessageThreadBeforeListeners)
{
    // The join returns before the message loop is run, so logging an error from a thread doesn't
    // wait for the box.
    std::thread ([this] { log->logMessage (" Device lost ", LogError); }).join();
    ASSERT_TRUE (deliverUntil (1));
    ZarvoTest::runMessageLoopFor (20);

    ASSERT_EQ (1u, alerts.size());
    EXPECT_EQ (juce::String ("WARNING"), alerts[0].title);
    EXPECT_EQ (ZarvoLog::formatMessage (listener.received[0], true, true), alerts[0].message);
    EXPECT_TRUE (alerts[0].message.startsWith ("[ERROR   ][") && alerts[0].message.endsWith ("]: Device lost"));
    EXPECT_TRUE (alerts[0].onMessageThread);
    EXPECT_EQ (0u, alerts[0].deliveredBefore);
    EXPECT_EQ (1u, listener.received.size());
}

TEST_F (ZarvoLogTest, MessagesLoggedWhileTheBoxIsOpenArriveOnceInOrderAfterIt)
{
    // The box runs the event loop, as a modal box does, while more lines arrive.
    whileAlertOpen = [this]
    {
        // Only the first box logs; otherwise each box would log another error and so cause a
        // further box.
        if (alerts.size() == 1)
        {
            log->logMessage ("during box 1", LogInfo);
            ZarvoTest::runMessageLoopFor (30);
            log->logMessage ("second error", LogError);
            ZarvoTest::runMessageLoopFor (30);
            log->logMessage ("during box 2", LogWarn);
            ZarvoTest::runMessageLoopFor (30);
        }
    };
    // The reply is logged while "first error" is being delivered, after its box has closed, so it
    // queues behind everything logged during the box.
    listener.onMessage = [this] (const ZarvoLogMessage& m)
    {
        if (m.text == "first error")
            log->logMessage ("from listener", LogLua);
    };

    log->logMessage ("before", LogInfo);
    log->logMessage ("first error", LogError);
    log->logMessage ("after", LogInfo);

    ASSERT_TRUE (deliverUntil (7));
    ZarvoTest::runMessageLoopFor (50);

    EXPECT_EQ ((std::vector<juce::String> { "before", "first error", "after", "during box 1", "second error", "during box 2", "from listener" }),
               receivedTexts());
    ASSERT_EQ (2u, alerts.size());
    // Only "before" was out when the first box opened. Ahead of the second came "before", "first
    // error", "after" and "during box 1", hence 4.
    EXPECT_EQ (1u, alerts[0].deliveredBefore);
    EXPECT_TRUE (alerts[1].message.endsWith ("]: second error"));
    EXPECT_EQ (4u, alerts[1].deliveredBefore);
}

TEST_F (ZarvoLogTest, ThreadsLoggingAtOnceNeverWaitForTheBoxNorLoseOrReorderLines)
{
    constexpr int numThreads = 4, linesPerThread = 400;
    std::atomic<int> finished { 0 };
    bool finishedWhileBoxOpen = false;

    whileAlertOpen = [&]
    {
        // The first box stays open until all workers are done or the limit runs out. If logMessage
        // waited for the box, the count could not reach 4 and the result would be false.
        if (alerts.size() == 1)
            finishedWhileBoxOpen = ZarvoTest::runMessageLoopUntil ([&] { return finished == numThreads; }, 20000);
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&, t]
        {
            for (int i = 0; i < linesPerThread; ++i)
                log->logMessage (juce::String (t) + ":" + juce::String (i), (i == 10 && t == 0) ? LogError : LogMidiIn);
            ++finished;
        });

    ASSERT_TRUE (deliverUntil ((size_t) (numThreads * linesPerThread)));
    for (auto& thread : threads)
        thread.join();
    ZarvoTest::runMessageLoopFor (50);

    EXPECT_TRUE (finishedWhileBoxOpen);
    EXPECT_EQ (1u, alerts.size());
    ASSERT_EQ ((size_t) (numThreads * linesPerThread), listener.received.size());

    // Holds the line number due from each thread. A lost, repeated or swapped line breaks the
    // count, while the mixing of lines from different threads is left open.
    std::vector<int> next (numThreads, 0);
    for (auto& m : listener.received)
    {
        const int t = m.text.upToFirstOccurrenceOf (":", false, false).getIntValue();
        const int i = m.text.fromFirstOccurrenceOf (":", false, false).getIntValue();
        ASSERT_EQ (next[(size_t) t], i) << "thread " << t;
        ++next[(size_t) t];
    }
}

TEST_F (ZarvoLogTest, ListenersMayRemoveThemselvesAndOthersDuringDelivery)
{
    auto earlier = std::make_unique<RecordingListener>();
    RecordingListener remover;
    log->addListener (earlier.get());
    log->addListener (&remover);

    // remover was added last, so it is called first for "one". It drops itself and then the
    // listener whose turn is next, and frees that one after removing it, so delivery must not
    // touch it again.
    remover.onMessage = [&] (const ZarvoLogMessage&)
    {
        log->removeListener (&remover);
        log->removeListener (earlier.get());
        earlier.reset();
    };

    log->logMessage ("one", LogInfo);
    log->logMessage ("two", LogInfo);
    ASSERT_TRUE (deliverUntil (2));
    ZarvoTest::runMessageLoopFor (20);

    EXPECT_EQ (1u, remover.received.size());
    EXPECT_EQ (nullptr, earlier);
    EXPECT_EQ ((std::vector<juce::String> { "one", "two" }), receivedTexts());
}

TEST_F (ZarvoLogTest, LogFileIsTrimmedOnOpenWrittenAndSwitchingOffRestoresFrameworkText)
{
    const auto file = ZarvoLog::getLogFile();
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::currentApplicationFile).getParentDirectory(), file.getParentDirectory());
    EXPECT_EQ (juce::String (".log"), file.getFileExtension());

    juce::MemoryOutputStream old;
    // Each line has 39 bytes, so 8000 of them make 312000, more than twice 131072. About 3360
    // lines fit in that limit, so the oldest must go and the newest stay.
    for (int i = 0; i < 8000; ++i)
        old << "old line " << juce::String (i).paddedLeft ('0', 5) << " of some earlier session\n";
    ASSERT_GT (old.getDataSize(), (size_t) 2 * 131072);
    ASSERT_TRUE (file.replaceWithData (old.getData(), old.getDataSize()));

    const auto countBanners = [&]
    {
        const auto lines = juce::StringArray::fromLines (file.loadFileAsString());
        return std::count (lines.begin(), lines.end(), juce::String ("Zarvo debug log"));
    };
    const auto announcement = "ZarvoLog::setLogToFile: " + file.getFullPathName();

    log->setLogToFile (true);
    EXPECT_TRUE (log->isLoggingToFile());
    EXPECT_EQ (1, countBanners());

    const auto opened = file.loadFileAsString();
    EXPECT_FALSE (opened.contains ("old line 00000 "));
    EXPECT_TRUE (opened.contains ("\nold line 07999 of some earlier session\n"));
    EXPECT_LE (opened.upToFirstOccurrenceOf ("Zarvo debug log", false, false).length(), 131072 + 100);
    EXPECT_LE (file.getSize(), (juce::int64) 131072 + 200);

    log->logMessage ("  to the file  ", LogWarn);
    // While file output is on, the current logger is the file logger, so this text goes to the
    // file and not to the listeners. The two lines awaited next are the announcement and "to the
    // file".
    juce::Logger::writeToLog ("framework text while on");
    ASSERT_TRUE (deliverUntil (2));
    ZarvoTest::runMessageLoopFor (20);

    auto lines = juce::StringArray::fromLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_GE (lines.size(), 2);
    EXPECT_TRUE (lines[lines.size() - 2].matchesWildcard ("[WARN    ][??:??:??:000???]: to the file", false)) << lines[lines.size() - 2];
    EXPECT_EQ (juce::String ("framework text while on"), lines[lines.size() - 1]);
    EXPECT_EQ ((std::vector<juce::String> { announcement, "to the file" }), receivedTexts());
    EXPECT_FALSE (file.loadFileAsString().contains (announcement)) << "the log itself was the current logger";

    // Switching on again adds a second banner. This time the announcement lands in the file and
    // not with the listeners, which is why the next delivered line has index 2.
    log->setLogToFile (true);
    EXPECT_EQ (2, countBanners());
    EXPECT_TRUE (file.loadFileAsString().contains (announcement)) << "the previous file logger was the current logger";

    log->setLogToFile (false);
    EXPECT_FALSE (log->isLoggingToFile());
    // The log takes its place as current logger again, so framework text reaches the listeners,
    // with level LogInfo.
    EXPECT_EQ (static_cast<juce::Logger*> (log.get()), juce::Logger::getCurrentLogger());
    juce::Logger::writeToLog ("framework text while off");
    ASSERT_TRUE (deliverUntil (3));
    EXPECT_EQ (juce::String ("framework text while off"), listener.received[2].text);
    EXPECT_EQ (LogInfo, listener.received[2].level);
    EXPECT_FALSE (file.loadFileAsString().contains ("framework text while off"));

    file.deleteFile();
}

TEST_F (ZarvoLogTest, MidiLinesFollowTheOptionMask)
{
    const auto cc = juce::MidiMessage::controllerEvent (1, 7, 100);

    struct Case { int mask; int level; const char* device; double time; const char* text; };
    // 256 lets LogMidiIn through and 512 LogMidiOut; without the matching bit, or with a level
    // that isn't MIDI, nothing is logged. Of the other bits, 32 adds the raw bytes, 128 turns them
    // decimal, 1024 adds the device, 64 the time and 4096 the size. A time of 128.0 prints as
    // 000128, the untimed -1 as 0.000000.
    const Case cases[] = {
        { 0,                          LogMidiIn,  "VST INPUT",  -1.0,  nullptr },
        { 0,                          LogMidiOut, "VST OUTPUT", -1.0,  nullptr },
        { 32,                         LogMidiIn,  "VST INPUT",  -1.0,  nullptr },
        { 256 | 32,                   LogMidiOut, "VST OUTPUT", -1.0,  nullptr },
        { 512 | 32,                   LogMidiIn,  "VST INPUT",  -1.0,  nullptr },
        { 0xffff,                     LogInfo,    "VST INPUT",  -1.0,  nullptr },
        { 0xffff,                     LogDebug,   "VST INPUT",  -1.0,  nullptr },
        { 256 | 32,                   LogMidiIn,  "VST INPUT",  -1.0,  "RAW:[b0 07 64]" },
        { 256 | 1024 | 32,            LogMidiIn,  "VST INPUT",  -1.0,  "Dev:[VST INPUT] RAW:[b0 07 64]" },
        { 512 | 1024 | 32,            LogMidiOut, "VST OUTPUT", 5.0,   "Dev:[VST OUTPUT] RAW:[b0 07 64]" },
        { 256 | 2 | 4 | 8 | 16 | 32,  LogMidiIn,  "In",         -1.0,  "[Controller] Ch:[ 1] No:[   7] Val:[ 100] RAW:[b0 07 64]" },
        { 256 | 32 | 128,             LogMidiIn,  "In",         -1.0,  "RAW:[176 007 100]" },
        { 256 | 64 | 32,              LogMidiIn,  "In",         128.0, "Time(000128) RAW:[b0 07 64]" },
        { 256 | 64,                   LogMidiIn,  "In",         -1.0,  "Time(0.000000)" },
        { 512 | 4096 | 1024,          LogMidiOut, "",           -1.0,  "Dev:[] Size:[     3]" },
    };

    for (auto& c : cases)
    {
        // Each case starts from an empty list, so the counts below are 1 or 2; the marker of the
        // case before has already arrived.
        listener.received.clear();
        log->setLogOptions (c.mask);
        EXPECT_EQ (c.mask, log->getLogOptions());

        if (c.time < 0)
            log->logMidiMessageUntimed (c.device, cc, c.level);
        else
            log->logMidiMessage (c.device, cc, c.time, c.level);

        // This marker is logged last and lines keep their order, so once it has arrived an
        // unwanted MIDI line would already be in front of it. That proves absence without a fixed
        // wait.
        log->logMessage ("end of case", LogInfo);
        ASSERT_TRUE (deliverUntil (c.text == nullptr ? 1 : 2)) << c.mask;

        if (c.text == nullptr)
        {
            EXPECT_EQ ((std::vector<juce::String> { "end of case" }), receivedTexts()) << c.mask << " level " << c.level;
        }
        else
        {
            EXPECT_EQ ((std::vector<juce::String> { c.text, "end of case" }), receivedTexts()) << c.mask;
            EXPECT_EQ (c.level, listener.received[0].level);
        }
    }

    log->setLogOptions (256 | 1024 | 32);
    // The formatter leaves out the device, even with its bit set, and starts with a space; the
    // logging call puts Dev:[...] in front.
    EXPECT_EQ (juce::String (" RAW:[b0 07 64]"), log->formatMidiMessage (cc, -1.0));
    log->logMidiMessageUntimed ("VST INPUT", cc, LogMidiIn);
    ASSERT_TRUE (deliverUntil (3));
    EXPECT_TRUE (ZarvoLog::formatMessage (listener.received[2], true, true)
                     .matchesWildcard ("[MIDI IN ][??:??:??:000???]: Dev:[VST INPUT] RAW:[b0 07 64]", false));
}

TEST_F (ZarvoLogTest, MidiBufferEventsAreLoggedInOrder)
{
    // A MidiBuffer keeps its events sorted by sample position, so the controller at 10 is logged
    // first, then the notes at 20 and 30, whatever the order of adding.
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), 20);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 10);
    buffer.addEvent (juce::MidiMessage::noteOff (2, 60), 30);

    log->setLogOptions (512 | 32);
    log->logMidiBuffer ("Out", buffer, LogMidiOut);
    // Bit 512 admits LogMidiOut but not LogMidiIn, so this second pass adds nothing and the total
    // stays 3.
    log->logMidiBuffer ("Out", buffer, LogMidiIn);

    ASSERT_TRUE (deliverUntil (3));
    ZarvoTest::runMessageLoopFor (20);
    EXPECT_EQ ((std::vector<juce::String> { "RAW:[b0 07 64]", "RAW:[91 3c 5a]", "RAW:[81 3c 00]" }), receivedTexts());
}

TEST (ZarvoLogGlobal, NewestLogIsGlobalAndDeletingAnOlderOneKeepsIt)
{
    // Construction alone makes a log the global one and the current logger, in place of the one
    // before.
    auto older = std::make_unique<ZarvoLog> (false);
    EXPECT_EQ (older.get(), ZarvoLog::globalLog.load());
    EXPECT_EQ (static_cast<juce::Logger*> (older.get()), juce::Logger::getCurrentLogger());

    auto newer = std::make_unique<ZarvoLog> (false);
    EXPECT_EQ (newer.get(), ZarvoLog::globalLog.load());

    // The destructor may clear the two pointers only while they still name the log being
    // destroyed; otherwise deleting the older log would disconnect the newer one.
    older.reset();
    EXPECT_EQ (newer.get(), ZarvoLog::globalLog.load());
    EXPECT_EQ (static_cast<juce::Logger*> (newer.get()), juce::Logger::getCurrentLogger());

    newer.reset();
    EXPECT_EQ (nullptr, ZarvoLog::globalLog.load());
    EXPECT_EQ (nullptr, juce::Logger::getCurrentLogger());
}
