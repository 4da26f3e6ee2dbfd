#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The state of a panel's tool windows: a `uiWindowManager` tree below the panel's tree. */
class ZarvoPanelWindowManager final
{
public:
    /** Makes the `uiWindowManager` tree and adds it to the panel's tree. */
    explicit ZarvoPanelWindowManager (juce::ValueTree panelTree);

    /** Returns the `uiWindowManager` tree. */
    juce::ValueTree getManagerTree() const  { return managerTree; }

    /** Replaces the tree's properties and children by those of a saved `uiWindowManager` tree. */
    void restoreState (const juce::ValueTree& savedTree);

private:
    juce::ValueTree managerTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelWindowManager)
};
