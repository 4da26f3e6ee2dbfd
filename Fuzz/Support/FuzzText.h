#pragma once

#include "Foundation/ZarvoUTF8.h"

#include <juce_core/juce_core.h>

#include <string>

namespace ZarvoFuzz
{
/** Text made from fuzz bytes as the program's readers make it: strict UTF-8 is kept, otherwise
    the bytes above 0x7F are dropped (the framework's strings expect valid UTF-8, and its own check
    lets overlong forms through, with which its text functions copy past the end).
*/
inline juce::String textFromBytes (const std::string& bytes)
{
    if (ZarvoUTF8::isValid (bytes))
        return juce::String::fromUTF8 (bytes.c_str(), (int) bytes.size());

    std::string ascii;
    for (auto c : bytes)
        if ((unsigned char) c < 0x80)
            ascii += c;

    return juce::String (ascii.c_str(), ascii.size());
}
} // namespace ZarvoFuzz
