/*
 * Turns one panel's object tree into files and back, and tracks whether the panel differs from
 * what was last saved. The save paths meet in savePanelFile, which runs the panel's save
 * notification, writes the tree and then renews the file's Lua trust. Opening is static because no
 * panel exists yet: the file is read into a loose tree, the user may be asked about its Lua, and
 * then the manager builds a panel from it. Unsaved state combines the `panelIsDirty` flag with a
 * change counter compared to a save point, and both drive the "*" in the title.
 */
#include "Model/ZarvoPanelFileOperations.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelWindows.h"
#include "Model/ZarvoTrustedPanelFiles.h"
#include "Foundation/ZarvoProperties.h"
#include "Model/ZarvoUserInterface.h"
#include "Foundation/ZarvoUtilities.h"
#include "Native/ZarvoNative.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The window id of a panel's Lua method editor.
constexpr int luaMethodEditorWindow = 1;

// A file of a full path text; the empty file for any other text.
juce::File fileFromPath (const juce::String& path)
{
    // juce::File expects an absolute path and would otherwise resolve the text against the working
    // directory, so a relative or empty path stops here. Callers test for the empty file.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// A text made into one file name: no path separators, no characters a name may not hold, no "..",
// no leading dot, no trailing dot or space, and no Windows device name (which gets an underscore).
juce::String toFileName (const juce::String& text)
{
    // Also shortens very long names, so the result can differ from the text by more than its
    // forbidden characters.
    auto name = juce::File::createLegalFileName (text);

    // Dots go in pairs: "a..b" becomes "ab" and "a...b" becomes "a.b".
    while (name.contains (".."))
        name = name.replace ("..", {});

    // Runs after the pairs are gone, because an odd run leaves one dot behind: "...x" is ".x" by
    // now and ends as "x".
    name = name.trimCharactersAtStart (".").trimCharactersAtEnd (". ");
    // An empty name stays empty instead of becoming "_": the Lua save methods report it as a
    // failure, and getLuaMethodGroupPath skips it.
    return name.isEmpty() || ZarvoPanel::isPlainName (name) ? name : "_" + name;
}

// Title and file pattern of one save dialog. Both point at string literals, so a copy can be kept
// without owning anything.
struct FormDialog
{
    const char* title;
    const char* pattern;
};

// Any type without its own case, PanelFileXML included, gets the plain XML texts.
FormDialog getFormDialog (int fileType)
{
    switch (fileType)
    {
        case PanelFileXMLCompressed:    return { "Panel file XML compressed", "*.panelz" };
        case PanelFileBinary:           return { "Panel file binary", "*.bpanel" };
        case PanelFileBinaryCompressed: return { "Panel file binary compressed", "*.bpanelz" };
        default:                        return { "Panel file XML", "*.panel" };
    }
}

} // namespace

//==============================================================================
ZarvoPanelFileOperations::ZarvoPanelFileOperations (ZarvoPanel& panelToUse)
    : panel (panelToUse)
{
}

ZarvoPanelFileOperations::~ZarvoPanelFileOperations() = default;

//==============================================================================
juce::Result ZarvoPanelFileOperations::savePanel()
{
    ZarvoLog::logToGlobal ("ZarvoPanel::savePanel", LogDebug);

    // Remembered because the flag is cleared before the write and has to come back if the save
    // fails.
    const auto wasDirty = getPanelIsDirty();
    setPanelIsDirty (false);

    const auto file = fileFromPath (panel.getProperty (Ids::panelFilePath).toString());
    auto written = file;
    auto result = juce::Result::ok();

    // A panel that was never saved has an empty path, which fails existsAsFile and so leads to the
    // dialog, as a missing or read-only file does.
    if (file.existsAsFile() && file.hasWriteAccess())
    {
        result = saveToOwnFile (file);
    }
    else
    {
        // The dialog is fixed to uncompressed XML, matching the savePanelXml call below. The other
        // three forms are reached through exportPanel, or by saving again to a file that already
        // has their extension.
        written = savePanelAs (fileFromPath (panel.getOwner().getProperty (Ids::panelLastSaveDir).toString()), true, false);

        if (written == juce::File())
        {
            // A cancelled dialog counts as a failed save, so the dirty flag is restored and the
            // caller gets a failed result.
            result = juce::Result::fail ("Selected file is invalid");
        }
        else
        {
            result = savePanelXml (written, false);

            // The path is recorded after a successful write, so a failed first save leaves the
            // panel without a file and the next save asks again.
            if (result.wasOk())
            {
                panel.setProperty (Ids::panelFilePath, written.getFullPathName(), true);
                panel.setProperty (Ids::panelLastSaveDir, written.getParentDirectory().getFullPathName(), true);
            }
        }
    }

    if (result.failed())
    {
        panel.notify ("Panel save: [" + result.getErrorMessage() + "]", NotifyFailure);

        // A flag that was clear stays clear. Changes known through the counter still show as
        // unsaved, since this method doesn't touch the counter directly.
        if (wasDirty)
            setPanelIsDirty (true);

        return result;
    }

    panel.notify ("Panel saved: [" + written.getFullPathName() + "]", NotifySuccess);

    // Undo can't step back past a save. This also drops the steps recorded for the flag and path
    // changes made above.
    if (auto* undoManager = panel.getUndoManager())
        undoManager->clearUndoHistory();

    return result;
}

// Keeps the form the file already has: "a.bpanelz" is written again as compressed binary. A
// negative type means the extension is unknown, and the save is refused before the file is
// touched.
juce::Result ZarvoPanelFileOperations::saveToOwnFile (const juce::File& file)
{
    const auto fileType = ZarvoPanelFile::getFileType (file);

    if (fileType < 0)
        return juce::Result::fail ("Can't save the panel to a file of unknown type (the extension must be .panel, .panelz, "
                                   ".bpanel or .bpanelz): " + file.getFullPathName());

    return savePanelFile (file, fileType);
}

// The common end of the four save forms. It doesn't change `panelFilePath`, the dirty flag or the
// save point; callers that make the file the panel's own do that themselves.
juce::Result ZarvoPanelFileOperations::savePanelFile (const juce::File& file, int fileType)
{
    // Comes before the tree is handed to the writer, so what the panel's save handler changes in
    // that tree still reaches the file.
    panel.notifyPanelSaved (fileType, file);

    // The warning doesn't end the save. The write below is still tried, and its result is what the
    // caller gets.
    if (! file.hasWriteAccess())
        showWarning ("Can't save panel", "I can't write to the specified file");

    const auto result = ZarvoPanelFile::save (file, panel.getObjectTree(), fileType);

    // The file now holds what the program runs: its Lua is trusted under the new content, unless
    // the panel was opened without Lua, whose methods the user never agreed to run.
    if (result.wasOk() && panel.canUseMethodFiles())
        if (auto* properties = panel.getOwner().getZarvoProperties())
            if (auto* settings = properties->getUserSettings())
                ZarvoTrustedPanelFiles::trust (*settings, file);

    return result;
}

// Chooses a file and writes nothing; the caller must follow with the save method of the same form.
// An empty result means that no file was chosen, and the panel has already been notified of it.
juce::File ZarvoPanelFileOperations::savePanelAs (const juce::File& startLocation, bool isXml, bool isCompressed)
{
    const auto fileType = isXml ? (isCompressed ? PanelFileXMLCompressed : PanelFileXML)
                                : (isCompressed ? PanelFileBinaryCompressed : PanelFileBinary);
    const auto extension = getPanelFileExtension (fileType);
    // The extension is added after the cleaning, so neither trimming nor shortening can damage it.
    // Panel "Mixer" at version 1 and 4, with "_" as separator and no version name, is proposed as
    // "Mixer_1_4_" followed by date, time and extension.
    const auto fileName = toFileName (panel.getName() + "_" + getVersionString (true, true, {})) + extension;

    // The empty file has an empty path, which isn't absolute, so a panel without a last folder
    // starts in the user's documents.
    const auto proposedFile = juce::File::isAbsolutePath (startLocation.getFullPathName())
                                  ? startLocation.getChildFile (fileName)
                                  : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (fileName);

    const auto form = getFormDialog (fileType);
    const auto chosen = getDialogs().chooseFiles ({ ZarvoUserInterface::FileChooserMode::saveFile, form.title, proposedFile, form.pattern,
                                                    (bool) panel.getOwner().getProperty (Ids::zarvoNativeFileDialogs) })[0];

    if (chosen == juce::File())
    {
        panel.notify ("Save file dialog failed", NotifyFailure);
        return {};
    }

    // The extension must agree with the form, because later saves read the form from it in
    // saveToOwnFile. A chosen "Mixer.txt" becomes "Mixer.panel" for plain XML.
    return chosen.withFileExtension (extension);
}

juce::Result ZarvoPanelFileOperations::savePanelXml (const juce::File& file, bool isCompressed)
{
    return savePanelFile (file, isCompressed ? PanelFileXMLCompressed : PanelFileXML);
}

juce::Result ZarvoPanelFileOperations::savePanelBin (const juce::File& file, bool isCompressed)
{
    return savePanelFile (file, isCompressed ? PanelFileBinaryCompressed : PanelFileBinary);
}

juce::File ZarvoPanelFileOperations::exportPanel (int commandId)
{
    const auto startLocation = fileFromPath (panel.getProperty (Ids::panelLastSaveDir).toString());

    switch (commandId)
    {
        case exportXmlCommand:
        case exportCompressedXmlCommand:
        {
            const auto compressed = commandId == exportCompressedXmlCommand;
            const auto file = savePanelAs (startLocation, true, compressed);

            if (file != juce::File())
            {
                savePanelXml (file, compressed);
                // An XML export becomes the panel's own file, so the next savePanel writes there.
                panel.setProperty (Ids::panelFilePath, file.getFullPathName(), true);
                panel.setProperty (Ids::panelLastSaveDir, file.getParentDirectory().getFullPathName(), true);
            }

            return file;
        }

        case exportBinaryCommand:
        case exportCompressedBinaryCommand:
        {
            const auto compressed = commandId == exportCompressedBinaryCommand;
            const auto file = savePanelAs (startLocation, false, compressed);

            // A binary export is a side copy: `panelFilePath` stays as it was, and later saves
            // keep going to the former file.
            if (file != juce::File())
                savePanelBin (file, compressed);

            return file;
        }

        case exportWithResourcesCommand:
            // exportPanelData reports through a text, where empty means success. The null blocks
            // mark this as the export that isn't collected in memory, unlike the one in
            // exportInstance.
            if (const auto error = panel.exportPanelData (startLocation, {}, nullptr, nullptr, false); error.isNotEmpty())
                showWarning ("Panel Export", error);

            break;

        case exportInstanceCommand:
        case exportRestrictedInstanceCommand:
            exportInstance (commandId == exportRestrictedInstanceCommand);
            break;

        case regenerateUidCommand:
            // The current time in milliseconds seeds the new id, so repeated commands start from
            // different text.
            panel.setProperty (Ids::panelUID, generateUid (juce::String (juce::Time::currentTimeMillis())), true);
            break;

        default:
            break;
    }

    return {};
}

// Works by callback: the native object supplies the target and two memory blocks, and
// exportPanelData fills them from this panel. A platform without a native object ends in the same
// warning as a failed export.
void ZarvoPanelFileOperations::exportInstance (bool restricted)
{
    auto* native = panel.getOwner().getNativeObject();
    const auto nativeDialogs = (bool) panel.getOwner().getProperty (Ids::zarvoNativeFileDialogs);
    // The callback holds a plain pointer to this object, so it must not be called after the panel
    // is gone.
    const auto result = native == nullptr
        ? juce::Result::fail ("There is no native platform object")
        : native->exportInstance (panel.getName(), nativeDialogs,
                                  [this, restricted] (const juce::File& target, juce::MemoryBlock& panelData,
                                                      juce::MemoryBlock& resourceListData)
                                  {
                                      return panel.exportPanelData ({}, target, &panelData, &resourceListData, restricted);
                                  });

    if (result.failed())
        showWarning ("Panel export", "Failed to export panel as standalone instance.\n" + result.getErrorMessage());
    else
        getDialogs().showMessage (juce::MessageBoxIconType::InfoIcon, "Panel export", "Wrote new panel instance");
}

// Declining the question and cancelling the text box give the same empty optional.
std::optional<juce::String> ZarvoPanelFileOperations::askForLicence()
{
    const auto& dialogs = getDialogs();

    if (! dialogs.askOkCancel ("License question", "Would you like to attach a license to this panel?", "Yes", "No"))
        return std::nullopt;

    ZarvoUserInterface::TextInputRequest request;
    request.title = "License content";
    request.message = "Paste your license below";
    request.button1Text = "OK";
    request.isMultiLine = true;

    // Pressing OK on an empty box returns an empty text, which callers can tell apart from no
    // licence.
    if (const auto answer = dialogs.askForText (request); answer.accepted)
        return answer.text;

    return std::nullopt;
}

juce::Result ZarvoPanelFileOperations::saveVersioned()
{
    const auto file = fileFromPath (panel.getProperty (Ids::panelFilePath).toString());

    // Without a writable panel file there is no folder to put the copy in, so this becomes a
    // normal save and the minor version isn't raised.
    if (! file.existsAsFile() || ! file.hasWriteAccess())
        return savePanel();

    // Raised before the name is built, so at minor version 4 the copy is named with 5. The panel's
    // own file is not rewritten, and the dirty flag isn't cleared here.
    panel.setProperty (Ids::panelVersionMinor, (int) panel.getProperty (Ids::panelVersionMinor) + 1, true);

    auto& manager = panel.getOwner();
    const auto compressed = (bool) manager.getProperty (Ids::zarvoVersionCompressed);
    // The separator comes from a setting and may hold characters a file name can't. With ":" the
    // start "Mixer:1:5" shrinks to "Mixer15".
    const auto name = toFileName (panel.getName() + manager.getProperty (Ids::zarvoVersionSeparator).toString()
                                  + getVersionString (true, true, {}));
    // Versioned copies are XML even when the panel's own file is binary; the setting chooses
    // between plain and compressed.
    const auto target = file.getParentDirectory().getChildFile (name + (compressed ? ".panelz" : ".panel"));

    return savePanelXml (target, compressed);
}

// Major 2, minor 5 and version name "beta" with "_" give "2_5_beta". A missing version number
// counts as 0.
juce::String ZarvoPanelFileOperations::getVersionString (bool withName, bool withTime, const juce::String& separator) const
{
    // If the manager's separator is empty too, the parts run together, as in "25beta".
    const auto joiner = separator.isNotEmpty() ? separator : panel.getOwner().getProperty (Ids::zarvoVersionSeparator).toString();
    auto text = juce::String ((int) panel.getProperty (Ids::panelVersionMajor)) + joiner
                + juce::String ((int) panel.getProperty (Ids::panelVersionMinor));

    const auto versionName = panel.getProperty (Ids::panelVersionName).toString();

    if (withName && versionName.isNotEmpty())
        text << joiner << versionName;

    // The date and time keep their own "-" and "_" whatever the separator is, and hold no colon,
    // which Windows file names forbid.
    if (withTime)
        text << joiner << juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M");

    return text;
}

//==============================================================================
juce::Result ZarvoPanelFileOperations::convertLuaMethodsToFiles (const juce::String& folderPath)
{
    // A relative path becomes the empty file and is refused below, so methods aren't written
    // relative to the working directory.
    const auto folder = fileFromPath (folderPath);

    if (folder == juce::File())
        return juce::Result::fail ("Convert to files needs the full path of a folder: " + folderPath);

    if (folder.existsAsFile())
        return juce::Result::fail ("Convert to files can't create directory (a file with that name already exists): " + folderPath);

    // createDirectory also makes missing parent folders, so a whole new path can be given.
    if (! folder.isDirectory())
        if (const auto created = folder.createDirectory(); created.failed())
            return created;

    if (! folder.hasWriteAccess())
        return juce::Result::fail ("Convert to XML can't write in panel directory: " + folderPath);

    return saveLuaCode (folder);
}

juce::Result ZarvoPanelFileOperations::saveLuaCode (const juce::File& folder)
{
    const auto luaManagerTree = panel.getObjectTree().getChildWithName (Ids::luaManager);

    if (! luaManagerTree.isValid())
        return juce::Result::fail ("saveLuaCode failed due to missing luaManager");

    // A missing methods child gives an invalid tree, which saveLuaMethodTree turns into a failure.
    return saveLuaMethodTree (folder, luaManagerTree.getChildWithName (Ids::luaManagerMethods));
}

// Recurses together with saveLuaMethodGroup, so nested groups become nested folders. Methods
// written before a failure stay converted.
juce::Result ZarvoPanelFileOperations::saveLuaMethodTree (const juce::File& folder, const juce::ValueTree& methodTree)
{
    if (! methodTree.isValid())
        return juce::Result::fail ("Parent element is missing");

    // A ValueTree is a handle to shared data: the copy in `child` lets saveLuaMethod change the
    // panel's real tree.
    for (auto child : methodTree)
    {
        auto result = juce::Result::ok();

        // Source 1 marks a method whose code is in a file already. Skipping it lets a run that
        // failed halfway be repeated without writing the finished methods again.
        if (child.hasType (Ids::luaMethod) && (int) child[Ids::luaMethodSource] != 1)
            result = saveLuaMethod (folder, child);
        else if (child.hasType (Ids::luaMethodGroup))
            result = saveLuaMethodGroup (folder, child);

        if (result.failed())
            return result;
    }

    return juce::Result::ok();
}

juce::Result ZarvoPanelFileOperations::saveLuaMethodGroup (const juce::File& folder, const juce::ValueTree& groupTree)
{
    if (! groupTree.isValid())
        return juce::Result::fail ("Method group is missing");

    const auto name = toFileName (groupTree[Ids::name].toString());

    if (name.isEmpty())
        return juce::Result::fail ("Method group is empty");

    const auto groupFolder = folder.getChildFile (name);
    // Succeeds for a folder that exists, so two groups whose names clean to the same text share
    // one folder.
    const auto created = groupFolder.createDirectory();

    if (created.failed())
    {
        showWarning ("Could not save lua method group", "Could not save lua method group");
        return created;
    }

    return saveLuaMethodTree (groupFolder, groupTree);
}

// Moves the code from the tree to disk. The tree is changed after the file is written, so a failed
// write leaves the method as it was with its code inside.
juce::Result ZarvoPanelFileOperations::saveLuaMethod (const juce::File& folder, juce::ValueTree methodTree)
{
    if (! methodTree.isValid())
        return juce::Result::fail ("Method name is missing");

    const auto name = toFileName (methodTree[Ids::luaMethodName].toString());

    if (name.isEmpty())
        return juce::Result::fail ("Method name is empty");

    // An existing file isn't overwritten: if "play.lua" is there, the method goes to "play2.lua".
    const auto target = folder.getNonexistentChildFile (name, ".lua", false);
    // Line ends are first reduced to "\n"; otherwise an existing "\r\n" would turn into "\r\r\n".
    const auto code = methodTree[Ids::luaMethodCode].toString().replace ("\r\n", "\n").replace ("\n", "\r\n");

    if (! replaceFileContents (target, juce::MemoryBlock (code.toRawUTF8(), code.getNumBytesAsUTF8())))
    {
        showWarning ("Could not save lua method", "Could not save lua method");
        return juce::Result::fail ("saveLuaMethod: could not save lua method.");
    }

    const auto luaFolder = getLuaFolder();
    // The method takes the name the file really got, so "play" may become "play2". The null undo
    // manager keeps these edits out of the undo history, as undoing them wouldn't remove the file.
    methodTree.setProperty (Ids::luaMethodName, target.getFileNameWithoutExtension(), nullptr);
    // Files below the Lua folder are stored by their path within it, others by their full path.
    methodTree.setProperty (Ids::luaMethodSourcePath,
                            target.isAChildOf (luaFolder) ? ZarvoLuaMethodManager::getSourcePathInLuaFolder (target, luaFolder) : target.getFullPathName(), nullptr);
    methodTree.setProperty (Ids::luaMethodSource, 1, nullptr);
    // From here on the file, not the tree, holds the method's code.
    methodTree.removeProperty (Ids::luaMethodCode, nullptr);
    return juce::Result::ok();
}

// Cleans names as saveLuaMethodGroup does, so it finds the folders that a conversion into the
// panel's Lua folder made. A tree that isn't a group gives the Lua folder itself.
juce::File ZarvoPanelFileOperations::getLuaMethodGroupPath (const juce::ValueTree& groupTree) const
{
    juce::StringArray names;

    // Climbs from the group to its parents and inserts each name at the front, so the outermost
    // comes first: "Drums" inside "Kit" gives "Kit", then "Drums".
    for (auto group = groupTree; group.hasType (Ids::luaMethodGroup); group = group.getParent())
        if (const auto name = toFileName (group[Ids::name].toString()); name.isNotEmpty())
            names.insert (0, name);

    auto folder = getLuaFolder();

    for (const auto& name : names)
        folder = folder.getChildFile (name);

    return folder;
}

juce::File ZarvoPanelFileOperations::getLuaFolder() const
{
    return panel.getLuaDirectory();
}

const ZarvoUserInterface::Dialogs& ZarvoPanelFileOperations::getDialogs() const
{
    return panel.getOwner().getUserInterface().getDialogs();
}

void ZarvoPanelFileOperations::showWarning (const juce::String& title, const juce::String& message) const
{
    getDialogs().showMessage (juce::MessageBoxIconType::WarningIcon, title, message);
}

//==============================================================================
void ZarvoPanelFileOperations::panelChanged()
{
    ++changeCount;
    unsavedChangesMayHaveChanged();
}

void ZarvoPanelFileOperations::panelChangeUndone()
{
    // Undoing can bring the panel back to its saved state: with the save point at 5, one change
    // makes 6 and undoing it gives 5 again, so the "*" goes.
    --changeCount;
    unsavedChangesMayHaveChanged();
}

void ZarvoPanelFileOperations::setSavePoint()
{
    savePoint = changeCount;
    unsavedChangesMayHaveChanged();
}

void ZarvoPanelFileOperations::unsavedChangesMayHaveChanged()
{
    // The "*" of the title shows what is unsaved at once, wherever the change came from.
    if (const auto unsaved = hasUnsavedChanges(); unsaved != showsUnsavedChanges)
    {
        // Stored before the message is sent, so a listener that leads back here finds both values
        // equal and sends no second message.
        showsUnsavedChanges = unsaved;
        panel.getOwner().sendPanelTitleChanged (panel);
    }
}

bool ZarvoPanelFileOperations::hasChangedSinceSavePoint() const
{
    // The save point starts at -1 and the count at 0, so a panel counts as changed until
    // setSavePoint is first called.
    return changeCount != savePoint;
}

bool ZarvoPanelFileOperations::getPanelIsDirty() const
{
    return (bool) panel.getProperty (Ids::panelIsDirty, false);
}

void ZarvoPanelFileOperations::setPanelIsDirty (bool isDirty)
{
    panel.setProperty (Ids::panelIsDirty, isDirty, true);
    // The flag can change the unsaved state without a counted change, so the title is checked here
    // as well.
    unsavedChangesMayHaveChanged();
}

bool ZarvoPanelFileOperations::hasUnsavedChanges() const
{
    // Either source is enough: setting a save point doesn't hide a set flag, and clearing the flag
    // doesn't hide counted changes.
    return getPanelIsDirty() || hasChangedSinceSavePoint();
}

void ZarvoPanelFileOperations::luaManagerChanged()
{
    // Restoring a panel sets up its methods too, and that must not make it look edited.
    if (! panel.getRestoreState())
        setPanelIsDirty (true);
}

void ZarvoPanelFileOperations::resourcesChanged()
{
    if (! panel.getRestoreState())
        setPanelIsDirty (true);
}

juce::String ZarvoPanelFileOperations::getPanelWindowTitle() const
{
    return panel.getName() + (hasUnsavedChanges() ? "*" : "");
}

bool ZarvoPanelFileOperations::canClose (bool askAboutPanel)
{
    // An open Lua method editor asks about its unsaved code first; its "Cancel" keeps the panel.
    if (auto* windows = panel.getPanelWindowManager(); windows != nullptr && ! windows->canCloseWindow (luaMethodEditorWindow))
        return false;

    // Without the flag the question is skipped, but the Lua editor above has still had its say.
    if (! askAboutPanel || ! hasUnsavedChanges())
        return true;

    const auto answer = getDialogs().askYesNoCancel ("Save panel (" + panel.getName() + ")",
                                                     "There are unsaved changes in this panel. Do you want to save them berfore closing ?",
                                                     "Save", "Discard", "Cancel");

    if (answer == saveBeforeClosing)
        savePanel();

    // Any answer besides these two, such as 0 for "Cancel", keeps the panel open.
    return answer == saveBeforeClosing || answer == discardChanges;
}

//==============================================================================
juce::Result ZarvoPanelFileOperations::openPanelInternal (ZarvoManager& manager, const juce::File& file, ZarvoPanel** openedPanel)
{
    // Cleared first, so the caller finds null after a failure or a cancel. A successful result
    // with a null panel means the user cancelled.
    if (openedPanel != nullptr)
        *openedPanel = nullptr;

    // A file already open comes to the front: two panels of one file would overwrite each other's saves.
    if (auto* open = manager.getPanelOfFile (file))
    {
        manager.setActivePanel (open);

        if (openedPanel != nullptr)
            *openedPanel = open;

        return juce::Result::ok();
    }

    juce::ValueTree tree;

    // Reads into a local tree before any question or setting, so an unreadable file leaves the
    // manager as it was.
    if (const auto read = ZarvoPanelFile::open (file, tree); read.failed())
        return read;

    // Only the user's answer below opens a file without Lua, whatever the file says.
    tree.removeProperty (ZarvoPanel::withoutLuaProperty, nullptr);

    // Missing children give invalid trees rather than errors, so a file without a Lua manager can
    // be tested the same way.
    if (ZarvoLuaMethodManager::holdsPanelOwnMethods (tree.getChildWithName (Ids::luaManager).getChildWithName (Ids::luaManagerMethods)))
    {
        const auto answer = askAboutLua (manager, file);

        if (answer == cancelOpening)
            return juce::Result::ok();

        // Set on the tree before addPanel, because the panel must know of the ban when it is built
        // from it.
        if (answer == openWithoutLua)
            tree.setProperty (ZarvoPanel::withoutLuaProperty, true, nullptr);
    }

    // Waits until the user has agreed, so a cancelled file doesn't change the last folder.
    manager.setProperty (Ids::panelLastSaveDir, file.getParentDirectory().getFullPathName());
    auto* panel = manager.addPanel (tree, true);

    if (openedPanel != nullptr)
        *openedPanel = panel;

    return juce::Result::ok();
}

juce::Result ZarvoPanelFileOperations::openPanel (ZarvoManager& manager, const juce::File& file, ZarvoPanel** openedPanel)
{
    // A local pointer is needed even when the caller passes none, since it alone shows whether a
    // panel opened or the user cancelled.
    ZarvoPanel* panel = nullptr;
    const auto result = openPanelInternal (manager, file, &panel);

    // A file that was already open counts too and moves to the front of the recent list.
    if (panel != nullptr)
        manager.addRecentFile (file);

    if (openedPanel != nullptr)
        *openedPanel = panel;

    return result;
}

ZarvoPanelFileOperations::LuaAnswer ZarvoPanelFileOperations::askAboutLua (ZarvoManager& manager, const juce::File& file)
{
    auto* properties = manager.getZarvoProperties();
    // Without user settings no trust can be looked up or stored, so the question comes each time.
    auto* settings = properties != nullptr ? properties->getUserSettings() : nullptr;

    if (settings != nullptr && ZarvoTrustedPanelFiles::isTrusted (*settings, file))
        return openAndRunLua;

    const auto answer = manager.getUserInterface().getDialogs().askYesNoCancel (
        "Open panel",
        "The panel file \"" + file.getFileName() + "\" holds Lua code, which runs with your rights as soon as the panel opens. "
        "Run it only when you trust where the file comes from.\n\n" + file.getFullPathName(),
        "Open and run its Lua", "Open without Lua", "Cancel");

    // Trust is stored for a full yes. Opening without Lua stores nothing, so the same file asks
    // again next time.
    if (answer == openAndRunLua && settings != nullptr)
        ZarvoTrustedPanelFiles::trust (*settings, file);

    // The box's numbers match the LuaAnswer values for these two answers, which makes the cast
    // valid; any other number becomes a cancel.
    return answer == openAndRunLua || answer == openWithoutLua ? (LuaAnswer) answer : cancelOpening;
}
