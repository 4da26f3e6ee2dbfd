/*
 * Shows text bubbles for scripts in desktop windows of their own. The showAt overloads bound for
 * Lua turn plain strings into attributed text and end in either showAtArea or showAtComponent.
 * Both of these check the thread, put the bubble on the desktop and then start the framework's
 * display, in that order.
 */
#include "Bindings/LBubbleMessageComponent.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuaConverters.h"

namespace
{
using juce::AttributedString;
using juce::String;
using Bubble = LBubbleMessageComponent;
using Area = juce::Rectangle<int>;

void checkMessageThread()
{
    // Also false when no message manager exists, so a call before it is created or after it is
    // gone is refused as well.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        ZarvoBindingLimits::refuse ("BubbleMessageComponent:showAt: bubbles show on the message thread only");
}
} // namespace

LBubbleMessageComponent::LBubbleMessageComponent (int fadeOutLengthMs)
    : juce::BubbleMessageComponent (fadeOutLengthMs)
{
}

void LBubbleMessageComponent::showAtArea (const Area& position, const AttributedString& text, int numMillisecondsBeforeRemoving,
                                          bool removeWhenMouseClicked)
{
    checkMessageThread();
    // The framework places a bubble within its parent or on the desktop, so it has to be in one of
    // them before showAt. Zero asks for no window style flags.
    addToDesktop (0);
    // The final false turns off deletion after use. With true the framework would free an object
    // that Lua deletes again on collection.
    showAt (position, text, numMillisecondsBeforeRemoving, removeWhenMouseClicked, false);
}

void LBubbleMessageComponent::showAtComponent (juce::Component* attachTo, const AttributedString& text, int numMillisecondsBeforeRemoving,
                                               bool removeWhenMouseClicked)
{
    // Tested before the bubble is put on the desktop, so a refused call leaves no empty window
    // behind.
    if (attachTo == nullptr)
        ZarvoBindingLimits::refuse ("BubbleMessageComponent:showAt: no component to show the bubble at");

    checkMessageThread();
    addToDesktop (0);
    showAt (attachTo, text, numMillisecondsBeforeRemoving, removeWhenMouseClicked, false);
}

void LBubbleMessageComponent::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // The last flag, deleteSelfAfterUse, is taken and not followed (see the class).
    module (state)
    [
        class_<Bubble, juce::Component> ("BubbleMessageComponent")
            .def (constructor<int>())
            .def ("showAt", +[] (Bubble& b, const Area& position, const AttributedString& text, int ms, bool removeWhenClicked, bool)
                            { b.showAtArea (position, text, ms, removeWhenClicked); })
            .def ("showAt", +[] (Bubble& b, const Area& position, const String& text, int ms, bool removeWhenClicked, bool)
                            { b.showAtArea (position, AttributedString (text), ms, removeWhenClicked); })
            .def ("showAt", +[] (Bubble& b, juce::Component* attachTo, const AttributedString& text, int ms, bool removeWhenClicked, bool)
                            { b.showAtComponent (attachTo, text, ms, removeWhenClicked); })
            .def ("showAt", +[] (Bubble& b, juce::Component* attachTo, const String& text, int ms, bool removeWhenClicked, bool)
                            { b.showAtComponent (attachTo, AttributedString (text), ms, removeWhenClicked); })
    ];
}
