/*
 * Runs custom components inside a test panel and checks what their Lua methods are given and what
 * they cause. A test describes the panel with a builder, opens the component in a window where it
 * needs real input, sends events through `PeerInput` and lets the message loop run. Most methods
 * append entries to the Lua global `trace`, which is read back and compared afterwards. Painting
 * is checked through the pixels of a snapshot instead.
 */
#include "Components/Widgets/ZarvoCustomComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"
#include "Support/PanelLuaGlobals.h"

#include <gtest/gtest.h>
#include <algorithm>

using namespace ZarvoTest;

namespace
{
/** A panel with the custom component "Pad" (100 by 100) whose callback property names the method "cb". */
PanelTreeBuilder customPanel (const juce::Identifier& callbackProperty, const juce::String& methodCode,
                              std::initializer_list<std::pair<juce::Identifier, juce::var>> properties = {})
{
    PanelTreeBuilder builder;
    builder.method ("cb", methodCode);
    // A `ValueTree` is a handle to shared data, so the properties set on this child below are
    // written into the builder's own tree. They are in place before a panel is built from it.
    auto component = builder.addModulator ("Pad", Ids::uiCustomComponent).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 100 100", nullptr);
    component.setProperty (Ids::componentLabelVisible, false, nullptr);
    component.setProperty (callbackProperty, "cb", nullptr);

    // Applied last, so a case can replace one of the values set above.
    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

// Builds the Lua source of a method that adds one entry to `trace`. The entry is a Lua expression,
// so literal text needs its own quotes: "'enter'" gives `trace = (trace or '') .. 'enter' .. ';'`.
// The `or ''` lets the first call start from nil.
juce::String record (const juce::String& arguments, const juce::String& entry)
{
    return "function cb (" + arguments + ") trace = (trace or '') .. " + entry + " .. ';' end";
}

/** Counts the entries of the log that equal the entry. */
int count (const juce::String& log, const juce::String& entry)
{
    // The log is split at the semicolons and whole entries are compared, so "move 5,6" is not
    // found in "move 5,60". The empty last argument gives quote characters no special meaning.
    const auto entries = juce::StringArray::fromTokens (log, ";", {});
    return (int) std::count (entries.begin(), entries.end(), entry);
}
} // namespace

TEST (ZarvoCustomComponent, EachCallbackRunsWithTheArgumentsOfItsEvent)
{
    struct Case
    {
        const juce::Identifier& property;
        juce::String code;
        // An `initializer_list` does not own its elements. They live as long as `cases` because
        // `Case` is an aggregate; with a constructor they would be gone after the initialisation.
        std::initializer_list<std::pair<juce::Identifier, juce::var>> properties;
        std::function<void (ComponentTestPanel&, ZarvoCustomComponent&)> event;
        juce::String entry;
        // How often the entry has to appear, exactly. Rows that leave it out expect one call.
        int times = 1;
    };

    using P = ComponentTestPanel;
    using C = ZarvoCustomComponent;

    // Each row binds one property to the method, causes one kind of event and names the entry it
    // must leave. The pad is 100 by 100, so (150, 150) lies outside it: moving from there to (5,
    // 5) is an enter, and the reverse an exit. A drag from x 10 to x 30 reports a distance of 20.
    const Case cases[] = {
        { Ids::uiCustomMouseDownCallback, record ("c, e", "'down ' .. c:getOwner():getName() .. ' ' .. e.x .. ',' .. e.y"), {},
          [] (P&, C& c) { PeerInput::press (c, { 10, 20 }); PeerInput::release (c, { 10, 20 }); }, "down Pad 10,20" },
        { Ids::uiCustomMouseUpCallback, record ("c, e", "'up ' .. e.x .. ',' .. e.y"), {},
          [] (P&, C& c) { PeerInput::click (c, { 30, 40 }); }, "up 30,40" },
        { Ids::uiCustomMouseEnterCallback, record ("c, e", "'enter'"), {},
          [] (P&, C& c) { PeerInput::move (c, { 150, 150 }); PeerInput::move (c, { 5, 5 }); }, "enter" },
        { Ids::uiCustomMouseExitCallback, record ("c, e", "'exit'"), {},
          [] (P&, C& c) { PeerInput::move (c, { 5, 5 }); PeerInput::move (c, { 150, 150 }); }, "exit" },
        { Ids::uiCustomMouseMoveCallback, record ("c, e", "'move ' .. e.x .. ',' .. e.y"), {},
          [] (P&, C& c) { PeerInput::move (c, { 1, 1 }); PeerInput::move (c, { 5, 6 }); }, "move 5,6" },
        { Ids::uiCustomMouseDragCallback, record ("c, e", "'drag ' .. e:getDistanceFromDragStartX()"), {},
          [] (P&, C& c) { PeerInput::drag (c, { 10, 10 }, { 30, 10 }, 1); }, "drag 20" },
        { Ids::uiCustomMouseDoubleClickCallback, record ("c, e", "'double ' .. e:getNumberOfClicks()"), {},
          [] (P&, C& c) { PeerInput::click (c, { 10, 10 }); PeerInput::click (c, { 10, 10 }); }, "double 2" },
        { Ids::uiCustomMouseWheelMoveCallback, record ("c, e, dx, dy", "'wheel ' .. dx .. ' ' .. dy"), {},
          [] (P&, C& c) { PeerInput::wheel (c, { 10, 10 }, 0.5f, 0.25f); }, "wheel 0.5 0.25" },
        { Ids::uiCustomKeyDownCallback, record ("c, k, from", "'key ' .. k:getKeyCode() .. ' ' .. from:getComponentID()"),
          { { Ids::uiCustomWantsKeyboardFocus, true } },
          [] (P&, C& c)
          {
              // The method reads this id from its third argument, which shows which component the
              // key came from. The 97 in the expected entry is the code of 'a'.
              c.setComponentID ("padComponent");
              c.grabKeyboardFocus();
              // The method returns nothing, and the key press must then count as not handled.
              EXPECT_FALSE (PeerInput::key (c, juce::KeyPress ('a')));
          },
          "key 97 padComponent" },
        { Ids::uiCustomKeyStateChangedCallback, record ("c, down, from", "'state ' .. tostring (down)"),
          { { Ids::uiCustomWantsKeyboardFocus, true } },
          [] (P&, C& c) { c.grabKeyboardFocus(); PeerInput::key (c, juce::KeyPress ('a')); }, "state true" },
        // A new size runs the method, and again when the bounds written into the tree come back.
        { Ids::uiCustomResizedCallback, record ("c", "'resized ' .. c:getWidth()"), {},
          [] (P&, C& c) { c.setSize (80, 70); }, "resized 80", 2 },
        { Ids::uiCustomSetValue, record ("c, v, send", "'value ' .. v .. ' ' .. tostring (send)"), {},
          [] (P& p, C&) { p.modulator ("Pad").setProperty (Ids::modulatorValue, 5, false); }, "value 5 false" },
        { Ids::uiCustomSetText, record ("c, t", "'text ' .. t"), {},
          [] (P&, C& c) { c.setComponentText ("abc"); }, "text abc" },
        { Ids::uiCustomGetValue, "function cb (c) trace = (trace or '') .. 'get;' return 42 end", {},
          [] (P&, C& c) { EXPECT_EQ (c.getComponentValue(), 42.0); }, "get" },
        { Ids::uiCostomGetText, "function cb (c) trace = (trace or '') .. 'gettext;' return 'shown' end", {},
          [] (P&, C& c) { EXPECT_EQ (c.getComponentText(), "shown"); }, "gettext" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.property.toString().toStdString());
        // A new panel, and so a new Lua state, for each case. The window is declared after it and
        // is therefore closed before the panel goes away.
        ComponentTestPanel test (customPanel (c.property, c.code, c.properties));
        auto& pad = test.component<ZarvoCustomComponent> ("Pad");
        DesktopWindow window (pad);

        // A window that opens under the pointer hears the window system's own enter: only what
        // the case's events run counts.
        runMessageLoopFor (20);
        auto* state = test.panel->getLuaManager()->getLuaState();
        // Sets `trace` back to nil, from which the recording methods start afresh. `lua_setglobal`
        // pops the pushed value, so the stack is left as it was.
        lua_pushnil (state);
        lua_setglobal (state, "trace");

        c.event (test, pad);
        // Gives calls that arrive through the message loop time to run before the log is read.
        runMessageLoopFor (20);

        EXPECT_EQ (count (luaGlobal (*test.panel, "trace"), c.entry), c.times) << luaGlobal (*test.panel, "trace");
    }
}

TEST (ZarvoCustomComponent, PaintMethodDrawsWithTheBoundGraphicsUntilItIsUnbound)
{
    // The method fills everything green, then the left half red. With a width of 100 the edge is
    // at x 50, so the pixel at x 10 must be red and the one at x 90 green.
    ComponentTestPanel test (customPanel (Ids::uiCustomPaintCallback,
                                          "function cb (c, g) g:fillAll (Colour (0xff00ff00)) g:setColour (Colour (0xffff0000)) "
                                          "g:fillRect (0, 0, c:getWidth() / 2, c:getHeight()) end"));
    auto& pad = test.component<ZarvoCustomComponent> ("Pad");

    auto snapshot = pad.createComponentSnapshot (pad.getLocalBounds());
    EXPECT_TRUE (isNear (snapshot.getPixelAt (10, 50), juce::Colour (0xffff0000), 10));
    EXPECT_TRUE (isNear (snapshot.getPixelAt (90, 50), juce::Colour (0xff00ff00), 10));

    // The text "-- None" stands for no method. The pixel that was green before must then be fully
    // transparent, so nothing of the earlier drawing may remain.
    pad.setProperty (Ids::uiCustomPaintCallback, "-- None", false);
    snapshot = pad.createComponentSnapshot (pad.getLocalBounds());
    EXPECT_EQ (snapshot.getPixelAt (90, 50).getAlpha(), 0);
}

TEST (ZarvoCustomComponent, FreshComponentAnswersFixedValues)
{
    PanelTreeBuilder builder;
    // The type names no known kind, so this also shows that such a modulator gets a custom
    // component when a panel is loaded. No callback is set, so the answers below come without a
    // Lua method.
    builder.addModulator ("Pad", "someTypeNobodyKnows");
    ComponentTestPanel test (builder);
    auto& pad = test.component<ZarvoCustomComponent> ("Pad");

    EXPECT_EQ (pad.getComponentMaxValue(), 127.0);
    EXPECT_EQ (pad.getComponentMidiValue(), 1);
    EXPECT_EQ (pad.getComponentValue(), 0.0);
    EXPECT_EQ (pad.getComponentText(), juce::String());
    EXPECT_EQ (pad.getBounds().getWidth(), 64);

    // Takes the area from y 20 down to the bottom of the 64 pixel high square and samples every
    // fifth pixel in both directions. Each sample must be fully transparent, as no paint method is
    // set.
    const auto snapshot = pad.createComponentSnapshot ({ 0, 20, 64, 44 });
    for (int y = 0; y < snapshot.getHeight(); y += 5)
        for (int x = 0; x < snapshot.getWidth(); x += 5)
            EXPECT_EQ (snapshot.getPixelAt (x, y).getAlpha(), 0);
}

TEST (ZarvoCustomComponent, FailingCallbackDisablesItselfWithOneAlert)
{
    ComponentTestPanel test (customPanel (Ids::uiCustomMouseDownCallback, "function cb (c, e) trace = (trace or '') .. 'ran;' error ('broken') end"));
    juce::StringArray alerts;
    // Collects the titles in place of showing an alert, so the number of alerts can be checked.
    test.panel->getMethodManager()->setAlertFunction ([&alerts] (const juce::String& title, const juce::String&) { alerts.add (title); });
    auto& pad = test.component<ZarvoCustomComponent> ("Pad");
    DesktopWindow window (pad);

    PeerInput::click (pad, { 10, 10 });
    // Lets the failure of the first click be dealt with before the second one is sent.
    runMessageLoopFor (50);
    PeerInput::click (pad, { 20, 20 });
    runMessageLoopFor (50);

    EXPECT_EQ (alerts, juce::StringArray ({ "Callback error: cb" }));
    // The method writes its entry before it raises the error, so the failed call is still in the
    // log. A single "ran;" after two clicks shows that the second click no longer reached the
    // method.
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "ran;");
    EXPECT_FALSE (test.panel->getMethodManager()->getMethodByName ("cb")->isValid());
}

TEST (ZarvoCustomComponent, DragInsideAContainerDescribesItThroughLua)
{
    PanelTreeBuilder builder;
    // The text 'pad drag' given to the drag details here is what the other methods read back with
    // `getDescription`, so their entries show that the same details travelled through the whole
    // drag.
    builder.method ("start", "function start (c, e) trace = (trace or '') .. 'start;' return DragAndDropSourceDetails ('pad drag', c, e.x, e.y) end")
        .method ("interested", "function interested (c, d) trace = (trace or '') .. 'interested ' .. d:getDescription() .. ';' return 1 end")
        .method ("dropped", "function dropped (c, d) trace = (trace or '') .. 'dropped ' .. d:getDescription() .. ';' end")
        .method ("dragged", "function dragged (c, e) trace = (trace or '') .. 'drag;' end");
    auto component = builder.addModulator ("Pad", Ids::uiCustomComponent).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 100 100", nullptr);
    component.setProperty (Ids::uiCustomDragAndDropContainer, true, nullptr);
    component.setProperty (Ids::uiCustomStartDraggingCallback, "start", nullptr);
    component.setProperty (Ids::uiCustomIsInterestedInDragSourceCallback, "interested", nullptr);
    component.setProperty (Ids::uiCustomItemDroppedCallback, "dropped", nullptr);
    component.setProperty (Ids::uiCustomMouseDragCallback, "dragged", nullptr);
    ComponentTestPanel test (builder);
    auto& pad = test.component<ZarvoCustomComponent> ("Pad");

    // Without an enclosing container a drag runs only the drag method.
    {
        // The inner scope closes this window before the pad is moved into the container below.
        DesktopWindow window (pad);
        PeerInput::drag (pad, { 10, 10 }, { 40, 40 }, 2);
        runMessageLoopFor (20);
        EXPECT_EQ (luaGlobal (*test.panel, "trace"), "drag;drag;");
    }

    // JUCE looks for a drag container among the parents of a component, so the parent has to be
    // both a component and a container.
    struct Container final : juce::Component, juce::DragAndDropContainer {};
    Container container;
    container.setSize (200, 200);
    container.addAndMakeVisible (pad);
    DesktopWindow window (container);
    // Clears the entries of the first drag, since the log is checked from its very start below.
    ASSERT_TRUE (test.panel->getLuaManager()->runCode ("trace = ''", {}));

    PeerInput::press (pad, { 10, 10 });
    for (int step = 1; step <= 6; ++step)
    {
        // Six steps of (10, 5) from (10, 10) end at (70, 40), the point where the button is
        // released. The message loop runs after each step so that the drag can follow the pointer.
        PeerInput::dragTo (pad, { 10 + step * 10, 10 + step * 5 });
        runMessageLoopFor (20);
    }
    PeerInput::release (pad, { 70, 40 });
    // Stops waiting as soon as the drop is logged; the limit keeps a missing drop from hanging the
    // test, and the checks below then fail.
    runMessageLoopUntil ([&test] { return luaGlobal (*test.panel, "trace").contains ("dropped"); }, 1000);
    // The pad came from the test panel and is just a guest here, so it is taken out before the
    // container is destroyed.
    container.removeChildComponent (&pad);

    const auto log = luaGlobal (*test.panel, "trace");
    // The container asks the component about the drag it has just started from it.
    EXPECT_TRUE (log.startsWith ("start;interested pad drag;")) << log;
    // The drag method goes on being called once a drag and drop is under way; the leading
    // semicolon means that another entry came before it.
    EXPECT_TRUE (log.contains (";drag;")) << log;
    EXPECT_EQ (count (log, "dropped pad drag"), 1) << log;
}
