#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct lua_State;

/** The framework's relative coordinate as scripts make it. Its constructors pass their argument
    to the framework's; an expression text is refused when it nests too deep to parse safely.
*/
class LRelativeCoordinate final : public juce::RelativeCoordinate
{
public:
    /** A coordinate of the expression. */
    explicit LRelativeCoordinate (const juce::Expression& expression);

    /** A copy of the coordinate. */
    LRelativeCoordinate (const juce::RelativeCoordinate& other);

    /** An absolute position. */
    explicit LRelativeCoordinate (double absoluteDistanceFromOrigin);

    /** The coordinate of an expression text. */
    explicit LRelativeCoordinate (const juce::String& stringVersion);

    /** The text, refused with an exception when it is longer or nests deeper than the framework's
        recursive expression parser can take on a thread's stack. */
    static const juce::String& checkedExpressionText (const juce::String& text);

    /** Registers "RelativePoint", "JRelativeCoordinate", "RelativeCoordinate" and
        "RelativeParallelogram" in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (LRelativeCoordinate)
};
