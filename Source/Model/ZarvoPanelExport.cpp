/*
 * Turns a panel tree into an exportable one and writes it as compressed binary to memory or a
 * file. The edits start on a deep copy, so the panel's own tree stays unchanged. ValueTree is a
 * handle to shared data, so later changes reach the caller's copy even when passed by value.
 */
#include "Model/ZarvoPanelExport.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelFile.h"

namespace
{
// Descends into groups at any depth and changes only named methods with source 1 and a path, which
// end with source 0 and their code inline.
void bringCodeIntoTree (juce::ValueTree methods, const ZarvoPanelExport::MethodFileReader& readMethodFile)
{
    for (auto child : methods)
    {
        if (child.hasType (Ids::luaMethodGroup))
        {
            bringCodeIntoTree (child, readMethodFile);
            continue;
        }

        const auto path = child[Ids::luaMethodSourcePath].toString();
        if (! child.hasType (Ids::luaMethod) || (int) child[Ids::luaMethodSource] != 1
            || child[Ids::luaMethodName].toString().isEmpty() || path.isEmpty())
            continue;

        // The reader receives the method node itself, so it must run before the path is removed.
        const auto code = readMethodFile (child);
        child.removeProperty (Ids::luaMethodSourcePath, nullptr);
        child.setProperty (Ids::luaMethodSource, 0, nullptr);
        child.setProperty (Ids::luaMethodCode, code, nullptr);
    }
}
} // namespace

juce::ValueTree ZarvoPanelExport::prepareTreeForExport (const juce::ValueTree& panelTree, const MethodFileReader& readMethodFile)
{
    auto copy = panelTree.createCopy();
    copy.removeProperty (Ids::panelMidiOutputDevice, nullptr);
    copy.removeProperty (Ids::panelMidiInputDevice, nullptr);
    copy.removeProperty (Ids::panelMidiControllerDevice, nullptr);
    copy.removeChild (copy.getChildWithName (Ids::panelCustomData), nullptr);

    auto editor = copy.getChildWithName (Ids::uiPanelEditor);
    // A hide flag of true gives visible false; a missing flag reads as false, so the menu bar
    // shows.
    if (editor.isValid())
        editor.setProperty (Ids::uiPanelMenuBarVisible, ! (bool) editor[Ids::uiPanelMenuBarHideOnExport], nullptr);

    auto methods = copy.getChildWithName (Ids::luaManager).getChildWithName (Ids::luaManagerMethods);
    if (methods.isValid())
        bringCodeIntoTree (methods, readMethodFile);

    return copy;
}

void ZarvoPanelExport::makeRestricted (juce::ValueTree& exportCopy)
{
    exportCopy.setProperty (Ids::restricted, 2, nullptr);

    auto editor = exportCopy.getChildWithName (Ids::uiPanelEditor);
    if (editor.isValid())
        editor.setProperty (Ids::uiPanelEditMode, false, nullptr);
}

juce::String ZarvoPanelExport::writeExport (juce::ValueTree exportCopy, const juce::ValueTree& exportList, const juce::File& destination,
                                            juce::MemoryBlock* panelBlock, juce::MemoryBlock* resourceBlock)
{
    if (panelBlock != nullptr && resourceBlock != nullptr)
    {
        *panelBlock = ZarvoPanelFile::toBytes (exportCopy, PanelFileBinaryCompressed);
        *resourceBlock = ZarvoPanelFile::toBytes (exportList, PanelFileBinaryCompressed);
        return {};
    }

    if (panelBlock == nullptr && destination != juce::File() && destination.hasWriteAccess())
    {
        // A tree node can have only one parent, so a copy of the list is appended; the caller's
        // exportCopy keeps this extra child afterwards.
        exportCopy.appendChild (exportList.createCopy(), nullptr);
        if (! replaceFileContents (destination, ZarvoPanelFile::toBytes (exportCopy, PanelFileBinaryCompressed)))
            return "Can't export panel, writing the file failed: " + destination.getFullPathName();

        return {};
    }

    return "Can't export panel, I can't write to the specified file";
}

juce::ValueTree ZarvoPanelExport::createSnapshotEntry (const juce::Image& picture)
{
    juce::MemoryOutputStream png;
    // A null picture or a failed encoding yields an invalid tree.
    if (! picture.isValid() || ! juce::PNGImageFormat().writeImageToStream (picture, png) || png.getDataSize() == 0)
        return {};

    juce::ValueTree entry (Ids::resourcePanelSnapshot);
    // The size counts raw PNG bytes, not the longer text, which is in JUCE's own Base64 form for
    // MemoryBlock::fromBase64Encoding.
    entry.setProperty (Ids::resourceSize, (int) png.getDataSize(), nullptr);
    entry.setProperty (Ids::resourceData, png.getMemoryBlock().toBase64Encoding(), nullptr);
    return entry;
}
