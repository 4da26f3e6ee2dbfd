/*
 * Compares the Lua tokeniser with JUCE's own by running both over the same code and matching
 * tokens one by one. The single difference expected is @public, which is an identifier here and a
 * keyword in JUCE. Single words and the colour scheme are checked after that.
 */
#include "MethodEditor/ZarvoLuaCodeTokeniser.h"

#include <gtest/gtest.h>

namespace
{
struct Token
{
    juce::String text;
    int type;
};

std::vector<Token> tokensOf (juce::CodeTokeniser& tokeniser, const juce::String& code)
{
    juce::CodeDocument document;
    document.replaceAllContent (code);
    juce::CodeDocument::Iterator source (document);
    std::vector<Token> tokens;

    for (;;)
    {
        // Skipping first keeps leading blanks out of the token's text, which is cut from the code
        // by position.
        source.skipWhitespace();
        const auto start = source.getPosition();
        const auto type = tokeniser.readNextToken (source);

        // At the end of the text the tokeniser no longer moves forward. Without this exit the loop
        // would never finish.
        if (source.getPosition() == start)
            break;

        tokens.push_back ({ code.substring (start, source.getPosition()), type });
    }

    return tokens;
}
} // namespace

TEST (ZarvoLuaCodeTokeniser, SplitsAsTheFrameworkDoesButPublicIsAnIdentifier)
{
    const auto code = juce::String ("function f (a, b) -- sum\n"
                                    "  local t = { 1.5, 0x1F, \"s\", 'q' } @public @private @protected @property\n"
                                    "  if a ~= nil and b <= 2 then return a .. b end\n"
                                    "end\n");
    ZarvoLuaCodeTokeniser ours;
    juce::LuaTokeniser framework;
    const auto expected = tokensOf (framework, code);
    const auto got = tokensOf (ours, code);

    // Stops the test here on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ (got.size(), expected.size());
    int publicCount = 0;

    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE (got[i].text);
        EXPECT_EQ (got[i].text, expected[i].text);

        if (got[i].text == "@public")
        {
            ++publicCount;
            EXPECT_EQ (expected[i].type, juce::LuaTokeniser::tokenType_keyword);
            EXPECT_EQ (got[i].type, juce::LuaTokeniser::tokenType_identifier);
        }
        else
        {
            EXPECT_EQ (got[i].type, expected[i].type);
        }
    }

    // Without this count the test would still pass if neither tokeniser gave @public as one token.
    EXPECT_EQ (publicCount, 1);

    // Each entry has to come out as exactly one token, including the comment with a space in it.
    const std::vector<std::pair<juce::String, int>> words {
        { "@private", juce::LuaTokeniser::tokenType_keyword }, { "@protected", juce::LuaTokeniser::tokenType_keyword },
        { "@property", juce::LuaTokeniser::tokenType_keyword }, { "function", juce::LuaTokeniser::tokenType_keyword },
        { "publicX", juce::LuaTokeniser::tokenType_identifier }, { "-- note", juce::LuaTokeniser::tokenType_comment },
    };

    for (const auto& [word, type] : words)
    {
        SCOPED_TRACE (word);
        const auto tokens = tokensOf (ours, word);
        ASSERT_EQ (tokens.size(), 1u);
        EXPECT_EQ (tokens[0].type, type);
    }

    // The colours are the framework's, in its order.
    const auto scheme = ours.getDefaultColourScheme();
    const auto frameworkScheme = framework.getDefaultColourScheme();
    // Token types serve as indexes into this list, so its order matters as much as its colours.
    ASSERT_EQ (scheme.types.size(), 10);

    for (int i = 0; i < scheme.types.size(); ++i)
    {
        EXPECT_EQ (scheme.types[i].name, frameworkScheme.types[i].name);
        EXPECT_EQ (scheme.types[i].colour, frameworkScheme.types[i].colour);
    }
}
