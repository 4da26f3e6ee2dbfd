/*
 * Runs short Lua snippets on a live panel and compares the text they give with what the C++
 * editor, canvas and layers hold. CanvasTestEditor supplies the panel, its editor and the window.
 * Globals set by one snippet stay for later ones, so the order of the snippets matters. One test
 * reads and changes the objects from Lua; the other passes wrong arguments, then deletes the
 * editor and checks that objects a script kept turn into Lua errors.
 */
#include "Bindings/LookAndFeelBase.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Support/CanvasTestEditor.h"
#include "Support/LuaSnippets.h"

using ZarvoTest::CanvasTestEditor;
using ZarvoTest::luaError;

namespace
{
// The size given here, 700 by 500, is what the scripts read back as the editor's width and height.
CanvasTestEditor makeEditorWithALabel()
{
    ZarvoTest::PanelTreeBuilder builder;
    ZarvoTest::addLabel (builder, "La", { 10, 20, 100, 30 });
    return CanvasTestEditor (builder, { 700, 500 });
}
} // namespace

TEST (ZarvoPanelEditorBindings, TheEditorCanvasAndLayersAnswerScriptsOfThePanel)
{
    auto test = makeEditorWithALabel();
    juce::ValueTree topLayer (Ids::uiPanelCanvasLayer);
    topLayer.setProperty (Ids::uiPanelCanvasLayerName, "Top", nullptr);
    // The canvas already has a layer at index 0, so the new one gets index 1. The index checks and
    // moves below start from this order.
    auto* added = test.canvas().addLayer (topLayer);
    ASSERT_NE (added, nullptr);
    // Read from the canvas instead of written out, so the expectations below do not depend on what
    // the first layer is called.
    const auto backName = test.canvas().getLayerName (0);
    const auto uid = added->getUid();
    auto& panel = *test.panel;
    // Keeps the uid in a Lua global for the snippets below. Returning its length proves that the
    // whole text arrived, and the test stops here if it did not.
    ASSERT_EQ (ZarvoTest::runLuaSnippet (panel, "uid = '" + uid + "' return #uid"), juce::String (uid.length()));

    // A snippet without "return" is a list of expressions. Several results come back as one text,
    // joined by a comma and a space, with nil and booleans spelled out.
    ZarvoTest::expectLuaSnippets (panel, {
        { "class_info(panel:getPanelEditor()).name, panel:getPanelEditor():getWidth(), panel:getPanelEditor():getHeight()",
          "ZarvoPanelEditor, 700, 500" },
        { "class_info(panel:getCanvas()).name, class_info(panel:getPanelEditor():getCanvas()).name", "ZarvoPanelCanvas, ZarvoPanelCanvas" },
        { "panel:getCanvas():getWidth() == panel:getPanelEditor():getCanvas():getWidth()", "true" },
        { "c = panel:getCanvas() return c:getNumLayers(), c:getLayerName(0), c:getLayerName(1)", "2, " + backName + ", Top" },
        { "c = panel:getCanvas() return class_info(c:getLayerByName('Top')).name, c:getLayer(uid):getPropertyString('uiPanelCanvasLayerName')",
          "ZarvoPanelCanvasLayer, Top" },
        { "panel:getCanvas():getLayerFromArray(1):getPropertyString('uiPanelCanvasLayerUid') == uid", "true" },
        // What is not there is nil, or an empty name.
        { "c = panel:getCanvas() return c:getLayerByName('none'), c:getLayer('none'), c:getLayerFromArray(2), c:getLayerFromArray(-1), '[' .. c:getLayerName(7) .. ']'",
          "nil, nil, nil, nil, []" },
        // The editor's settings through its scriptable side.
        { "panel:getPanelEditor():getPropertyInt('uiPanelEditMode')", "1" },
        { "panel:getPanelEditor():setPropertyInt('uiPanelSnapSize', 12) return panel:getPanelEditor():getPropertyInt('uiPanelSnapSize')", "12" },
    });
    // What the script set is found in the editor's own settings tree, so both sides work on the
    // same value.
    EXPECT_EQ ((int) test.editor->getEditorTree()[Ids::uiPanelSnapSize], 12);

    // A layer moved from Lua moves on the canvas.
    ZarvoTest::expectLuaSnippets (panel, { { "panel:getCanvas():getLayerByName('Top'):moveUp() return panel:getCanvas():getLayerName(0)", "Top" } });
    // Compared by address: the move reorders the existing layer object and does not build a new
    // one.
    EXPECT_EQ (test.canvas().getLayerFromArray (0), added);
    ZarvoTest::expectLuaSnippets (panel, { { "panel:getCanvas():getLayerByName('Top'):moveDown() return panel:getCanvas():getLayerName(1)", "Top" } });
    EXPECT_EQ (test.canvas().getLayerFromArray (1), added);

    // The text is returned by the snippet itself, so this shows only that the call raises no Lua
    // error.
    ZarvoTest::expectLuaSnippets (panel, { { "panel:getPanelEditor():reloadResources() return 'reloaded'", "reloaded" } });

    // A script's look-and-feel on the canvas and a layer; anything else changes neither.
    auto* canvasLook = &test.canvas().getLookAndFeel();
    // A number and a string raise no Lua error here, so the snippet gets as far as its return. The
    // address check after it shows that the canvas kept its look-and-feel.
    ZarvoTest::expectLuaSnippets (panel, { { "panel:getCanvas():setCustomLookAndFeel(7) panel:getCanvas():getLayerFromArray(0):setCustomLookAndFeel('x') return 'kept'", "kept" } });
    EXPECT_EQ (&test.canvas().getLookAndFeel(), canvasLook);
    // The global "look" keeps the object referenced after the snippet ends, so Lua does not
    // collect it while the canvas and the layer draw with it.
    ZarvoTest::expectLuaSnippets (panel, { { "look = LookAndFeel() panel:getCanvas():setCustomLookAndFeel(look) panel:getCanvas():getLayerFromArray(0):setCustomLookAndFeel(look) return 'set'", "set" } });
    auto* look = dynamic_cast<LookAndFeelBase*> (&test.canvas().getLookAndFeel());
    EXPECT_NE (look, nullptr);
    EXPECT_EQ (&test.canvas().getLayerFromArray (0)->getLookAndFeel(), look);
}

TEST (ZarvoPanelEditorBindings, BadArgumentsAndDeletedEditorsAreLuaErrors)
{
    auto test = makeEditorWithALabel();
    auto& panel = *test.panel;

    // luaError in place of a value marks a snippet that must fail with that message. In Lua, a
    // call with a dot passes its first argument as the object, so those lines call a method on nil
    // or on an object of the wrong class. 1/0 is infinity, which is a number: it passes the
    // overload match and fails at the integer check, hence the other message.
    ZarvoTest::expectLuaSnippets (panel, {
        { "panel:getCanvas():getLayerFromArray('a')", luaError ("No matching overload") },
        { "panel:getCanvas():getLayerFromArray(nil)", luaError ("No matching overload") },
        { "panel:getCanvas():getLayerFromArray(1/0)", luaError ("is not an integer") },
        { "panel:getCanvas():getLayerByName({})", luaError ("No matching overload") },
        { "panel:getCanvas().getNumLayers(panel)", luaError ("No matching overload") },
        { "panel:getPanelEditor().getWidth(nil)", luaError ("No matching overload") },
        { "panel.getPanelEditor(nil)", luaError ("No matching overload") },
        { "panel.getCanvas(panel:getCanvas())", luaError ("No matching overload") },
        // The comparator has no Lua class.
        { "panel:getInputComparator()", luaError ("Trying to use unregistered class") },
        { "ok, message = pcall(panel.getInputComparator, panel) return ok, type(message)", "false, string" },
    });

    // A count of 3 shows that none of the three was nil. The global table keeps them in Lua while
    // the C++ objects are deleted below.
    ZarvoTest::expectLuaSnippets (panel, { { "held = { panel:getPanelEditor(), panel:getCanvas(), panel:getCanvas():getLayerFromArray(0) } return #held", "3" } });
    // The window goes before the editor that it shows. With the editor go its canvas and layers,
    // so all three entries of "held" then refer to deleted objects.
    test.window.reset();
    test.editor.reset();

    // The window closed: what a script kept is gone, and the panel has no editor until one opens.
    ZarvoTest::expectLuaSnippets (panel, {
        { "held[1]:getWidth()", luaError ("No matching overload") },
        { "held[1]:getPropertyInt('uiPanelEditMode')", luaError ("No matching overload") },
        { "held[1]:reloadResources()", luaError ("No matching overload") },
        { "held[2]:getNumLayers()", luaError ("No matching overload") },
        { "held[2]:getLayerName(0)", luaError ("No matching overload") },
        { "held[3]:moveUp()", luaError ("No matching overload") },
        { "held[3]:getPropertyString('uiPanelCanvasLayerName')", luaError ("No matching overload") },
        { "panel:getPanelEditor(), panel:getCanvas()", "nil, nil" },
    });
}
