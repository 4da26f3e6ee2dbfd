/*
 * Checks that Lua scripts can move and fade a panel's components through an animator, which
 * refuses or ignores bad arguments and refuses calls from other threads. Each test builds the
 * two-label panel, shows its components through Stage and sends snippets to one Lua state, so
 * globals such as a, c and r set by one snippet serve the next. Timed movement needs a running
 * message loop, so the tests alternate between snippets and bounded runs of that loop.
 */
#include "Components/Base/ZarvoComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Support/LuaSnippets.h"
#include "Support/MessageLoop.h"
#include "Support/PeerInput.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ZarvoTest;

namespace
{
// A panel with the labels "Box" at 10, 20, 100 by 50 and "Other" below it.
juce::ValueTree animationPanel()
{
    PanelTreeBuilder builder;
    builder.addModulator ("Box", Ids::uiLabel).getChildWithName (Ids::component).setProperty (Ids::componentRectangle, "10 20 100 50", nullptr);
    builder.addModulator ("Other", Ids::uiLabel).getChildWithName (Ids::component).setProperty (Ids::componentRectangle, "10 100 100 50", nullptr);
    return builder.tree;
}

// The panel's components shown in a window of their own.
class Stage final
{
public:
    explicit Stage (LuaSnippetPanel& lua)
    {
        ensureGuiDisplay();
        stage.setSize (400, 300);

        for (auto* name : { "Box", "Other" })
            stage.addAndMakeVisible (component (lua, name));

        window = std::make_unique<DesktopWindow> (stage);
    }

    static ZarvoComponent& component (LuaSnippetPanel& lua, const char* name)
    {
        // The name must be one that animationPanel() adds, since the modulator and the result of
        // the cast are dereferenced unchecked.
        return *dynamic_cast<ZarvoComponent*> (lua.panel.getModulatorByName (name)->getComponent());
    }

private:
    // The stage only borrows the panel's components as children, so a Stage has to be declared
    // after its LuaSnippetPanel and go before it. The window is declared last so that it is
    // destroyed while the stage it shows still exists.
    juce::Component stage;
    std::unique_ptr<DesktopWindow> window;
};
// Runs the snippet from a thread other than the message thread, as a script thread would.
juce::String runOnAnotherThread (LuaSnippetPanel& lua, const juce::String& code)
{
    juce::String result;
    // The caller waits in join() while the snippet runs, so the two threads never use the Lua
    // state at once and the result is complete before it is read.
    std::thread thread ([&] { result = lua.run (code); });
    thread.join();
    return result;
}
} // namespace

TEST (ZarvoLuaComponentAnimator, AnAnimationReachesItsDestinationOnTheMessageLoop)
{
    ensureGuiDisplay();
    LuaSnippetPanel lua (animationPanel());
    Stage stage (lua);
    auto& box = Stage::component (lua, "Box");

    // The label starts at x 10 and is sent 100 to the right, so its destination is 110 while
    // getX() still answers 10: the loop has not run yet. A component without an animation has its
    // present bounds as destination, hence 100 for "Other".
    lua.expectAll ({
        { "a = ZarvoLuaComponentAnimator () c = panel:getComponent ('Box') "
          "a:animateComponent (c, c:getLuaBounds ():translated (100, 0), 1.0, 300, false, 1, 1) "
          "local d = a:getComponentDestination (c) return a:isAnimating (c), d:getX(), d:getY(), d:getWidth(), c:getX()",
          "true, 110, 20, 100, 10" },
        { "a:isAnimating (panel:getComponent ('Other')), a:getComponentDestination (panel:getComponent ('Other')):getY()", "false, 100" },
    });

    EXPECT_TRUE (runMessageLoopUntil ([&] { return box.getX() == 110; }, 5000)) << box.getBounds().toString();
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (110, 20, 100, 50));
    // Polled separately, because the component can reach its last position before the animator
    // stops reporting it as animating.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return lua.run ("a:isAnimating (c)") == "false"; }, 2000));

    // Cancelled with its final position, an animation puts the component there at once.
    lua.expectAll ({
        { "a:animateComponent (c, c:getLuaBounds ():withPosition (0, 0), 1.0, 5000, false, 0, 0) a:cancelAnimation (c, true) "
          "return a:isAnimating (c), c:getX(), c:getY()", "false, 0, 0" },
        { "a:animateComponent (c, c:getLuaBounds ():withPosition (50, 50), 1.0, 5000, false, 0, 0) a:cancelAllAnimations (false) "
          "return a:isAnimating (c), c:getX() < 50", "false, true" },
        { "a:fadeOut (c, 0) return c:isVisible()", "false" },
        { "a:fadeIn (c, 0) return c:isVisible()", "true" },
    });
}

TEST (ZarvoLuaComponentAnimator, NilComponentsAndImpossibleSpeedsAreRefusedOrIgnored)
{
    ensureGuiDisplay();
    LuaSnippetPanel lua (animationPanel());
    Stage stage (lua);

    // r is fixed here as the box moved by 5 and 5, that is 15, 25, and does not follow the box
    // later.
    lua.run ("a = ZarvoLuaComponentAnimator () c = panel:getComponent ('Box') r = c:getLuaBounds ():translated (5, 5) return 0");
    lua.expectAll ({
        { "a:getComponentDestination (nil)", luaError ("getComponentDestination: the component must not be nil") },
        { "a:animateComponent (c, r, 1, 100, false, -1, 1)", luaError ("the start speed must be 0 or more") },
        { "a:animateComponent (c, r, 1, 100, false, 1, -3)", luaError ("the end speed must be 0 or more") },
        { "a:animateComponent (c, r, 1, 100, false, 0/0, 1)", luaError ("the start speed must be 0 or more") },
        { "a:animateComponent (c, r, 0/0, 100, false, 1, 1)", luaError ("the final alpha must be a number") },
        { "a:animateComponent (nil, r, 1, 100, false, 1, 1) a:fadeOut (nil, 10) a:fadeIn (nil, 10) a:cancelAnimation (nil, true) return a:isAnimating (nil), a:isAnimating (c)", "false, false" },
        { "a:animateComponent (c, Rectangle (0, 0, 1, 1), 1, 100, false, 1, 1)", luaError ("No matching overload found") },
        { "a:animateComponent (r, r, 1, 100, false, 1, 1)", luaError ("No matching overload found") },
        { "a:animateComponent (c, r, 1, -100, false, 1, 1) return a:isAnimating (c)", "true" },
    });

    // The last snippet's duration of -100 was accepted, and its animation still ends at r. None of
    // the refused calls changes that destination.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return Stage::component (lua, "Box").getPosition() == juce::Point<int> (15, 25); }, 3000));

    // Collected with animations running, the animator stops them and the component stays usable.
    auto& box = Stage::component (lua, "Box");
    // The target is 115, 125 and the animation lasts 2000 ms, so an animator that survived would
    // visibly move the box during the 300 ms below.
    lua.run ("a:animateComponent (c, r:translated (100, 100), 1, 2000, false, 1, 1) a = nil collectgarbage () collectgarbage () return 0");
    const auto stoppedAt = box.getPosition();
    runMessageLoopFor (300);
    EXPECT_EQ (box.getPosition(), stoppedAt);
}

TEST (ZarvoLuaComponentAnimator, AnimatorsWorkOnTheMessageThreadOnly)
{
    ensureGuiDisplay();
    LuaSnippetPanel lua (animationPanel());
    Stage stage (lua);
    auto& box = Stage::component (lua, "Box");

    lua.run ("a = ZarvoLuaComponentAnimator () c = panel:getComponent ('Box') r = c:getLuaBounds ():translated (200, 0) return 0");

    for (const auto* call : { "a:animateComponent (c, r, 1, 100, false, 1, 1)", "a:fadeOut (c, 0)", "a:fadeIn (c, 0)", "a:cancelAnimation (c, true)",
                              "a:cancelAllAnimations (true)", "a:getComponentDestination (c)", "a:isAnimating (c)" })
    {
        const auto result = runOnAnotherThread (lua, call);
        EXPECT_TRUE (result.contains ("components are animated on the message thread only")) << call << ": " << result;
    }

    // None of the refused calls may have touched the box: r would have put it at 210.
    EXPECT_EQ (box.getX(), 10);

    // Collected on another thread while it animates, the animator goes on the message thread.
    lua.run ("a:animateComponent (c, r, 1, 5000, false, 1, 1) return 0");
    // The message thread is blocked in join() during this collection, so the loop has to run once
    // before the resting position is read and once more to show that it holds.
    EXPECT_EQ (runOnAnotherThread (lua, "a = nil collectgarbage () collectgarbage () return 'collected'"), "collected");
    runMessageLoopFor (200);
    const auto stoppedAt = box.getPosition();
    runMessageLoopFor (200);
    EXPECT_EQ (box.getPosition(), stoppedAt);
    // The full way would end at 10 + 200 = 210 after 5000 ms. Staying below it shows that the
    // animation was cut short, not finished by a jump to its end.
    EXPECT_LT (box.getX(), 210);
}
