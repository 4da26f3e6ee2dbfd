/*
 * Evaluates the functions that expressions call: the name is looked up in a table, the parameter
 * count is checked, and a switch computes the result from an array of doubles. Arguments used as
 * integers or bit patterns are first truncated and clamped to a range the cast can take. A
 * setGlobal is stored directly or, while the thread's current DeferredGlobalChanges belongs to
 * this panel, recorded there and replayed in order by its destructor.
 */
#include "Model/ZarvoModulatorPanel.h"

#include "Model/ZarvoGlobalEvaluationScope.h"
#include "Foundation/ZarvoLog.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanelEvaluationScope.h"

#include <cmath>
#include <limits>

namespace
{

// Truncates toward zero; NaN gives 0 and values beyond the type's range give its ends.
// The largest 64-bit integer does not fit a double: 2^63 itself is already out of range.
template <typename Integer>
Integer truncateTo (double value)
{
    // NaN compares false with both limits, so without this test it would reach the cast, which is
    // undefined for it.
    if (std::isnan (value))
        return 0;

    const auto truncated = std::trunc (value);

    if (truncated <= (double) std::numeric_limits<Integer>::min())
        return std::numeric_limits<Integer>::min();

    if (truncated >= (double) std::numeric_limits<Integer>::max())
        return std::numeric_limits<Integer>::max();

    // Only values strictly inside the range get here: 3.9 gives 3 and -3.9 gives -3, while 1e12 as
    // an int has already returned 2147483647.
    return (Integer) truncated;
}

int asInt (double value)                    { return truncateTo<int> (value); }
// Going through 64 bits lets signed and unsigned inputs share a pattern: -1 and 4294967295 both
// give 0xFFFFFFFF.
juce::uint32 asPattern (double value)       { return (juce::uint32) truncateTo<juce::int64> (value); }

juce::uint64 lowBitMask (int numBits)
{
    // Shifting a 64-bit value by 64 is undefined, hence the separate case; 4 bits give 16 - 1 =
    // 15.
    return numBits >= 64 ? ~(juce::uint64) 0 : (((juce::uint64) 1 << numBits) - 1);
}

// The parameters are the two compared values, then the results for true and false: gte with 5, 3,
// 10, 20 gives 10.
double choose (bool condition, const double* p)
{
    return condition ? p[2] : p[3];
}

double modulatorValueOrMinusOne (ZarvoModulator* modulator)
{
    return modulator != nullptr ? (double) modulator->getModulatorValue() : -1.0;
}
// The innermost deferral on this thread; outer ones are linked through their previous pointers, so
// they must end in reverse order of creation.
thread_local ZarvoModulatorPanel::DeferredGlobalChanges* deferredGlobalChanges = nullptr;
} // namespace

ZarvoModulatorPanel::DeferredGlobalChanges::DeferredGlobalChanges (ZarvoModulatorPanel& panelToChange)
    : panel (panelToChange),
      previous (deferredGlobalChanges)
{
    deferredGlobalChanges = this;
}

ZarvoModulatorPanel::DeferredGlobalChanges::~DeferredGlobalChanges()
{
    // Restored before the replay, so that a setGlobal evaluated during it cannot append to the
    // list being iterated.
    deferredGlobalChanges = previous;

    for (const auto& change : changes)
        panel.setGlobalVariable (change.first, change.second);
}

// The derived panel is not built yet here, so the scopes' constructors must not call its virtual
// methods.
ZarvoModulatorPanel::ZarvoModulatorPanel()
    : panelScope (std::make_unique<ZarvoPanelEvaluationScope> (*this)),
      globalScope (std::make_unique<ZarvoGlobalEvaluationScope> (*this))
{
}

// Defined where the scope types are complete, which unique_ptr needs to delete them.
ZarvoModulatorPanel::~ZarvoModulatorPanel() = default;

bool ZarvoModulatorPanel::restoredComponentsShowSavedValues() const
{
    return false;
}

int ZarvoModulatorPanel::getGlobalVariable (int index)
{
    auto& globals = getGlobalVariables();
    // One lock covers both the range check and the unchecked read, so no holder of the same lock
    // can shrink the list between them.
    const juce::ScopedLock lock (globals.getLock());
    return juce::isPositiveAndBelow (index, globals.size()) ? globals.getUnchecked (index) : 0;
}

double ZarvoModulatorPanel::evaluateFunction (const juce::String& functionName, const double* p, int numParameters)
{
    enum class Function
    {
        ceil, abs, floor, mod, fmod, pow, gte, gt, lte, lt, eq, max, min, setBit, isBitSet, clearBit,
        setBitRangeAsInt, getBitRangeAsInt, setGlobal, getModulatorByVstIndex, getModulatorByCustomIndex
    };

    struct Entry
    {
        const char* name;
        int numParameters;
        Function function;
    };

    // The count must cover the highest parameter its case reads, because the comparison with it
    // below is the only bounds check on the array.
    static constexpr Entry table[] = {
        { "ceil", 1, Function::ceil }, { "abs", 1, Function::abs }, { "floor", 1, Function::floor },
        { "mod", 2, Function::mod }, { "fmod", 2, Function::fmod }, { "pow", 2, Function::pow },
        { "gte", 4, Function::gte }, { "gt", 4, Function::gt }, { "lte", 4, Function::lte }, { "lt", 4, Function::lt },
        { "eq", 4, Function::eq }, { "max", 2, Function::max }, { "min", 2, Function::min },
        { "setBit", 3, Function::setBit }, { "isBitSet", 2, Function::isBitSet }, { "clearBit", 2, Function::clearBit },
        { "setBitRangeAsInt", 4, Function::setBitRangeAsInt }, { "getBitRangeAsInt", 3, Function::getBitRangeAsInt },
        { "setGlobal", 2, Function::setGlobal }, { "getModulatorByVstIndex", 1, Function::getModulatorByVstIndex },
        { "getModulatorByCustomIndex", 1, Function::getModulatorByCustomIndex }
    };

    const Entry* entry = nullptr;

    for (const auto& candidate : table)
    {
        if (functionName == candidate.name)
        {
            entry = &candidate;
            break;
        }
    }

    if (entry == nullptr)
        return 1.0;

    if (entry->numParameters != numParameters)
    {
        ZarvoLog::logToGlobal ("ZARVO::expr: " + functionName + " incorrent number of parameters " + juce::String (numParameters), LogWarn);
        return 1.0;
    }

    switch (entry->function)
    {
        case Function::ceil:    return std::ceil (p[0]);
        case Function::abs:     return std::abs (p[0]);
        case Function::floor:   return std::floor (p[0]);
        case Function::fmod:    return std::fmod (p[0], p[1]);
        case Function::pow:     return std::pow (p[0], p[1]);
        case Function::gte:     return choose (p[0] >= p[1], p);
        case Function::gt:      return choose (p[0] > p[1], p);
        case Function::lte:     return choose (p[0] <= p[1], p);
        case Function::lt:      return choose (p[0] < p[1], p);
        case Function::eq:      return choose (p[0] == p[1], p);
        // If either argument is NaN the comparison is false and the first argument is returned;
        // min does the same.
        case Function::max:     return p[1] > p[0] ? p[1] : p[0];
        case Function::min:     return p[1] < p[0] ? p[1] : p[0];

        case Function::mod:
        {
            // The zero test follows the truncation, so a divisor of 0.5 counts as zero too.
            const auto divisor = truncateTo<juce::int64> (p[1]);

            if (divisor == 0)
            {
                ZarvoLog::logToGlobal ("ZARVO::expr: mod division by zero", LogWarn);
                return 0.0;
            }

            // Any number is a multiple of -1; the smallest integer divided by it overflows.
            if (divisor == -1)
                return 0.0;

            // The remainder takes the sign of the dividend: -7.9 and 3 give -7 % 3 = -1.
            return (double) (truncateTo<juce::int64> (p[0]) % divisor);
        }

        case Function::setBit:
        case Function::clearBit:
        {
            const auto bit = asInt (p[1]);
            // clearBit has only two parameters, so the function test must come before the read of
            // the third.
            const auto set = entry->function == Function::setBit && p[2] != 0.0;
            auto pattern = asPattern (p[0]);

            // A bit outside 0 to 31 leaves the pattern as it was; setting bit 1 of 8 gives 10.
            if (juce::isPositiveAndBelow (bit, 32))
                pattern = set ? (pattern | (1u << bit)) : (pattern & ~(1u << bit));

            return (double) pattern;
        }

        case Function::isBitSet:
        {
            const auto bit = asInt (p[1]);
            return juce::isPositiveAndBelow (bit, 32) && (asPattern (p[0]) & (1u << bit)) != 0 ? 1.0 : 0.0;
        }

        case Function::setBitRangeAsInt:
        {
            const auto start = asInt (p[1]);
            // With at most 32 bits and a start of at most 31, the shifted mask stays within 64
            // bits.
            const auto numBits = juce::jmin (asInt (p[2]), 32);
            auto pattern = (juce::uint64) asPattern (p[0]);

            if (numBits > 0 && juce::isPositiveAndBelow (start, 32))
            {
                const auto mask = lowBitMask (numBits) << start;
                // The mask also cuts excess bits of the new value. For 255, start 4, 2 bits, value
                // 1, the mask is 48: 255 becomes 207, then 223.
                pattern = (pattern & ~mask) | (((juce::uint64) asPattern (p[3]) << start) & mask);
            }

            // The cast drops the part of a range that runs past bit 31.
            return (double) (juce::uint32) pattern;
        }

        case Function::getBitRangeAsInt:
        {
            const auto start = asInt (p[1]);
            const auto numBits = juce::jmin (asInt (p[2]), 32);

            if (numBits <= 0 || ! juce::isPositiveAndBelow (start, 32))
                return 0.0;

            // Reads back what the setter wrote: 223 with start 4 and 2 bits is 13 & 3 = 1.
            return (double) (((juce::uint64) asPattern (p[0]) >> start) & lowBitMask (numBits));
        }

        case Function::setGlobal:
            // A deferral made for another panel does not capture this panel's change.
            if (deferredGlobalChanges != nullptr && &deferredGlobalChanges->panel == this)
                deferredGlobalChanges->changes.add ({ asInt (p[0]), asInt (p[1]) });
            else
                setGlobalVariable (asInt (p[0]), asInt (p[1]));

            // The result is the truncated new value, even when the change is only recorded so far.
            return (double) asInt (p[1]);

        case Function::getModulatorByVstIndex:
            return modulatorValueOrMinusOne (getModulatorByVstIndex (asInt (p[0])));

        case Function::getModulatorByCustomIndex:
            return modulatorValueOrMinusOne (getModulatorByCustomIndex (asInt (p[0])));
    }

    return 1.0;
}
