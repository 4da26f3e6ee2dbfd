/*
 * Turns components into clipboard text or component files and back into components of the canvas.
 * Copying wraps copies of modulator trees in one of two root types: a flat list of the selected
 * components, or a group tree whose one child is a holder with its members inside. What is read
 * back passes the checks of ZarvoCopiedComponentTrees before anything is added. The additions go
 * through the canvas's addNewComponent after a transaction has begun, so that one undo takes back
 * the whole paste or import.
 */
#include "Editor/Canvas/ZarvoCanvasClipboard.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Components/Base/ZarvoGrouppingComponent.h"
#include "Editor/Canvas/ZarvoComponentSelection.h"
#include "Editor/Canvas/ZarvoCopiedComponentTrees.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoXmlText.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoUserInterface.h"

namespace
{
using CopiedTrees = ZarvoCopiedComponentTrees;

// The largest component file an import reads.
constexpr juce::int64 maxComponentFileSize = 64 * 1024 * 1024;

// Four numbers that Rectangle::fromString reads back at the paste: a box at 10, 20 of 100 by 50
// becomes "10 20 100 50".
juce::String rectangleText (juce::Rectangle<int> area)
{
    return juce::String (area.getX()) + " " + juce::String (area.getY()) + " " + juce::String (area.getWidth()) + " "
           + juce::String (area.getHeight());
}

void putOnClipboard (const juce::ValueTree& tree)
{
    // A tree that gives no XML leaves the clipboard's old text in place.
    if (const auto xml = tree.createXml())
        juce::SystemClipboard::copyTextToClipboard (xml->toString());
}
} // namespace

ZarvoCanvasClipboard::ZarvoCanvasClipboard (ZarvoPanelCanvas& ownerCanvas)
    : canvas (ownerCanvas)
{
}

void ZarvoCanvasClipboard::copy()
{
    auto* selection = canvas.getSelection();

    if (selection == nullptr)
        return;

    juce::ValueTree clipboard (Ids::uiPanelClipboardTree);

    // Copies are appended because a live tree already has a parent in the panel, and a value tree
    // can have just one.
    for (auto* component : selection->getItemArray())
        clipboard.appendChild (CopiedTrees::withoutVstIndex (component->getOwner().getObjectTree()), nullptr);

    // The top-left of this box is the origin from which a paste at a position works out where the
    // components go.
    clipboard.setProperty ("selectionRect", rectangleText (selection->getBoundingBox()), nullptr);
    putOnClipboard (clipboard);
}

void ZarvoCanvasClipboard::cut()
{
    // Copies first, as deleteSelection empties the selection that copy reads.
    copy();
    canvas.deleteSelection();
}

juce::ValueTree ZarvoCanvasClipboard::readClipboard()
{
    const auto text = juce::SystemClipboard::getTextFromClipboard();
    const auto bytes = text.toStdString();
    // Shows the user the reason and returns the invalid tree that paste and pasteAt take as
    // nothing to paste.
    const auto refuse = [this] (const juce::String& reason)
    {
        canvas.showMessage ("Paste", "Nothing was pasted: the clipboard " + reason + ".");
        return juce::ValueTree();
    };

    if (text.trim().isEmpty())
        return refuse ("is empty");

    // Runs on the raw bytes before a tree is built, so that text with a structure problem does not
    // get to the parser.
    if (const auto problem = ZarvoPanelFile::findXmlStructureProblem (bytes.data(), bytes.size()); problem.isNotEmpty())
        return refuse (problem);

    juce::ValueTree tree;
    juce::String repairNote;

    if (ZarvoXmlText::parseTree (bytes, tree, repairNote).failed())
        return refuse ("holds no copied components");

    // Well-formed XML can still be some other tree, so its type, count and depth are checked
    // before a component is made from it.
    if (const auto problem = CopiedTrees::findClipboardTreeProblem (tree); problem.isNotEmpty())
        return refuse (problem);

    return tree;
}

void ZarvoCanvasClipboard::paste()
{
    auto* selection = canvas.getSelection();

    if (selection == nullptr)
        return;

    // The pasted components become the new selection, so the old one goes first; it is gone also
    // when the clipboard is then refused.
    selection->deselectAll();
    const auto tree = readClipboard();

    if (tree.isValid())
        pasteClipboardTree (tree, nullptr, {}, false);
}

void ZarvoCanvasClipboard::pasteAt (juce::Component* pressed, juce::Point<int> position)
{
    if (canvas.getSelection() == nullptr)
        return;

    const auto tree = readClipboard();

    if (tree.isValid())
        pasteClipboardTree (tree, pressed, position, true);
}

// The callers have checked the selection and the tree. With atPosition the components go to the
// position and stay unselected; without it the position has no effect, and in a flat list each
// copy moves by half its size and joins the selection.
void ZarvoCanvasClipboard::pasteClipboardTree (const juce::ValueTree& tree, juce::Component* target, juce::Point<int> position, bool atPosition)
{
    // One transaction for all the additions below, those of pasteGroupTree too.
    canvas.beginTransaction ("Paste");

    if (tree.hasType ("groupTree"))
    {
        pasteGroupTree (tree, position, atPosition);
        return;
    }

    const auto copied = juce::Rectangle<int>::fromString (tree["selectionRect"].toString());
    // A copied box at 40, 60 pasted at 100, 100 gives the offset 60, 40, so a component saved at
    // 50, 70 lands at 110, 110 and the spacing within the copy stays.
    const auto offset = position - copied.getPosition();
    auto* selection = canvas.getSelection();

    for (const auto& child : tree)
    {
        const auto copy = CopiedTrees::withoutGroupMembership (child);
        const auto placed = atPosition ? CopiedTrees::movedTo (copy, CopiedTrees::savedBoundsOf (copy).getPosition() + offset)
                                       : CopiedTrees::movedByHalfItsSize (copy);
        auto* component = canvas.addNewComponent (placed, target, true);

        if (component == nullptr || atPosition)
            continue;

       #if JUCE_DEBUG
        ZarvoLog::logToGlobal ("ZarvoPanelCanvas::editMenuPaste [PRE] vstIndex==" + juce::String (component->getOwner().getVstIndex()), LogDebug);
       #endif
        component->panelEditModeChanged (canvas.editMode());
        selection->addToSelection (component);
       #if JUCE_DEBUG
        ZarvoLog::logToGlobal ("ZarvoPanelCanvas::editMenuPaste [POST] vstIndex==" + juce::String (component->getOwner().getVstIndex()), LogDebug);
       #endif
    }
}

void ZarvoCanvasClipboard::pasteGroupTree (const juce::ValueTree& tree, juce::Point<int> position, bool atPosition)
{
    if (! tree.hasType ("groupTree") || tree.getNumChildren() == 0)
        return;

    // The holder is the first child of the group tree; the copy forgets a group or tabs that the
    // holder itself lay in.
    const auto groupTree = CopiedTrees::withoutGroupMembership (tree.getChild (0));
    auto* group = canvas.addNewComponent (atPosition ? CopiedTrees::movedTo (groupTree, position) : CopiedTrees::movedByHalfItsSize (groupTree),
                                          nullptr, true);

    if (group == nullptr)
        return;

    auto* grouping = dynamic_cast<ZarvoGrouppingComponent*> (group);

    if (grouping == nullptr)
        return;

    // Tabs and groups record their members under different properties. Members of tabs go back to
    // the tab id they carry, members of a group are owned with 1.
    const auto isTabs = ZarvoComponentTypeManager::getTypeName (group) == Ids::uiTabs;
    const auto& nameProperty = isTabs ? Ids::componentTabName : Ids::componentGroupName;

    // The copies belong to the pasted holder from the start, never to the one they were copied
    // from, so that their undo and redo make them again inside it.
    for (const auto& child : groupTree)
    {
        if (! child.hasType (Ids::modulator))
            continue;

        // The holder's present name is used, since the panel may have given the pasted holder
        // another name than the saved one.
        if (auto* held = canvas.addNewComponent (CopiedTrees::heldBy (child, nameProperty, group->getOwner().getName()), nullptr, true))
            grouping->setOwned (*held, isTabs ? (int) held->getProperty (Ids::componentTabId) : 1, true);
    }
}

void ZarvoCanvasClipboard::copyWithChildren (ZarvoComponent* component)
{
    if (component == nullptr)
        return;

    // Builds the shape that pasteGroupTree takes apart: the holder's modulator tree with its own
    // component child and, beside it, one modulator child for each held component.
    auto copy = component->getOwner().getObjectTree().createCopy();

    for (auto* held : component->getOwnedChildren())
        if (auto* heldComponent = dynamic_cast<ZarvoComponent*> (held))
            copy.appendChild (CopiedTrees::withoutVstIndex (heldComponent->getOwner().getObjectTree()), nullptr);

    juce::ValueTree root ("groupTree");
    root.appendChild (copy, nullptr);
    putOnClipboard (root);
}

void ZarvoCanvasClipboard::exportSelectedComponents()
{
    if (auto* selection = canvas.getSelection())
        for (auto* component : selection->getItemArray())
            exportComponent (component);
}

juce::Result ZarvoCanvasClipboard::exportComponent (ZarvoComponent* component)
{
    if (component == nullptr)
        return juce::Result::ok();

    auto& editor = canvas.getOwner();
    // Reads the property anew at each call, so that the default folder set just below is seen.
    const auto lastFolder = [&editor] { return editor.getEditorTree()[Ids::lastBrowsedComponentDir].toString(); };

    if (lastFolder().isEmpty())
        editor.setProperty (Ids::lastBrowsedComponentDir, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName());

    auto& manager = editor.getOwnerPanel().getOwner();
    ZarvoUserInterface::FileChooserRequest request;
    request.mode = ZarvoUserInterface::FileChooserMode::saveFile;
    request.title = "Zarvo component file";
    // A component's name may hold characters that a file name can't, so it is made legal for the
    // suggestion.
    request.initialFileOrDirectory = juce::File (lastFolder()).getChildFile (juce::File::createLegalFileName (component->getOwner().getName()) + ".component");
    request.filePatterns = "*.component";
    request.useNativeDialog = (bool) manager.getProperty (Ids::zarvoNativeFileDialogs);

    const auto chosen = manager.getUserInterface().getDialogs().chooseFiles (request);

    if (chosen.isEmpty())
        return juce::Result::ok();

    // A typed extension is replaced, so "pad.xml" is written as "pad.component".
    const auto file = chosen.getFirst().withFileExtension ("component");
    editor.setProperty (Ids::lastBrowsedComponentDir, file.getParentDirectory().getFullPathName());

    juce::MemoryOutputStream stream;
    component->getOwner().getObjectTree().writeToStream (stream);

    if (! replaceFileContents (file, stream.getMemoryBlock()))
    {
        const auto text = "Can't write the component file " + file.getFullPathName();
        canvas.showMessage ("Export component", text);
        return juce::Result::fail (text);
    }

    return juce::Result::ok();
}

juce::Result ZarvoCanvasClipboard::importComponentFile (const juce::File& file, juce::Point<int> position)
{
    const auto failure = [this, &file] (const juce::String& reason)
    {
        const auto text = "The component file " + file.getFullPathName() + " " + reason;
        canvas.showMessage ("Import component", text);
        return juce::Result::fail (text);
    };

    if (! file.existsAsFile())
        return failure ("does not exist");

    // Asked before the load, so that an oversized file is not taken into memory.
    if (file.getSize() > maxComponentFileSize)
        return failure ("is too large");

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return failure ("can't be read");

    juce::ValueTree tree;

    if (const auto read = ZarvoPanelFile::readTree (data.getData(), data.getSize(), false, tree); read.failed())
        return failure ("is damaged: " + read.getErrorMessage());

    if (const auto problem = CopiedTrees::findModulatorTreeProblem (tree); problem.isNotEmpty())
        return failure ("can't be imported: " + problem);

    // Begun after the checks, so that a refused file starts no transaction.
    canvas.beginTransaction ("Import component");

    // Not fresh: the component goes into the layer its tree records if this canvas has it,
    // otherwise into the top visible one.
    if (canvas.addNewComponent (CopiedTrees::movedTo (tree, position), nullptr, false) == nullptr)
        return failure ("holds no component");

    return juce::Result::ok();
}
