/*
 * Exercises copy, paste, export and import of panel components by driving a canvas with synthetic
 * keys, clicks and file drops, then comparing the value trees, bounds and MIDI bytes that result.
 * A test builds a panel tree, opens a CanvasTestEditor on it and acts through the canvas; settle()
 * runs after keys, menu clicks and file drops, before their results are read. Copies travel as XML
 * text on the system clipboard or as a component file on disk, so the clipboard is state that the
 * tests share. Refused input must leave the panel without new components and produce one message.
 */
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelFile.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ComponentTestPanel.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** Two sliders on controllers 74 and 71 and a label. */
PanelTreeBuilder synthPanel()
{
    PanelTreeBuilder builder;
    addCCSlider (builder, "Cutoff", 74, { 16, 16, 64, 64 });
    addCCSlider (builder, "Reso", 71, { 96, 16, 64, 64 });
    addLabel (builder, "Title", { 16, 120, 200, 32 });
    return builder;
}

/** The modulator tree without what a copy may change: its name, host index, place and layer. */
juce::ValueTree withoutPlacement (const juce::ValueTree& modulatorTree)
{
    // Callers pass the panel's own tree, and a ValueTree is a handle to shared data, so removing
    // properties without this deep copy would edit the panel under test.
    auto copy = modulatorTree.createCopy();
    copy.removeProperty (Ids::name, nullptr);
    copy.removeProperty (Ids::vstIndex, nullptr);
    // This child is a handle into the copy, so removing properties through it changes the tree
    // that is returned. Without a component child the handle is invalid and the removals do
    // nothing.
    auto component = copy.getChildWithName (Ids::component);

    for (const auto* property : { &Ids::componentRectangle, &Ids::componentLayerUid })
        component.removeProperty (*property, nullptr);

    return copy;
}

/** Gives the canvas the keyboard focus with a click on empty space, then types the key. */
void typeOnCanvas (CanvasTestEditor& e, const juce::KeyPress& key)
{
    // Clicks only when nothing is selected, so that components chosen for a copy stay chosen. The
    // point (500, 350) has to be clear of components in the panels that reach this click.
    if (e.selection().getNumSelected() == 0)
        PeerInput::click (e.canvas(), { 500, 350 });

    e.key (key);
    e.settle();
}

// commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so the same key presses work on
// each.
const juce::KeyPress ctrlC ('c', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress ctrlV ('v', juce::ModifierKeys::commandModifier, 0);
} // namespace

TEST (ZarvoPanelCanvas, CopiedComponentsPasteIntoAnotherPanelWithTheirPropertiesMidiAndNewNames)
{
    CanvasTestEditor source (synthPanel());
    source.selectByMouse ({ "Cutoff", "Reso" });
    ASSERT_EQ (source.selectedNames(), juce::StringArray ({ "Cutoff", "Reso" }));
    typeOnCanvas (source, ctrlC);

    // The clipboard text is the XML of a value tree. Its selectionRect is the union of both
    // sliders: from x = 16 to 96 + 64 = 160 is a width of 144, with the shared top of 16 and
    // height of 64.
    const auto clipboard = juce::ValueTree::fromXml (juce::SystemClipboard::getTextFromClipboard());
    ASSERT_TRUE (clipboard.hasType (Ids::uiPanelClipboardTree));
    EXPECT_EQ (clipboard["selectionRect"].toString(), "16 16 144 64");
    ASSERT_EQ (clipboard.getNumChildren(), 2);
    // The host index stays out of the clipboard, as a copy gets one of its own when it is pasted;
    // the loop below checks that the new ones differ from each other.
    EXPECT_FALSE (clipboard.getChild (0).hasProperty (Ids::vstIndex));

    // The second panel already has a "Cutoff", so both pastes must name their copies anew.
    PanelTreeBuilder target;
    addCCSlider (target, "Cutoff", 1, { 300, 300, 64, 64 });
    CanvasTestEditor e (target);
    // The first call clicks for the focus because nothing is selected in this editor yet. The
    // second finds the first paste selected and just types the key.
    typeOnCanvas (e, ctrlV);
    typeOnCanvas (e, ctrlV);

    const auto names = e.modulatorNames();
    // One slider of the target's own and two pastes of two components make five.
    ASSERT_EQ (names.size(), 5) << names.joinIntoString (", ");
    juce::StringArray unique (names);
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), 5) << names.joinIntoString (", ");

    juce::Array<int> hostIndices;

    // Index 0 is the target's own slider. Pasted modulators follow in the order they were copied,
    // so 1 and 3 are copies of "Cutoff" and 2 and 4 copies of "Reso", which is what the odd and
    // even test below relies on.
    for (int pasted = 1; pasted < 5; ++pasted)
    {
        const auto& name = names[pasted];
        SCOPED_TRACE (name.toStdString());
        const auto& original = source.panel->getModulatorByName (pasted % 2 == 1 ? "Cutoff" : "Reso")->getObjectTree();
        const auto& copy = e.panel->getModulatorByName (name)->getObjectTree();
        EXPECT_TRUE (withoutPlacement (copy).isEquivalentTo (withoutPlacement (original)))
            << copy.toXmlString() << "\nwhere the copied one is\n" << original.toXmlString();
        EXPECT_TRUE (copy.getChildWithName (Ids::midi).isEquivalentTo (original.getChildWithName (Ids::midi)));
        EXPECT_FALSE (hostIndices.contains ((int) copy[Ids::vstIndex]));
        hostIndices.add ((int) copy[Ids::vstIndex]);

        // Each paste moves the copies by half their size from where they were copied.
        const auto copiedAt = juce::Rectangle<int>::fromString (original.getChildWithName (Ids::component)[Ids::componentRectangle].toString());
        // Half of 64 is 32, so "Cutoff" goes from (16, 16) to (48, 48). Both pastes are held to
        // the same place: the offset counts from the original and does not add up when pasting
        // again.
        EXPECT_EQ (e.boundsOf (name), copiedAt.translated (32, 32));
    }

    EXPECT_EQ (e.selectedNames(), juce::StringArray (names[3], names[4])) << "the last paste is selected";

    // The copies send what their originals send.
    const auto sentBefore = e.sent.getMessages().size();
    e.panel->getModulatorByName (names[1])->setValueFromLua (100, true, false);
    e.panel->getModulatorByName (names[2])->setValueFromLua (5, true, false);
    // Waits for both messages instead of reading the recording straight after the calls. If the
    // wait runs out, the comparison below fails on a list that is too short.
    runMessageLoopUntil ([&] { return e.sent.getMessages().size() >= sentBefore + 2; }, 2000);
    const auto sent = e.sent.getMessages();
    // Order counts here as well: controller 74 with 100 must come before controller 71 with 5, as
    // the values were set.
    EXPECT_EQ (std::vector<std::vector<juce::uint8>> (sent.begin() + (long) sentBefore, sent.end()),
               (std::vector<std::vector<juce::uint8>> { ccBytes (1, 74, 100), ccBytes (1, 71, 5) }));
}

TEST (ZarvoPanelCanvas, PasteFromTheCanvasMenuPutsFreeCopiesAtThePressAsOneChange)
{
    // "Reso" names a group and tabs; its copy must not join them when the panel loads again.
    auto builder = synthPanel();
    // The handle points into the builder's tree, so the properties set through it are in the panel
    // that the editor opens.
    auto reso = builder.tree.getChildWithProperty (Ids::name, "Reso").getChildWithName (Ids::component);
    reso.setProperty (Ids::componentGroupName, "Box", nullptr);
    reso.setProperty (Ids::componentTabName, "Pages", nullptr);

    CanvasTestEditor e (builder);
    e.selectByMouse ({ "Cutoff", "Reso" });
    ASSERT_EQ (e.selectedNames(), juce::StringArray ({ "Cutoff", "Reso" }));
    typeOnCanvas (e, ctrlC);
    // The save point and the snapshot of the tree come after the copying and right before the
    // paste, so the paste is the one change that undo has to take back.
    e.panel->getFileOperations().setSavePoint();
    const auto before = e.panel->getObjectTree().createCopy();

    // Plays the user's choice in the menu, and so has to be in place before the right click that
    // opens it.
    e.answerMenu = [] (const juce::PopupMenu&) { return (int) ZarvoPanelCanvas::pasteId; };
    PeerInput::click (e.canvas(), { 400, 300 }, rightButton);
    e.settle();

    const auto names = e.modulatorNames();
    ASSERT_EQ (names.size(), 5);
    // The press becomes the top-left corner of the copied selection, and the layout inside it is
    // kept: "Reso" was 96 - 16 = 80 to the right of "Cutoff", so it lands at x = 400 + 80 = 480.
    EXPECT_EQ (e.boundsOf (names[3]), juce::Rectangle<int> (400, 300, 64, 64));
    EXPECT_EQ (e.boundsOf (names[4]), juce::Rectangle<int> (480, 300, 64, 64));
    EXPECT_EQ (e.selectedNames(), juce::StringArray ({ "Cutoff", "Reso" })) << "a paste at a point keeps the selection";

    const auto copy = e.component (names[4])->getObjectTree();
    EXPECT_EQ (copy[Ids::componentGroupName].toString(), "");
    EXPECT_EQ (copy[Ids::componentTabName].toString(), "");
    EXPECT_FALSE ((bool) copy[Ids::componentGroupped]);
    EXPECT_EQ (e.component ("Reso")->getProperty (Ids::componentGroupName).toString(), "Box") << "the original keeps its group";

    // The paste is one change of the panel, undone in one step.
    EXPECT_TRUE (e.panel->getFileOperations().hasChangedSinceSavePoint());
    ASSERT_TRUE (e.panel->undo());
    e.settle();
    EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (before));
    EXPECT_FALSE (e.panel->getFileOperations().hasChangedSinceSavePoint());
}

TEST (ZarvoPanelCanvas, AClipboardWithoutSafeCopiedComponentsPastesNothingAndSaysSo)
{
    // Puts what fill adds under a root of the right type with a well-formed selectionRect, so that
    // a case is refused for its contents and not for its wrapping.
    const auto clipboardOf = [] (std::function<void (juce::ValueTree&)> fill)
    {
        juce::ValueTree root (Ids::uiPanelClipboardTree);
        root.setProperty ("selectionRect", "0 0 10 10", nullptr);
        fill (root);
        return root.toXmlString();
    };

    const auto modulator = [] (const juce::String& type)
    {
        // The node from the builder still belongs to the builder's tree, and a node can have one
        // parent at a time. The copy has none and can be appended to the clipboard root.
        PanelTreeBuilder builder;
        return builder.addModulator ("M", type).createCopy();
    };

    // The field said holds a fragment that the message must contain, which tells one reason for
    // refusal from another.
    struct Case
    {
        const char* name;
        juce::String text;
        const char* said;
    };

    const Case cases[] = {
        { "plain text", "Cutoff 74", "holds no copied components" },
        { "XML of another kind", "<panel name=\"P\"><modulator/></panel>", "holds no copied components" },
        { "a component of an unknown type", clipboardOf ([&] (juce::ValueTree& root) { root.appendChild (modulator ("uiDoomsday"), nullptr); }),
          "unknown type \"uiDoomsday\"" },
        { "a modulator without a component",
          clipboardOf ([] (juce::ValueTree& root) { root.appendChild (juce::ValueTree (Ids::modulator), nullptr); }),
          "has no component" },
        { "a tree nested far too deeply",
          clipboardOf ([&] (juce::ValueTree& root)
                       {
                           // The variable is a handle that moves one level down per round, while
                           // the node it first named stays in root. The result is a chain of 40
                           // nodes below a label of a known type, leaving the depth as the reason
                           // to refuse it.
                           auto tree = modulator ("uiLabel");
                           root.appendChild (tree, nullptr);

                           for (int i = 0; i < 40; ++i)
                           {
                               juce::ValueTree inner ("inner");
                               tree.appendChild (inner, nullptr);
                               tree = inner;
                           }
                       }),
          "nested" },
        { "thousands of components",
          clipboardOf ([&] (juce::ValueTree& root)
                       {
                           // Each round needs a node of its own, since appending the same node
                           // again would not give a second child.
                           for (int i = 0; i < 5000; ++i)
                               root.appendChild (modulator ("uiLabel"), nullptr);
                       }),
          "more than" },
        { "an entity cut off", "<uiPanelClipboardTree selectionRect=\"&am", "" },
    };

    // One editor serves the whole table: a refused paste changes nothing, so the next case starts
    // from the same panel and is compared with the same snapshot.
    CanvasTestEditor e (synthPanel());
    const auto before = e.panel->getObjectTree().createCopy();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Emptied for each case, so that a count of one below means this paste reported once.
        e.messages.clear();
        juce::SystemClipboard::copyTextToClipboard (c.text);
        typeOnCanvas (e, ctrlV);

        EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (before));
        ASSERT_EQ (e.messages.size(), 1);
        EXPECT_TRUE (e.messages[0].startsWith ("Paste: Nothing was pasted")) << e.messages[0];
        EXPECT_TRUE (e.messages[0].contains (c.said)) << e.messages[0];
    }
}

TEST (ZarvoPanelCanvas, AnExportedComponentImportsIntoAnotherPanelAndADamagedFileIsRefused)
{
    ScopedTemporaryFolder folder;
    CanvasTestEditor source (synthPanel());

    // "Export component" from the component's own menu, into a file chosen without extension.
    source.chosenFiles = { folder.getFolder().getChildFile ("cutoff") };
    source.answerMenu = [] (const juce::PopupMenu&) { return (int) ZarvoPanelCanvas::exportComponentId; };
    PeerInput::click (source.canvas(), source.boundsOf ("Cutoff").getCentre(), rightButton);
    source.settle();

    // The chooser is offered a name made from the component's, "Cutoff.component", while the name
    // the user picks, "cutoff", is kept and gets the extension added.
    ASSERT_EQ (source.requests.size(), 1u);
    EXPECT_EQ (source.requests[0].title, "Zarvo component file");
    EXPECT_EQ (source.requests[0].initialFileOrDirectory.getFileName(), "Cutoff.component");
    const auto file = folder.getFolder().getChildFile ("cutoff.component");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (source.panel->getEditorTree (false)[Ids::lastBrowsedComponentDir].toString(), folder.getFolder().getFullPathName());

    const auto& original = source.panel->getModulatorByName ("Cutoff")->getObjectTree();
    const auto bytes = bytesOf (file);
    juce::ValueTree written;
    ASSERT_TRUE (ZarvoPanelFile::readTree (bytes.getData(), bytes.getSize(), false, written).wasOk());
    // Compared without withoutPlacement: the file holds the modulator as it is, name and place
    // included. New ones are given on import.
    EXPECT_TRUE (written.isEquivalentTo (original));

    // Dropped on a second panel that has a "Cutoff" of its own.
    PanelTreeBuilder target;
    addCCSlider (target, "Cutoff", 1, { 300, 300, 64, 64 });
    CanvasTestEditor e (target);
    // The drop point becomes the top-left corner of the imported component, which was at (16, 16)
    // in its first panel.
    EXPECT_TRUE (PeerInput::dropFiles (e.canvas(), { 50, 60 }, { file.getFullPathName() }));
    e.settle();

    ASSERT_EQ (e.modulatorNames().size(), 2);
    EXPECT_TRUE (e.panel->getFileOperations().hasChangedSinceSavePoint()) << "an import is a change of the panel";
    const auto name = e.modulatorNames()[1];
    EXPECT_NE (name, "Cutoff");
    EXPECT_TRUE (withoutPlacement (e.panel->getModulatorByName (name)->getObjectTree()).isEquivalentTo (withoutPlacement (original)));
    EXPECT_EQ (e.boundsOf (name), juce::Rectangle<int> (50, 60, 64, 64));
    EXPECT_TRUE (e.messages.isEmpty()) << e.messages.joinIntoString ("\n");

    struct Damage
    {
        const char* name;
        std::function<juce::MemoryBlock()> bytes;
        const char* said;
    };

    // The first three can't be read as a component file and are reported as damaged. The last is a
    // well-formed tree of the wrong type, so it reads correctly and is refused with a different
    // message.
    const Damage damages[] = {
        { "cut off in the middle", [&] { return juce::MemoryBlock (bytes.getData(), bytes.getSize() / 2); }, "is damaged" },
        { "empty", [] { return juce::MemoryBlock(); }, "is damaged" },
        { "a panel's text", [] { return juce::MemoryBlock ("<panel/>", 8); }, "is damaged" },
        { "a tree that is no modulator",
          []
          {
              juce::MemoryOutputStream stream;
              juce::ValueTree (Ids::panel).writeToStream (stream);
              return stream.getMemoryBlock();
          },
          "can't be imported" },
    };

    for (const auto& damage : damages)
    {
        SCOPED_TRACE (damage.name);
        e.messages.clear();
        const auto damaged = folder.getFolder().getChildFile ("damaged.component");
        const auto data = damage.bytes();
        // FileOutputStream continues at the end of an existing file, so without this the bytes of
        // the previous case would stay in front of the new ones.
        damaged.deleteFile();
        // The stream is a temporary that closes at the end of this statement, so the data is in
        // the file before the drop reads it.
        juce::FileOutputStream (damaged).write (data.getData(), data.getSize());
        ASSERT_TRUE (damaged.existsAsFile());

        PeerInput::dropFiles (e.canvas(), { 200, 200 }, { damaged.getFullPathName() });
        e.settle();

        // The two are the panel's own slider and the import made above; a refused file adds
        // nothing to them.
        EXPECT_EQ (e.modulatorNames().size(), 2);
        ASSERT_EQ (e.messages.size(), 1);
        EXPECT_TRUE (e.messages[0].startsWith ("Import component: The component file " + damaged.getFullPathName())) << e.messages[0];
        EXPECT_TRUE (e.messages[0].contains (damage.said)) << e.messages[0];
    }
}
