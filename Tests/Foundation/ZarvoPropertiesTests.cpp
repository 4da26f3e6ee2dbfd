/*
 * Exercises the settings owner against real files below a temporary folder: where its file lies,
 * when changes reach the disk, and how damaged or wrongly encoded files are read. Nothing is
 * opened until the user settings are first requested, and pending changes are written when the
 * owner is destroyed. The tests therefore use inner scopes to force a write or to show that none
 * took place. The log capture counts warnings over a whole test, so later checks compare with the
 * earlier count.
 */
#include "Foundation/ZarvoProperties.h"
#include "Support/LogCapture.h"
#include "Support/MessageLoop.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/ScopedUserDataFolder.h"

#include <gtest/gtest.h>
#include <cstring>
#include <iterator>

namespace
{
using ZarvoTest::bytesOf;

// The user's application data folder lies in a temporary folder, so no test touches the real one.
class ZarvoPropertiesTest : public ::testing::Test
{
protected:
    // The order of the members matters: home needs the folder, and config needs the redirected
    // user data. Destruction runs backwards, so the redirection ends before the temporary folder
    // goes.
    ZarvoTest::LogCapture capture;
    ZarvoTest::ScopedTemporaryFolder folder;
    juce::File home = folder.getFolder().getChildFile ("home");
    ZarvoTest::ScopedUserDataFolder userData { home };
    juce::File config = userData.getApplicationDataFolder();

    // The values reach the disk only when the local owner is destroyed on return, so the file can
    // be read as soon as this call is over. The returned file is a path and does not depend on the
    // owner.
    juce::File writeSettings (const juce::String& instanceName, const juce::StringPairArray& values)
    {
        ZarvoProperties properties (instanceName);
        auto* settings = properties.getUserSettings();

        for (const auto& key : values.getAllKeys())
            settings->setValue (key, values[key]);

        return settings->getFile();
    }
};
} // namespace

TEST_F (ZarvoPropertiesTest, FileIsNamedAfterTheInstanceInsideTheApplicationDataFolder)
{
    struct Case
    {
        juce::String instanceName;
        juce::String expectedPath;
    };

    // Characters such as colons, question marks and slashes are removed, as are leading dots and
    // tildes, so no name can climb out of the folder. If nothing is left, the name becomes Zarvo.
    // The folder keeps the whole name, but in the file name the part after the last dot gives way
    // to the extension: "Synth v1.2" gives "Synth v1.settings".
    const Case cases[] = {
        { "Zarvo", "Zarvo/Zarvo.settings" },
        { "My Synth", "My Synth/My Synth.settings" },
        { "Bass:Station?", "BassStation/BassStation.settings" },
        { "Synth v1.2", "Synth v1.2/Synth v1.settings" },
        { "../../escape", "escape/escape.settings" },
        { "..\\..\\escape", "escape/escape.settings" },
        { "/etc/passwd", "etcpasswd/etcpasswd.settings" },
        { "~root", "root/root.settings" },
        { "~", "Zarvo/Zarvo.settings" },
        { "..", "Zarvo/Zarvo.settings" },
        { "...", "Zarvo/Zarvo.settings" },
        { " ", "Zarvo/Zarvo.settings" },
        { "", "Zarvo/Zarvo.settings" },
    };

    for (const auto& c : cases)
    {
        {
            ZarvoProperties properties (c.instanceName);
            EXPECT_EQ (config.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
                << c.instanceName << ": nothing is opened before the first request";

            const auto file = properties.getUserSettings()->getFile();
            EXPECT_EQ (file, config.getChildFile (c.expectedPath)) << c.instanceName;
            EXPECT_EQ (properties.getSettingsFolder(), file.getParentDirectory()) << c.instanceName;
            EXPECT_EQ (file.getParentDirectory().getParentDirectory(), config) << c.instanceName;

            // Without a change there would be nothing to write when the scope ends, and the search
            // below would find no file.
            properties.getUserSettings()->setValue ("key", 1);
        }

        juce::Array<juce::File> written;
        // The search starts at the temporary folder, above the settings folder, so a file that
        // landed elsewhere inside it would be counted too.
        folder.getFolder().findChildFiles (written, juce::File::findFiles, true);
        ASSERT_EQ (written.size(), 1) << c.instanceName;
        EXPECT_EQ (written[0], config.getChildFile (c.expectedPath)) << c.instanceName;

        // The next case starts by expecting an empty settings folder.
        for (const auto& entry : config.findChildFiles (juce::File::findFilesAndDirectories, false))
            entry.deleteRecursively();
    }
}

TEST_F (ZarvoPropertiesTest, ValuesAreWrittenInBinaryFormWhenTheOwnerGoesAndReadBack)
{
    const auto file = writeSettings ("Zarvo", [] {
        juce::StringPairArray values;
        values.set ("filterState", "<ZARVO_FILTER_STATE a=\"1\"/>");
        values.set ("windowState", "10 20 300 400");
        values.set ("empty", "");
        return values;
    }());

    ASSERT_TRUE (file.existsAsFile()) << "written when the owner is deleted";
    juce::FileInputStream stream (file);
    // Both calls use little-endian order, so this compares the first four bytes of the file with
    // the letters P, R, O and P.
    EXPECT_EQ (stream.readInt(), (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P'));

    ZarvoProperties properties ("Zarvo");
    auto* settings = properties.getUserSettings();
    EXPECT_EQ (settings->getValue ("filterState"), "<ZARVO_FILTER_STATE a=\"1\"/>");
    EXPECT_EQ (settings->getValue ("windowState"), "10 20 300 400");
    EXPECT_TRUE (settings->containsKey ("empty"));
    // An empty value is stored as an entry of its own and counts as the third.
    EXPECT_EQ (settings->getAllProperties().size(), 3);
    EXPECT_TRUE (capture.getTexts (LogWarn).isEmpty());
}

TEST_F (ZarvoPropertiesTest, ChangesAreWrittenLaterByTheMessageLoopOrAtOnceWhenAsked)
{
    ZarvoProperties properties ("Delayed");
    auto* settings = properties.getUserSettings();
    const auto file = settings->getFile();

    // The framework's timer thread counts the time it waited before a timer started against that
    // timer: up to 300 ms while a due callback waits for a busy message thread, as here, where
    // the delayed write comes about 5 ms after the change. So only the order is checked.
    struct DueTimer final : juce::Timer
    {
        void timerCallback() override {}
    } due;
    // The timer falls due after 1 ms, and the sleep then keeps the message thread from serving it.
    // Together, 20 and 280 ms reach the 300 ms described above.
    due.startTimer (1);
    ZarvoTest::runMessageLoopFor (20);
    juce::Thread::sleep (280);

    settings->setValue ("first", 1);
    EXPECT_FALSE (file.exists()) << "not written by the change itself";
    EXPECT_TRUE (settings->needsToBeSaved());

    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&file] { return file.existsAsFile(); }, 3000));
    EXPECT_FALSE (settings->needsToBeSaved());
    // A separate reader opens the file with the same storage options, so the value has to come
    // from the disk and not from the memory of the first object.
    EXPECT_EQ (juce::PropertiesFile (file, ZarvoProperties::getStorageOptions ("Delayed")).getIntValue ("first"), 1);

    settings->setValue ("second", 2);
    // No message loop runs between the change and the checks, so only this call can have written
    // the second value.
    ASSERT_TRUE (properties.save (true));
    EXPECT_FALSE (settings->needsToBeSaved()) << "written at once";

    juce::PropertiesFile reader (file, ZarvoProperties::getStorageOptions ("Delayed"));
    EXPECT_EQ (reader.getIntValue ("second"), 2);
    EXPECT_TRUE (properties.save (false)) << "nothing left to write";
}

TEST_F (ZarvoPropertiesTest, UnreadableFilesGiveDefaultsAndStayUntilTheNextChange)
{
    // The path comes from the options alone, without creating an owner that could read or write
    // the file.
    const auto file = ZarvoProperties::getStorageOptions ("Broken").getDefaultFile();

    // The intact bytes are kept in memory because each case ends by deleting the file. They are
    // 323 long: 8 for the header, 6 + 301 for the first entry and 6 + 2 for the second,
    // terminators included.
    const auto wholeFile = [&] {
        writeSettings ("Broken", [] {
            juce::StringPairArray values;
            values.set ("state", juce::String::repeatedString ("abc", 100));
            values.set ("other", "x");
            return values;
        }());
        return bytesOf (file);
    }();

    struct Case
    {
        const char* what;
        std::function<void()> damage;
    };

    // Cutting 40 bytes from 323 leaves 283, which ends inside the long value of the first entry.
    // Cutting one byte removes only the terminator after "x". The folder case creates a file below
    // the settings path, which turns that path into a folder.
    const Case cases[] = {
        { "not a settings file", [&] { file.replaceWithText ("this is no settings file"); } },
        { "cut short", [&] { file.replaceWithData (wholeFile.getData(), wholeFile.getSize() - 40); } },
        { "cut in the last terminator", [&] { file.replaceWithData (wholeFile.getData(), wholeFile.getSize() - 1); } },
        { "too short for its magic number", [&] { file.replaceWithData ("PR", 2); } },
        { "bytes after the entries", [&] { file.replaceWithData (wholeFile.getData(), wholeFile.getSize());
                                           file.appendText ("more"); } },
        { "XML that the framework would read past its end",
          [&] { file.replaceWithData ("<\xb5:\tA='<\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\0\x05\xff\xff", 23); } },
        { "XML that the framework would read for ever", [&] { file.replaceWithText ("<PROPERTIES><?x?>a</PROPERTIES>"); } },
        { "a folder in its place", [&] { file.deleteFile(); file.getChildFile ("inside").create(); } },
    };

    for (const auto& c : cases)
    {
        c.damage();
        const auto damaged = bytesOf (file);
        const auto warningsBefore = capture.getTexts (LogWarn).size();

        {
            // The owner has to be gone before the bytes are compared, since its destruction is a
            // moment when it could write.
            ZarvoProperties properties ("Broken");
            EXPECT_EQ (properties.getUserSettings()->getAllProperties().size(), 0) << c.what;
        }

        const auto warnings = capture.getTexts (LogWarn);
        // Each damage gives exactly one warning more than before, and it names the file.
        ASSERT_EQ (warnings.size(), warningsBefore + 1) << c.what;
        EXPECT_TRUE (warnings[warningsBefore].contains (file.getFullPathName())) << c.what;
        EXPECT_EQ (bytesOf (file), damaged) << c.what << ": not overwritten without a change";

        // A folder cannot take the new settings, so the rewrite is tested only where the path is a
        // file.
        if (! file.isDirectory())
        {
            writeSettings ("Broken", [] { juce::StringPairArray values; values.set ("fresh", "1"); return values; }());

            ZarvoProperties properties ("Broken");
            // One entry shows that the file was replaced: nothing readable from the damaged
            // content was carried over.
            EXPECT_EQ (properties.getUserSettings()->getAllProperties().size(), 1) << c.what << ": rewritten after a change";
            EXPECT_EQ (properties.getUserSettings()->getValue ("fresh"), "1") << c.what;
        }

        // The recursive form also removes the folder of the last case together with its content.
        file.deleteRecursively();
    }

    EXPECT_FALSE (file.exists());
}

TEST_F (ZarvoPropertiesTest, TextThatIsNotUTF8IsRepairedWithAMessage)
{
    struct Entry
    {
        const char* key;
        const char* value;
        const char* repairedKey;
        const char* repairedValue;
    };

    // Each invalid byte gives one U+FFFD, which is ef bf bd in UTF-8. The cut sequence e2 82 lacks
    // its third byte and gives two, as does the overlong c0 af. Keys are repaired in the same way
    // as values.
    const Entry entries[] = {
        { "plain", "kept as it is", "plain", "kept as it is" },
        { "stray", "ok\xff", "stray", "ok\xef\xbf\xbd" },
        { "cut", "end \xe2\x82", "cut", "end \xef\xbf\xbd\xef\xbf\xbd" },
        { "overlong", "\xc0\xaf", "overlong", "\xef\xbf\xbd\xef\xbf\xbd" },
        { "key\xc3", "v", "key\xef\xbf\xbd", "v" },
    };

    // The framework's binary form, with the entries' bytes as they stand.
    juce::MemoryOutputStream out;
    // The header is the four letters and the number of entries; each key and value follows with
    // its terminating zero, which is why the length below is one more than strlen.
    out.writeInt ((int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P'));
    out.writeInt ((int) std::size (entries));
    for (const auto& e : entries)
        for (const auto* text : { e.key, e.value })
            out.write (text, std::strlen (text) + 1);

    const auto file = ZarvoProperties::getStorageOptions ("Repaired").getDefaultFile();
    // No owner has run yet to create the folder, and the file cannot be written without it.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));

    {
        ZarvoProperties properties ("Repaired");
        const auto& values = properties.getUserSettings()->getAllProperties();
        ASSERT_EQ (values.size(), (int) std::size (entries));

        for (const auto& e : entries)
            EXPECT_EQ (values[juce::String::fromUTF8 (e.repairedKey)], juce::String::fromUTF8 (e.repairedValue)) << e.repairedKey;

        const auto warnings = capture.getTexts (LogWarn);
        // Four entries hold invalid bytes, but the warning comes once for the file.
        ASSERT_EQ (warnings.size(), 1);
        EXPECT_EQ (warnings[0], "The settings file " + file.getFullPathName() + " holds text that is not UTF-8: its invalid bytes were read as U+FFFD");
        // The change makes the owner write the repaired text when the scope ends; reading alone
        // would leave the invalid bytes on the disk and bring the warning back on reopening.
        properties.getUserSettings()->setValue ("changed", 1);
    }

    ZarvoProperties reopened ("Repaired");
    EXPECT_EQ (reopened.getUserSettings()->getValue ("stray"), juce::String::fromUTF8 ("ok\xef\xbf\xbd"));
    EXPECT_EQ (capture.getTexts (LogWarn).size(), 1) << "the written file is UTF-8";
}
