/*
 * Ties each tool window id to a name and a content class, and leaves showing, toggling and
 * deleting to the base class. The id is the one key: it indexes the name list and selects the
 * content to build, while the title comes from the content itself. Close requests arrive by id or
 * from a window, and both end in deleteWindow.
 */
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
// The position is the window id, so "LogViewer" is 2; reordering the list changes what both
// lookups below return.
const juce::StringArray windowNames { "Repository", "MidiMonWindow", "LogViewer", "MIDICalculator" };
} // namespace

ZarvoApplicationWindowManager::ZarvoApplicationWindowManager (ZarvoManager& owner)
    : ZarvoWindowManager (owner, owner.getWindowManager().getManagerTree())
{
}

ZarvoApplicationWindowManager::~ZarvoApplicationWindowManager()
{
    // Done here because the base class destructor can no longer reach this class's overrides.
    deleteAllWindows();
}

juce::String ZarvoApplicationWindowManager::getWindowName (int windowId)
{
    return juce::isPositiveAndBelow (windowId, windowNames.size()) ? windowNames[windowId] : juce::String ("Unknown");
}

int ZarvoApplicationWindowManager::getWindowId (const juce::String& windowName)
{
    // The search is case-sensitive and gives -1 for a missing name.
    const auto index = windowNames.indexOf (windowName);
    return index < 0 ? ZarvoManagerWindowManager::midiMonitor : index;
}

bool ZarvoApplicationWindowManager::isCreated (int windowId) const
{
    return isWindowCreated (windowId);
}

bool ZarvoApplicationWindowManager::hasContent (int windowId) const
{
    // Id 0 has a name but no content, so the range starts at the MIDI monitor.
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

juce::String ZarvoApplicationWindowManager::getTitle (ZarvoChildWindowContent& content) const
{
    return "Zarvo/" + content.getContentName();
}

juce::String ZarvoApplicationWindowManager::getEntryName (int windowId) const
{
    return getWindowName (windowId);
}

void ZarvoApplicationWindowManager::show (int windowId)
{
    showWindow (windowId);
}

void ZarvoApplicationWindowManager::toggle (int windowId, bool alwaysShow)
{
    toggleWindow (windowId, alwaysShow);
}

void ZarvoApplicationWindowManager::close (int windowId)
{
    if (auto* window = getWindow (windowId, false))
        deleteWindow (*window);
}

void ZarvoApplicationWindowManager::windowClosedButtonPressed (ZarvoChildWindow& window)
{
    // The call can come from the window's own closeButtonPressed, which therefore ends with it.
    deleteWindow (window);
}
