#include "Model/ZarvoManagerWindowManager.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelWindowState.h"

ZarvoManagerWindowManager::ZarvoManagerWindowManager()
    : managerTree (Ids::uiWindowManager)
{
}

void ZarvoManagerWindowManager::restoreState (const juce::ValueTree& savedTree)
{
    ZarvoPanelWindowState::mergeState (managerTree, savedTree);
}
