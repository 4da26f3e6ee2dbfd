#pragma once

#include <juce_core/juce_core.h>

#include <string_view>
#include <vector>

/** Identifiers by the bytes of their names, for readers of files that repeat a few names many
    times: each name is made an identifier once (the framework pools every identifier it makes,
    each time through a search under the lock of its pool), and its slot keeps the last value read
    under the name, since the trees of one kind mostly repeat their values and can share one string.
    The trees of one kind also list their names in one order, so a name is looked for first where
    the name read before it was followed the last time. The names are views of the reader's bytes,
    which must outlive the cache.
*/
class ZarvoNameCache final
{
public:
    static constexpr size_t none = ~(size_t) 0;

    struct Slot
    {
        std::string_view name;
        juce::Identifier identifier;
        std::string_view lastRawValue;
        juce::String lastValue;

        // The slot of the name that followed this one the last time it was read.
        size_t next = none;
    };

    /** Reads the next name: the index of its slot, which a name the cache does not hold gets
        with its identifier. The indices change as the cache grows. */
    size_t indexOfNext (std::string_view name)
    {
        if (const auto expected = expectedNext(); expected != none && slots[expected].name == name && ! slots[expected].identifier.isNull())
            return last = expected;

        return lookUpNext (name, true);
    }

    /** As indexOfNext, for a reader that only counts names: a new slot gets no identifier, so that
        the names of a file refused for holding too many of them never reach the framework's pool. */
    size_t addNext (std::string_view name)
    {
        if (const auto expected = expectedNext(); expected != none && slots[expected].name == name)
            return last = expected;

        return lookUpNext (name, false);
    }

    /** The index of the slot of the name that followed the last name read the last time, or none. */
    size_t expectedNext() const noexcept    { return last == none ? none : slots[last].next; }

    /** Reads the next name as the expected one, which the caller found its bytes to be: the
        index of its slot (of indexOfNext's slots, with the identifier). */
    size_t acceptExpected() noexcept        { return last = expectedNext(); }

    /** The index of the name's slot, or none; reads no name. */
    size_t find (std::string_view name) const;

    /** The slot at the index, valid until the next name is read. */
    Slot& operator[] (size_t index)                     { return slots[index]; }
    const Slot& operator[] (size_t index) const         { return slots[index]; }

    /** The number of names the cache holds. */
    size_t size() const noexcept                        { return count; }

private:
    size_t lookUpNext (std::string_view name, bool withIdentifier);
    static size_t findSlot (const std::vector<Slot>& table, std::string_view name);
    void grow();

    std::vector<Slot> slots;
    size_t count = 0, last = none;
};
