#pragma once

#include "Model/ZarvoUserInterface.h"

/** The program's user interface as the model sees it: components are made through the component
    type registry. The processor installs it on its manager; the tests install the same.
*/
class ZarvoComponentUserInterface final : public ZarvoUserInterface
{
public:
    ZarvoComponentUserInterface() = default;

    /** Makes the widget of the tree's `uiType`, restored from the tree; null without a type. */
    std::unique_ptr<ZarvoModulatorComponent> createComponent (const juce::ValueTree& componentTree,
                                                              ZarvoModulator& modulator) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoComponentUserInterface)
};
