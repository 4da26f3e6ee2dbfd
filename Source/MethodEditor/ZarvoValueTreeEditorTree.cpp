#include "MethodEditor/ZarvoValueTreeEditorTree.h"

#include "MethodEditor/ZarvoValueTreeEditorItem.h"

ZarvoValueTreeEditorTree::ZarvoValueTreeEditorTree (const juce::String& treeName, ZarvoPanel& treePanel)
    : juce::TreeView (treeName),
      panel (treePanel)
{
}

bool ZarvoValueTreeEditorTree::keyPressed (const juce::KeyPress& key)
{
    // The tree's viewport hands its keys here before they go on to this tree itself, so a key
    // that asked for a name is used up, or the dialog would come twice.
    if (getNumSelectedItems() == 1)
        if (auto* item = dynamic_cast<ZarvoValueTreeEditorItem*> (getSelectedItem (0)))
            if (item->renameWithDialog (key))
                return true;

    return juce::TreeView::keyPressed (key);
}
