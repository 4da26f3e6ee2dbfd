/*
 * Keeps one window tree below the panel's tree and restores by merging into it, so entries present
 * before stay.
 */
#include "Model/ZarvoPanelWindowState.h"

#include "Foundation/ZarvoIDs.h"

ZarvoPanelWindowState::ZarvoPanelWindowState (juce::ValueTree panelTree)
    : managerTree (Ids::uiWindowManager)
{
    if (panelTree.isValid())
        panelTree.appendChild (managerTree, nullptr);
}

void ZarvoPanelWindowState::restoreState (const juce::ValueTree& savedTree)
{
    mergeState (managerTree, savedTree);
}

void ZarvoPanelWindowState::mergeState (juce::ValueTree& managerTree, const juce::ValueTree& savedTree)
{
    for (int i = 0; i < savedTree.getNumProperties(); ++i)
    {
        const auto property = savedTree.getPropertyName (i);
        managerTree.setProperty (property, savedTree[property], nullptr);
    }

    // A tree node can have only one parent, so copies are appended and the saved tree stays whole.
    for (const auto& child : savedTree)
        managerTree.appendChild (child.createCopy(), nullptr);
}
