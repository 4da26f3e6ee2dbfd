#pragma once

#include "Editor/Properties/ZarvoIDManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoManager;

/** The global settings: one property row for every property of the manager's settings tree, in
    the tree's order, in one section "Zarvo". Each row writes its value straight into the tree,
    where the manager applies it. The rows are made once, when the window opens. Message thread
    only.
*/
class ZarvoSettings final : public juce::Component
{
public:
    /** Makes the rows for the manager's settings as they stand now. */
    explicit ZarvoSettings (ZarvoManager& owner);

    void resized() override;

    /** The panel that holds the rows. */
    juce::PropertyPanel& getPropertyPanel() noexcept  { return propertyPanel; }

private:
    ZarvoManager& owner;
    juce::SharedResourcePointer<ZarvoIDManager> idManager;
    juce::PropertyPanel propertyPanel { "propertyPanel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSettings)
};
