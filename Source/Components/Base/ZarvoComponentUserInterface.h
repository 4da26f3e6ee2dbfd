#pragma once

#include "Model/ZarvoUserInterface.h"

/** A user interface whose panel components are made through the component type registry, as
    the program's are: tests of components install it, and the program's user interface builds
    on it.
*/
class ZarvoComponentUserInterface : public ZarvoUserInterface
{
public:
    ZarvoComponentUserInterface() = default;

    /** Makes the widget of the tree's `uiType`, restored from the tree; null without a type. */
    std::unique_ptr<ZarvoModulatorComponent> createComponent (const juce::ValueTree& componentTree,
                                                              ZarvoModulator& modulator) override;

    /** True for the types that the registry marks as running no script while they are restored,
        laid out or given a value. */
    bool componentTypeRunsNoScript (const juce::String& typeName) const override;

    /** True for the types that the registry marks as carrying no value, and for `uiNone`. */
    bool componentTypeIsStatic (const juce::Identifier& typeName) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoComponentUserInterface)
};
