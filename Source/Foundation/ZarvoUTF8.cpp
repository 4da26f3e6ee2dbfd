/*
 * Checks UTF-8 strictly, in a fast scan built on an exact test of one sequence. The scan steps
 * over blocks of nonzero ASCII and hands whatever stops a block to the sequence test, then tries
 * blocks again. Neither function keeps state.
 */
#include "Foundation/ZarvoUTF8.h"

#include <cstring>

size_t ZarvoUTF8::validSequenceLength (std::string_view bytes)
{
    if (bytes.empty())
        return 0;

    const auto byte = [&bytes] (size_t i) { return (juce::uint8) bytes[i]; };
    const auto lead = byte (0);

    if (lead < 0x80)
        return 1;

    // Leads 0x80 to 0xc1 and those from 0xf5 up get 0: continuation bytes, two-byte overlong
    // forms, and codes above U+10FFFF.
    const size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;

    if (length == 0 || bytes.size() < length)
        return 0;

    for (size_t i = 1; i < length; ++i)
        if ((byte (i) & 0xc0) != 0x80)
            return 0;

    const auto second = byte (1);

    // The second byte settles what the lead leaves open: e0 80 80 would be an overlong zero, ed a0
    // 80 the surrogate U+D800, f4 90 80 80 the code U+110000.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f)
        || (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
        return 0;

    return length;
}

bool ZarvoUTF8::isValid (std::string_view bytes)
{
    constexpr auto highBits = 0x8080808080808080ull, lowBits = 0x7f7f7f7f7f7f7f7full;

    for (size_t position = 0; position < bytes.size();)
    {
        // Thirty-two bytes of ASCII at a time, none of them a zero: below 0x80, a byte plus 0x7f
        // sets its high bit unless it is zero.
        if (position + 32 <= bytes.size())
        {
            juce::uint64 words[4];
            std::memcpy (words, bytes.data() + position, sizeof (words));

            if (((words[0] | words[1] | words[2] | words[3]) & highBits) == 0
                && ((words[0] + lowBits) & (words[1] + lowBits) & (words[2] + lowBits) & (words[3] + lowBits) & highBits) == highBits)
            {
                position += 32;
                continue;
            }
        }

        // Else eight bytes at a time.
        if (position + 8 <= bytes.size())
        {
            juce::uint64 word;
            std::memcpy (&word, bytes.data() + position, 8);

            // Masking with lowBits first keeps a carry from reaching the next byte, since this sum
            // is taken before the high bits are known to be clear.
            if (((word | ((word & lowBits) + lowBits)) & highBits) == highBits && (word & highBits) == 0)
            {
                position += 8;
                continue;
            }
        }

        const auto length = validSequenceLength (bytes.substr (position));

        if (length == 0 || bytes[position] == 0)
            return false;

        position += length;
    }

    return true;
}
