/*
 * Shows the method manager's value tree as rows and changes that tree from menus, renames and
 * drops. The callbacks take a value tree node rather than a row, because updateRootItem() throws
 * all row items away and builds new ones, carrying over which were open. A right click reaches
 * showMenu() through the message loop; the menu asks with modal dialogs and hands the choice to
 * one handler. Edits written straight into the value tree are followed by luaManagerChanged() on
 * the panel. Menu changes and drops end with a rebuild, at once through afterChange() or later
 * through triggerAsyncUpdate().
 */
#include "MethodEditor/ZarvoLuaMethodTree.h"

#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"
#include "MethodEditor/ZarvoLuaMethodAddForm.h"
#include "MethodEditor/ZarvoLuaMethodComparator.h"
#include "MethodEditor/ZarvoLuaMethodEditArea.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "MethodEditor/ZarvoValueTreeEditorItem.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Model/ZarvoUserInterface.h"

namespace
{
// Ids of the group and root menus. They start at 1 because JUCE keeps 0 for a menu closed without
// a choice. The fourth is shared: it removes a group, but on the root it converts the methods to
// files.
enum MenuItem
{
    addMethodItem = 1,
    addFilesItem = 2,
    addGroupItem = 3,
    removeGroupOrConvertItem = 4,
    renameGroupItem = 5,
    sortByNameItem = 6,
    sortBySizeItem = 7
};

enum MethodMenuItem
{
    removeMethodItem = 2
};

const juce::Colour groupCountColour (85, 85, 85);

// 24 by 24 pictures, black on transparent.
const char* const gearIcon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<g fill="black"><rect x="10" y="1" width="4" height="22"/><rect x="10" y="1" width="4" height="22" transform="rotate(45 12 12)"/>
<rect x="10" y="1" width="4" height="22" transform="rotate(90 12 12)"/><rect x="10" y="1" width="4" height="22" transform="rotate(135 12 12)"/></g>
<circle cx="12" cy="12" r="6" fill="none" stroke="black" stroke-width="4"/></svg>)svg";

const char* const documentIcon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<path d="M5 2 L14 2 L19 7 L19 22 L5 22 Z M14 2 L14 7 L19 7" fill="none" stroke="black" stroke-width="2"/></svg>)svg";

const char* const circleIcon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<circle cx="12" cy="12" r="8" fill="none" stroke="black" stroke-width="2"/></svg>)svg";

const char* const filledFolderIcon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<path d="M2 5 L9 5 L11 7 L22 7 L22 20 L2 20 Z" fill="black"/></svg>)svg";

const char* const outlinedFolderIcon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<path d="M2 5 L9 5 L11 7 L22 7 L22 20 L2 20 Z" fill="none" stroke="black" stroke-width="2"/></svg>)svg";

// Parses the picture anew on each call, so every caller owns its own drawable. Text that is not
// XML gives null.
std::unique_ptr<juce::Drawable> makeIcon (const char* svg)
{
    const auto xml = juce::parseXML (juce::String (svg));
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

bool isGroupOrRoot (const juce::ValueTree& node)
{
    return node.hasType (Ids::luaMethodGroup) || node.hasType (Ids::luaManagerMethods);
}
} // namespace

ZarvoLuaMethodTree::ZarvoLuaMethodTree (ZarvoLuaMethodEditor& ownerEditor)
    : owner (ownerEditor),
      tree ("LUA METHOD TREE", ownerEditor.getPanel())
{
    addAndMakeVisible (tree);
    tree.setMultiSelectEnabled (true);
    tree.setRootItemVisible (true);
    rootItem = std::make_unique<ZarvoValueTreeEditorItem> (*this, methods().getManagerTree(), Ids::luaMethodName);
    tree.setRootItem (rootItem.get());
    rootItem->setOpen (true);
}

ZarvoLuaMethodTree::~ZarvoLuaMethodTree()
{
    // A rebuild still pending must not run on a half-destroyed object, and the tree view has to
    // let go of the root item before it is deleted.
    cancelPendingUpdate();
    tree.setRootItem (nullptr);
}

ZarvoLuaMethodManager& ZarvoLuaMethodTree::methods() const
{
    return owner.getMethodManager();
}

void ZarvoLuaMethodTree::resized()
{
    tree.setBounds (getLocalBounds());
}

void ZarvoLuaMethodTree::handleAsyncUpdate()
{
    updateRootItem();
}

//==============================================================================
void ZarvoLuaMethodTree::updateRootItem()
{
    // The new items start without knowing which rows were open, so that state is taken from the
    // old ones first, with the scroll position.
    const auto openness = tree.getOpennessState (true);
    // Detached before rootItem is replaced: the assignment deletes the old items, which the tree
    // view would otherwise still point to. Item pointers taken earlier, for example from
    // findItem(), are dead after this.
    tree.setRootItem (nullptr);
    rootItem = std::make_unique<ZarvoValueTreeEditorItem> (*this, methods().getManagerTree(), Ids::luaMethodName);
    tree.setRootItem (rootItem.get());

    // False leaves the stored selection out; restoreOpenness() passes true to bring it back.
    if (openness != nullptr)
        tree.restoreOpennessState (*openness, false);
}

juce::String ZarvoLuaMethodTree::getOpennessText() const
{
    const auto openness = tree.getOpennessState (true);
    return openness != nullptr ? openness->toString() : juce::String();
}

void ZarvoLuaMethodTree::restoreOpenness (const juce::String& text)
{
    if (const auto openness = juce::parseXML (text))
        tree.restoreOpennessState (*openness, true);
}

juce::TreeViewItem* ZarvoLuaMethodTree::findItem (const juce::ValueTree& node) const
{
    // Searches depth first, the item itself before its sub-items. Value trees compare equal when
    // they refer to the same node, so a second node with the same contents does not match.
    std::function<juce::TreeViewItem* (juce::TreeViewItem*)> search = [&] (juce::TreeViewItem* item) -> juce::TreeViewItem*
    {
        if (auto* valueItem = dynamic_cast<ZarvoValueTreeEditorItem*> (item); valueItem != nullptr && valueItem->getTree() == node)
            return item;

        for (int i = 0; i < item->getNumSubItems(); ++i)
            if (auto* found = search (item->getSubItem (i)))
                return found;

        return nullptr;
    };

    return rootItem != nullptr ? search (rootItem.get()) : nullptr;
}

juce::ValueTree ZarvoLuaMethodTree::findNodeByUuid (const juce::String& uuid) const
{
    // Goes depth first below the parent, which is itself not tested, so the root is never found.
    std::function<juce::ValueTree (const juce::ValueTree&)> search = [&] (const juce::ValueTree& parent) -> juce::ValueTree
    {
        for (const auto& child : parent)
        {
            if (child[Ids::uuid].toString() == uuid)
                return child;

            if (auto found = search (child); found.isValid())
                return found;
        }

        return {};
    };

    // An empty uuid would match the first node that has none, since a missing property reads as an
    // empty text.
    return uuid.isEmpty() ? juce::ValueTree() : search (methods().getManagerTree());
}

bool ZarvoLuaMethodTree::fileExists (const juce::ValueTree& node) const
{
    return owner.getPanel().getLuaMethodSourceFile (node).existsAsFile();
}

void ZarvoLuaMethodTree::afterChange()
{
    updateRootItem();
    owner.saveState();
}

//==============================================================================
juce::String ZarvoLuaMethodTree::getUniqueName (const juce::ValueTree& node)
{
    if (node.hasType (Ids::luaMethod))
        return node[Ids::luaMethodName].toString();

    if (node.hasType (Ids::luaMethodGroup))
        return node[Ids::name].toString();

    return node.hasType (Ids::luaManagerMethods) ? "LUA" : "Unknown";
}

juce::AttributedString ZarvoLuaMethodTree::getDisplayText (const juce::ValueTree& node)
{
    const auto& fonts = owner.getPanel().getOwner().getFontManager();
    juce::AttributedString text;
    text.setJustification (juce::Justification::left);

    if (node.hasType (Ids::luaMethod))
    {
        // A method without the valid flag counts as invalid and is shown in red.
        const auto colour = (bool) node.getProperty (Ids::luaMethodValid, false) ? juce::Colours::black : juce::Colours::red;
        text.append (node[Ids::luaMethodName].toString() + "\n", fonts.getDefaultFont(), colour);
        text.append (juce::File::descriptionOfSizeInBytes (ZarvoLuaMethodComparator::getNodeSize (node, owner.getPanel())),
                     fonts.getSmallerDefaultFont(), colour.brighter (0.2f));
    }
    else if (node.hasType (Ids::luaMethodGroup))
    {
        text.append (node[Ids::name].toString(), fonts.getDefaultFont(), juce::Colours::black);
        // Counts direct children only, groups and methods alike: two methods and a subgroup with
        // five methods give [3].
        text.append (" [" + juce::String (node.getNumChildren()) + "]", fonts.getSmallerDefaultFont(), groupCountColour);
    }
    else if (node.hasType (Ids::luaManagerMethods))
    {
        text.append ("LUA", fonts.getDefaultFont().boldened(), juce::Colours::black);
    }

    return text;
}

juce::Font ZarvoLuaMethodTree::getFont (const juce::ValueTree& node)
{
    return isGroupOrRoot (node) ? juce::Font (14.0f, juce::Font::bold) : juce::Font (12.0f, juce::Font::plain);
}

std::unique_ptr<juce::Drawable> ZarvoLuaMethodTree::getIcon (const juce::ValueTree& node)
{
    if (node.hasType (Ids::luaMethod))
    {
        const auto source = (int) node[Ids::luaMethodSource];

        if (source == 0)
            return makeIcon (gearIcon);

        // The file is looked up only for source 1. If it is missing, the method gets the circle,
        // as it does for any source other than 0 and 1.
        return makeIcon (source == 1 && fileExists (node) ? documentIcon : circleIcon);
    }

    if (node.hasType (Ids::luaMethodGroup))
        return makeIcon (filledFolderIcon);

    return makeIcon (node.hasType (Ids::luaManagerMethods) ? outlinedFolderIcon : circleIcon);
}

void ZarvoLuaMethodTree::itemClicked (const juce::MouseEvent& event, const juce::ValueTree& node)
{
    if (! event.mods.isRightButtonDown())
        return;

    // The menu's changes rebuild the rows, which the tree view still uses until the click ends.
    juce::Component::SafePointer<ZarvoLuaMethodTree> self (this);
    // The node is copied, but the copy refers to the same shared data and so stays valid when the
    // rows go. The safe pointer is null if this component is deleted before the call.
    juce::MessageManager::callAsync ([self, node]
    {
        if (self != nullptr)
            self->showMenu (node);
    });
}

void ZarvoLuaMethodTree::itemDoubleClicked (const juce::MouseEvent&, const juce::ValueTree& node)
{
    owner.openMethod (juce::Uuid (node[Ids::uuid].toString()));
}

bool ZarvoLuaMethodTree::canBeRenamed (const juce::ValueTree& node)
{
    // Only a method with source 0 can take a new name here; the root never can.
    return (node.hasType (Ids::luaMethod) && (int) node[Ids::luaMethodSource] == 0) || node.hasType (Ids::luaMethodGroup);
}

bool ZarvoLuaMethodTree::renameItem (juce::ValueTree node, const juce::String& newName)
{
    const auto name = newName.trim();

    // A group's name is a plain label, so it is trimmed but not held to the rules for Lua names.
    if (node.hasType (Ids::luaMethodGroup))
    {
        node.setProperty (Ids::name, name, nullptr);
        owner.getPanel().luaManagerChanged();
        return true;
    }

    // A method's new name is the one it is shown and called by; it must be a Lua name.
    if (name.isEmpty() || ! ZarvoLuaMethodManager::isValidMethodName (name))
    {
        owner.getPanel().getOwner().getUserInterface().getDialogs().showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING",
                                                                                 "Invalid method name, please correct");
        return false;
    }

    node.setProperty (Ids::luaMethodName, name, nullptr);
    owner.getPanel().luaManagerChanged();
    return true;
}

//==============================================================================
void ZarvoLuaMethodTree::showMenu (const juce::ValueTree& node)
{
    const auto& dialogs = owner.getPanel().getOwner().getUserInterface().getDialogs();
    juce::PopupMenu menu;

    if (node.hasType (Ids::luaMethod))
    {
        menu.addSectionHeader ("Method " + node[Ids::luaMethodName].toString());
        menu.addSeparator();
        menu.addItem (removeMethodItem, "Remove method");

        if (dialogs.showPopupMenu (menu) == removeMethodItem)
            removeMethod (node);

        return;
    }

    if (! isGroupOrRoot (node))
        return;

    // Decides what the shared fourth item means, both for its text here and for the switch below;
    // the two must agree.
    const auto isGroup = node.hasType (Ids::luaMethodGroup);
    menu.addSectionHeader ("Group operations");
    menu.addItem (addMethodItem, "Add method");
    menu.addItem (addFilesItem, "Add files");
    menu.addItem (addGroupItem, "Add group");
    menu.addSeparator();

    if (isGroup)
    {
        menu.addItem (removeGroupOrConvertItem, "Remove group");
        menu.addItem (renameGroupItem, "Rename group");
    }
    else
    {
        menu.addItem (removeGroupOrConvertItem, "Convert to files...");
    }

    menu.addSeparator();
    menu.addItem (sortByNameItem, "Sort by name");
    menu.addItem (sortBySizeItem, "Sort by size");

    switch (dialogs.showPopupMenu (menu))
    {
        case addMethodItem:             addNewMethod (node); break;
        case addFilesItem:              addFiles (node); break;
        case addGroupItem:              addNewGroup (node); break;
        case removeGroupOrConvertItem:  if (isGroup) removeGroup (node); else convertToFiles(); break;
        case renameGroupItem:           renameGroup (node); break;
        case sortByNameItem:            sortMethods (true); break;
        case sortBySizeItem:            sortMethods (false); break;
        default:                        break;
    }
}

void ZarvoLuaMethodTree::addNewMethod (const juce::ValueTree& node)
{
    const auto& dialogs = owner.getPanel().getOwner().getUserInterface().getDialogs();
    ZarvoLuaMethodAddForm form (methods().getTemplateList());

    // Any result but 1 adds nothing. The name is then tested in two steps, as a Lua name and as
    // one that no method of the panel has yet, before the template's code is made for it.
    if (dialogs.runModalDialog ("Add new method", form, false, &owner) == 1)
    {
        const auto name = form.getMethodName();

        if (name.isEmpty() || ! ZarvoLuaMethodManager::isValidMethodName (name))
            dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING", "Invalid method name, please correct");
        else if (methods().getMethodByName (name) != nullptr)
            dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING", "A method named '" + name + "' already exists, please correct");
        else
            methods().addMethod (node, name, methods().getDefaultMethodCode (name, form.getTemplateName()), {}, juce::Uuid());
    }

    // Runs after a cancel or a refused name too, and then finds nothing new to show.
    afterChange();
}

void ZarvoLuaMethodTree::addFiles (const juce::ValueTree& node)
{
    auto& panel = owner.getPanel();
    const auto& dialogs = panel.getOwner().getUserInterface().getDialogs();
    const auto groupFolder = panel.getFileOperations().getLuaMethodGroupPath (node);

    // The chooser opens in the group's own folder if there is one, otherwise in the directory
    // remembered so far.
    if (groupFolder.isDirectory())
        lastBrowsedDirectory = groupFolder;

    ZarvoUserInterface::FileChooserRequest request;
    request.mode = ZarvoUserInterface::FileChooserMode::openFiles;
    request.title = "Select LUA files";
    request.initialFileOrDirectory = lastBrowsedDirectory;
    request.filePatterns = "*.lua;*.txt";
    request.useNativeDialog = (bool) panel.getOwner().getProperty (Ids::zarvoNativeFileDialogs);

    for (const auto& file : dialogs.chooseFiles (request))
    {
        const auto name = file.getFileNameWithoutExtension();

        // Looks at the direct children of this node, anew for each file: init.lua and init.txt
        // both give the name init. A name that is taken skips that file and goes on with the rest.
        if (node.getChildWithProperty (Ids::luaMethodName, name).isValid())
        {
            dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "Add Files",
                                 "A method named '" + name + "' already exists in this group, file will be ignored.");
            continue;
        }

        methods().addMethodFromFile (node, file, juce::Uuid());
    }

    afterChange();
}

void ZarvoLuaMethodTree::addNewGroup (const juce::ValueTree& node)
{
    const auto& dialogs = owner.getPanel().getOwner().getUserInterface().getDialogs();
    ZarvoUserInterface::TextInputRequest request;
    request.title = "Add new group";
    request.initialText = "New Group";
    request.onScreenLabel = "Group name";
    request.button1Text = "OK";
    request.button2Text = "Cancel";
    const auto answer = dialogs.askForText (request);

    // The null uuid stands for the root as parent; the last argument, a default Uuid, is a freshly
    // generated one for the new group.
    if (answer.accepted)
        methods().addGroup (answer.text, node.hasType (Ids::luaMethodGroup) ? juce::Uuid (node[Ids::uuid].toString()) : juce::Uuid::null(),
                            juce::Uuid());

    afterChange();
}

void ZarvoLuaMethodTree::removeGroup (const juce::ValueTree& node)
{
    const auto& dialogs = owner.getPanel().getOwner().getUserInterface().getDialogs();

    // An empty group goes without a question, as the first test already decides.
    if (node.getNumChildren() == 0
        || dialogs.askOkCancel ("Are you sure?", "Remove group: " + node[Ids::name].toString() + " ?", "Yes", "No"))
        methods().removeGroup (node);

    afterChange();
}

void ZarvoLuaMethodTree::renameGroup (const juce::ValueTree& node)
{
    const auto& dialogs = owner.getPanel().getOwner().getUserInterface().getDialogs();
    ZarvoUserInterface::TextInputRequest request;
    request.title = "Rename group";
    request.initialText = node[Ids::name].toString();
    request.button1Text = "OK";
    request.button2Text = "Cancel";
    const auto answer = dialogs.askForText (request);

    if (! answer.accepted)
        return;

    // The node comes in const, so a copy is taken to set the property. Both refer to the same
    // shared node, and the change reaches the real tree.
    auto group = node;
    group.setProperty (Ids::name, answer.text, nullptr);
    owner.getPanel().luaManagerChanged();
    afterChange();
}

void ZarvoLuaMethodTree::removeMethod (const juce::ValueTree& node)
{
    const auto& dialogs = owner.getPanel().getOwner().getUserInterface().getDialogs();

    if (! dialogs.askOkCancel ("Are you sure?", "Delete the selected method?", "Yes", "No"))
        return;

    // The tab closes first, while the method still exists, so no code editor is left on a removed
    // one.
    owner.getMethodEditArea().closeTabForMethod (node);
    methods().removeMethod (juce::Uuid (node[Ids::uuid].toString()));
    triggerAsyncUpdate();
}

void ZarvoLuaMethodTree::convertToFiles()
{
    auto& panel = owner.getPanel();
    const auto& dialogs = panel.getOwner().getUserInterface().getDialogs();
    const auto location = panel.getLuaDirectory().getFullPathName();

    if (! dialogs.askOkCancel ("Convert to files", "Do you want to convert all Lua methods to files (location=" + location + ")?", "Yes", "No"))
        return;

    const auto result = panel.getFileOperations().convertLuaMethodsToFiles (location);

    if (result.failed())
    {
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "Convert to files",
                             "Failed to convert Lua methods to files.\n" + result.getErrorMessage());
        return;
    }

    panel.luaManagerChanged();
    triggerAsyncUpdate();
}

void ZarvoLuaMethodTree::sortMethods (bool byName)
{
    ZarvoLuaMethodComparator comparator (byName, owner.getPanel());
    // Orders the direct children of the manager tree. The last argument gives up a stable order,
    // so nodes that compare equal may change places.
    methods().getManagerTree().sort (comparator, nullptr, false);
    owner.getPanel().luaManagerChanged();
    triggerAsyncUpdate();
}

//==============================================================================
bool ZarvoLuaMethodTree::isInterestedInDragSource (const juce::ValueTree& node, const juce::DragAndDropTarget::SourceDetails&)
{
    return isGroupOrRoot (node);
}

juce::var ZarvoLuaMethodTree::getDragSourceDescription (const juce::Array<juce::ValueTree>& selectedNodes)
{
    // Uuids, not names: two siblings may share a name.
    juce::String description;

    // Writes each uuid with a semicolon behind it, as in "a;b;", the form that moveNodes() splits.
    // A node without a uuid is left out.
    for (const auto& node : selectedNodes)
        if (node[Ids::uuid].toString().isNotEmpty())
            description << node[Ids::uuid].toString() << ";";

    return description;
}

void ZarvoLuaMethodTree::itemDropped (juce::ValueTree node, const juce::DragAndDropTarget::SourceDetails& details, int insertIndex)
{
    // Only a drop at index 0 counts; one between later children is ignored. The index is not kept
    // after that, since moveNodes() appends at the end.
    if (! isGroupOrRoot (node) || insertIndex != 0)
        return;

    moveNodes (details.description.toString(), node);
}

void ZarvoLuaMethodTree::moveNodes (const juce::String& description, juce::ValueTree target)
{
    juce::StringArray uuids;
    // The text "a;b;" splits into a, b and an empty text. For the last, findNodeByUuid() gives an
    // invalid node, which is skipped below.
    uuids.addTokens (description, ";", "\"'");
    auto moved = false;

    for (const auto& uuid : uuids)
    {
        // Each node is looked up after the moves before it. When a group and then a method inside
        // it are listed, the group moves first and the method is then taken out of it into the
        // target.
        auto node = findNodeByUuid (uuid.trim());
        auto parent = node.getParent();

        // A node cannot hold itself: a group dropped onto itself or into its own subtree stays.
        if (! node.isValid() || ! parent.isValid() || node == target || target.isAChildOf (node))
            continue;

        // JUCE expects an added child to have no parent, so the node leaves the old one first; the
        // local handle keeps it alive in between. Dropped on its present parent, it ends up last.
        parent.removeChild (node, nullptr);
        target.appendChild (node, nullptr);
        moved = true;
    }

    // The panel is told once for the whole drop, and not at all when every node was skipped.
    if (moved)
        owner.getPanel().luaManagerChanged();

    // Deferred, because a drop is still being handled by the rows that the rebuild deletes.
    triggerAsyncUpdate();
}
