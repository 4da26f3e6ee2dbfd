/*
 * Resets a component's transform as it enters or leaves the selection, so that one set while it
 * was selected does not outlast the selection. The transforms are reset before the base class
 * clears the list.
 */
#include "Editor/Canvas/ZarvoComponentSelection.h"

#include "Components/Base/ZarvoComponent.h"

namespace
{
void resetTransform (ZarvoComponent* component)
{
    if (component != nullptr && ! component->getTransform().isIdentity())
        component->setTransform ({});
}
} // namespace

ZarvoComponentSelection::ZarvoComponentSelection (ZarvoPanelEditor& ownerEditor)
    : owner (ownerEditor)
{
}

ZarvoComponentSelection::~ZarvoComponentSelection() = default;

void ZarvoComponentSelection::deselectAll()
{
    for (auto* component : getItemArray())
        resetTransform (component);

    juce::SelectedItemSet<ZarvoComponent*>::deselectAll();
}

void ZarvoComponentSelection::itemSelected (ZarvoComponent* component)
{
    resetTransform (component);
}

void ZarvoComponentSelection::itemDeselected (ZarvoComponent* component)
{
    resetTransform (component);
}

juce::Rectangle<int> ZarvoComponentSelection::getBoundingBox() const
{
    juce::Rectangle<int> area;

    // Boxes "10 10 20 20" and "50 40 10 10" give "10 10 50 40".
    for (auto* component : getItemArray())
        if (! component->getBounds().isEmpty())
            area = area.isEmpty() ? component->getBounds() : area.getUnion (component->getBounds());

    return area;
}
