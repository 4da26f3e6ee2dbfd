#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

/** The data of an exported panel: the edited copy of the panel tree and the two ways it is
    written, one ".bpanelz" file carrying the resource export list, or the two compressed blocks of
    an instance (panel, resource list).
*/
class ZarvoPanelExport final
{
public:
    /** Gives the code of a method kept in a file, as the panel reads it. */
    using MethodFileReader = std::function<juce::String (const juce::ValueTree& methodTree)>;

    /** Returns a deep copy of the panel tree without device names and script data, with the menu
        bar as exported and the code of methods kept in files brought into the tree by the reader. */
    static juce::ValueTree prepareTreeForExport (const juce::ValueTree& panelTree, const MethodFileReader& readMethodFile);

    /** Marks an export copy restricted: `restricted` 2 and edit mode off. */
    static void makeRestricted (juce::ValueTree& exportCopy);

    /** Writes the export: with both blocks given, the zlib streams of the copy and of the list into
        them; otherwise the copy with the list as its last child into the destination file. Returns
        the empty text on success, else the failure. */
    static juce::String writeExport (juce::ValueTree exportCopy, const juce::ValueTree& exportList, const juce::File& destination,
                                     juce::MemoryBlock* panelBlock, juce::MemoryBlock* resourceBlock);

    /** Returns the `resourcePanelSnapshot` entry of a PNG picture. */
    static juce::ValueTree createSnapshotEntry (const juce::Image& picture);

private:
    ZarvoPanelExport() = delete;
};
