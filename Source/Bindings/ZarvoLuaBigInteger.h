#pragma once

#include <juce_core/juce_core.h>

struct lua_State;

/** A bit field for scripts that take device parameters and SysEx data apart bit by bit: the
    framework's big integer with a small set of members. Bit 0 is the least significant.

    Bit positions are kept below maxBits, so that no call grows the field without bound or loops
    over billions of bits; a position outside ends the call with a Lua error.
*/
class ZarvoLuaBigInteger final
{
public:
    /** The number of bit positions a script can use: 0 to maxBits - 1. */
    static constexpr int maxBits = 1 << 16;

    /** Holds the magnitude of the value, with the sign flag set when it is negative. */
    explicit ZarvoLuaBigInteger (int value);

    /** Sets every bit to 0 and clears the sign. */
    void clear();

    /** Sets a bit to 0. */
    void clearBit (int bit);

    /** Sets numBits bits from startBit to 0. */
    void clearRange (int startBit, int numBits);

    /** Sets a bit to the value. */
    void setBit (int bit, bool value);

    /** The bit; false beyond the highest set bit. */
    bool getBit (int bit) const;

    /** Sets numBits bits from startBit to 1. */
    void setRange (int startBit, int numBits);

    /** Up to 32 bits from startBit as an integer whose bit 0 is startBit (bit 31 makes it negative). */
    int getBitRangeAsInt (int startBit, int numBits) const;

    /** Sets numBits bits (up to 32) from startBit to the low bits of the value. */
    void setBitRangeAsInt (int startBit, int numBits, int value);

    /** Moves the bits from startBit upwards left by the amount, right when it is negative; the
        bits below startBit stay. */
    void shiftBits (int howManyBitsLeft, int startBit);

    /** The value's text in base 2, 8, 10 or 16, with leading zeros up to the minimum length. */
    juce::String toString (int base, int minimumNumCharacters) const;

    /** Registers the class in the state. */
    static void wrapForLua (lua_State* state);

private:
    juce::BigInteger value;

    JUCE_LEAK_DETECTOR (ZarvoLuaBigInteger)
};
