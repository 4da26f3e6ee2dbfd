#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the items of a value-tree view tell the view that shows them. */
class ZarvoTreeViewItemListener
{
public:
    virtual ~ZarvoTreeViewItemListener() = default;

    /** An item was clicked (not with the popup-menu button). */
    virtual void treeItemClicked (juce::ValueTree& itemTree) = 0;

    /** The name an item shows; empty (the base) for the item's own rule. */
    virtual juce::String getTreeItemName (juce::ValueTree&)                                      { return {}; }

    /** Any press on an item. */
    virtual void treeItemMouseDown (const juce::MouseEvent&, juce::ValueTree&)                   {}

    /** A double click on an item (not with the popup-menu button). */
    virtual void treeItemDoubleClicked (const juce::MouseEvent&, juce::ValueTree&)               {}

    /** The user typed a new name for an item; true to give the tree that `name`. The base
        refuses. */
    virtual bool renameTreeItem (juce::ValueTree&, const juce::String&)                          { return false; }
};
