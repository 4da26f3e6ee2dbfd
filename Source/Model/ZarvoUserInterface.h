#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

class ZarvoModulator;
class ZarvoModulatorComponent;

/** What the model asks of the program's user interface: the on-screen objects it makes for its
    documents. This base is the user interface of a core without one: it makes no components, so
    a modulator holds none (as for a component tree without a type). The program, and the tests
    with it, install the components layer's user interface, which makes real controls.
*/
class ZarvoUserInterface
{
public:
    ZarvoUserInterface() = default;
    virtual ~ZarvoUserInterface() = default;

    /** Makes the component that a modulator's saved component tree describes; the caller owns
        it. Null for a tree without a type, and always null for this base. */
    virtual std::unique_ptr<ZarvoModulatorComponent> createComponent (const juce::ValueTree& componentTree,
                                                                      ZarvoModulator& modulator);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoUserInterface)
};
