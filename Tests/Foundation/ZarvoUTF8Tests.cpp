#include "Foundation/ZarvoUTF8.h"

#include <gtest/gtest.h>

#include <string>

// Runs of ASCII are checked several bytes at a time (thirty-two, then eight): a zero byte or a bad
// sequence must be found wherever it stands in or after such a run, and a valid sequence must pass
// there.
TEST (ZarvoUTF8, FindsAZeroOrABadSequenceAtEveryPlaceOfALongText)
{
    struct Case { const char* what; std::string bytes; bool valid; };
    const Case cases[] = {
        { "a zero", std::string (1, '\0'), false },
        { "a lone continuation byte", "\x80", false },
        { "a cut sequence", "\xc3", false },
        { "an overlong zero", "\xc0\x80", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "DEL", "\x7f", true },
        { "a two-byte letter", "\xc3\xa9", true },
        { "a four-byte character", "\xf0\x9f\x8e\xb9", true },
    };

    for (const auto& c : cases)
    {
        for (size_t length = 0; length <= 72; ++length)
        {
            for (size_t at = 0; at <= length; ++at)
            {
                auto text = std::string (length, 'a');
                text.insert (at, c.bytes);
                EXPECT_EQ (ZarvoUTF8::isValid (text), c.valid) << c.what << " at " << at << " of " << length;
            }
        }
    }

    for (size_t length = 0; length <= 72; ++length)
        EXPECT_TRUE (ZarvoUTF8::isValid (std::string (length, '~')));
}
