/*
 * Reads a bracketed level tag and returns the level as the token type, which the editor uses as an
 * index into the colour scheme.
 */
#include "Windows/ZarvoLogViewerTokeniser.h"

#include "Foundation/ZarvoLog.h"

int ZarvoLogViewerTokeniser::readNextToken (juce::CodeDocument::Iterator& source)
{
    source.skipWhitespace();

    if (source.peekNextChar() != '[')
    {
        // One character has to be consumed, or the editor would not get past it.
        source.skip();
        return LogInfo;
    }

    source.skip();
    juce::String name;

    for (int i = 0; i < 8; ++i)
        name += juce::String::charToString (source.nextChar());

    const auto level = source.peekNextChar() == ']' ? ZarvoLog::levelFromString (name.trim()) : (int) LogInfo;
    source.skipToEndOfLine();
    return level;
}

juce::CodeEditorComponent::ColourScheme ZarvoLogViewerTokeniser::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;

    // Entries are added in level order from 0, so an entry's index equals its level.
    for (int level = LogInfo; level <= LogTransaction; ++level)
        scheme.set (ZarvoLog::levelToString (level), ZarvoLog::getColourForLevel (level));

    return scheme;
}
