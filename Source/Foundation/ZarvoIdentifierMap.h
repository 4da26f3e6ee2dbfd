#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <initializer_list>
#include <utility>

/** A fixed map from identifiers to small values, made once and then only read. Identifiers are
    equal when their pooled texts are the same object, so a look-up hashes the address of the
    text and compares an address or two, instead of comparing the name with every entry in turn.
    It holds at most half as many entries as it has slots.
*/
template <typename ValueType, size_t numSlots = 64>
class ZarvoIdentifierMap final
{
public:
    /** Makes the map of the entries; a name given twice keeps its first value. */
    ZarvoIdentifierMap (std::initializer_list<std::pair<const juce::Identifier&, ValueType>> entries)
    {
        static_assert ((numSlots & (numSlots - 1)) == 0, "the number of slots must be a power of two");
        jassert (entries.size() <= numSlots / 2);

        for (const auto& [name, value] : entries)
        {
            auto& slot = slots[findSlot (name)];

            if (slot.key == nullptr)
                slot = { name.getCharPointer().getAddress(), value };
        }
    }

    /** Returns the value of a name, or null when the map does not hold it. */
    const ValueType* find (const juce::Identifier& name) const noexcept
    {
        const auto& slot = slots[findSlot (name)];
        return slot.key != nullptr ? &slot.value : nullptr;
    }

private:
    struct Slot
    {
        const char* key = nullptr;
        ValueType value {};
    };

    // The slot that holds the name, or the empty one where it would go.
    size_t findSlot (const juce::Identifier& name) const noexcept
    {
        const auto* key = name.getCharPointer().getAddress();
        auto index = (size_t) (((juce::uint64) (juce::pointer_sized_uint) key * 0x9e3779b97f4a7c15ull) >> 40) & (numSlots - 1);

        while (slots[index].key != nullptr && slots[index].key != key)
            index = (index + 1) & (numSlots - 1);

        return index;
    }

    std::array<Slot, numSlots> slots {};
};
