#include "Model/ZarvoManagerWindowManager.h"

#include "Foundation/ZarvoIDs.h"

ZarvoManagerWindowManager::ZarvoManagerWindowManager()
    : managerTree (Ids::uiWindowManager)
{
}

void ZarvoManagerWindowManager::restoreState (const juce::ValueTree& savedTree)
{
    for (int i = 0; i < savedTree.getNumProperties(); ++i)
    {
        const auto property = savedTree.getPropertyName (i);
        managerTree.setProperty (property, savedTree[property], nullptr);
    }

    for (const auto& child : savedTree)
        managerTree.appendChild (child.createCopy(), nullptr);
}
