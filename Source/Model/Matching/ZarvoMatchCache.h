#pragma once

#include <array>
#include <cstddef>
#include <utility>

/** A list of the most recent hits of one input-matching table, front first.

    After the first insertion it holds exactly `cacheSize` entries; places without a real entry
    hold empty entries, which lookups skip and which equal nothing. Entry needs `isEmpty()` and
    `isSameAs (const Entry&)`, and a default value that is empty.
*/
template <typename Entry>
class ZarvoMatchCache final
{
public:
    static constexpr int cacheSize = 32;

    /** Puts an entry in front; an equal entry already held swaps places with the front entry. */
    void update (const Entry& entry)
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i].isSameAs (entry))
            {
                if (i != 0)
                    std::swap (entries[i], entries[0]);

                return;
            }
        }

        for (std::size_t i = entries.size() - 1; i > 0; --i)
            entries[i] = entries[i - 1];

        entries[0] = entry;
    }

    /** Empties every place. */
    void clear()  { entries.fill (Entry()); }

    /** Returns the first real entry for which the predicate holds, or null. */
    template <typename Predicate>
    const Entry* findFirst (Predicate&& predicate) const
    {
        for (const auto& entry : entries)
            if (! entry.isEmpty() && predicate (entry))
                return &entry;

        return nullptr;
    }

    /** Returns the front-most real entry, or null. */
    const Entry* getFirstReal() const
    {
        return findFirst ([] (const Entry&) { return true; });
    }

private:
    std::array<Entry, cacheSize> entries {};
};
