/*
 * Checks that the canvas's layers survive saving, hiding, moving and removal, with each component
 * still shown in one of them. The helpers read the canvas back as layer names in array order and
 * as the index of the layer a component sits in. The first test saves one two-layer panel in five
 * ways and opens each result in a manager of its own. The second runs a table of cases that build
 * a panel tree, open it, act on the canvas and check it. The last compares a pixel with an opaque
 * layer shown and hidden.
 */
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ComponentTestPanel.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** Two labels, A and B, on the canvas's one layer. */
PanelTreeBuilder twoLabels()
{
    PanelTreeBuilder builder;
    addLabel (builder, "A", { 16, 16, 64, 32 });
    addLabel (builder, "B", { 96, 16, 64, 32 });
    return builder;
}

juce::StringArray layerNames (const ZarvoPanelCanvas& canvas)
{
    // Index 0 is the back layer, so the names run from back to front.
    juce::StringArray names;

    for (int i = 0; i < canvas.getNumLayers(); ++i)
        names.add (canvas.getLayerName (i));

    return names;
}

/** The array index of the layer that shows the panel's component of that name; -1 when none. */
int layerIndexOf (const ZarvoPanelCanvas& canvas, ZarvoPanel& panel, const juce::String& name)
{
    // The answer comes from the live parent of the component, not from the layer uid saved with
    // it. The name must be that of a component in the panel; -1 stands for one whose parent is
    // none of the canvas's layers.
    auto* component = dynamic_cast<juce::Component*> (panel.getModulatorByName (name)->getComponent());

    for (int i = 0; i < canvas.getNumLayers(); ++i)
        if (component->getParentComponent() == canvas.getLayerFromArray (i))
            return i;

    return -1;
}
} // namespace

TEST (ZarvoPanelCanvasLayer, LayersAndTheirComponentsComeBackFromEveryFileFormAndTheState)
{
    ScopedTemporaryFolder folder;
    CanvasTestEditor e (twoLabels());
    auto& canvas = e.canvas();
    canvas.getLayerFromArray (0)->setProperty (Ids::uiPanelCanvasLayerName, "Back", false);
    auto* front = canvas.addLayer ({});
    front->setProperty (Ids::uiPanelCanvasLayerName, "Front", false);
    front->setProperty (Ids::uiPanelCanvasLayerColour, "0x40ff0000", false);
    e.selection().selectOnly (e.component ("B"));
    canvas.sendSelectionToLayer (1);
    // Each form below saves this same panel, so a failed move stops the test here instead of
    // failing once per form.
    ASSERT_EQ (layerIndexOf (canvas, *e.panel, "B"), 1);

    struct Form
    {
        const char* name;
        std::function<ZarvoPanel* (ZarvoManager& target)> saveAndOpen;
    };

    auto& fileOperations = e.panel->getFileOperations();
    const auto viaFile = [&] (const char* fileName, bool xml, bool compressed)
    {
        // fileName, xml and compressed are copied because viaFile has returned, and its parameters
        // are gone, by the time the lambda runs. The folder and the file operations are captured
        // by reference and live until the test ends.
        return [&, fileName, xml, compressed] (ZarvoManager& target) -> ZarvoPanel*
        {
            const auto file = folder.getFolder().getChildFile (fileName);
            const auto saved = xml ? fileOperations.savePanelXml (file, compressed) : fileOperations.savePanelBin (file, compressed);
            EXPECT_TRUE (saved.wasOk()) << saved.getErrorMessage();
            // The file is the test's own: the question before its Lua runs is answered yes.
            ZarvoUserInterface::Dialogs runItsLua;
            runItsLua.askYesNoCancel = [] (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                                           const juce::String&) { return (int) ZarvoPanelFileOperations::openAndRunLua; };
            // The answer has to be in place before the file is opened, since the question comes up
            // while it opens.
            target.getUserInterface().setDialogs (runItsLua);
            EXPECT_TRUE (target.openPanelInternal (file).wasOk());
            return target.getPanel (0);
        };
    };

    const Form forms[] = {
        { ".panel", viaFile ("layers.panel", true, false) },
        { ".panelz", viaFile ("layers.panelz", true, true) },
        { ".bpanel", viaFile ("layers.bpanel", false, false) },
        { ".bpanelz", viaFile ("layers.bpanelz", false, true) },
        { "the saved state", [&] (ZarvoManager& target) -> ZarvoPanel*
          {
              const auto state = e.manager->saveState();
              target.restoreStateFromXml (*state);
              return target.getPanel (0);
          } },
    };

    for (const auto& form : forms)
    {
        SCOPED_TRACE (form.name);
        HeadlessManager target;
        auto* panel = form.saveAndOpen (*target);
        ASSERT_NE (panel, nullptr);
        // The editor builds the canvas from the reopened panel. Declared after the target, it is
        // destroyed before the manager it refers to.
        ZarvoPanelEditor editor (*panel, *target);
        const auto& reopened = editor.getCanvas();

        EXPECT_EQ (layerNames (reopened), juce::StringArray ({ "Back", "Front" }));
        EXPECT_EQ (reopened.getLayerFromArray (1)->getProperty (Ids::uiPanelCanvasLayerColour).toString(), "0x40ff0000");
        // Components record their layer by uid, so the uid has to come back unchanged; a new one
        // would leave B pointing at no layer.
        EXPECT_EQ (reopened.getLayerFromArray (1)->getUid(), front->getUid());
        EXPECT_EQ (layerIndexOf (reopened, *panel, "A"), 0);
        EXPECT_EQ (layerIndexOf (reopened, *panel, "B"), 1);
        // The editor is already open here, so anything it wrote into the panel while setting up
        // the layers would count as a change.
        EXPECT_FALSE (panel->getFileOperations().hasChangedSinceSavePoint()) << "showing a panel changes nothing in it";
    }
}

TEST (ZarvoPanelCanvasLayer, LayerChangesKeepEveryComponentShownAndTheOrderSaved)
{
    // One scenario: build alters the panel tree before an editor exists, act works on the open
    // canvas and check reads the result. Cases about loading leave act empty, those about editing
    // leave build empty.
    struct Case
    {
        const char* name;
        std::function<void (PanelTreeBuilder&)> build;
        std::function<void (CanvasTestEditor&)> act;
        std::function<void (CanvasTestEditor&)> check;
    };

    const auto layer = [] (const juce::String& name, int index, const juce::String& uid)
    {
        juce::ValueTree tree (Ids::uiPanelCanvasLayer);
        tree.setProperty (Ids::uiPanelCanvasLayerName, name, nullptr);
        tree.setProperty (Ids::uiPanelCanvasLayerUid, uid, nullptr);
        tree.setProperty (Ids::uiPanelCanvasLayerVisibility, true, nullptr);
        tree.setProperty (Ids::uiPanelCanvasLayerIndex, index, nullptr);
        return tree;
    };

    const Case cases[] = {
        { "layers saved with equal indices keep their saved order and are numbered again",
          [&] (PanelTreeBuilder& b)
          {
              // The saved order is One, Two, Three, Four with indices 1, 0, 1, 1. Two sorts first,
              // and the three sharing index 1 must keep their saved order, as in a stable sort:
              // Two, One, Three, Four. The indices then become 0, 1, 2, 3.
              auto editor = b.tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr);
              editor.appendChild (layer ("One", 1, "u1"), nullptr);
              editor.appendChild (layer ("Two", 0, "u2"), nullptr);
              editor.appendChild (layer ("Three", 1, "u3"), nullptr);
              editor.appendChild (layer ("Four", 1, "u4"), nullptr);
          },
          [] (CanvasTestEditor&) {},
          [] (CanvasTestEditor& e)
          {
              EXPECT_EQ (layerNames (e.canvas()), juce::StringArray ({ "Two", "One", "Three", "Four" }));

              for (int i = 0; i < 4; ++i)
                  EXPECT_EQ ((int) e.canvas().getLayerFromArray (i)->getProperty (Ids::uiPanelCanvasLayerIndex), i);
          } },
        { "a component recording a layer the panel lacks shows in the top visible layer",
          [&] (PanelTreeBuilder& b) { addLabel (b, "C", { 200, 16, 64, 32 }).getChildWithName (Ids::component).setProperty (Ids::componentLayerUid, "elsewhere", nullptr); },
          [] (CanvasTestEditor&) {},
          [] (CanvasTestEditor& e) { EXPECT_EQ (layerIndexOf (e.canvas(), *e.panel, "C"), 0); } },
        { "the last layer is never removed, so a component added next has a layer",
          [] (PanelTreeBuilder&) {},
          [] (CanvasTestEditor& e)
          {
              // The canvas has one layer here, so this call must leave it in place. The component
              // added next proves there is still a layer to take it; check finds it by the name it
              // is given, modulator-1.
              e.canvas().removeLayer (0);
              e.canvas().addComponentOfType (Ids::uiLabel, { 300, 300 }, nullptr);
          },
          [] (CanvasTestEditor& e)
          {
              EXPECT_EQ (e.canvas().getNumLayers(), 1);
              EXPECT_EQ (layerIndexOf (e.canvas(), *e.panel, "modulator-1"), 0);
          } },
        { "a removed layer's components move to the layer behind it and the removal is undone in one step",
          [] (PanelTreeBuilder&) {},
          [] (CanvasTestEditor& e)
          {
              e.canvas().addLayer ({});
              e.selection().selectOnly (e.component ("B"));
              e.canvas().sendSelectionToLayer (1);
              // The save point comes after the set-up, so the change seen in check is the removal
              // alone.
              e.panel->getFileOperations().setSavePoint();
              e.canvas().removeLayer (1);
              e.settle();
          },
          [] (CanvasTestEditor& e)
          {
              EXPECT_EQ (e.canvas().getNumLayers(), 1);
              EXPECT_EQ (layerIndexOf (e.canvas(), *e.panel, "B"), 0);
              EXPECT_TRUE (e.component ("B")->isVisible());
              EXPECT_TRUE (e.panel->getFileOperations().hasChangedSinceSavePoint());
              // One undo has to bring back both the layer and B's place in it. Were they two undo
              // steps, one of the two checks below would fail.
              ASSERT_TRUE (e.panel->undo());
              EXPECT_EQ (e.canvas().getNumLayers(), 2);
              EXPECT_EQ (layerIndexOf (e.canvas(), *e.panel, "B"), 1);
          } },
        { "with every layer hidden a new component goes into layer 0",
          [] (PanelTreeBuilder&) {},
          [] (CanvasTestEditor& e)
          {
              // With a second layer present the new component could also land in layer 1, so layer
              // 0 is a real choice.
              e.canvas().addLayer ({});
              for (int i = 0; i < 2; ++i)
                  e.canvas().getLayerFromArray (i)->setProperty (Ids::uiPanelCanvasLayerVisibility, false, false);
              e.canvas().addComponentOfType (Ids::uiLabel, { 300, 300 }, nullptr);
          },
          [] (CanvasTestEditor& e)
          {
              EXPECT_FALSE (e.canvas().getLayerFromArray (1)->isVisible());
              EXPECT_EQ (layerIndexOf (e.canvas(), *e.panel, "modulator-1"), 0);
          } },
        { "moving the back layer down swaps the two and their indices; past an end nothing moves",
          [] (PanelTreeBuilder&) {},
          [] (CanvasTestEditor& e)
          {
              // The first moveDown turns First, Second into Second, First. The next two calls act
              // on the layers at the ends: First is already last and Second already first, so
              // neither moves. Down means towards a higher index.
              e.canvas().getLayerFromArray (0)->setProperty (Ids::uiPanelCanvasLayerName, "First", false);
              e.canvas().addLayer ({})->setProperty (Ids::uiPanelCanvasLayerName, "Second", false);
              e.canvas().getLayerFromArray (0)->moveDown();
              e.canvas().getLayerFromArray (1)->moveDown();
              e.canvas().getLayerFromArray (0)->moveUp();
          },
          [] (CanvasTestEditor& e)
          {
              EXPECT_EQ (layerNames (e.canvas()), juce::StringArray ({ "Second", "First" }));
              EXPECT_EQ ((int) e.canvas().getLayerFromArray (0)->getProperty (Ids::uiPanelCanvasLayerIndex), 0);
              EXPECT_EQ ((int) e.canvas().getLayerFromArray (1)->getProperty (Ids::uiPanelCanvasLayerIndex), 1);
              // JUCE paints children in index order, so a later layer in the array must also be
              // the later child. Otherwise the saved order and the order on screen would differ.
              EXPECT_EQ (e.canvas().getIndexOfChildComponent (e.canvas().getLayerFromArray (0)),
                         e.canvas().getIndexOfChildComponent (e.canvas().getLayerFromArray (1)) - 1);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a new builder and editor. build has to run before the editor is made,
        // since it changes the tree the editor opens.
        auto builder = twoLabels();
        c.build (builder);
        CanvasTestEditor e (builder);
        c.act (e);
        c.check (e);
    }
}

TEST (ZarvoPanelCanvasLayer, AnOpaqueLayerCoversTheLayersBehindIt)
{
    PanelTreeBuilder builder;
    CanvasTestEditor e (builder);
    auto& canvas = e.canvas();
    // The alpha ff makes the layer fully opaque, so nothing behind it may show through and the
    // pixel must be exactly black.
    canvas.addLayer ({})->setProperty (Ids::uiPanelCanvasLayerColour, "0xff000000", false);
    const auto covered = canvas.createComponentSnapshot (canvas.getLocalBounds());
    EXPECT_EQ (covered.getPixelAt (301, 201), juce::Colours::black);

    // Hiding the layer is the counter-check: the same pixel turns near white, so the black came
    // from the layer's colour.
    canvas.getLayerFromArray (1)->setProperty (Ids::uiPanelCanvasLayerVisibility, false, false);
    const auto shown = canvas.createComponentSnapshot (canvas.getLocalBounds());
    EXPECT_TRUE (isNear (shown.getPixelAt (301, 201), juce::Colours::white, 40));
}
