/*
 * Puts range and domain checks between scripts and the framework's big integer arithmetic.
 * Operations that take bit positions, counts, bases or divisors go through the free functions of
 * BigIntegerMembers, which throw before the number is changed, while simple queries such as isZero
 * are bound directly. The greatest common divisor and the modular inverse are worked out here by
 * repeated division. The helpers take the framework class, so they accept an LBigInteger and a
 * plain framework number alike.
 */
#include "Bindings/LBigInteger.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <luabind/operator.hpp>

#include <stdexcept>

namespace BigIntegerMembers
{
// A bit position or count a script gives: negative values and values beyond what the framework
// can index are refused before they reach it.
int checkedBit (int bit, const char* what)
{
    // The value comes back unchanged, so the check can stand inside the argument list of the call
    // it protects.
    if (bit < 0)
        throw std::out_of_range (std::string ("BigInteger: negative ") + what);

    return bit;
}

// A bit that a call may set or make room for, within the most bits a number of a script holds.
int checkedNewBit (juce::int64 bit, const char* what)
{
    // The upper limit is tested while the value is still 64 bits wide. A sum too large for an int
    // is therefore refused here instead of wrapping to some other position in the cast below. The
    // limit itself is refused and one less is accepted.
    if (bit >= ZarvoBindingLimits::maxBigIntegerBits)
        ZarvoBindingLimits::refuse (std::string ("BigInteger: ") + what + " beyond the " + std::to_string (ZarvoBindingLimits::maxBigIntegerBits)
                                    + " bits a number can have");

    return checkedBit ((int) bit, what);
}

// Clearing or searching adds no storage, so these three need only the sign test and accept
// positions above the highest bit.
void clearBit (juce::BigInteger& number, int bit)                       { number.clearBit (checkedBit (bit, "bit")); }
int findNextSetBit (const juce::BigInteger& number, int start)          { return number.findNextSetBit (checkedBit (start, "start")); }
int findNextClearBit (const juce::BigInteger& number, int start)        { return number.findNextClearBit (checkedBit (start, "start")); }
// Setting a bit can enlarge the number up to that position, so the upper limit applies as well.
// setBitTo keeps the same limit when the value is false.
void setBit (juce::BigInteger& number, int bit)                         { number.setBit (checkedNewBit (bit, "bit")); }
void setBitTo (juce::BigInteger& number, int bit, bool value)           { number.setBit (checkedNewBit (bit, "bit"), value); }

void insertBit (juce::BigInteger& number, int bit, bool value)
{
    // Inserting moves the bits above the position up by one, so a low position can still make the
    // number longer. With a highest bit of 99 the new highest would be 100, and that is checked
    // besides the position itself. Zero has a highest bit of -1, which gives 0 here and passes.
    checkedNewBit ((juce::int64) number.getHighestBit() + 1, "insertBit: the highest bit");
    number.insertBit (checkedNewBit (bit, "bit"), value);
}

void setRange (juce::BigInteger& number, int start, int count, bool value)
{
    // The last bit touched is start + count - 1: a start of 8 and a count of 4 end at bit 11. The
    // first operand is widened to 64 bits so that two large ints cannot overflow when added.
    checkedNewBit ((juce::int64) checkedBit (start, "start") + checkedBit (count, "count") - 1, "setRange: the range");
    number.setRange (start, count, value);
}

void setBitRangeAsInt (juce::BigInteger& number, int start, int count, juce::int64 value)
{
    checkedNewBit ((juce::int64) checkedBit (start, "start") + checkedBit (count, "count") - 1, "setBitRangeAsInt: the range");
    // The cast keeps the low 32 bits of the value: -1 becomes 4294967295, and 4294967296 becomes
    // 0.
    number.setBitRangeAsInt (start, count, (juce::uint32) value);
}

juce::BigInteger getBitRange (const juce::BigInteger& number, int start, int count)
{
    // A count above the limit is cut down instead of refused, since reading past the highest bit
    // yields only zeros and adds nothing to the result.
    return number.getBitRange (checkedBit (start, "start"), juce::jmin (checkedBit (count, "count"), ZarvoBindingLimits::maxBigIntegerBits));
}

void shiftBits (juce::BigInteger& number, int bits, int startBit)
{
    checkedBit (startBit, "start");

    // Only a shift to the left makes the number longer, so a zero or negative shift skips the
    // limit.
    if (bits > 0)
        checkedNewBit ((juce::int64) number.getHighestBit() + bits, "shiftBits: the highest bit");

    // A right shift is held to the number's length: with a highest bit of 9, -500 becomes -10,
    // which is enough to move every bit out. The most negative int, which has no positive
    // counterpart, is thus replaced before the framework has to negate it. For zero the bound is
    // 0, so a right shift does nothing.
    number.shiftBits (juce::jmax (bits, -(number.getHighestBit() + 1)), startBit);
}

double getBitRangeAsInt (const juce::BigInteger& number, int start, int count)
{
    // The framework answers with an unsigned 32-bit value, which a double holds exactly. A signed
    // int would turn 2147483648 and above negative.
    return number.getBitRangeAsInt (checkedBit (start, "start"), checkedBit (count, "count"));
}

juce::String toString (const juce::BigInteger& number, int base, int minimumNumCharacters)
{
    if (base != 2 && base != 8 && base != 10 && base != 16)
        throw std::invalid_argument ("BigInteger:toString: the base must be 2, 8, 10 or 16");

    // The clamp bounds the padding, not the digits: 0 becomes 1 and 100000 becomes 4096, while a
    // number with more digits than the minimum is still written in full.
    return number.toString (base, juce::jlimit (1, 4096, minimumNumCharacters));
}

void parseString (juce::BigInteger& number, const juce::String& text, int base)
{
    // Tested before parsing, so a refused base leaves the number with its old value.
    if (base != 2 && base != 8 && base != 10 && base != 16)
        throw std::invalid_argument ("BigInteger:parseString: the base must be 2, 8, 10 or 16");

    number.parseString (text, base);
}

void divideBy (juce::BigInteger& number, const juce::BigInteger& divisor, juce::BigInteger& remainder)
{
    // The quotient replaces the number and the remainder goes to the caller's object. Both keep
    // their values when the divisor is zero.
    if (divisor.isZero())
        throw std::domain_error ("BigInteger:divideBy: division by zero");

    number.divideBy (divisor, remainder);
}

juce::BigInteger divided (const juce::BigInteger& number, const juce::BigInteger& divisor)
{
    // Bound as __div in place of luabind's own division operator, so that the Lua expression a / b
    // meets this test too.
    if (divisor.isZero())
        throw std::domain_error ("BigInteger: division by zero");

    return number / divisor;
}

void exponentModulo (juce::BigInteger& number, const juce::BigInteger& exponent, const juce::BigInteger& modulus)
{
    if (modulus.isZero() || modulus.isNegative() || exponent.isNegative())
        throw std::domain_error ("BigInteger:exponentModulo: needs a positive modulus and a non-negative exponent");

    number.exponentModulo (exponent, modulus);
}

// The framework's divisor search goes over to subtracting once the numbers' highest bits are
// close, which for numbers of a few hundred bits takes longer than the universe has existed; its
// inverse searches a divisor first. Both divide here, in as many steps as the numbers have bits.
juce::BigInteger findGreatestCommonDivisor (const juce::BigInteger& number, const juce::BigInteger& other)
{
    // Copies leave both operands as they were, and dropping the signs keeps the result from being
    // negative. If one operand is zero the result is the other's absolute value, and two zeros
    // give zero.
    auto a = number, b = other;
    a.setNegative (false);
    b.setNegative (false);

    while (! b.isZero())
    {
        // Each round turns the pair (a, b) into (b, a % b). From 12 and 18 the pairs are (18, 12),
        // (12, 6) and (6, 0), so the answer is 6. The swaps exchange contents, which saves copying
        // long numbers.
        auto remainder = a;
        remainder %= b;
        a.swapWith (b);
        b.swapWith (remainder);
    }

    return a;
}

void inverseModulo (juce::BigInteger& number, const juce::BigInteger& modulus)
{
    if (modulus.isZero() || modulus.isNegative())
        throw std::domain_error ("BigInteger:inverseModulo: needs a positive modulus");

    // The work is done on a copy, and the number is written only after the last use of the
    // modulus, so both arguments may be the same object.
    auto value = number;
    value %= modulus;

    // The remainder takes the sign of the number: -3 with modulus 7 leaves -3, which becomes 4
    // here.
    if (value.isNegative())
        value += modulus;

    // The extended Euclidean algorithm: r = t * value (mod modulus) at each step.
    juce::BigInteger r0 (modulus), r1 (value), t0 (0), t1 (1);

    // For value 3 and modulus 7, (r0, r1) goes from (7, 3) to (3, 1) to (1, 0), while (t0, t1)
    // goes from (0, 1) to (1, -2) to (-2, 7). The loop ends with the common divisor 1 in r0 and
    // the inverse -2 in t0.
    while (! r1.isZero())
    {
        // divideBy overwrites its dividend with the quotient, so it starts from a copy of r0,
        // which is still needed as the next r1's predecessor until the swaps below.
        juce::BigInteger quotient (r0), remainder;
        quotient.divideBy (r1, remainder);
        r0.swapWith (r1);
        r1.swapWith (remainder);

        // The quotient is no longer needed after the division, so its storage takes the product.
        // The subtraction must come before the swap, which puts the new coefficient in t1 and the
        // former t1 in t0.
        quotient *= t1;
        t0 -= quotient;
        t0.swapWith (t1);
    }

    // Not invertible (or a modulus of one): zero, as the framework answers.
    if (! r0.isOne() || modulus.isOne())
    {
        number.clear();
        return;
    }

    // The coefficient is smaller in size than the modulus, so one addition brings it into range:
    // -2 with modulus 7 becomes 5, and 3 * 5 = 15 leaves 1.
    if (t0.isNegative())
        t0 += modulus;

    number.swapWith (t0);
}
} // namespace BigIntegerMembers

LBigInteger::LBigInteger (int value)
    : juce::BigInteger (value)
{
}

void LBigInteger::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::BigInteger;

    // The framework class comes first because the script class names it as its base. The two
    // setBit entries are told apart by their number of arguments: one sets the bit, the other
    // writes the given value.
    module (state)
    [
        class_<BigInteger> ("JUCEBigInteger"),

        class_<LBigInteger, BigInteger> ("BigInteger")
            .def (constructor<>())
            .def (constructor<int>())
            .def (self + other<const BigInteger&>())
            .def (self - other<const BigInteger&>())
            .def (self * other<const BigInteger&>())
            .def ("__div", &BigIntegerMembers::divided)
            .def (self < other<const BigInteger&>())
            .def (self <= other<const BigInteger&>())
            .def (self == other<const BigInteger&>())
            .def ("swapWith", &BigInteger::swapWith)
            .def ("isZero", &BigInteger::isZero)
            .def ("isOne", &BigInteger::isOne)
            .def ("toInteger", &BigInteger::toInteger)
            .def ("clear", &BigInteger::clear)
            .def ("clearBit", &BigIntegerMembers::clearBit)
            .def ("setBit", &BigIntegerMembers::setBit)
            .def ("setBit", &BigIntegerMembers::setBitTo)
            .def ("setRange", &BigIntegerMembers::setRange)
            .def ("insertBit", &BigIntegerMembers::insertBit)
            .def ("getBitRange", &BigIntegerMembers::getBitRange)
            .def ("getBitRangeAsInt", &BigIntegerMembers::getBitRangeAsInt)
            .def ("setBitRangeAsInt", &BigIntegerMembers::setBitRangeAsInt)
            .def ("shiftBits", &BigIntegerMembers::shiftBits)
            .def ("countNumberOfSetBits", &BigInteger::countNumberOfSetBits)
            .def ("findNextSetBit", &BigIntegerMembers::findNextSetBit)
            .def ("findNextClearBit", &BigIntegerMembers::findNextClearBit)
            .def ("getHighestBit", &BigInteger::getHighestBit)
            .def ("compare", &BigInteger::compare)
            .def ("compareAbsolute", &BigInteger::compareAbsolute)
            .def ("divideBy", &BigIntegerMembers::divideBy)
            .def ("findGreatestCommonDivisor", &BigIntegerMembers::findGreatestCommonDivisor)
            .def ("exponentModulo", &BigIntegerMembers::exponentModulo)
            .def ("inverseModulo", &BigIntegerMembers::inverseModulo)
            .def ("isNegative", &BigInteger::isNegative)
            .def ("setNegative", &BigInteger::setNegative)
            .def ("negate", &BigInteger::negate)
            .def ("toString", &BigIntegerMembers::toString)
            .def ("parseString", &BigIntegerMembers::parseString)
            .def ("toMemoryBlock", &BigInteger::toMemoryBlock)
            .def ("loadFromMemoryBlock", &BigInteger::loadFromMemoryBlock)
    ];
}
