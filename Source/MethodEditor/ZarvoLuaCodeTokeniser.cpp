/*
 * Hands each token to the framework's Lua tokeniser and turns a seven-character keyword into an
 * identifier.
 */
#include "MethodEditor/ZarvoLuaCodeTokeniser.h"

int ZarvoLuaCodeTokeniser::readNextToken (juce::CodeDocument::Iterator& source)
{
    // Skipped first, so that the length measured below leaves out leading blanks.
    source.skipWhitespace();
    const auto start = source.getPosition();
    const auto type = juce::LuaTokeniser::readNextToken (source);

    if (type == tokenType_keyword && source.getPosition() - start == 7)
        return tokenType_identifier;

    return type;
}
