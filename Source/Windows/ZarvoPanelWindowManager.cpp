#include "Windows/ZarvoPanelWindowManager.h"

#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "Model/ZarvoPanel.h"
#include "Windows/ZarvoChildWindow.h"

namespace
{
const juce::StringArray windowNames { "LuaConsole", "LuaMethodEditor", "ModulatorList", "LayerEditor", "MIDILibrary", "MIDISettings" };
} // namespace

ZarvoPanelWindowManager::ZarvoPanelWindowManager (ZarvoPanel& panel, ContentMakers contentMakers)
    : ZarvoWindowManager (panel.getOwner()),
      owner (panel),
      makers (std::move (contentMakers)),
      stateTree (panel.getWindowState().getManagerTree()),
      panelTree (panel.getObjectTree())
{
    panelTree.addListener (this);
}

ZarvoPanelWindowManager::~ZarvoPanelWindowManager()
{
    panelTree.removeListener (this);
    windows.clear();
}

juce::String ZarvoPanelWindowManager::getWindowName (int windowId)
{
    return juce::isPositiveAndBelow (windowId, windowNames.size()) ? windowNames[windowId] : windowNames[0];
}

int ZarvoPanelWindowManager::getWindowId (const juce::String& windowName)
{
    return juce::jmax (0, windowNames.indexOf (windowName));
}

bool ZarvoPanelWindowManager::isCreated (int windowId) const
{
    for (auto* window : windows)
        if (window->getType() == windowId)
            return true;

    return false;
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

ZarvoChildWindow* ZarvoPanelWindowManager::getWindow (int windowId, bool create)
{
    if (create && ! isCreated (windowId))
        openWindow (windowId, {});

    for (auto* window : windows)
        if (window->getType() == windowId)
            return window;

    return nullptr;
}

ZarvoChildWindow* ZarvoPanelWindowManager::createWindow (int windowId)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isCreated (windowId))
        return nullptr;

    const auto maker = makers.find (windowId);

    if (maker == makers.end())
        return nullptr;

    auto content = maker->second (owner);

    if (content == nullptr)
        return nullptr;

    auto window = std::make_unique<ZarvoChildWindow> (*this);
    const auto title = getTitle (*content);
    window->setContent (std::move (content));
    window->setName (title);
    return windows.add (window.release());
}

void ZarvoPanelWindowManager::openWindow (int windowId, const juce::String& windowState)
{
    auto* window = createWindow (windowId);

    if (window == nullptr)
        return;

    const auto name = getWindowName (windowId);
    auto state = windowState;

    if (state.isEmpty())
        state = getEntry (name)[Ids::uiChildWindowState].toString();

    if (! restoreBounds (*window, state))
        window->centreWithSize (window->getWidth(), window->getHeight());

    if (auto entry = getEntry (name); entry.isValid() && window->getContent() != nullptr)
    {
        auto* content = window->getContent();
        content->restoreState (entry.getChildWithName (Ids::uiChildWindowContentState));
        entry.removeAllChildren (nullptr);
        entry.appendChild (content->getContentState(), nullptr);
    }
}

void ZarvoPanelWindowManager::show (int windowId)
{
    if (auto* window = getWindow (windowId, true))
        window->setVisible (true);
}

void ZarvoPanelWindowManager::toggle (int windowId, bool alwaysShow)
{
    auto* window = getWindow (windowId, true);

    if (window == nullptr)
        return;

    if (window->isVisible() && ! alwaysShow)
    {
        deleteWindow (*window);
        return;
    }

    window->setVisible (true);
    window->toFront (true);
}

ZarvoChildWindowContent* ZarvoPanelWindowManager::getContent (int windowId)
{
    auto* window = getWindow (windowId, true);
    return window != nullptr ? window->getContent() : nullptr;
}

void ZarvoPanelWindowManager::windowChanged (ZarvoChildWindow& window)
{
    auto* content = window.getContent();

    if (content == nullptr)
        return;

    const auto name = getWindowName (content->getType());
    const auto windowState = window.getWindowStateAsString();

    if (auto entry = getEntry (name); entry.isValid())
    {
        entry.setProperty (Ids::uiChildWindowState, windowState, nullptr);
        return;
    }

    juce::ValueTree entry (Ids::uiChildWindow);
    entry.setProperty (Ids::uiChildWindowName, name, nullptr);
    entry.setProperty (Ids::uiChildWindowState, windowState, nullptr);

    auto contentState = content->getContentState();
    contentState.getParent().removeChild (contentState, nullptr);
    entry.appendChild (contentState, nullptr);
    stateTree.appendChild (entry, nullptr);
}

void ZarvoPanelWindowManager::windowClosedButtonPressed (ZarvoChildWindow& window)
{
    ZarvoLog::logToGlobal ("ZarvoPanelWindowManager::windowClosedButtonPressed", LogDebug);
    windowChanged (window);
    deleteWindow (window);
}

bool ZarvoPanelWindowManager::restoreBounds (ZarvoChildWindow& window, const juce::String& windowState)
{
    // The framework takes a window's bounds outside full screen from where it last was while
    // showing, and this window has not been shown yet: it goes to the bounds first, so that the
    // whole state (full screen included) keeps them, and its entry then holds that state.
    const auto bounds = windowState.startsWithIgnoreCase ("fs") ? windowState.fromFirstOccurrenceOf (" ", false, false)
                                                                : windowState;

    if (windowState.isEmpty() || ! window.restoreWindowStateFromString (bounds)
        || ! window.restoreWindowStateFromString (windowState))
        return false;

    windowChanged (window);
    return true;
}

juce::ValueTree ZarvoPanelWindowManager::getEntry (const juce::String& windowName) const
{
    for (const auto& entry : stateTree)
        if (entry.hasType (Ids::uiChildWindow) && entry[Ids::uiChildWindowName].toString() == windowName)
            return entry;

    return {};
}

juce::String ZarvoPanelWindowManager::getTitle (ZarvoChildWindowContent& content) const
{
    return owner.getProperty (Ids::name).toString() + "/" + content.getContentName();
}

void ZarvoPanelWindowManager::deleteWindow (ZarvoChildWindow& window)
{
    windows.removeObject (&window);
}

void ZarvoPanelWindowManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != panelTree || property != Ids::name)
        return;

    for (auto* window : windows)
        if (auto* content = window->getContent())
            window->setName (getTitle (*content));
}
