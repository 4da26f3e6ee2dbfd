/*
 * Keeps at most one window per id and mirrors its bounds and content state in a value tree. A
 * request to show, toggle or fetch content goes through getWindow, which calls openWindow for an
 * absent id; that creates the hidden window, restores its bounds and gives the content its saved
 * state. Changes travel back through windowChanged, which finds the entry by name. The subclass
 * supplies contents, titles and entry names, and deletes the windows in its own destructor.
 */
#include "Windows/ZarvoWindowManager.h"

#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoUserInterface.h"
#include "Windows/ZarvoChildWindow.h"

ZarvoWindowManager::ZarvoWindowManager (ZarvoManager& owningManager, const juce::ValueTree& windowStateTree)
    : manager (owningManager),
      stateTree (windowStateTree)
{
}

void ZarvoWindowManager::deleteAllWindows()
{
    windows.clear();
}

bool ZarvoWindowManager::isWindowCreated (int windowId) const
{
    for (auto* window : windows)
        if (window->getType() == windowId)
            return true;

    return false;
}

ZarvoChildWindow* ZarvoWindowManager::getWindow (int windowId, bool create)
{
    // When no content can be made, openWindow adds nothing and the search below ends in null.
    if (create && ! isWindowCreated (windowId))
        openWindow (windowId, {});

    for (auto* window : windows)
        if (window->getType() == windowId)
            return window;

    return nullptr;
}

ZarvoChildWindow* ZarvoWindowManager::createWindow (int windowId)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isWindowCreated (windowId))
        return nullptr;

    auto content = createContent (windowId);

    if (content == nullptr)
        return nullptr;

    auto window = std::make_unique<ZarvoChildWindow> (*this);
    // Read before the move, which leaves content null.
    const auto title = getTitle (*content);
    window->setContent (std::move (content));
    window->setName (title);
    return windows.add (window.release());
}

void ZarvoWindowManager::openWindow (int windowId, const juce::String& windowState)
{
    auto* window = createWindow (windowId);

    if (window == nullptr)
        return;

    const auto name = getEntryName (windowId);
    auto state = windowState;

    // Without an entry, getEntry gives an invalid tree whose property reads as an empty string,
    // and the window ends up centred.
    if (state.isEmpty())
        state = getEntry (name)[Ids::uiChildWindowState].toString();

    if (! restoreBounds (*window, state))
        window->centreWithSize (window->getWidth(), window->getHeight());

    // Looked up again because restoreBounds may just have added the entry. The saved state is
    // handed to the content before the children are removed; then the content's own tree goes in,
    // so later edits to that tree reach the entry without being copied.
    if (auto entry = getEntry (name); entry.isValid() && window->getContent() != nullptr)
    {
        auto* content = window->getContent();
        content->restoreState (entry.getChildWithName (Ids::uiChildWindowContentState));
        entry.removeAllChildren (nullptr);
        entry.appendChild (content->getContentState(), nullptr);
    }
}

void ZarvoWindowManager::showWindow (int windowId)
{
    if (auto* window = getWindow (windowId, true))
        window->setVisible (true);
}

void ZarvoWindowManager::toggleWindow (int windowId, bool alwaysShow)
{
    auto* window = getWindow (windowId, true);

    if (window == nullptr)
        return;

    // A window just opened by getWindow is still hidden, so it is shown: successive toggles open,
    // delete and open again.
    if (window->isVisible() && ! alwaysShow)
    {
        deleteWindow (*window);
        return;
    }

    window->setVisible (true);
    window->toFront (true);
}

void ZarvoWindowManager::deleteWindow (ZarvoChildWindow& window)
{
    windows.removeObject (&window);
}

ZarvoChildWindowContent* ZarvoWindowManager::getContent (int windowId)
{
    auto* window = getWindow (windowId, true);
    return window != nullptr ? window->getContent() : nullptr;
}

void ZarvoWindowManager::windowChanged (ZarvoChildWindow& window)
{
    auto* content = window.getContent();

    if (content == nullptr)
        return;

    const auto name = getEntryName (content->getType());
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
    // A tree can have only one parent, so the content state is detached first; without a parent
    // the call does nothing.
    contentState.getParent().removeChild (contentState, nullptr);
    entry.appendChild (contentState, nullptr);
    stateTree.appendChild (entry, nullptr);
}

bool ZarvoWindowManager::restoreBounds (ZarvoChildWindow& window, const juce::String& windowState)
{
    // The framework takes a window's bounds outside full screen from where it last was while
    // showing, and this window has not been shown yet: it goes to the bounds first, so that the
    // whole state (full screen included) keeps them, and its entry then holds that state.
    const auto bounds = windowState.startsWithIgnoreCase ("fs") ? windowState.fromFirstOccurrenceOf (" ", false, false)
                                                                : windowState;

    // For "fs 10 20 400 300" the bounds are "10 20 400 300", applied first, then the full text. An
    // empty or unreadable state returns false and leaves the centring to openWindow.
    if (windowState.isEmpty() || ! window.restoreWindowStateFromString (bounds)
        || ! window.restoreWindowStateFromString (windowState))
        return false;

    windowChanged (window);
    return true;
}

juce::ValueTree ZarvoWindowManager::getEntry (const juce::String& entryName) const
{
    // The returned handle shares its data with stateTree, so callers edit the stored entry itself.
    for (const auto& entry : stateTree)
        if (entry.hasType (Ids::uiChildWindow) && entry[Ids::uiChildWindowName].toString() == entryName)
            return entry;

    return {};
}

int ZarvoWindowManager::showModalDialog (ZarvoManager& manager, const juce::String& title, juce::Component& content,
                                         bool isResizable, juce::Component* centreAround)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (content.getWidth() == 0)
        content.setSize (400, content.getHeight());

    // A 0 x 0 component has become 400 x 0 by now and ends at 400 x 500; a 600 x 0 one ends at 600
    // x 500.
    if (content.getHeight() == 0)
        content.setSize (content.getWidth(), 500);

    return manager.getUserInterface().getDialogs().runModalDialog (title, content, isResizable, centreAround);
}
