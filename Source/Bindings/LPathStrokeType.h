#pragma once

#include <juce_graphics/juce_graphics.h>
#include <luabind/object_fwd.hpp>

struct lua_State;

/** The framework's path stroke with dashed stroking whose dash lengths come as a Lua table. It
    adds no data: its member works on any framework stroke, to which it lends it.
*/
class LPathStrokeType final : public juce::PathStrokeType
{
public:
    using juce::PathStrokeType::PathStrokeType;

    /** Writes the dashed outline of the source path, stroked with the stroke, into the
        destination path. The dash lengths are the numbers of a Lua table in its traversal order,
        alternately dash and gap; at least one must be above zero, and the path must not need more
        than a bounded count of dashes. Lent to every framework stroke as its member. */
    static void createDashedStroke (const juce::PathStrokeType& stroke, juce::Path& destPath, const juce::Path& sourcePath,
                                    const luabind::object& dashLengths, const juce::AffineTransform& transform, float extraAccuracy);

    /** Registers "Path" and "PathStrokeType" (the framework stroke, with this class lending its
        member), in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (LPathStrokeType)
};
