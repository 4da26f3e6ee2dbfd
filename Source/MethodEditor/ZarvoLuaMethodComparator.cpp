/*
 * Compares two method nodes by name or by size, working out the sizes anew at each comparison, so
 * sorting file methods by size queries the disk repeatedly.
 */
#include "MethodEditor/ZarvoLuaMethodComparator.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"

ZarvoLuaMethodComparator::ZarvoLuaMethodComparator (bool sortByName, const ZarvoPanel& ownerPanel)
    : byName (sortByName),
      panel (ownerPanel)
{
}

juce::int64 ZarvoLuaMethodComparator::getNodeSize (const juce::ValueTree& node, const ZarvoPanel& panel)
{
    if (! node.hasType (Ids::luaMethod))
        return 0;

    if ((int) node[Ids::luaMethodSource] == 1)
    {
        const auto file = panel.getLuaMethodSourceFile (node);
        return file.existsAsFile() ? file.getSize() : 0;
    }

    return node[Ids::luaMethodCode].toString().length();
}

int ZarvoLuaMethodComparator::compareElements (const juce::ValueTree& first, const juce::ValueTree& second) const
{
    // Natural order compares digit runs as numbers: "item2" comes before "item10".
    if (byName)
        return first[Ids::luaMethodName].toString().compareNatural (second[Ids::luaMethodName].toString(), false);

    // A negative result puts the first node earlier: 300 against 120 gives -1.
    return getNodeSize (first, panel) > getNodeSize (second, panel) ? -1 : 1;
}
