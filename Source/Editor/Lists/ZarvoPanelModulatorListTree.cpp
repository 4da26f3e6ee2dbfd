/*
 * Joins a tree of the panel's data to a property panel, split by a draggable bar. A click on an
 * item reaches treeItemClicked, which hands that item's tree to the property panel.
 */
#include "Editor/Lists/ZarvoPanelModulatorListTree.h"

#include "Editor/Lists/ZarvoModulatorTreeViewItem.h"
#include "Model/ZarvoPanel.h"

ZarvoPanelModulatorListTree::ZarvoPanelModulatorListTree (ZarvoPanel& ownerPanel)
    : panel (ownerPanel)
{
    addAndMakeVisible (propertyPanel);
    addAndMakeVisible (treeView);
    addAndMakeVisible (bar);
    // Negative sizes are fractions of the whole: each side prefers half the width and the bar
    // keeps 8 pixels.
    layout.setItemLayout (0, -0.001, -1.0, -0.5);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, -0.001, -1.0, -0.5);

    auto* root = new ZarvoModulatorTreeViewItem (*this, panel.getObjectTree());
    treeView.setRootItem (root);
    root->setOpen (false);
}

ZarvoPanelModulatorListTree::~ZarvoPanelModulatorListTree()
{
    // The tree view does not own its root item, so the root made in the constructor is deleted
    // here.
    treeView.deleteRootItem();
}

void ZarvoPanelModulatorListTree::treeItemClicked (juce::ValueTree& itemTree)
{
    propertyPanel.setTree (itemTree);
}

void ZarvoPanelModulatorListTree::resized()
{
    juce::Component* parts[] = { &treeView, &bar, &propertyPanel };
    layout.layOutComponents (parts, 3, 0, 0, getWidth(), getHeight(), false, true);
}
