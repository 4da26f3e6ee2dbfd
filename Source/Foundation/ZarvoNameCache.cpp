/*
 * Implements a hash table with linear probing whose slots also remember which slot was read after
 * them. lookUpNext grows the table when needed, finds or fills the slot, then links the previous
 * name to it through last; find searches without touching those links. Probing relies on a
 * power-of-two size and on free slots to stop at, which grow and the check before it maintain.
 */
#include "Foundation/ZarvoNameCache.h"

#include <algorithm>
#include <cstring>

namespace
{
juce::uint64 load (const char* bytes, size_t size)
{
    juce::uint64 word = 0;
    std::memcpy (&word, bytes, std::min<size_t> (size, 8));
    return word;
}

// Names share their starts ("component...", "modulator..."), so their ends count as much.
size_t hash (std::string_view name)
{
    // Names longer than sixteen bytes leave their middle out of the hash; findSlot's comparison
    // tells such names apart.
    const auto back = name.size() > 8 ? name.size() - 8 : 0;
    auto h = (load (name.data(), name.size()) ^ name.size()) * 0x9e3779b97f4a7c15ull;
    h = (h ^ (h >> 32) ^ load (name.data() + back, name.size() - back)) * 0xc2b2ae3d27d4eb4full;
    return (size_t) (h ^ (h >> 29));
}
} // namespace

size_t ZarvoNameCache::lookUpNext (std::string_view name, bool withIdentifier)
{
    // Growing must come first because it changes the indices. With 256 slots, a lookup while 128
    // names are held (2 * 129 > 256) doubles the table.
    if (2 * (count + 1) > slots.size())
        grow();

    const auto index = findSlot (slots, name);
    auto& slot = slots[index];

    if (slot.name.data() == nullptr)
    {
        slot.name = name;
        ++count;
    }

    if (withIdentifier && slot.identifier.isNull())
        slot.identifier = juce::Identifier (juce::String::fromUTF8 (name.data(), (int) name.size()));

    if (last != none)
        slots[last].next = index;

    return last = index;
}

size_t ZarvoNameCache::find (std::string_view name) const
{
    if (slots.empty())
        return none;

    const auto index = findSlot (slots, name);
    return slots[index].name.data() == nullptr ? none : index;
}

size_t ZarvoNameCache::findSlot (const std::vector<Slot>& table, std::string_view name)
{
    const auto mask = table.size() - 1;

    for (auto i = hash (name) & mask;; i = (i + 1) & mask)
        if (table[i].name.data() == nullptr || table[i].name == name)
            return i;
}

void ZarvoNameCache::grow()
{
    std::vector<Slot> larger (slots.empty() ? 256 : slots.size() * 2);
    std::vector<size_t> moved (slots.size(), none);

    // Every slot must have moved before the links are translated, since a link may point to a slot
    // further on.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name.data() != nullptr)
            larger[moved[i] = findSlot (larger, slots[i].name)] = std::move (slots[i]);

    // The slots keep telling which name followed theirs.
    for (auto& slot : larger)
        if (slot.name.data() != nullptr && slot.next != none)
            slot.next = moved[slot.next];

    if (last != none)
        last = moved[last];

    slots.swap (larger);
}
