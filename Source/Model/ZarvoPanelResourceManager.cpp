/*
 * Manages the files in the panel's resource folder together with a list of resource objects, which
 * it owns, and a `panelResources` tree that takes a child for each resource added. A change of
 * folder comes in through resourceDirectoryChanged, which carries old files over and then adds
 * what the new folder holds. addResource is the one way into the list; importResource and
 * restoreFromSourceFiles check an entry first and then go through it. addResource and
 * removeResource tell the owner of their change through resourcesChanged.
 */
#include "Model/ZarvoPanelResourceManager.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFile.h"
#include "Foundation/ZarvoLuaConverters.h"

namespace
{
// The licence window: true when the user agrees to the text.
bool agreesToLicence (const ZarvoUserInterface::Dialogs& dialogs, const juce::String& licence)
{
    ZarvoUserInterface::TextInputRequest request;
    request.title = "License agreement";
    request.message = "You must agree to the below license";
    request.initialText = licence;
    request.button1Text = "Yes";
    request.button2Text = "No";
    request.isMultiLine = true;
    request.isReadOnly = true;
    return dialogs.askForText (request).accepted;
}

// The file name an export entry's `resourceFile` gives inside the resource folder: its last path
// component without the dots and spaces that Windows would drop from its end, never a name that
// leaves the folder or opens a device.
juce::String getImportFileName (const juce::String& resourceFile)
{
    // Both separators are cut, whichever system wrote the entry: "img/a\logo.png. " becomes
    // "logo.png". A text without separators stays whole, and ".." shrinks to an empty name, which
    // importResource refuses.
    const auto lastComponent = resourceFile.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    const auto legal = juce::File::createLegalFileName (lastComponent).trimCharactersAtEnd (". ");
    return ZarvoPanel::isPlainName (legal) ? legal : juce::String();
}
} // namespace

ZarvoPanelResourceManager::ZarvoPanelResourceManager (Owner& panel)
    : owner (panel),
      tree (Ids::panelResources)
{
}

ZarvoPanelResourceManager::~ZarvoPanelResourceManager() = default;

void ZarvoPanelResourceManager::resourceDirectoryChanged()
{
    updateResourceDirectory();
}

void ZarvoPanelResourceManager::updateResourceDirectory()
{
    // Destroys the resource objects, so pointers handed out earlier are dead, and the remembered
    // lookup has to go with them.
    resources.clear();
    lastFound = nullptr;

    const auto oldDirectory = resourceDirectory;
    const auto newDirectory = owner.getResourceStorageDirectory();

    // An empty juce::File means that the panel has no resource folder, which isn't an error. If
    // creation fails, the old folder is left alone and addResource refuses files until a later
    // update finds a folder.
    if (newDirectory != juce::File() && ! newDirectory.isDirectory() && ! newDirectory.createDirectory())
    {
        ZarvoLog::logToGlobal ("ZarvoResourceManager::ctor failed to create resources directory", LogError);
        resourceDirectory = juce::File();
        return;
    }

    if (oldDirectory != juce::File() && oldDirectory != newDirectory && oldDirectory.isDirectory())
    {
        // The old files move with the panel: the old folder goes only once the new one holds them,
        // or at once when it holds nothing (also when the new name gives no folder).
        const auto wasEmpty = oldDirectory.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0;
        auto allCopied = newDirectory != juce::File();
        if (allCopied)
            carryFilesOver (oldDirectory, newDirectory, allCopied);

        const auto confirmDeletion = [this]
        {
            return owner.getDialogs().askOkCancel ("Are you sure?", "The resource directory has changed, do you want to delete the old one?",
                                                   "Yes", "No");
        };

        // The conditions run from left to right, so the user is asked only when the copying
        // succeeded and files remain. One failed copy keeps the old folder without a question;
        // after three good copies, answering No keeps both folders.
        if (wasEmpty || (allCopied && (oldDirectory.getNumberOfChildFiles (juce::File::findFiles) == 0 || confirmDeletion())))
            oldDirectory.deleteRecursively();
    }

    resourceDirectory = newDirectory;
    if (! resourceDirectory.isDirectory())
        return;

    // These files already lie in the folder, so addResource copies nothing and records each one as
    // its own source; restoreState puts the saved source paths back.
    for (const auto& file : resourceDirectory.findChildFiles (juce::File::findFiles, false, "*"))
        addResource (file, {});
}

void ZarvoPanelResourceManager::carryFilesOver (const juce::File& from, const juce::File& to, bool& allCopied) const
{
    for (const auto& file : from.findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto target = to.getChildFile (file.getFileName());
        // A file of the same name in the new folder wins and counts as carried over. A failed copy
        // doesn't stop the loop, so the remaining files are still tried.
        if (! target.existsAsFile() && ! file.copyFileTo (target))
            allCopied = false;
    }
}

juce::Result ZarvoPanelResourceManager::addResource (const juce::File& sourceFile, const juce::String& name)
{
    // The test uses the file's name without its extension: with overwriting off, a.txt is refused
    // while a resource called "a" exists.
    if (! owner.getOverwriteResources() && getResource (sourceFile.getFileNameWithoutExtension()) != nullptr)
        return juce::Result::fail ("This resource already exists");

    if (! resourceDirectory.isDirectory())
        return juce::Result::fail ("Can't copy resource to resources directory:" + resourceDirectory.getFullPathName());

    const auto target = resourceDirectory.getChildFile (sourceFile.getFileName());
    if (target != sourceFile)
        sourceFile.copyFileTo (target);

    // Building the object detects the type and loads the file, so the copy has to come before it.
    // The list owns the object, and the tree child shares its data with the resource's own tree.
    auto* resource = resources.add (new ZarvoPanelResource (*this, target, sourceFile, name));
    tree.appendChild (resource->getTree(), nullptr);
    owner.resourcesChanged();
    return juce::Result::ok();
}

juce::Result ZarvoPanelResourceManager::importResource (const juce::ValueTree& entry)
{
    const auto name = entry[Ids::resourceName].toString();

    if (getResource (name) != nullptr)
    {
        if (owner.getOverwriteResources())
            return juce::Result::ok();

        return juce::Result::fail ("ImportResource resource: " + name + "failed, a resource with this name already exists");
    }

    const auto fileName = getImportFileName (entry[Ids::resourceFile].toString());
    if (fileName.isEmpty())
        return juce::Result::fail ("ImportResource resource: " + name + " failed, its file name is not usable");

    const auto target = resourceDirectory.getChildFile (fileName);
    if (! resourceDirectory.isDirectory())
        return juce::Result::fail ("Import resource failed, the path specified as the resource directory is not one:"
                                   + resourceDirectory.getFullPathName());

    juce::MemoryBlock data;
    if (! data.fromBase64Encoding (entry[Ids::resourceData].toString()))
    {
        target.deleteFile();
        return juce::Result::fail ("ImportResource resource: " + name + " failed to decode base64 encoded data");
    }

    if (! replaceFileContents (target, data))
        return juce::Result::fail ("ImportResource can't replace file contents with new data, resource: " + target.getFullPathName());

    // The file is in the folder now, so nothing is copied. Its type is detected from the written
    // bytes; the type named in the entry isn't read.
    addResource (target, name);
    return juce::Result::ok();
}

juce::Result ZarvoPanelResourceManager::restoreResources (const juce::ValueTree& exportList)
{
    for (const auto& entry : exportList)
    {
        if (entry.hasType (Ids::resourceLicense))
        {
            // A refusal ends the import, but entries before this one have been handled already, so
            // the licence holds back only those after it.
            if (! agreesToLicence (owner.getDialogs(), entry[Ids::resourceData].toString()))
                return juce::Result::fail ("User did not agree to embedded license");
        }
        else if (entry.hasType (Ids::resource) || entry.hasType (Ids::resourceImage) || entry.hasType (Ids::resourceBlob))
        {
            // A failed entry produces a warning and the loop goes on, so the final result is ok
            // even when no resource was imported.
            const auto result = importResource (entry);
            if (result.failed())
            {
                if (owner.getShowDialogs())
                    owner.getDialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING", result.getErrorMessage());
                else
                    ZarvoLog::logToGlobal (result.getErrorMessage(), LogWarn);
            }
        }
    }

    return juce::Result::ok();
}

void ZarvoPanelResourceManager::restoreFromSourceFiles (const juce::ValueTree& savedResources)
{
    const auto base = owner.getResourcesDirectory();

    for (const auto& saved : savedResources)
    {
        const auto name = saved[Ids::resourceName].toString();
        if (! saved.hasType (Ids::resource) || getResource (name) != nullptr)
            continue;

        // A saved panel names its source files inside its own resources folder only.
        const auto path = saved[Ids::resourceSourceFile].toString();
        // getChildFile resolves "..", so with the base /p/res the path ../x/a.png becomes
        // /p/x/a.png and fails the child test. An absolute path, which setSourceFile stores for
        // sources outside the folder, isn't restored here either.
        const auto source = base.getChildFile (path);
        if (juce::File::isAbsolutePath (path) || base == juce::File() || ! source.isAChildOf (base))
        {
            ZarvoLog::logToGlobal ("ZarvoPanelResourceManager::restoreFromSourceFiles source file \"" + path
                                       + "\" lies outside the panel's resources folder, resource \"" + name + "\" not restored",
                                   LogWarn);
            continue;
        }

        if (source.existsAsFile())
            addResource (source, name);
    }
}

int ZarvoPanelResourceManager::restoreState (const juce::ValueTree& savedResources)
{
    for (const auto& saved : savedResources)
        if (auto* resource = getResource (saved[Ids::resourceName].toString()))
            resource->getTree().setProperty (Ids::resourceSourceFile, saved[Ids::resourceSourceFile], nullptr);

    // Counts the saved entries, not the matches: five saved entries of which three are found still
    // give 5.
    return savedResources.getNumChildren();
}

juce::Result ZarvoPanelResourceManager::removeResource (int index)
{
    // OwnedArray gives null for an index outside the list, including the -1 that the pointer
    // version passes for a resource it doesn't find.
    auto* resource = resources[index];
    if (resource == nullptr)
        return juce::Result::fail ("Unable to remove result with index:" + juce::String (index));

    // Deleting the file comes first: if that fails, list and tree are unchanged.
    if (resource->getFile().exists() && ! resource->getFile().deleteFile())
        return juce::Result::fail ("Removing resource partialy failed, can't delete resource file:"
                                   + resource->getFile().getFullPathName());

    // The tree child has to go before the list entry, because resources.remove deletes the object
    // whose tree is needed here.
    tree.removeChild (resource->getTree(), nullptr);
    resources.remove (index);
    owner.resourcesChanged();
    return juce::Result::ok();
}

juce::Result ZarvoPanelResourceManager::removeResource (ZarvoPanelResource* resource)
{
    return removeResource (resources.indexOf (resource));
}

ZarvoPanelResource* ZarvoPanelResourceManager::getResource (const juce::String& name)
{
    // A repeated lookup of the same name skips the search. Misses aren't remembered, and names are
    // compared with regard to case.
    if (lastFound != nullptr && lastFound->getName() == name)
        return lastFound.get();

    for (auto* resource : resources)
    {
        if (resource->getName() == name)
        {
            lastFound = resource;
            return resource;
        }
    }

    return nullptr;
}

int ZarvoPanelResourceManager::getResourceIndex (const juce::String& name) const
{
    for (int i = 0; i < resources.size(); ++i)
        if (resources.getUnchecked (i)->getName() == name)
            return i;

    return -1;
}

juce::Image ZarvoPanelResourceManager::getResourceAsImage (const juce::String& name)
{
    if (auto* resource = getResource (name))
        return resource->asImage();

    return {};
}

juce::Font ZarvoPanelResourceManager::getResourceAsFont (const juce::String& name)
{
    if (auto* resource = getResource (name))
        return resource->asFont();

    return {};
}

juce::Array<ZarvoPanelResource*> ZarvoPanelResourceManager::getResources() const
{
    return { resources.begin(), resources.size() };
}

ZarvoPanelResourceType ZarvoPanelResourceManager::getResourceType (const juce::File& file)
{
    // The order decides the type: XML is tried before the txt extension, so a text file holding
    // valid XML becomes ResourceXml. Images and audio are recognised by opening them, fonts by
    // extension alone. What is left is ResourceData, whose bytes load() keeps in memory.
    if (juce::ImageFileFormat::loadFrom (file).isValid())
        return ResourceImage;

    if (std::unique_ptr<juce::AudioFormatReader> (owner.getAudioFormatManager().createReaderFor (file)) != nullptr)
        return ResourceAudio;

    if (file.hasFileExtension ("ttf;otf"))
        return ResourceFont;

    if (juce::String reason; ZarvoPanelResource::readXml (file, reason) != nullptr)
        return ResourceXml;

    if (file.hasFileExtension ("txt"))
        return ResourceText;

    return ResourceData;
}

juce::ValueTree ZarvoPanelResourceManager::createExportList()
{
    juce::ValueTree exportList (Ids::resourceExportList);

    for (auto* resource : resources)
    {
        auto entry = resource->createExportEntry();
        if (entry.isValid())
            exportList.appendChild (entry, nullptr);
    }

    return exportList;
}

void ZarvoPanelResourceManager::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using Manager = ZarvoPanelResourceManager;

    // getResource takes a position or a name, and the casts choose the overload for each. Lua gets
    // plain pointers to objects the list still owns, so a script must not use one after its
    // removal or a change of folder.
    module (state)
    [
        class_<Manager> ("ZarvoPanelResourceManager")
            .def ("getResource", (ZarvoPanelResource* (Manager::*) (int) const noexcept) &Manager::getResource)
            .def ("getResource", (ZarvoPanelResource* (Manager::*) (const juce::String&)) &Manager::getResource)
            .def ("getNumResources", &Manager::getNumResources)
            .def ("getResourceIndex", &Manager::getResourceIndex)
            .def ("getResourceAsImage", &Manager::getResourceAsImage)
            .def ("getResourceAsFont", &Manager::getResourceAsFont)
    ];
}
