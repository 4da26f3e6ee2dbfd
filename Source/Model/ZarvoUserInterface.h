#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

class ZarvoModulator;
class ZarvoModulatorComponent;

/** What the model asks of the program's user interface: the on-screen objects it makes for its
    documents. This base is the headless user interface of the core and the tests: components
    keep their saved trees but show nothing. The program installs one that makes real windows
    and controls.
*/
class ZarvoUserInterface
{
public:
    ZarvoUserInterface() = default;
    virtual ~ZarvoUserInterface() = default;

    /** Makes the component that a modulator's saved component tree describes; the caller owns
        it. Null for a tree without a type. */
    virtual std::unique_ptr<ZarvoModulatorComponent> createComponent (const juce::ValueTree& componentTree,
                                                                      ZarvoModulator& modulator);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoUserInterface)
};
