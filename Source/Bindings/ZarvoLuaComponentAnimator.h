#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;
class ZarvoLuaRectangle;
struct lua_State;

/** The framework's component animator for scripts: slides panel components to new bounds,
    fades them and tells where they are heading. Animations run on the message thread after the
    call returns; the animator stops them when it is destroyed. A component that goes away during
    its animation is left alone.

    The framework's animator and the components it moves belong to the message thread: its members
    end with a Lua error when a script calls them from another thread, and an animator that Lua
    collects on another thread is deleted on the message thread.
*/
class ZarvoLuaComponentAnimator final
{
public:
    ZarvoLuaComponentAnimator();

    /** Stops the animations, on the message thread. */
    ~ZarvoLuaComponentAnimator();

    /** Moves the component to the bounds, and its alpha to finalAlpha, over durationMs; the
        speeds (0 or more, 1 even) shape the start and the end of the move. A null component is
        ignored. */
    void animateComponent (ZarvoComponent* component, const ZarvoLuaRectangle& finalBounds, float finalAlpha, int durationMs,
                           bool useProxyComponent, double startSpeed, double endSpeed);

    /** Fades the component out and hides it. */
    void fadeOut (ZarvoComponent* component, int durationMs);

    /** Shows the component and fades it in. */
    void fadeIn (ZarvoComponent* component, int durationMs);

    /** Stops the component's animation, leaving it where it is or moving it to its destination. */
    void cancelAnimation (ZarvoComponent* component, bool moveComponentToItsFinalPosition);

    /** Stops every animation of this animator. */
    void cancelAllAnimations (bool moveComponentsToTheirFinalPositions);

    /** The bounds the component is moving to, or its bounds when this animator does not move it. */
    juce::Rectangle<int> getComponentDestination (ZarvoComponent* component);

    /** True while this animator animates the component. */
    bool isAnimating (ZarvoComponent* component) const;

    /** Registers the class in the state. */
    static void wrapForLua (lua_State* state);

private:
    juce::ComponentAnimator& onMessageThread (const char* what) const;

    std::unique_ptr<juce::ComponentAnimator> animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaComponentAnimator)
};
