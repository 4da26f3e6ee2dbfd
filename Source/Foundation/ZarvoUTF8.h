#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** Strict UTF-8, as the framework's text classes need it: they trust the bytes of a string to be
    valid UTF-8 (their own check lets overlong forms through, and an overlong zero makes them
    measure one length and copy another).
*/
class ZarvoUTF8 final
{
public:
    ZarvoUTF8() = delete;

    /** The length of the valid UTF-8 sequence at the start of the bytes, or 0: no overlong forms,
        no surrogates, nothing above U+10FFFF. */
    static size_t validSequenceLength (std::string_view bytes);

    /** Whether all the bytes are valid UTF-8 sequences, none of them a zero. */
    static bool isValid (std::string_view bytes);
};
