#pragma once

#include <juce_core/juce_core.h>

#include <string_view>
#include <vector>

/** Identifiers by the bytes of their names, for readers of files that repeat a few names many
    times: each name is made an identifier once (the framework pools every identifier it makes,
    each time through a search under the lock of its pool), and its slot keeps the last value read
    under the name, since the trees of one kind mostly repeat their values and can share one string.
    The names are views of the reader's bytes, which must outlive the cache.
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

        // The slot of the name that followed this one the last time it was read: the trees of
        // one kind mostly list their names in one order.
        size_t next = none;
    };

    /** The index of the name's slot, looked for first at the hint; a name the cache does not hold
        gets a slot and its identifier. The indices change as the cache grows. */
    size_t indexOf (std::string_view name, size_t hint);

    /** The index of the name's slot, looked for first at the hint, or none. */
    size_t find (std::string_view name, size_t hint) const;

    /** The slot at the index, valid until the next call of indexOf. */
    Slot& operator[] (size_t index)                     { return slots[index]; }
    const Slot& operator[] (size_t index) const         { return slots[index]; }

    /** The number of names the cache holds. */
    size_t size() const noexcept                        { return count; }

private:
    static size_t findSlot (const std::vector<Slot>& table, std::string_view name);
    void grow();

    std::vector<Slot> slots;
    size_t count = 0;
};
