/*
 * Binds the framework's random generator to Lua, with small functions in front of the methods
 * whose arguments or results do not fit a Lua number or need a range check first. A failed check
 * throws before the generator is used, and luabind turns the exception into a Lua error.
 */
#include "Bindings/ZarvoRandomBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <limits>
#include <stdexcept>

namespace RandomMembers
{
using juce::Random;

// A double holds whole numbers exactly only up to 2^53, so larger results lose their lowest bits:
// 9007199254740993 arrives as 9007199254740992.
double nextInt64 (Random& random)  { return (double) random.nextInt64(); }

juce::BigInteger nextLargeNumber (Random& random, const juce::BigInteger& maximum)
{
    // Results run from 0 to maximum - 1, so a maximum of 0 or less leaves nothing to draw, while 1
    // can only give 0.
    if (maximum.isNegative() || maximum.isZero())
        throw std::invalid_argument ("Random:nextLargeNumber: the maximum must be above 0");

    return random.nextLargeNumber (maximum);
}

// The framework fills a raw buffer of any size; scripts fill a block, never past its end.
void fillBlockRandomly (Random& random, juce::MemoryBlock& block, double numBytes)
{
    // Written as a negated test so that NaN is refused too, and done before the cast to size_t.
    // With a block of 16 bytes, 16 passes and 17 throws; 2.7 passes and fills 2 bytes.
    if (! (numBytes >= 0 && numBytes <= (double) block.getSize()))
        throw std::out_of_range ("Random:fillBitsRandomly: the block holds " + std::to_string (block.getSize())
                                 + " bytes, not " + juce::String (numBytes).toStdString());

    random.fillBitsRandomly (block.getData(), (size_t) numBytes);
}

void fillBitsRandomly (Random& random, juce::BigInteger& number, int startBit, int numBits)
{
    // The sum is taken in 64 bits, as 2147483647 + 1 would overflow an int before the comparison.
    if (startBit < 0 || numBits < 0 || (juce::int64) startBit + numBits > std::numeric_limits<int>::max())
        throw std::out_of_range ("Random:fillBitsRandomly: the start and the number of bits must be 0 or above");

    random.fillBitsRandomly (number, startBit, numBits);
}

// The cast drops a fraction, so 3.9 seeds the same sequence as 3.
void setSeed (Random& random, double seed)      { random.setSeed ((juce::int64) seed); }
void combineSeed (Random& random, double seed)  { random.combineSeed ((juce::int64) seed); }
} // namespace RandomMembers

void ZarvoRandomBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Random;

    // The second argument of fillBitsRandomly, a block or a big integer, decides which form runs.
    module (state)
    [
        class_<Random> ("Random")
            .def (constructor<>())
            .def (constructor<juce::int64>())
            .def ("nextInt", static_cast<int (Random::*)() noexcept> (&Random::nextInt))
            .def ("nextInt", static_cast<int (Random::*) (int) noexcept> (&Random::nextInt))
            .def ("nextInt64", &RandomMembers::nextInt64)
            .def ("nextFloat", &Random::nextFloat)
            .def ("nextDouble", &Random::nextDouble)
            .def ("nextBool", &Random::nextBool)
            .def ("nextLargeNumber", &RandomMembers::nextLargeNumber)
            .def ("fillBitsRandomly", &RandomMembers::fillBlockRandomly)
            .def ("fillBitsRandomly", &RandomMembers::fillBitsRandomly)
            .def ("setSeed", &RandomMembers::setSeed)
            .def ("combineSeed", &RandomMembers::combineSeed)
            .def ("setSeedRandomly", &Random::setSeedRandomly)
            .scope
            [
                def ("getSystemRandom", &Random::getSystemRandom)
            ]
    ];
}
