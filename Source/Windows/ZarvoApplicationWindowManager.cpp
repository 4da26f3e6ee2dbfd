#include "Windows/ZarvoApplicationWindowManager.h"

#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"
#include "Windows/ZarvoChildWindow.h"
#include "Windows/ZarvoLogViewer.h"
#include "Windows/ZarvoMIDICalculator.h"
#include "Windows/ZarvoMIDIMon.h"

namespace
{
const juce::StringArray windowNames { "Repository", "MidiMonWindow", "LogViewer", "MIDICalculator" };
} // namespace

ZarvoApplicationWindowManager::ZarvoApplicationWindowManager (ZarvoManager& owner)
    : ZarvoWindowManager (owner),
      stateTree (owner.getWindowManager().getManagerTree())
{
}

ZarvoApplicationWindowManager::~ZarvoApplicationWindowManager()
{
    windows.clear();
}

juce::String ZarvoApplicationWindowManager::getWindowName (int windowId)
{
    return juce::isPositiveAndBelow (windowId, windowNames.size()) ? windowNames[windowId] : juce::String ("Unknown");
}

int ZarvoApplicationWindowManager::getWindowId (const juce::String& windowName)
{
    const auto index = windowNames.indexOf (windowName);
    return index < 0 ? ZarvoManagerWindowManager::midiMonitor : index;
}

bool ZarvoApplicationWindowManager::isCreated (int windowId) const
{
    for (auto* window : windows)
        if (window->getType() == windowId)
            return true;

    return false;
}

bool ZarvoApplicationWindowManager::hasContent (int windowId) const
{
    return windowId >= ZarvoManagerWindowManager::midiMonitor && windowId <= ZarvoManagerWindowManager::midiCalculator;
}

std::unique_ptr<ZarvoChildWindowContent> ZarvoApplicationWindowManager::createContent (int windowId)
{
    auto& owner = getManager();

    switch (windowId)
    {
        case ZarvoManagerWindowManager::midiMonitor:     return std::make_unique<ZarvoMIDIMon> (owner);
        case ZarvoManagerWindowManager::logViewer:       return std::make_unique<ZarvoLogViewer> (owner);
        case ZarvoManagerWindowManager::midiCalculator:  return std::make_unique<ZarvoMIDICalculator> (owner);
        default:                                         return {};
    }
}

ZarvoChildWindow* ZarvoApplicationWindowManager::getWindow (int windowId, bool create)
{
    if (create && ! isCreated (windowId))
        openWindow (windowId, {});

    for (auto* window : windows)
        if (window->getType() == windowId)
            return window;

    return nullptr;
}

ZarvoChildWindow* ZarvoApplicationWindowManager::createWindow (int windowId)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isCreated (windowId))
        return nullptr;

    auto content = createContent (windowId);

    if (content == nullptr)
        return nullptr;

    auto window = std::make_unique<ZarvoChildWindow> (*this);
    const auto title = "Zarvo/" + content->getContentName();
    window->setContent (std::move (content));
    window->setName (title);
    return windows.add (window.release());
}

void ZarvoApplicationWindowManager::openWindow (int windowId, const juce::String& windowState)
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

void ZarvoApplicationWindowManager::show (int windowId)
{
    if (auto* window = getWindow (windowId, true))
        window->setVisible (true);
}

void ZarvoApplicationWindowManager::toggle (int windowId, bool alwaysShow)
{
    auto* window = getWindow (windowId, true);

    if (window == nullptr)
        return;

    if (window->isVisible() && ! alwaysShow)
    {
        windows.removeObject (window);
        return;
    }

    window->setVisible (true);
    window->toFront (true);
}

void ZarvoApplicationWindowManager::close (int windowId)
{
    if (auto* window = getWindow (windowId, false))
        windows.removeObject (window);
}

ZarvoChildWindowContent* ZarvoApplicationWindowManager::getContent (int windowId)
{
    auto* window = getWindow (windowId, true);
    return window != nullptr ? window->getContent() : nullptr;
}

void ZarvoApplicationWindowManager::windowChanged (ZarvoChildWindow& window)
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

void ZarvoApplicationWindowManager::windowClosedButtonPressed (ZarvoChildWindow& window)
{
    windows.removeObject (&window);
}

bool ZarvoApplicationWindowManager::restoreBounds (ZarvoChildWindow& window, const juce::String& windowState)
{
    // As for a panel's windows: a window not shown yet goes to its bounds first, so that the
    // whole state (full screen included) keeps them.
    const auto bounds = windowState.startsWithIgnoreCase ("fs") ? windowState.fromFirstOccurrenceOf (" ", false, false)
                                                                : windowState;

    if (windowState.isEmpty() || ! window.restoreWindowStateFromString (bounds)
        || ! window.restoreWindowStateFromString (windowState))
        return false;

    windowChanged (window);
    return true;
}

juce::ValueTree ZarvoApplicationWindowManager::getEntry (const juce::String& windowName) const
{
    for (const auto& entry : stateTree)
        if (entry.hasType (Ids::uiChildWindow) && entry[Ids::uiChildWindowName].toString() == windowName)
            return entry;

    return {};
}
