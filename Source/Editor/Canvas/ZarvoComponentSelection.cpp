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
