#include "MethodEditor/ZarvoValueTreeEditorTree.h"

#include "MethodEditor/ZarvoValueTreeEditorItem.h"

ZarvoValueTreeEditorTree::ZarvoValueTreeEditorTree (const juce::String& treeName, ZarvoPanel& treePanel)
    : juce::TreeView (treeName),
      panel (treePanel)
{
}

bool ZarvoValueTreeEditorTree::keyPressed (const juce::KeyPress& key)
{
    if (getNumSelectedItems() == 1)
        if (auto* item = dynamic_cast<ZarvoValueTreeEditorItem*> (getSelectedItem (0)))
            item->renameWithDialog (key);

    return juce::TreeView::keyPressed (key);
}
