/*
 * Hangs one window tree below the panel's tree and refills that same node on restore, so handles
 * already given out stay current.
 */
#include "Model/ZarvoPanelWindowManager.h"

#include "Foundation/ZarvoIDs.h"

ZarvoPanelWindowManager::ZarvoPanelWindowManager (juce::ValueTree panelTree)
    : managerTree (Ids::uiWindowManager)
{
    if (panelTree.isValid())
        panelTree.appendChild (managerTree, nullptr);
}

void ZarvoPanelWindowManager::restoreState (const juce::ValueTree& savedTree)
{
    managerTree.copyPropertiesAndChildrenFrom (savedTree, nullptr);
}
