#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

struct lua_State;

/** The framework's bubble message for scripts ("BubbleMessageComponent", with "Component" as its
    base): a text in a bubble, put on the desktop as a window of its own next to a component or at
    an area of the screen, which fades out after its time or on a click.

    The bubble belongs to its Lua object, which deletes it when collected: it never deletes
    itself after use, whatever the script asks, and hides instead.
*/
class LBubbleMessageComponent final : public juce::BubbleMessageComponent
{
public:
    /** A bubble that takes the time to fade out. */
    explicit LBubbleMessageComponent (int fadeOutLengthMs);

    /** Puts the bubble on the desktop and shows the text at the area of the screen. */
    void showAtArea (const juce::Rectangle<int>& position, const juce::AttributedString& text, int numMillisecondsBeforeRemoving,
                     bool removeWhenMouseClicked);

    /** Puts the bubble on the desktop and shows the text next to the component (refused with an
        exception for none). */
    void showAtComponent (juce::Component* attachTo, const juce::AttributedString& text, int numMillisecondsBeforeRemoving,
                          bool removeWhenMouseClicked);

    /** Registers "BubbleMessageComponent" in the state. */
    static void wrapForLua (lua_State* state);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LBubbleMessageComponent)
};
