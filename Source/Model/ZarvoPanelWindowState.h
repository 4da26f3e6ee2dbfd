#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The saved state of a panel's tool windows: a `uiWindowManager` tree below the panel's tree,
    with one `uiChildWindow` entry per window that was shown. It exists with or without a user
    interface, so the entries are saved and restored with the panel either way; the panel's
    window manager (made by the user interface) writes them.
*/
class ZarvoPanelWindowState final
{
public:
    /** Makes the `uiWindowManager` tree and adds it to the panel's tree, when that is valid. */
    explicit ZarvoPanelWindowState (juce::ValueTree panelTree);

    /** Returns the `uiWindowManager` tree. */
    juce::ValueTree getManagerTree() const  { return managerTree; }

    /** Merges a saved `uiWindowManager` tree: its properties are copied, copies of its entries
        go after the ones already there (so for a name in both the older entry is used). */
    void restoreState (const juce::ValueTree& savedTree);

    /** The merge of restoreState, into any `uiWindowManager` tree. */
    static void mergeState (juce::ValueTree& managerTree, const juce::ValueTree& savedTree);

private:
    juce::ValueTree managerTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelWindowState)
};
