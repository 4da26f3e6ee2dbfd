#include "Hosting/ZarvoOverridesFile.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Support/LogCapture.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

TEST (ZarvoOverridesFile, AFileTheReaderCannotTakeLeavesTheDefaultsAndSaysWhy)
{
    struct Case { const char* what; std::string bytes; int shutdownDelay; const char* logged; };
    const Case cases[] = {
        { "overrides", "<zarvoOverrides zarvoShutdownDelay=\"100\"/>", 100, nullptr },
        { "a processing instruction that text follows inside an element",
          "<zarvoOverrides zarvoShutdownDelay=\"100\"><?x?>a</zarvoOverrides>", 512, "processing instruction inside an element" },
        { "the same, as the fuzzer found it", "\t< ->???>a\xfe?<??>a\xfe???f  ", 512, "processing instruction inside an element" },
        { "an entity cut off", "<zarvoOverrides a=\"&#x", 512, "ends inside an entity reference" },
    };

    const ZarvoTest::ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("Zarvo.overrides");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ZarvoTest::LogCapture capture;
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        // Read on a thread of its own, left behind if it never ends, so that such a reader fails
        // the test instead of hanging it.
        auto reading = std::make_shared<std::packaged_task<juce::ValueTree()>> ([file] { return ZarvoOverridesFile::read (file); });
        auto result = reading->get_future();
        std::thread ([reading] { (*reading)(); }).detach();
        ASSERT_EQ (result.wait_for (std::chrono::seconds (10)), std::future_status::ready);
        const auto overrides = result.get();

        EXPECT_EQ ((int) overrides[Ids::zarvoShutdownDelay], c.shutdownDelay);
        const auto warnings = capture.getTexts (LogWarn);

        if (c.logged == nullptr)
            EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
        else
            EXPECT_TRUE (warnings.joinIntoString ("\n").contains (c.logged)) << warnings.joinIntoString ("\n");
    }
}
