/*
 * Checks a map from text lines to numbers: how lines are parsed, how entries are looked up by
 * text, value or position, and how the map fills a combo box. Each test parses a short text and
 * then queries the map, which also keeps a cursor that moves through the entries.
 */
#include "Model/Modulator/ZarvoValueMap.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Returns the numeric values in map order, without the positions.
std::vector<int> indexesAndValues (const ZarvoValueMap& map)
{
    std::vector<int> result;

    for (const auto& entry : map.getMap())
        result.push_back (entry.numericValue);

    return result;
}
} // namespace

TEST (ZarvoValueMap, ParsesLinesIntoEntries)
{
    struct Case
    {
        const char* text;
        std::vector<int> values;
        juce::StringArray texts;
    };

    // A line without a number gets its line position, and a section line uses one up, so A after a
    // heading is 1. An equals sign or line break inside quotes doesn't split, and the quotes stay
    // in the text. An empty line between others still makes an entry, but wholly blank text makes
    // none. Two equals signs give empty text and 0.
    const Case cases[] = {
        { "Off=0\nOn=127", { 0, 127 }, { "Off", "On" } },
        { "A\nB\nC", { 0, 1, 2 }, { "A", "B", "C" } },
        { "__SECTION Head\nA\nB\nC", { 1, 2, 3 }, { "A", "B", "C" } },
        { "Low = 5", { 5 }, { "Low " } },
        { "'a=b'=3", { 3 }, { "'a=b'" } },
        { "\"x\ny\"=4\nz", { 4, 1 }, { "\"x\ny\"", "z" } },
        { "A=1\n\nB=2", { 1, 1, 2 }, { "A", "", "B" } },
        { "a=1=2\nb=", { 0, 0 }, { "", "b" } },
        { "  \n  ", {}, {} },
    };

    for (const auto& c : cases)
    {
        ZarvoValueMap map;
        map.parseString (c.text);
        SCOPED_TRACE (c.text);
        EXPECT_EQ (indexesAndValues (map), c.values);

        juce::StringArray texts;
        for (const auto& entry : map.getMap())
            texts.add (entry.textRepresentation);
        EXPECT_EQ (texts, c.texts);
    }
}

TEST (ZarvoValueMap, LookupsAndRanges)
{
    ZarvoValueMap map;
    // An empty map has 0 for both mapped limits, but -1 as its highest position.
    EXPECT_EQ (map.getMappedMax(), 0);
    EXPECT_EQ (map.getMappedMin(), 0);
    EXPECT_EQ (map.getNonMappedMax(), -1);

    map.parseString ("Off=0\nOn=127\nAlso=127");
    EXPECT_EQ (map.getMappedMin(), 0);
    EXPECT_EQ (map.getMappedMax(), 127);
    EXPECT_EQ (map.getNonMappedMax(), 2);
    // Two entries share 127, and the first one wins.
    EXPECT_EQ (map.getIndexForValue (127), 1);
    EXPECT_EQ (map.getIndexForValue (64), -1);
    EXPECT_EQ (map.getNumericValues(), juce::Array<int> ({ 0, 127, 127 }));
    EXPECT_EQ (map.getMappedValue (juce::String ("On")), 127);
    EXPECT_EQ (map.getMappedValue (juce::String ("Nope")), -1);
    EXPECT_EQ (map.getNonMappedValue ("Also"), 2);
    // Failed lookups differ: an unknown text gives -1, but a position past the end gives 0.
    EXPECT_EQ (map.getMappedValue (7), 0);
    EXPECT_EQ (map.getTextForIndex (-1), "");
    EXPECT_TRUE (map.mappedValueExists (0));
    EXPECT_FALSE (map.mappedValueExists (1));
}

TEST (ZarvoValueMap, CursorWrapsAround)
{
    ZarvoValueMap map;
    map.parseString ("A=10\nB=20\nC=30");
    // The cursor starts at 0, so stepping back wraps to the last entry.
    EXPECT_EQ (map.decrement(), 2);
    EXPECT_EQ (map.getCurrentText(), "C");
    EXPECT_EQ (map.getCurrentMappedValue(), 30);
    EXPECT_EQ (map.increment(), 0);
    map.setCurrentMappedValue (20);
    EXPECT_EQ (map.getCurrentNonMappedValue(), 1);
    // A value that isn't in the map leaves the cursor at -1.
    map.setCurrentMappedValue (99);
    EXPECT_EQ (map.getCurrentNonMappedValue(), -1);
}

TEST (ZarvoValueMap, SetPairCopyAndClear)
{
    ZarvoValueMap map;
    map.parseString ("A=10\nB=20");
    // The new pair is placed by its value, between 10 and 20, and its position is returned.
    EXPECT_EQ (map.setPair (0, 15, "X"), 1);
    EXPECT_EQ (map.getNumericValues(), juce::Array<int> ({ 10, 15, 20 }));
    // A position past the end adds no entry.
    EXPECT_EQ (map.setPair (9, 5, "Y"), 0);
    EXPECT_EQ (map.getNumValues(), 3);
    EXPECT_EQ (map.getTextForIndex (2), "Y");
    map.setPair (-1, 99, "Z");
    EXPECT_EQ (map.getNumValues(), 3);
    EXPECT_EQ (map.getMappedMax(), 99);

    ZarvoValueMap copy;
    copy.copyFrom (map);
    EXPECT_EQ (copy.toString(), map.toString());
    map.clear();
    EXPECT_EQ (map.getNumValues(), 0);
    EXPECT_EQ (copy.getNumValues(), 3);
}

TEST (ZarvoValueMap, ToStringAndCombo)
{
    ZarvoValueMap map;
    map.parseString ("__SECTION Waves\nSaw=1\n__SEPARATOR\nSquare=2\n=3");
    EXPECT_EQ (map.toString(), "MAP:  mappedMax=3, mappedMin=1, values:\n"
                               "{0}: ( \"Saw\" [1] )\n{1}: ( \"Square\" [2] )\n{2}: ( \"\" [3] )\n");

    juce::ComboBox combo;
    combo.addItem ("old", 50);
    // Three entries are counted, but the one with empty text gets no item. Item ids are the
    // position plus one, as JUCE reserves 0.
    EXPECT_EQ (map.fillCombo (combo, true), 3);
    EXPECT_EQ (combo.getNumItems(), 2);
    EXPECT_EQ (combo.getItemText (0), "Saw");
    EXPECT_EQ (combo.getItemId (1), 2);

    juce::StringArray headings;
    for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu()); it.next();)
        if (it.getItem().isSectionHeader || it.getItem().isSeparator)
            headings.add (it.getItem().isSeparator ? "-" : it.getItem().text);
    EXPECT_EQ (headings, juce::StringArray ({ "Waves", "-" }));
}

TEST (ZarvoValueMap, GarbageTextNeverCrashes)
{
    // The fixed seed makes every run try the same texts.
    juce::Random random (42);

    for (int round = 0; round < 200; ++round)
    {
        juce::String text;
        const auto length = random.nextInt (80);

        for (int i = 0; i < length; ++i)
        {
            // The range starts at 1, since a zero character would end the string.
            const juce::juce_wchar pool[] = { '=', '\n', '"', '\'', '_', 'S', '9', '-', ' ', 0xe9, (juce::juce_wchar) random.nextInt ({ 1, 0x3000 }) };
            text << juce::String::charToString (pool[random.nextInt ((int) std::size (pool))]);
        }

        ZarvoValueMap map;
        map.parseString (text);
        EXPECT_EQ (map.getNumericValues().size(), map.getNumValues());
        EXPECT_LE (map.getMappedMin(), map.getMappedMax());
        map.toString();
    }
}
