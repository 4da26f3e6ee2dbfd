/*
 * Wraps the framework's big integer as a bit field for Lua and guards each position or range a
 * script passes in. The small helpers turn a bad argument into a Lua error before the value is
 * touched, so a refused call changes nothing. Together with the test in shiftBits they keep the
 * highest set bit below maxBits, which bounds the memory and the time of later calls.
 */
#include "Bindings/ZarvoLuaBigInteger.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

namespace
{
// Returns the position it was given, so that callers can check it inside the framework call
// itself.
int checkedBit (int bit, const char* what)
{
    if (! juce::isPositiveAndBelow (bit, ZarvoLuaBigInteger::maxBits))
        ZarvoBindingLimits::refuse (std::string (what) + ": the bit position " + std::to_string (bit) + " is not from 0 to "
                                    + std::to_string (ZarvoLuaBigInteger::maxBits - 1));

    return bit;
}

// A range of bits, every one of them at a position a script can use.
void checkRange (int startBit, int numBits, const char* what)
{
    // The start is checked even for an empty range: 0 bits from bit 65536 are refused, 0 bits from
    // bit 65535 are not.
    checkedBit (startBit, what);

    // Added in 64 bits, as a large numBits could overflow an int. From bit 65530, 6 bits end at
    // bit 65535 and pass, while 7 are refused.
    if (numBits < 0 || (juce::int64) startBit + numBits > ZarvoLuaBigInteger::maxBits)
        ZarvoBindingLimits::refuse (std::string (what) + ": " + std::to_string (numBits) + " bits from bit "
                                    + std::to_string (startBit) + " reach beyond bit " + std::to_string (ZarvoLuaBigInteger::maxBits - 1));
}

void checkIntRange (int startBit, int numBits, const char* what)
{
    checkRange (startBit, numBits, what);

    if (numBits > 32)
        ZarvoBindingLimits::refuse (std::string (what) + ": at most 32 bits, not " + std::to_string (numBits));
}
} // namespace

ZarvoLuaBigInteger::ZarvoLuaBigInteger (int initialValue)
    : value (initialValue)
{
}

void ZarvoLuaBigInteger::clear()
{
    value.clear();
}

void ZarvoLuaBigInteger::clearBit (int bit)
{
    value.clearBit (checkedBit (bit, "clearBit"));
}

void ZarvoLuaBigInteger::clearRange (int startBit, int numBits)
{
    checkRange (startBit, numBits, "clearRange");
    value.setRange (startBit, numBits, false);
}

void ZarvoLuaBigInteger::setBit (int bit, bool shouldBeSet)
{
    value.setBit (checkedBit (bit, "setBit"), shouldBeSet);
}

bool ZarvoLuaBigInteger::getBit (int bit) const
{
    return value[checkedBit (bit, "getBit")];
}

void ZarvoLuaBigInteger::setRange (int startBit, int numBits)
{
    checkRange (startBit, numBits, "setRange");
    value.setRange (startBit, numBits, true);
}

int ZarvoLuaBigInteger::getBitRangeAsInt (int startBit, int numBits) const
{
    checkIntRange (startBit, numBits, "getBitRangeAsInt");
    // Bits above the highest set one read as 0. A field holding 0xF0 gives 15 for 4 bits from bit
    // 4; 32 set bits give -1 after the cast.
    return (int) value.getBitRangeAsInt (startBit, numBits);
}

void ZarvoLuaBigInteger::setBitRangeAsInt (int startBit, int numBits, int newValue)
{
    checkIntRange (startBit, numBits, "setBitRangeAsInt");
    // The cast keeps the bit pattern, so -1 with numBits 8 sets all eight bits.
    value.setBitRangeAsInt (startBit, numBits, (juce::uint32) newValue);
}

void ZarvoLuaBigInteger::shiftBits (int howManyBitsLeft, int startBit)
{
    checkedBit (startBit, "shiftBits");

    // The first two tests bound the distance itself, in both directions. The third looks at the
    // highest set bit of the whole field, whatever startBit is: with bit 65000 set, a shift by 535
    // reaches bit 65535 and passes, and one by 536 is refused. For an empty field getHighestBit is
    // -1. Right shifts only drop bits, so they need no such test.
    if (howManyBitsLeft <= -maxBits || howManyBitsLeft >= maxBits
        || (howManyBitsLeft > 0 && (juce::int64) value.getHighestBit() + howManyBitsLeft >= maxBits))
        ZarvoBindingLimits::refuse ("shiftBits: a shift by " + std::to_string (howManyBitsLeft) + " moves bits beyond bit "
                                    + std::to_string (maxBits - 1));

    value.shiftBits (howManyBitsLeft, startBit);
}

juce::String ZarvoLuaBigInteger::toString (int base, int minimumNumCharacters) const
{
    if (base != 2 && base != 8 && base != 10 && base != 16)
        ZarvoBindingLimits::refuse ("toString: the base must be 2, 8, 10 or 16");

    // The lower limit of 1 makes an empty field read "0" and not an empty text; the upper one
    // keeps a script from asking for endless padding. The value 5 in base 2 with a minimum of 8
    // gives 00000101.
    return value.toString (base, juce::jlimit (1, maxBits, minimumNumCharacters));
}

void ZarvoLuaBigInteger::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoLuaBigInteger> ("ZarvoLuaBigInteger")
            .def (constructor<int>())
            .def ("clear", &ZarvoLuaBigInteger::clear)
            .def ("clearBit", &ZarvoLuaBigInteger::clearBit)
            .def ("clearRange", &ZarvoLuaBigInteger::clearRange)
            .def ("setBit", &ZarvoLuaBigInteger::setBit)
            .def ("getBit", &ZarvoLuaBigInteger::getBit)
            .def ("setRange", &ZarvoLuaBigInteger::setRange)
            .def ("getBitRangeAsInt", &ZarvoLuaBigInteger::getBitRangeAsInt)
            .def ("setBitRangeAsInt", &ZarvoLuaBigInteger::setBitRangeAsInt)
            .def ("shiftBits", &ZarvoLuaBigInteger::shiftBits)
            .def ("toString", &ZarvoLuaBigInteger::toString)
    ];
}
