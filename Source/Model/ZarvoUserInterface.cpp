#include "Model/ZarvoUserInterface.h"
#include "Model/Modulator/ZarvoModulatorComponent.h"

std::unique_ptr<ZarvoModulatorComponent> ZarvoUserInterface::createComponent (const juce::ValueTree&, ZarvoModulator&)
{
    return {};
}
