#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ZarvoPanel;

/** Orders the nodes of a method tree for the framework's value-tree sort: by method name
    (natural order, letter case ignored; groups, which have none, first) or by size (largest
    first; a file method's size is its file's, groups count 0). */
class ZarvoLuaMethodComparator final
{
public:
    /** Sorts by name, or by size; the panel (not owned) finds the files of file methods. */
    ZarvoLuaMethodComparator (bool sortByName, const ZarvoPanel& panel);

    int compareElements (const juce::ValueTree& first, const juce::ValueTree& second) const;

    /** The size of a node: a file method's file in bytes (0 when missing), an inline method's
        number of characters, 0 for anything else. */
    static juce::int64 getNodeSize (const juce::ValueTree& node, const ZarvoPanel& panel);

private:
    bool byName;
    const ZarvoPanel& panel;
};
