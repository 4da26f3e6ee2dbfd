/*
 * Feeds whole files, well formed and damaged, to ZarvoOverridesFile::read and checks both the
 * value it returns and the warning it logs. Each case is written to the same temporary file, read
 * under a time bound and judged by the shutdown delay: 100 when the file's setting was taken, 512
 * when the default stayed.
 */
#include "Hosting/ZarvoOverridesFile.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Support/LogCapture.h"
#include "Support/RunWithinBound.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

TEST (ZarvoOverridesFile, AFileTheReaderCannotTakeLeavesTheDefaultsAndSaysWhy)
{
    // A null logged text means that no warning may appear; otherwise it is a part of the expected
    // one.
    struct Case { const char* what; std::string bytes; int shutdownDelay; const char* logged; };
    // Bytes with zeros in them are given with a length, since a string made from a plain literal
    // ends at the first zero: 42 characters of XML and two zeros make 44. The backslashes between
    // question marks keep the compiler from reading trigraphs.
    const Case cases[] = {
        { "overrides", "<zarvoOverrides zarvoShutdownDelay=\"100\"/>", 100, nullptr },
        { "a processing instruction that text follows inside an element",
          "<zarvoOverrides zarvoShutdownDelay=\"100\"><?x?>a</zarvoOverrides>", 512, "processing instruction inside an element" },
        { "the same, as the fuzzer found it", "\t< ->?\?\?>a\xfe?<?\?>a\xfe?\?\?f  ", 512, "processing instruction inside an element" },
        { "an entity cut off", "<zarvoOverrides a=\"&#x", 512, "ends inside an entity reference" },
        // What the overrides fuzzer found, and the same made small: an unclosed comment (which the
        // framework's reader does not take as one inside a closing tag) no longer ends the checks.
        { "a reference cut off after an unclosed comment", "<v><v></<!--O>&#X", 512, "ends inside an entity reference" },
        { "a reference cut off by zero bytes",
          std::string ("<v>,>\027v\377d\377w\027\377\377<v><v></$7$7B!-!/$0!\077$0<!--!\377\343OOO\377\377<v><v\377\377\377"
                       "\377\377V`<\012<\012ww&#Xf\000\000\000XXXXXX8<vw>ww\012w\377\377\377\357<vw\303\353<\0125\353<\0125"
                       "w>V>><v\377\377\377\377\377V`<\012<\012ww&#XXXXXXX8<vw>ww\012w\377\377\377\357<vw/><v></!-!/$0<$", 165),
          512, "it is binary data, not text: byte 71 is zero" },
        { "a processing instruction after an unclosed comment", "<w><v></<!--v><\077\077>7", 512, "processing instruction inside an element" },
        { "the same, as the fuzzer found it",
          "<vw>6v>7(7\300\300\301<v>w><v>{]]\032</><v></$7\177B!<!!/$w<!!/$w<!-v></$0\177B!<!!/$w<!!/$w<!--$3B"
          "\001--!/<!--<v>0\316\316\316\316<\077\304\200\077>\2277B\001-)!/>&7\077-!-$3B%--!/<!--$7B\0016-!/>&"
          "7u>>v>7<v><7u>>7;<7<v><7u>>v>7<7", 512, "processing instruction inside an element" },
        { "entities that refer to each other", "<!DOCTYPE r [<!ENTITY a '&b;&b;'><!ENTITY b '&a;'>]><r>&a;</r>", 512,
          "document type declaration declares entities or other markup" },
        { "a document type declaration without declarations", "<!DOCTYPE zarvoOverrides><zarvoOverrides zarvoShutdownDelay=\"100\"/>", 100, nullptr },
        { "more levels than a panel file may have", juce::String::repeatedString ("<a>", 100000).toStdString(), 512, "is nested too deeply" },
        { "zero bytes at the end", std::string ("<zarvoOverrides zarvoShutdownDelay=\"100\"/>\0\0", 44), 100, nullptr },
    };

    const ZarvoTest::ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("Zarvo.overrides");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // New for each case, so a warning from an earlier file can't satisfy or spoil this one.
        ZarvoTest::LogCapture capture;
        // Writes by pointer and size, so zero bytes reach the file as well.
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        // The file is captured by value, so a reader that overruns the bound doesn't depend on
        // this function's local. An empty result means it didn't end in time, and the assertion
        // then stops the remaining cases too.
        const auto overrides = ZarvoTest::runWithinBound ([file] { return ZarvoOverridesFile::read (file); });
        ASSERT_TRUE (overrides.has_value()) << "the reader did not end";

        EXPECT_EQ ((int) (*overrides)[Ids::zarvoShutdownDelay], c.shutdownDelay);
        const auto warnings = capture.getTexts (LogWarn);

        // An accepted file must log no warning at all; for a refused one the reason may stand
        // among other warnings.
        if (c.logged == nullptr)
            EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
        else
            EXPECT_TRUE (warnings.joinIntoString ("\n").contains (c.logged)) << warnings.joinIntoString ("\n");
    }
}
