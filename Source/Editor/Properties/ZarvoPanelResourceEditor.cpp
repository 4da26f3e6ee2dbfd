/*
 * Keeps a table of weak references to the panel's resources and turns clicks on it and on its
 * buttons into calls on the resource manager, the resources and the owner editor. `resources` is
 * the shared state: `copyResources()` fills it, `sortRows()` orders it, and the cell methods look
 * rows up in it by index. A refill must be followed by `table.updateContent()`, since the table
 * gets its row count from `getNumRows()`. Adding and deleting end in `updateTable()`, while moving
 * and reloading keep the rows and pass the affected resources to the editor.
 */
#include "Editor/Properties/ZarvoPanelResourceEditor.h"

#include "Editor/Properties/ZarvoPanelProperties.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Editor/ZarvoSelectedRowHighlight.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelResource.h"
#include "Model/ZarvoPanelResourceManager.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
const juce::String moveTitle ("Move resources to panel folder");

/** Orders the rows by name (natural, ignoring case) or by size. */
struct ResourceSorter
{
    // Returns a negative number, zero or a positive number, as `juce::Array::sort()` expects, with
    // `direction` flipping the sign. For "img2" and "img10" the natural comparison is negative, so
    // "img2" comes first with a `direction` of 1; with -1 the product is positive and "img10"
    // leads.
    int compareElements (const juce::WeakReference<ZarvoPanelResource>& a, const juce::WeakReference<ZarvoPanelResource>& b) const
    {
        if (a == nullptr || b == nullptr)
            return 0;

        int result = 0;

        if (column == 1)
            result = a->getName().compareNatural (b->getName());
        else if (column == 2)
            result = a->getSize() < b->getSize() ? -1 : (a->getSize() > b->getSize() ? 1 : 0);

        return result * direction;
    }

    int column, direction;
};
} // namespace

ZarvoPanelResourceEditor::ZarvoPanelResourceEditor (ZarvoPanelEditor& ownerEditor)
    : owner (ownerEditor)
{
    JUCE_ASSERT_MESSAGE_THREAD
    addAndMakeVisible (table);
    table.setRowHeight (22);
    table.setHeaderHeight (22);
    table.setMultipleSelectionEnabled (true);

    auto& header = table.getHeader();
    header.setStretchToFitActive (true);
    // The ids 1, 2 and 3 tie the columns to the tests in `getCellText()`, and 1 and 2 also to
    // those in `ResourceSorter`, so they must change together. A maximum width of -1 sets no upper
    // limit.
    header.addColumn ("Name", 1, 160, 128, -1);
    header.addColumn ("Size", 2, 48, 48, -1);
    header.addColumn ("Type", 3, 32, 32, -1);

    const std::pair<juce::TextButton*, const char*> buttons[] = {
        { &addButton, "Add new resources" }, { &removeButton, "Remove selected resources" },
        { &moveButton, "Move resources to panel folder" }, { &reloadButton, "Reload all resources" }
    };

    for (const auto& [button, tooltip] : buttons)
    {
        button->setTooltip (tooltip);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffb2b2b2));
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    addButton.setName ("new button");
    setSize (216, 340);
    copyResources();
    table.updateContent();
    sortRows();
}

ZarvoPanelResourceEditor::~ZarvoPanelResourceEditor()
{
    // The table is a member and outlives this body, so it is cut off from its model here, before
    // the rest of the object goes.
    table.setModel (nullptr);
}

// Rebuilds the list in the order the manager gives. The references are weak, so a resource deleted
// elsewhere turns into a null entry instead of a dangling pointer, and code that uses an entry has
// to check for that.
void ZarvoPanelResourceEditor::copyResources()
{
    resources.clear();

    for (auto* resource : owner.getOwnerPanel().getResourceManager().getResources())
        resources.add (resource);
}

void ZarvoPanelResourceEditor::sortRows()
{
    ResourceSorter sorter { sortColumn, sortDirection };
    resources.sort (sorter, false);
    table.repaint();
}

void ZarvoPanelResourceEditor::updateTable()
{
    copyResources();
    // The table holds its selection as row numbers, which would point at other resources once the
    // list has changed.
    table.deselectAllRows();
    table.updateContent();

    // The "General" page's resource choices follow the list.
    if (auto* pane = findParentComponentOfClass<ZarvoPanelProperties>())
        pane->refreshAll();

    sortRows();
}

// Runs on hiding as well as on showing, so a page that is brought up again lists the resources
// added or removed elsewhere in the meantime.
void ZarvoPanelResourceEditor::visibilityChanged()
{
    copyResources();
    table.updateContent();
}

//==============================================================================
void ZarvoPanelResourceEditor::addResources()
{
    auto& panel = owner.getOwnerPanel();
    auto& manager = panel.getOwner();
    auto& resourceManager = panel.getResourceManager();
    const auto& dialogs = panel.getDialogs();

    ZarvoUserInterface::FileChooserRequest request;
    request.mode = ZarvoUserInterface::FileChooserMode::openFiles;
    request.title = "Resource file";
    request.initialFileOrDirectory = juce::File (manager.getProperty (Ids::zarvoLastBrowsedResourceDir).toString());
    request.filePatterns = "*.*";
    request.useNativeDialog = (bool) manager.getProperty (Ids::zarvoNativeFileDialogs);
    const auto files = dialogs.chooseFiles (request);
    juce::StringArray failures;

    for (int i = 0; i < files.size(); ++i)
    {
        const auto& file = files.getReference (i);

        if (i == 0)
            manager.setProperty (Ids::zarvoLastBrowsedResourceDir, file.getParentDirectory().getFullPathName());

        // The name without its extension decides whether a file is new or a replacement:
        // "knob.png" and "knob.svg" both look for a resource called "knob".
        const auto name = file.getFileNameWithoutExtension();
        const auto index = resourceManager.getResourceIndex (name);
        auto result = juce::Result::ok();

        if (index >= 0)
        {
            // With the overwrite setting on, the question is skipped. A "No" ends the whole batch:
            // of the files a, b and c with a refusal at b, a stays added and c is not tried.
            if (! (bool) manager.getProperty (Ids::zarvoOverwriteResources)
                && ! dialogs.askOkCancel ("Are you sure?", "Resource: " + name + " already exists. Overwrite?", "Yes", "No"))
                break;

            result = replaceResource (index, file);
        }
        else
        {
            result = resourceManager.addResource (file, {});
        }

        // A failure is noted and the loop goes on, so one unreadable file does not hold back the
        // rest; the messages are shown together at the end.
        if (result.failed())
            failures.add (file.getFileName() + ": " + result.getErrorMessage());
    }

    updateTable();

    if (! failures.isEmpty())
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING", "Some resources were not added:\n" + failures.joinIntoString ("\n"));
}

// Returns the result of adding the new file even when the old resource was put back, so
// `addResources()` still lists the file as failed.
juce::Result ZarvoPanelResourceEditor::replaceResource (int index, const juce::File& file)
{
    auto& resourceManager = owner.getOwnerPanel().getResourceManager();
    auto* old = resourceManager.getResource (index);

    // The old resource goes only once the new file is known to be readable, and comes back with
    // its data should the new one still not come in.
    juce::MemoryBlock newData;

    if (old == nullptr || ! file.existsAsFile() || ! file.loadFileAsData (newData))
        return juce::Result::fail ("Can't read the file " + file.getFullPathName() + ", the resource is kept");

    // Everything a restore needs is copied out first, because `old` must not be used once its
    // resource has been removed.
    const auto oldFile = old->getFile();
    const auto oldSource = old->getSourceFile();
    const auto oldName = old->getName();
    juce::MemoryBlock oldData;
    oldFile.loadFileAsData (oldData);

    if (auto removed = resourceManager.removeResource (index); removed.failed())
        return removed;

    const auto added = resourceManager.addResource (file, {});

    // The restore writes the saved bytes back to the old data file, adds that file under the old
    // name and then sets the former source path again, since the file just added was the data
    // file. A step that fails ends the chain.
    if (added.failed() && oldFile.replaceWithData (oldData.getData(), oldData.getSize())
        && resourceManager.addResource (oldFile, oldName).wasOk())
    {
        if (auto* restored = resourceManager.getResource (oldName))
            restored->setSourceFile (oldSource);
    }

    return added;
}

void ZarvoPanelResourceEditor::deleteSelectedResources()
{
    ZarvoLog::logToGlobal ("ZarvoPanelResourceEditor::deleteSelectedResources", LogDebug);
    auto& resourceManager = owner.getOwnerPanel().getResourceManager();
    const auto selected = table.getSelectedRows();
    juce::Array<juce::WeakReference<ZarvoPanelResource>> chosen;

    // `selected[k]` is the k-th selected row, not row k: with rows 2, 5 and 7 selected, the loop
    // takes 7, 5 and 2. The weak references let the removal loop skip a resource that has gone in
    // the meantime.
    for (int k = selected.size(); --k >= 0;)
    {
        ZarvoLog::logToGlobal ("row selected: " + juce::String (selected[k]) + "/" + juce::String (k), LogDebug);
        chosen.add (resources[selected[k]]);
    }

    // The resources are taken before any goes, so that no removal shifts another's row.
    for (auto& resource : chosen)
        if (resource != nullptr)
            resourceManager.removeResource (resource.get());

    updateTable();
}

// The copy becomes the resource's source, and the original file stays where it is. A problem with
// the folder ends the method at once, while a problem with a single file skips only that resource.
void ZarvoPanelResourceEditor::moveResourcesToPanelFolder()
{
    auto& panel = owner.getOwnerPanel();
    const auto& dialogs = panel.getDialogs();
    const auto folder = panel.getResourcesDirectory();
    const auto path = folder.getFullPathName();
    juce::Array<ZarvoPanelResource*> moved;

    if (dialogs.askOkCancel (moveTitle, "Do you want to move all resources to the panel folder (location=" + path + ")?", "Yes", "No"))
    {
        if (folder.exists() && ! folder.isDirectory())
        {
            dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, moveTitle, "Failed to access resources folder '" + path + "'.");
            return;
        }

        if (! folder.exists())
        {
            if (const auto created = folder.createDirectory(); created.failed())
            {
                dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, moveTitle,
                                     "Failed to create resources folder '" + path + "'.\n" + created.getErrorMessage());
                return;
            }
        }

        for (auto& entry : resources)
        {
            auto* resource = entry.get();

            if (resource == nullptr)
                continue;

            // A resource whose source file no longer exists is copied from its data file instead.
            const auto source = resource->getSourceFile().existsAsFile() ? resource->getSourceFile() : resource->getFile();

            if (source.isAChildOf (folder))
                continue;

            // Only the file name is kept, so sources from different folders can meet: once
            // a/bg.png has been copied, b/bg.png finds bg.png in place, and its resource keeps the
            // source it had.
            const auto target = folder.getChildFile (source.getFileName());

            if (target.exists())
            {
                dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, moveTitle,
                                     "Target file '" + target.getFullPathName() + "' already exists, resource will be skiped.");
            }
            else if (source.copyFileTo (target))
            {
                resource->setSourceFile (target);
                resource->reloadFromSourceFile();
                moved.add (resource);
            }
            else
            {
                dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, moveTitle,
                                     "Could not copy resource to file '" + target.getFullPathName() + "', resource will be skiped.");
            }
        }
    }

    owner.reloadResources (moved);
}

void ZarvoPanelResourceEditor::reloadResources()
{
    juce::Array<ZarvoPanelResource*> reloaded;
    const auto selected = table.getSelectedRows();

    if (selected.isEmpty())
    {
        for (auto& resource : resources)
            if (resource != nullptr)
                reloaded.add (resource.get());
    }
    else
    {
        for (int i = 0; i < selected.size(); ++i)
            if (auto* resource = resources[selected[i]].get())
                reloaded.add (resource);
    }

    // The reloading comes before the call to the editor, so the editor is handed resources that
    // have already read their sources again.
    for (auto* resource : reloaded)
        resource->reloadFromSourceFile();

    owner.reloadResources (reloaded);
}

//==============================================================================
juce::String ZarvoPanelResourceEditor::getResourceInfo (ZarvoPanelResource& resource)
{
    juce::String text;
    const juce::Time loaded ((juce::int64) resource.getTree()[Ids::resourceLoadedTime]);
    text << "Load time: " << loaded.toString (true, true, true, true) << "\n"
         << "Data file: " << resource.getFile().getFullPathName() << "\n"
         << "Source file: " << resource.getSourceFile().getFullPathName() << "\n"
         << "Source hash: " << juce::String ((juce::uint64) resource.getHashCode()) << "\n";

    // This block and the image block are independent, so a resource that is neither audio nor a
    // valid image gets the four general lines alone.
    if (auto* audio = resource.asAudioFormat())
    {
        text << "Type: Audio\n"
             << "Format name: " << audio->getFormatName() << "\n"
             << "Sample rate: " << juce::String (audio->sampleRate) << "\n"
             << "Bits per sample: " << juce::String ((int) audio->bitsPerSample) << "\n"
             << "Length in samples: " << juce::String (audio->lengthInSamples) << "\n"
             << "Number of channels: " << juce::String ((int) audio->numChannels) << "\n"
             << "Metadata:\n" << "\t" << audio->metadataValues.getDescription();
    }

    if (const auto image = resource.asImage(); image.isValid())
    {
        text << "Type: Image\n"
             << "Width: " << image.getWidth() << "\n"
             << "Height: " << image.getHeight() << "\n"
             << "Has alpha: " << (image.hasAlphaChannel() ? "1" : "0") << "\n";
    }

    return text;
}

void ZarvoPanelResourceEditor::showResourceInfo (int row)
{
    auto* resource = resources[row].get();

    if (resource == nullptr)
        return;

    auto label = std::make_unique<juce::Label> (juce::String(), getResourceInfo (*resource));
    label->setSize (400, 150);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (juce::Font (12.0f));

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Resource information";
    // The window takes over the label and deletes it later, hence the `release()`; `launchAsync()`
    // returns at once, while the window is still open.
    options.content.setOwned (label.release());
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.escapeKeyTriggersCloseButton = true;
    options.componentToCentreAround = this;
    options.launchAsync();
}

//==============================================================================
int ZarvoPanelResourceEditor::getNumRows()
{
    return resources.size();
}

void ZarvoPanelResourceEditor::paintRowBackground (juce::Graphics& g, int, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        drawSelectedRowHighlight (g, width, height, juce::Colour (0xff4364ff), 0.9f, 0.9f, 0.2f, 0.25f);
}

juce::String ZarvoPanelResourceEditor::getCellText (int row, int columnId) const
{
    auto* resource = resources[row].get();

    if (resource == nullptr)
        return {};

    if (columnId == 1)
        return resource->getName();

    // Gives the size in both forms: 1536 bytes read "1.5 KB (1536)".
    if (columnId == 2)
        return juce::File::descriptionOfSizeInBytes (resource->getSize()) + " (" + juce::String (resource->getSize()) + ")";

    return columnId == 3 ? resource->getTypeDescription() : juce::String();
}

void ZarvoPanelResourceEditor::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected)
{
    const auto text = getCellText (rowNumber, columnId);

    if (text.isEmpty())
        return;

    g.setColour (rowIsSelected ? juce::Colours::white : juce::Colours::black);
    g.setFont (cellFont);
    g.drawFittedText (text, 4, 2, width - 8, height - 4, juce::Justification::centredLeft, 2);
}

void ZarvoPanelResourceEditor::cellClicked (int rowNumber, int, const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        return;

    juce::PopupMenu menu;
    menu.addSectionHeader ("Resource");
    menu.addItem (1, "More info");

    // The answer is the id of the chosen item, so the 1 here must match the one given to
    // `addItem`; any other answer opens nothing.
    if (owner.getOwnerPanel().getDialogs().showPopupMenu (menu) == 1)
        showResourceInfo (rowNumber);
}

void ZarvoPanelResourceEditor::cellDoubleClicked (int rowNumber, int, const juce::MouseEvent&)
{
    showResourceInfo (rowNumber);
}

void ZarvoPanelResourceEditor::backgroundClicked (const juce::MouseEvent&)
{
    table.deselectAllRows();
}

// The choice is kept in the members, so later refills through `updateTable()` sort the same way; a
// backward order becomes -1, the factor that turns the comparison round.
void ZarvoPanelResourceEditor::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    sortColumn = newSortColumnId;
    sortDirection = isForwards ? 1 : -1;
    sortRows();
}

void ZarvoPanelResourceEditor::buttonClicked (juce::Button* button)
{
    if (button == &addButton)          addResources();
    else if (button == &removeButton)  deleteSelectedResources();
    else if (button == &moveButton)    moveResourcesToPanelFolder();
    else if (button == &reloadButton)  reloadResources();
}

// At a width of 216 the buttons get (216 - 24) / 4 = 48 each and start at 0, 56, 112 and 168, with
// gaps of 8. At 400 the limit of 64 holds, and the last button stays at the right edge, at 336.
// Below 24 the lower limit keeps the width from going negative.
void ZarvoPanelResourceEditor::resized()
{
    // The buttons narrow together on a pane too narrow for them side by side.
    const auto buttonWidth = juce::jlimit (0, 64, (getWidth() - 3 * 8) / 4);
    table.setBounds (0, 0, getWidth(), getHeight() - 32);
    addButton.setBounds (0, getHeight() - 28, buttonWidth, 24);
    removeButton.setBounds (buttonWidth + 8, getHeight() - 28, buttonWidth, 24);
    moveButton.setBounds (2 * (buttonWidth + 8), getHeight() - 28, buttonWidth, 24);
    reloadButton.setBounds (getWidth() - buttonWidth, getHeight() - 28, buttonWidth, 24);
}
