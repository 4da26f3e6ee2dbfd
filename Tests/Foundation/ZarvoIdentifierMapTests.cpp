#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoIdentifierMap.h"

#include <gtest/gtest.h>

TEST (ZarvoIdentifierMap, FindsEveryEntryByNameAndNothingElse)
{
    // Full maps of runs of the vocabulary, each name with its index: whatever slots the names'
    // addresses share, each finds its own value, a name made again from its text finds the same,
    // and no other name of the vocabulary finds anything.
    const auto& all = Ids::all();
    ASSERT_GT (all.size(), 200);

    for (const auto offset : { 0, 32, 100, all.size() - 32 })
    {
        SCOPED_TRACE (offset);
        const auto entry = [&all, offset] (int i) { return std::pair<const juce::Identifier&, int> { *all[offset + i], offset + i }; };
        const ZarvoIdentifierMap<int> map {
            entry (0), entry (1), entry (2), entry (3), entry (4), entry (5), entry (6), entry (7),
            entry (8), entry (9), entry (10), entry (11), entry (12), entry (13), entry (14), entry (15),
            entry (16), entry (17), entry (18), entry (19), entry (20), entry (21), entry (22), entry (23),
            entry (24), entry (25), entry (26), entry (27), entry (28), entry (29), entry (30), entry (31)
        };

        for (int i = 0; i < all.size(); ++i)
        {
            const auto* found = map.find (*all[i]);
            const auto* foundAgain = map.find (juce::Identifier (all[i]->toString()));

            if (i >= offset && i < offset + 32)
            {
                ASSERT_NE (found, nullptr) << all[i]->toString();
                EXPECT_EQ (*found, i);
                EXPECT_EQ (foundAgain, found);
            }
            else
            {
                EXPECT_EQ (found, nullptr) << all[i]->toString();
                EXPECT_EQ (foundAgain, nullptr);
            }
        }
    }

    const ZarvoIdentifierMap<int, 8> twice { { Ids::panel, 1 }, { Ids::modulator, 2 }, { Ids::panel, 3 } };
    ASSERT_NE (twice.find (Ids::panel), nullptr);
    EXPECT_EQ (*twice.find (Ids::panel), 1) << "the first value of a name given twice";
    EXPECT_EQ (*twice.find (Ids::modulator), 2);
    EXPECT_EQ (twice.find (Ids::component), nullptr);
}
