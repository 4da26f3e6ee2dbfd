/*
 * Sits between a component and its parent as the cached image that JUCE asks about each repaint.
 * Scopes count themselves in openGatherings; while one is open, areas are joined in `gathered`,
 * and the last scope to close repaints them together.
 */
#include "Editor/Canvas/ZarvoRepaintGatherer.h"

ZarvoRepaintGatherer& ZarvoRepaintGatherer::installOn (juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* gatherer = new ZarvoRepaintGatherer (component);
    component.setCachedComponentImage (gatherer);
    return *gatherer;
}

ZarvoRepaintGatherer::ZarvoRepaintGatherer (juce::Component& component)
    : owner (component)
{
}

ZarvoRepaintGatherer::Scope::Scope (ZarvoRepaintGatherer& g)
    : gatherer (g)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++gatherer.openGatherings;
}

ZarvoRepaintGatherer::Scope::~Scope()
{
    // With nested scopes the count goes from 2 to 1 here, and the inner scope leaves its area for
    // the outer one.
    if (--gatherer.openGatherings > 0 || gatherer.gathered.isEmpty())
        return;

    // With no gathering open, this repaint passes through to the window.
    gatherer.owner.repaint (std::exchange (gatherer.gathered, {}));
}

void ZarvoRepaintGatherer::paint (juce::Graphics& g)
{
    // False keeps the component's own alpha applied, as when it has no cached image.
    owner.paintEntireComponent (g, false);
}

bool ZarvoRepaintGatherer::invalidateAll()
{
    return gather (owner.getLocalBounds());
}

bool ZarvoRepaintGatherer::invalidate (const juce::Rectangle<int>& area)
{
    return gather (area);
}

bool ZarvoRepaintGatherer::gather (juce::Rectangle<int> area)
{
    // True lets JUCE pass the repaint on to the parent; false stops it here.
    if (openGatherings == 0)
        return true;

    // An empty rectangle adds nothing to a union. (0, 0, 10, 10) and (30, 0, 10, 10) give (0, 0,
    // 40, 10), gap included.
    gathered = gathered.getUnion (area);
    return false;
}
