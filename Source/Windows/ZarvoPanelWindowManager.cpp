/*
 * Decides which tool windows a panel can have and keeps their titles in step with the panel's
 * name, while the base class creates, places and stores them. Opening a window comes back here
 * through createContent, getTitle and getEntryName, which use the maker map, the panel and the
 * name list. An id without a maker, or whose maker returns null, gets no window, and show and
 * openMethod then do nothing.
 */
#include "Windows/ZarvoPanelWindowManager.h"

#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "Model/ZarvoPanel.h"
#include "Windows/ZarvoChildWindow.h"

namespace
{
// The position in this list is the window id, so the order has to match the WindowId enum. The
// names are also the keys of the stored entries; renaming one detaches the state kept under the
// old name.
const juce::StringArray windowNames { "LuaConsole", "LuaMethodEditor", "ModulatorList", "LayerEditor", "MIDILibrary", "MIDISettings" };
} // namespace

ZarvoPanelWindowManager::ZarvoPanelWindowManager (ZarvoPanel& panel, ContentMakers contentMakers)
    : ZarvoWindowManager (panel.getOwner(), panel.getWindowState().getManagerTree()),
      owner (panel),
      makers (std::move (contentMakers)),
      panelTree (panel.getObjectTree())
{
    panelTree.addListener (this);
}

ZarvoPanelWindowManager::~ZarvoPanelWindowManager()
{
    panelTree.removeListener (this);
    // Deleted here because the base destructor runs after this class's overrides and members are
    // gone.
    deleteAllWindows();
}

juce::String ZarvoPanelWindowManager::getWindowName (int windowId)
{
    return juce::isPositiveAndBelow (windowId, windowNames.size()) ? windowNames[windowId] : windowNames[0];
}

int ZarvoPanelWindowManager::getWindowId (const juce::String& windowName)
{
    // indexOf gives -1 for an unknown name, which becomes 0, the same id as LuaConsole.
    return juce::jmax (0, windowNames.indexOf (windowName));
}

bool ZarvoPanelWindowManager::isCreated (int windowId) const
{
    return isWindowCreated (windowId);
}

bool ZarvoPanelWindowManager::hasContent (int windowId) const
{
    return makers.find (windowId) != makers.end();
}

bool ZarvoPanelWindowManager::canCloseWindow (int windowId)
{
    auto* window = getWindow (windowId, false);
    auto* content = window != nullptr ? window->getContent() : nullptr;

    if (content == nullptr)
        return true;

    window->setVisible (true);
    window->toFront (true);
    content->grabKeyboardFocus();
    return content->canCloseWindow();
}

void ZarvoPanelWindowManager::openMethod (const juce::String& methodName)
{
    show (luaMethodEditor);

    if (auto* editor = dynamic_cast<ZarvoLuaMethodEditor*> (getContent (luaMethodEditor)))
        editor->openMethodByName (methodName);
}

std::unique_ptr<ZarvoChildWindowContent> ZarvoPanelWindowManager::createContent (int windowId)
{
    const auto maker = makers.find (windowId);
    return maker != makers.end() ? maker->second (owner) : nullptr;
}

void ZarvoPanelWindowManager::show (int windowId)
{
    showWindow (windowId);
}

void ZarvoPanelWindowManager::toggle (int windowId, bool alwaysShow)
{
    toggleWindow (windowId, alwaysShow);
}

void ZarvoPanelWindowManager::windowClosedButtonPressed (ZarvoChildWindow& window)
{
    ZarvoLog::logToGlobal ("ZarvoPanelWindowManager::windowClosedButtonPressed", LogDebug);
    // Storing reads the window, and deleteWindow leaves the reference dangling, so this order is
    // fixed.
    windowChanged (window);
    deleteWindow (window);
}

juce::String ZarvoPanelWindowManager::getEntryName (int windowId) const
{
    return getWindowName (windowId);
}

juce::String ZarvoPanelWindowManager::getTitle (ZarvoChildWindowContent& content) const
{
    return owner.getProperty (Ids::name).toString() + "/" + content.getContentName();
}

void ZarvoPanelWindowManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener also hears of changes in child trees, so a child's name is filtered out here.
    if (tree != panelTree || property != Ids::name)
        return;

    for (auto* window : getWindows())
        if (auto* content = window->getContent())
            window->setName (getTitle (*content));
}
