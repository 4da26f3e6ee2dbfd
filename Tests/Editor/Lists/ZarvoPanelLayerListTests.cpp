#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"
#include "Editor/Lists/ZarvoPanelLayerList.h"
#include "Editor/Lists/ZarvoPanelLayerListItem.h"
#include "Editor/Properties/ZarvoColourEditorComponent.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelUndoManager.h"
#include "Support/ColourSelectorInput.h"
#include "Support/EditorSession.h"
#include "Support/PanelTrees.h"
#include "Windows/ZarvoChildWindow.h"
#include "Windows/ZarvoChildWindowContainer.h"
#include "Windows/ZarvoPanelWindowManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
using ZarvoTest::ColourSelectorInput;
using ZarvoTest::EditorSession;
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;

/** The program's editor with the panel "Synth" and its layer window, opened from the Panel menu. */
struct LayerWindow
{
    LayerWindow()
    {
        panel = session.manager().addPanel (ZarvoTest::PanelTreeBuilder ("Synth").tree, true);
        session.openEditor();
        windows = dynamic_cast<ZarvoPanelWindowManager*> (panel->getPanelWindowManager());
    }

    bool open()
    {
        if (! session.pickMenuItem (3, { "Layer editor" }))
            return false;

        window = windows->getWindow (ZarvoPanelWindowManager::layerEditor, false);
        list = window != nullptr ? dynamic_cast<ZarvoPanelLayerList*> (window->getContent()) : nullptr;
        runMessageLoopFor (50);
        return list != nullptr && window->isShowing();
    }

    ZarvoPanelCanvas& canvas() const  { return ZarvoPanelEditor::findEditorOf (*panel)->getCanvas(); }

    juce::ListBox& listBox() const    { return *dynamic_cast<juce::ListBox*> (list->getChildComponent (0)); }

    ZarvoPanelLayerListItem& row (int index) const
    {
        return *dynamic_cast<ZarvoPanelLayerListItem*> (listBox().getComponentForRowNumber (index));
    }

    /** The row's child of that kind: 0 name label, 1 switch, 2 colour, 3 index label. */
    juce::Component& part (int rowIndex, int child) const  { return *row (rowIndex).getChildComponent (child); }

    bool pick (int menu, const juce::String& item)
    {
        auto& container = *dynamic_cast<ZarvoChildWindowContainer*> (window->getContentComponent());

        for (auto* child : container.getChildren())
            if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (child))
                return EditorSession::pickMenuItem (*bar, menu, { item });

        return false;
    }

    /** The layers back to front as "name:index". */
    juce::String layerNames() const
    {
        juce::StringArray names;

        for (int i = 0; i < canvas().getNumLayers(); ++i)
            names.add (canvas().getLayerName (i) + ":" + canvas().getLayerFromArray (i)->getProperty (Ids::uiPanelCanvasLayerIndex).toString());

        return names.joinIntoString (" ");
    }

    void typeInto (juce::Component& target, const juce::String& text)
    {
        for (const auto character : text)
            PeerInput::key (target, juce::KeyPress (0, {}, character));

        PeerInput::key (target, juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoopFor (30);
    }

    EditorSession session;
    ZarvoPanel* panel = nullptr;
    ZarvoPanelWindowManager* windows = nullptr;
    ZarvoChildWindow* window = nullptr;
    ZarvoPanelLayerList* list = nullptr;
};
} // namespace

TEST (ZarvoPanelLayerList, TheMenusAddRemoveAndReorderLayersAndKeepTheSelectionOnTheMovedRow)
{
    LayerWindow test;
    ASSERT_TRUE (test.open());
    EXPECT_EQ (test.window->getName(), juce::String ("Synth/Panel layers"));
    EXPECT_EQ (test.listBox().getNumRowsOnScreen() >= 1, true);
    ASSERT_EQ (test.canvas().getNumLayers(), 1);

    // "Add layer" adds one row at the end, each time.
    ASSERT_TRUE (test.pick (1, "Add layer"));
    ASSERT_TRUE (test.pick (1, "Add layer"));
    ASSERT_EQ (test.canvas().getNumLayers(), 3);
    EXPECT_EQ (test.listBox().getModel()->getNumRows(), 3);
    ASSERT_NE (test.listBox().getComponentForRowNumber (2), nullptr);

    for (int i = 0; i < 3; ++i)
        test.canvas().getLayerFromArray (i)->setProperty (Ids::uiPanelCanvasLayerName, juce::String::charToString ('A' + i), false);

    ASSERT_TRUE (test.pick (2, "Refresh view"));
    EXPECT_EQ (dynamic_cast<juce::Label&> (test.part (2, 0)).getText(), juce::String ("C"));

    // Without a selected row neither move does anything, nor does "Remove layer".
    for (const auto* item : { "Move down", "Move up", "Remove layer" })
    {
        SCOPED_TRACE (item);
        ASSERT_TRUE (test.pick (1, item));
        EXPECT_EQ (test.layerNames(), juce::String ("A:0 B:1 C:2"));
        EXPECT_EQ (test.listBox().getSelectedRow(), -1);
    }

    // A press on a row's switch selects the row; "Move down" on the middle row moves it one
    // place forward, numbers both layers again and selects the row below.
    PeerInput::click (test.part (1, 3), { 5, 5 });
    runMessageLoopFor (30);
    ASSERT_EQ (test.listBox().getSelectedRow(), 1);
    ASSERT_TRUE (test.pick (1, "Move down"));
    EXPECT_EQ (test.layerNames(), juce::String ("A:0 C:1 B:2"));
    EXPECT_EQ (test.listBox().getSelectedRow(), 2);
    EXPECT_EQ (dynamic_cast<juce::Label&> (test.part (2, 3)).getText(), juce::String ("2"));

    // On the last row "Move down", on the first "Move up", do nothing and keep the selection.
    ASSERT_TRUE (test.pick (1, "Move down"));
    EXPECT_EQ (test.layerNames(), juce::String ("A:0 C:1 B:2"));
    EXPECT_EQ (test.listBox().getSelectedRow(), 2);
    PeerInput::click (test.part (0, 3), { 5, 5 });
    ASSERT_TRUE (test.pick (1, "Move up"));
    EXPECT_EQ (test.layerNames(), juce::String ("A:0 C:1 B:2"));
    EXPECT_EQ (test.listBox().getSelectedRow(), 0);

    // "Remove layer" removes the selected row's layer; the row past the end goes with it.
    PeerInput::click (test.part (1, 3), { 5, 5 });
    ASSERT_TRUE (test.pick (1, "Remove layer"));
    ASSERT_EQ (test.canvas().getNumLayers(), 2);
    EXPECT_EQ (test.canvas().getLayerName (0) + test.canvas().getLayerName (1), juce::String ("AB"));
    EXPECT_EQ (test.listBox().getComponentForRowNumber (2), nullptr);

    // "Close" closes and deletes the window.
    ASSERT_TRUE (test.pick (0, "Close"));
    EXPECT_FALSE (test.windows->isCreated (ZarvoPanelWindowManager::layerEditor));
}

TEST (ZarvoPanelLayerList, ARowRenamesShowsAndColoursItsLayerWithoutUndoAndNothingOnceTheLayerIsGone)
{
    LayerWindow test;
    test.canvas().addLayer ({});
    ASSERT_TRUE (test.open());
    auto* undo = test.panel->getUndoManager();
    const auto undoSteps = undo->getUndoDescriptions().size() + undo->getNumActionsInCurrentTransaction();
    auto* front = test.canvas().getLayerFromArray (1);

    // A click on the name both selects the row and starts the edit; Return applies it at once.
    PeerInput::click (test.part (1, 0), { 10, 5 });
    runMessageLoopFor (50);
    EXPECT_EQ (test.listBox().getSelectedRow(), 1);
    auto* nameEditor = dynamic_cast<juce::Label&> (test.part (1, 0)).getCurrentTextEditor();
    ASSERT_NE (nameEditor, nullptr);
    nameEditor->selectAll();
    test.typeInto (*nameEditor, "Knobs");
    EXPECT_EQ (front->getProperty (Ids::uiPanelCanvasLayerName).toString(), juce::String ("Knobs"));

    // The switch hides the layer on the canvas.
    ASSERT_TRUE (front->isVisible());
    PeerInput::click (test.part (1, 1), { 16, 16 });
    runMessageLoopFor (30);
    EXPECT_FALSE ((bool) front->getProperty (Ids::uiPanelCanvasLayerVisibility));
    EXPECT_FALSE (front->isVisible());

    // A click on the colour field opens the selector; the layer takes each colour given there
    // and paints the canvas with it.
    // The framework's box closes itself when a check finds the process in the background, which
    // the test display without a window manager reports for a moment now and then: a box closed
    // that way is opened again and the colour typed from the start.
    const std::pair<const char*, const char*> digits[] = { { "alpha", "80" }, { "red", "FF" }, { "green", "00" }, { "blue", "00" } };
    ColourSelectorInput::Pane* selector = nullptr;
    bool typed = false;

    for (int attempt = 0; attempt < 3 && ! typed; ++attempt)
    {
        PeerInput::click (test.part (1, 2), { 20, 8 });
        selector = ColourSelectorInput::findOpen();
        ASSERT_NE (selector, nullptr);
        typed = std::all_of (std::begin (digits), std::end (digits), [&selector] (const auto& digit)
                             { return ColourSelectorInput::typeComponent (*selector, digit.first, digit.second); });
    }

    ASSERT_TRUE (typed);

    EXPECT_EQ (front->getProperty (Ids::uiPanelCanvasLayerColour).toString(), juce::String ("80ff0000"));
    EXPECT_EQ (dynamic_cast<ZarvoColourEditorComponent&> (test.part (1, 2)).getColour(), juce::Colour (0x80ff0000));
    ASSERT_TRUE (ColourSelectorInput::close (*selector));
    PeerInput::click (test.part (1, 1), { 16, 16 });
    runMessageLoopFor (30);
    const auto pixel = test.canvas().createComponentSnapshot ({ 0, 0, 8, 8 }).getPixelAt (4, 4);
    EXPECT_GT (pixel.getRed(), pixel.getGreen() + 60) << "the red layer shows over the white background";

    EXPECT_EQ (undo->getUndoDescriptions().size() + undo->getNumActionsInCurrentTransaction(), undoSteps) << "no undo step";

    // The layer goes elsewhere while its row still shows it: the row's edits change nothing.
    test.canvas().removeLayer (1);
    runMessageLoopFor (30);
    const auto back = test.canvas().getLayerFromArray (0)->getObjectTree().createCopy();
    PeerInput::click (test.part (1, 1), { 16, 16 });
    PeerInput::click (test.part (1, 2), { 20, 8 });
    selector = ColourSelectorInput::findOpen();
    ASSERT_NE (selector, nullptr);
    ASSERT_TRUE (ColourSelectorInput::pressReset (*selector));
    ASSERT_TRUE (ColourSelectorInput::close (*selector));
    ASSERT_EQ (test.canvas().getNumLayers(), 1);
    EXPECT_TRUE (test.canvas().getLayerFromArray (0)->getObjectTree().isEquivalentTo (back));

    ASSERT_TRUE (test.pick (2, "Refresh view"));
    EXPECT_EQ (test.listBox().getComponentForRowNumber (1), nullptr);
}
