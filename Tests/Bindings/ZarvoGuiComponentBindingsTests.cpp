#include "Components/Base/ZarvoComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Support/GuiDisplay.h"
#include "Support/LuaSnippets.h"
#include "Support/MessageLoop.h"
#include "Support/PanelTrees.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ZarvoTest;

namespace
{
/** A panel with a slider "S" and a button "B", whose components scripts reach through the panel. */
PanelTreeBuilder panelWithComponents()
{
    PanelTreeBuilder builder;
    builder.addModulator ("S", Ids::uiSlider);
    builder.addModulator ("B", Ids::uiButton);
    return builder;
}

juce::Component* luaComponent (LuaSnippetPanel& lua, const char* global)
{
    return luabind::object_cast<juce::Component*> (luabind::globals (lua.getState())[global]);
}
} // namespace

TEST (ZarvoGuiComponentBindings, ScriptsBuildAndReadComponentTrees)
{
    ensureGuiDisplay();
    LuaSnippetPanel lua;

    lua.expectAll ({
        // Made by the constructor: the Lua class is Component, the object behind it an LComponent.
        { "c = Component ('one') return class_info (c).name, c:getComponentID()", "Component, " },
        { "c:setName ('two') c:setComponentID ('id2') return c:getComponentID()", "id2" },
        { "return c.getName", "nil" },
        { "return class_info (Component()).name", "Component" },
        { "return Component (5)", luaError ("No matching overload found") },

        // Children: the z-order is required; the child comes back as a Component; ids find it.
        { "child = Component ('child') return c:addAndMakeVisible (child)", luaError ("No matching overload found") },
        { "c:addAndMakeVisible (child, -1) child:setComponentID ('kid') "
          "return c:getNumChildComponents(), c:getChildComponent (0):getComponentID(), c:findChildWithID ('kid') ~= nil, child:isVisible()",
          "1, kid, true, true" },
        { "second = Component() c:addChildComponent (second, 0) return c:getIndexOfChildComponent (second), second:isVisible(), c:isParentOf (second)",
          "0, false, true" },
        { "return c:getChildComponent (7), c:getChildComponent (-1)", "nil, nil" },
        { "return child:getParentComponent():getComponentID(), child:getTopLevelComponent():getComponentID()", "id2, id2" },
        { "c:removeChildComponent (second) return c:getNumChildComponents(), second:getParentComponent()", "1, nil" },
        { "return c:removeChildComponent (0):getComponentID(), c:getNumChildComponents()", "kid, 0" },

        // Geometry through the integer and float rectangles; the int point has no Lua class.
        { "c:setBounds (10, 20, 300, 200) child:setBounds (Rectangle (5, 6, 70, 80)) c:addAndMakeVisible (child, -1) "
          "return child:getX(), child:getY(), child:getRight(), child:getBottom(), child:getBoundsInParent():getWidth()",
          "5, 6, 75, 86, 70" },
        { "child:setBoundsRelative (0.5, 0.5, 0.25, 0.25) return child:getX(), child:getY(), child:getWidth(), child:getHeight()",
          "150, 100, 75, 50" },
        { "child:setBoundsRelative (RectangleFloat (0, 0, 0.1, 0.1)) return child:getWidth(), child:proportionOfWidth (0.5)", "30, 15" },
        { "child:setTopLeftPosition (3, 4) c:setVisible (true) "
          "return child:getX(), child:getY(), child:getComponentAt (1, 1):getComponentID(), c:getComponentAt (4, 5):getComponentID(), c:getComponentAt (2, 2):getComponentID()",
          "3, 4, kid, kid, id2" },
        { "return c:getPosition()", luaError ("Trying to use unregistered class") },
        { "return c:contains (Point (1, 1))", luaError ("No matching overload found") },
        { "return c:getProperties()", luaError ("Trying to use unregistered class") },
        { "return c:getComponentEffect(), c:getPositioner(), c:getCachedComponentImage()", "nil, nil, nil" },

        // Colours by number, such as the label constants.
        { "c:setColour (16777856, Colour (0xff112233)) return c:findColour (16777856, false):toString(), c:isColourSpecified (16777856)",
          "ff112233, true" },

        // Statics are fields of the class table, called without an object.
        { "return Component.getNumCurrentlyModalComponents(), Component.getCurrentlyModalComponent (0), Component.isMouseButtonDownAnywhere()",
          "0, nil, false" },

        // Window styles: the framework's values.
        { "return ComponentPeer.windowHasTitleBar + ComponentPeer.windowIsResizable, ComponentPeer.windowRepaintedExplictly, ComponentPeer.windowIsSemiTransparent",
          "24, 512, 1073741824" },

        // Listener kinds without a Lua class take nil only, which changes nothing.
        { "c:addMouseListener (nil, true) c:addKeyListener (nil) c:addComponentListener (nil) return c:getNumChildComponents()", "1" },
        { "c:addMouseListener (c, true)", luaError ("No matching overload found") },

        // Snapshots and drop shadows.
        { "img = c:createComponentSnapshot (Rectangle (0, 0, 40, 30), true, 1) return img:getWidth(), img:getHeight()", "40, 30" },
        { "return DropShadower (DropShadow()):setOwner (c)", "" },
        { "img = Image (Image.ARGB, 50, 50, true) g = Graphics (img) DropShadow():drawForRectangle (g, Rectangle (10, 10, 20, 20)) "
          "return img:getPixelAt (8, 20):getAlpha() > 0, img:getPixelAt (45, 45):getAlpha()",
          "true, 0" },
        { "return DropShadow (Colour (0xff000000), 4, Point (1, 1))", luaError ("No matching overload found") },
    });
}

TEST (ZarvoGuiComponentBindings, BadInputIsRefusedWithALuaError)
{
    ensureGuiDisplay();
    LuaSnippetPanel lua;
    ASSERT_EQ (lua.run ("p = Component ('p') q = Component ('q') p:addAndMakeVisible (q, -1) p:setSize (100, 100) return true"), "true");

    lua.expectAll ({
        // A tree must not become a loop.
        { "p:addAndMakeVisible (p, -1)", luaError ("cannot be added to itself or to one of its children") },
        { "q:addChildComponent (p, 0)", luaError ("cannot be added to itself or to one of its children") },
        { "q:addChildAndSetID (p, 'x')", luaError ("cannot be added to itself or to one of its children") },
        { "p:toBehind (nil) p:toBehind (p) return p:getNumChildComponents()", "1" },
        { "return p:addAndMakeVisible (q, 0 / 0)", luaError ("is not an integer") },
        { "return p:getChildComponent (1e300)", luaError ("is not an integer") },

        // The children belong to the script: deleting them here would delete them twice.
        { "p:deleteAllChildren()", luaError ("use removeAllChildren") },
        { "return p:getNumChildComponents(), q:getParentComponent():getComponentID() == p:getComponentID()", "1, true" },
        { "p:removeAllChildren() p:deleteAllChildren() return p:getNumChildComponents()", "0" },

        // Images a snapshot would make are bounded.
        { "p:createComponentSnapshot (Rectangle (0, 0, 100, 100), true, 1e9)", luaError ("an image must be 1 to") },
        { "p:createComponentSnapshot (Rectangle (0, 0, 100, 100), true, 0 / 0)", luaError ("the scale must be a number above 0") },
        { "p:createComponentSnapshot (Rectangle (0, 0, 100000, 100000), false, 1)", luaError ("an image must be 1 to") },
        { "return p:createComponentSnapshot (Rectangle (200, 200, 10, 10), true, 1):isValid()", "false" },

        // Results and arguments without a Lua class.
        { "return p:getWindowHandle()", luaError ("Trying to use unregistered class") },
        { "return p:createFocusTraverser()", luaError ("Trying to use unregistered class") },
        { "return p:getInterceptsMouseClicks (true, true)", luaError ("No matching overload found") },
        { "return p:getLookAndFeel()", luaError ("Trying to use unregistered class") },
        { "p:setLookAndFeel (nil) return p:enterModalState (true, 5, false)", luaError ("No matching overload found") },
    });
}

TEST (ZarvoGuiComponentBindings, ModalStateNeverDeletesTheScriptsComponentAndIsRefusedOffTheMessageThread)
{
    ensureGuiDisplay();
    LuaSnippetPanel lua;

    // Asked to delete it when dismissed, the modal manager still leaves the script's component alone.
    EXPECT_EQ (lua.run ("m = Component ('modal') m:setSize (50, 50) m:addToDesktop (0) m:enterModalState (false, nil, true) "
                        "return m:isCurrentlyModal (true), Component.getNumCurrentlyModalComponents()"),
               "true, 1");
    EXPECT_EQ (lua.run ("m:exitModalState (3) return m:isCurrentlyModal (false)"), "false");
    runMessageLoopFor (50);
    EXPECT_EQ (lua.run ("m:setComponentID ('still here') return m:getComponentID(), Component.getNumCurrentlyModalComponents()"),
               "still here, 0");

    // The same calls from a script on another thread (as a MIDI input thread runs one) are refused.
    juce::StringArray results;
    std::thread other ([&]
                       {
                           for (auto* code : { "m:enterModalState (false, nil, false)", "m:exitModalState (0)",
                                               "return m:isCurrentlyModal (false)", "return Component.getNumCurrentlyModalComponents()",
                                               "return Component.getCurrentlyModalComponent (0)" })
                               results.add (lua.run (code));
                       });
    other.join();

    ASSERT_EQ (results.size(), 5);

    for (const auto& result : results)
        EXPECT_TRUE (result.startsWith ("error: ") && result.contains ("modal calls are refused off the message thread")) << result;

    EXPECT_EQ (lua.run ("return m:isCurrentlyModal (false), m:getComponentID()"), "false, still here");
}

// A modal component on no window above one on a window made the framework bring the windows to
// the front without end whenever one came to the front (a stack overflow): what would make a
// component on no window modal is refused.
TEST (ZarvoGuiComponentBindings, OnlyAComponentOnAWindowBecomesModal)
{
    ensureGuiDisplay();
    PanelTreeBuilder builder = panelWithComponents();
    builder.addModulator ("L", Ids::uiLabel);
    LuaSnippetPanel lua (builder.tree);

    ASSERT_EQ (lua.run ("w = Component ('window') w:setBounds (40, 60, 200, 120) w:addToDesktop (0) w:setVisible (true) "
                        "box = ComboBox ('on the window') box:setBounds (10, 10, 120, 24) box:setEditableText (true) w:addAndMakeVisible (box, -1) "
                        "w:enterModalState (false, nil, false) return w:isCurrentlyModal (true)"),
               "true");

    const auto refused = luaError ("the component is on no window, so it cannot be modal");

    lua.expectAll ({
        { "ComboBox ('off'):showEditor()", refused },
        { "panel:getComponent ('L'):getChildComponent (0):showEditor()", refused },
        { "s = panel:getComponent ('S'):getOwnedSlider() s:setTextBoxIsEditable (true) return s:showTextBox()", refused },
        { "Component ('off'):enterModalState (false, nil, false)", refused },
        { "w:toFront (false) return Component.getNumCurrentlyModalComponents(), w:isCurrentlyModal (true)", "1, true" },

        // On the window, the editor shows, the window comes to the front and the editor goes.
        { "box:showEditor() return Component.getNumCurrentlyModalComponents()", "2" },
        { "w:toFront (false) box:getChildComponent (0):hideEditor (true) return Component.getNumCurrentlyModalComponents()", "1" },
        { "w:exitModalState (0) w = nil box = nil collectgarbage() return Component.getNumCurrentlyModalComponents()", "0" },
    });
}

TEST (ZarvoGuiComponentBindings, AComponentKeptByAScriptAfterItsOwnerDeletedItGivesALuaError)
{
    ensureGuiDisplay();
    LuaSnippetPanel lua (panelWithComponents().tree);

    lua.expectAll ({
        { "s = panel:getComponent ('S') inner = s:getOwnedSlider() b = panel:getModulatorByName ('B'):getComponent() "
          "extra = Component ('extra') s:addAndMakeVisible (extra, -1) "
          "return s:getNumChildComponents() > 1, inner:getParentComponent() ~= nil, class_info (b).name",
          "true, true, ZarvoToggleButton" },
        { "return extra:getParentComponent():getNumChildComponents() == s:getNumChildComponents()", "true" },
    });

    // The user deletes both modulators; the script still holds their components.
    lua.panel.removeModulator (lua.panel.getModulatorByName ("S"));
    lua.panel.removeModulator (lua.panel.getModulatorByName ("B"));
    runMessageLoopFor (20);

    lua.expectAll ({
        { "return s:getWidth()", luaError ("No matching overload found") },
        { "return inner:getValue()", luaError ("No matching overload found") },
        { "return b:setVisible (false)", luaError ("No matching overload found") },
        { "return Component ('p'):addAndMakeVisible (s, -1)", luaError ("No matching overload found") },
        // The script's own component lived on and left the deleted parent.
        { "return extra:getParentComponent(), extra:getComponentID()", "nil, " },
    });

    // A child that the script reached through its parent, then let the collector take.
    lua.expectAll ({
        { "holder = Component ('h') do local kid = Component ('k') kid:setComponentID ('k') holder:addAndMakeVisible (kid, -1) end "
          "reached = holder:getChildComponent (0) return reached:getComponentID()",
          "k" },
        { "collectgarbage() collectgarbage() return holder:getNumChildComponents()", "0" },
        { "return reached:getComponentID()", luaError ("No matching overload found") },
    });
}

TEST (ZarvoGuiComponentBindings, AddToDesktopOpensAWindowOfTheGivenStyleForAnyComponent)
{
    ensureGuiDisplay();
    LuaSnippetPanel lua (panelWithComponents().tree);

    ASSERT_EQ (lua.run ("w = Component ('window') w:setBounds (40, 60, 200, 120) "
                        "w:addToDesktop (ComponentPeer.windowHasTitleBar + ComponentPeer.windowIsResizable) w:setVisible (true) "
                        "plain = Component ('plain') plain:setSize (30, 30) plain:addToDesktop (0) "
                        "return w:isOnDesktop(), w:getPeer() ~= nil, class_info (w:getPeer()).name"),
               "true, true, ComponentPeer");

    auto* window = luaComponent (lua, "w");
    auto* plain = luaComponent (lua, "plain");
    ASSERT_NE (window, nullptr);
    ASSERT_NE (plain, nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([window] { return window->isShowing(); }, 3000));
    // The framework adds its transparency bit to a window whose component is not opaque.
    const auto styleOf = [] (juce::Component& c) { return c.getPeer()->getStyleFlags() & ~juce::ComponentPeer::windowIsSemiTransparent; };
    EXPECT_EQ (styleOf (*window), juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    EXPECT_EQ (styleOf (*plain), 0);

    // A panel component, which the program made, goes on the desktop the same way.
    EXPECT_EQ (lua.run ("s = panel:getComponent ('S') s:addToDesktop (ComponentPeer.windowIsTemporary) return s:isOnDesktop()"), "true");
    EXPECT_EQ (styleOf (*dynamic_cast<ZarvoComponent*> (lua.panel.getModulatorByName ("S")->getComponent())), juce::ComponentPeer::windowIsTemporary);
    EXPECT_EQ (lua.run ("s:removeFromDesktop() return s:isOnDesktop()"), "false");

    // Collected by Lua, the window leaves the desktop.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    EXPECT_EQ (lua.run ("w = nil plain = nil collectgarbage() collectgarbage() return true"), "true");
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore - 2);
}
