#pragma once

#include "Native/ZarvoNative.h"

#include <juce_data_structures/juce_data_structures.h>

/** The start of an exported instance from the data its program file carries: the panel (1040)
    and its resource list (1041), the instance mode, the instance defaults and the marker file
    that keeps the resources from being unpacked twice.
*/
class ZarvoEmbeddedInstance final
{
public:
    /** The marker file's name, in the folder of the settings file. */
    static constexpr const char* markerFileName = ".delete_me_to_reload_resources";

    /** Reads and decodes the embedded panel. */
    static juce::Result readInstanceTree (ZarvoNative& native, juce::ValueTree& instanceTree);

    /** Reads and decodes the embedded resource list unless the marker in the folder says it was
        unpacked already (then the tree stays invalid). The marker is not written here. */
    static juce::Result readInstanceResources (ZarvoNative& native, const juce::File& settingsFolder,
                                               juce::ValueTree& resourcesTree);

    /** Writes the marker once the panel with its resources was restored, so a failed start unpacks
        them again at the next one. */
    static void markResourcesImported (const juce::File& settingsFolder);

    /** The instance mode of an embedded panel: its `restricted` property, else InstanceSingle. */
    static int getInstanceMode (const juce::ValueTree& instanceTree);

    /** Writes the defaults of an exported instance into the settings tree. */
    static void writeEmbeddedDefaults (juce::ValueTree& managerTree, const juce::ValueTree& instanceTree);

private:
    ZarvoEmbeddedInstance() = delete;
};
