#pragma once

#include "Editor/Lists/ZarvoModulatorTreePropertyPanel.h"
#include "Editor/Lists/ZarvoTreeViewItemListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoPanel;

/** The tree view of the modulator list window: the panel's whole tree (its modulators with
    their components and MIDI messages, and every other child) beside the properties and XML of
    the item clicked last, which can be edited there. Message thread only.
*/
class ZarvoPanelModulatorListTree final : public juce::Component,
                                          public ZarvoTreeViewItemListener
{
public:
    /** Shows the tree of the panel, which outlives the view. */
    explicit ZarvoPanelModulatorListTree (ZarvoPanel& panel);
    ~ZarvoPanelModulatorListTree() override;

    /** The tree view. */
    juce::TreeView& getTreeView() noexcept                            { return treeView; }

    /** The properties and XML of the item clicked last. */
    ZarvoModulatorTreePropertyPanel& getPropertyPanel() noexcept      { return propertyPanel; }

    void treeItemClicked (juce::ValueTree& itemTree) override;
    void resized() override;

private:
    ZarvoPanel& panel;
    ZarvoModulatorTreePropertyPanel propertyPanel;
    juce::TreeView treeView;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar bar { &layout, 1, true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelModulatorListTree)
};
