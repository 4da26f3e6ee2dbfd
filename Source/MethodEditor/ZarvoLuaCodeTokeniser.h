#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** Colours Lua code for the method code editors: the framework's Lua tokens and colours, except
    that "@public", a word of seven characters, is an identifier, not a keyword. */
class ZarvoLuaCodeTokeniser final : public juce::LuaTokeniser
{
public:
    ZarvoLuaCodeTokeniser() = default;
    ~ZarvoLuaCodeTokeniser() override = default;

    /** Reads the next token as the framework does; a keyword of seven characters becomes an
        identifier. */
    int readNextToken (juce::CodeDocument::Iterator& source) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaCodeTokeniser)
};
