/*
 * Lets Lua scripts start, stop and query component animations by forwarding to a framework
 * animator it owns. Each member a script can call fetches that animator through onMessageThread,
 * which raises a Lua error on any other thread, and only then looks at its other arguments. The
 * destructor cannot refuse in this way, because Lua may collect the object on another thread, so
 * it passes the animator on to the message thread for deletion.
 */
#include "Bindings/ZarvoLuaComponentAnimator.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoLuaRectangle.h"
#include "Components/Base/ZarvoComponent.h"
#include "Foundation/ZarvoLuabind.h"

#include <cmath>

namespace
{
// For calls where the framework would dereference the pointer; the animation calls pass nil on, as
// the framework ignores it there.
ZarvoComponent& checkedComponent (ZarvoComponent* component, const char* what)
{
    if (component == nullptr)
        ZarvoBindingLimits::refuse (std::string (what) + ": the component must not be nil");

    return *component;
}

// The framework's timing divides by the sum of the speeds plus 2: negative or endless speeds
// would place the component at no number.
void checkSpeed (double speed, const char* which)
{
    // isfinite also rejects NaN. A speed of 0 is fine, as the divisor is then still at least 2.
    if (! (std::isfinite (speed) && speed >= 0.0))
        ZarvoBindingLimits::refuse (std::string ("animateComponent: the ") + which + " speed must be 0 or more");
}
} // namespace

ZarvoLuaComponentAnimator::ZarvoLuaComponentAnimator()
    : animator (std::make_unique<juce::ComponentAnimator>())
{
}

ZarvoLuaComponentAnimator::~ZarvoLuaComponentAnimator()
{
    // On the message thread, or when there is no message manager left to post to, the unique_ptr
    // simply deletes the animator after this body.
    if (juce::MessageManager::existsAndIsCurrentThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // Released first, or the member's own destructor would delete the animator a second time. The
    // lambda holds a raw pointer because callAsync takes a std::function, which must be copyable
    // and so cannot hold a unique_ptr.
    auto* leftOver = animator.release();

    // When the message cannot be posted the lambda will not run, so ownership is taken back and
    // the animator is deleted on this thread.
    if (! juce::MessageManager::callAsync ([leftOver] { delete leftOver; }))
        animator.reset (leftOver);
}

juce::ComponentAnimator& ZarvoLuaComponentAnimator::onMessageThread (const char* what) const
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        ZarvoBindingLimits::refuse (std::string (what) + ": components are animated on the message thread only");

    return *animator;
}

void ZarvoLuaComponentAnimator::animateComponent (ZarvoComponent* component, const ZarvoLuaRectangle& finalBounds, float finalAlpha,
                                                  int durationMs, bool useProxyComponent, double startSpeed, double endSpeed)
{
    auto& framework = onMessageThread ("animateComponent");
    checkSpeed (startSpeed, "start");
    checkSpeed (endSpeed, "end");

    // Tested before the clamp because jlimit lets NaN through: its comparisons are all false. A
    // finite 1.5 is clamped to 1, while infinity is refused.
    if (! std::isfinite (finalAlpha))
        ZarvoBindingLimits::refuse ("animateComponent: the final alpha must be a number");

    framework.animateComponent (component, finalBounds.get(), juce::jlimit (0.0f, 1.0f, finalAlpha), durationMs, useProxyComponent,
                               startSpeed, endSpeed);
}

void ZarvoLuaComponentAnimator::fadeOut (ZarvoComponent* component, int durationMs)
{
    onMessageThread ("fadeOut").fadeOut (component, durationMs);
}

void ZarvoLuaComponentAnimator::fadeIn (ZarvoComponent* component, int durationMs)
{
    onMessageThread ("fadeIn").fadeIn (component, durationMs);
}

void ZarvoLuaComponentAnimator::cancelAnimation (ZarvoComponent* component, bool moveComponentToItsFinalPosition)
{
    onMessageThread ("cancelAnimation").cancelAnimation (component, moveComponentToItsFinalPosition);
}

void ZarvoLuaComponentAnimator::cancelAllAnimations (bool moveComponentsToTheirFinalPositions)
{
    onMessageThread ("cancelAllAnimations").cancelAllAnimations (moveComponentsToTheirFinalPositions);
}

juce::Rectangle<int> ZarvoLuaComponentAnimator::getComponentDestination (ZarvoComponent* component)
{
    auto& framework = onMessageThread ("getComponentDestination");
    // The framework falls back on the component's own bounds when it finds no animation for it, so
    // a null pointer must not get this far.
    return framework.getComponentDestination (&checkedComponent (component, "getComponentDestination"));
}

bool ZarvoLuaComponentAnimator::isAnimating (ZarvoComponent* component) const
{
    auto& framework = onMessageThread ("isAnimating");
    // Nil gives false and no error, but the thread is checked first even then.
    return component != nullptr && framework.isAnimating (component);
}

void ZarvoLuaComponentAnimator::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using A = ZarvoLuaComponentAnimator;

    module (state)
    [
        class_<A> ("ZarvoLuaComponentAnimator")
            .def (constructor<>())
            .def ("animateComponent", &A::animateComponent)
            .def ("fadeOut", &A::fadeOut)
            .def ("fadeIn", &A::fadeIn)
            .def ("cancelAnimation", &A::cancelAnimation)
            .def ("cancelAllAnimations", &A::cancelAllAnimations)
            .def ("getComponentDestination", &A::getComponentDestination)
            .def ("isAnimating", &A::isAnimating)
    ];
}
