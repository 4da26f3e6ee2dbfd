/*
 * Forwards the model's requests for components and questions about types to the registry, keeping
 * no state of its own.
 */
#include "Components/Base/ZarvoComponentUserInterface.h"
#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoComponentTypeManager.h"

std::unique_ptr<ZarvoModulatorComponent> ZarvoComponentUserInterface::createComponent (const juce::ValueTree& componentTree,
                                                                                       ZarvoModulator& modulator)
{
    // The registry returns a ZarvoComponent pointer; converting it to the model's base type needs
    // the full class definition, hence the include of ZarvoComponent.h.
    return ZarvoComponentTypeManager::createComponentFromTree (componentTree, modulator);
}

bool ZarvoComponentUserInterface::componentTypeRunsNoScript (const juce::String& typeName) const
{
    return ZarvoComponentTypeManager::runsNoScript (typeName);
}

bool ZarvoComponentUserInterface::componentTypeIsStatic (const juce::Identifier& typeName) const
{
    return ZarvoComponentTypeManager::isStatic (typeName);
}
