/*
 * Owns the window state tree and forwards window calls to the installed windows object; while none
 * is installed, commands do nothing and queries answer false. The tree exists from construction,
 * so state can be restored before setWindows is called.
 */
#include "Model/ZarvoManagerWindowManager.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelWindowState.h"

ZarvoManagerWindowManager::ZarvoManagerWindowManager()
    : managerTree (Ids::uiWindowManager)
{
}

ZarvoManagerWindowManager::~ZarvoManagerWindowManager()
{
    // The pointer is already null while the windows are deleted, so a call back into this manager
    // finds none.
    windows.reset();
}

void ZarvoManagerWindowManager::restoreState (const juce::ValueTree& savedTree)
{
    ZarvoPanelWindowState::mergeState (managerTree, savedTree);
}

void ZarvoManagerWindowManager::setWindows (std::unique_ptr<ZarvoManagerWindows> newWindows)
{
    // A plain move assignment would install the new windows before deleting the old ones.
    windows.reset();
    windows = std::move (newWindows);
}

void ZarvoManagerWindowManager::toggle (int windowId, bool alwaysShow)
{
    if (windows != nullptr)
        windows->toggle (windowId, alwaysShow);
}

void ZarvoManagerWindowManager::show (int windowId)
{
    if (windows != nullptr)
        windows->show (windowId);
}

void ZarvoManagerWindowManager::close (int windowId)
{
    if (windows != nullptr)
        windows->close (windowId);
}

bool ZarvoManagerWindowManager::isCreated (int windowId) const
{
    return windows != nullptr && windows->isCreated (windowId);
}

bool ZarvoManagerWindowManager::hasContent (int windowId) const
{
    return windows != nullptr && windows->hasContent (windowId);
}
