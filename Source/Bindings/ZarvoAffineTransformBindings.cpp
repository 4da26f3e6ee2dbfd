/*
 * Gives Lua scripts the 2D affine transform as a value type. A script starts from a constructor or
 * from one of the builders in the class table, then chains methods such as translated and
 * followedBy. Those methods take the transform as const and return a new one, so a script must
 * keep the result: calling t:scaled (2, 2) on its own leaves t as it was.
 */
#include "Bindings/ZarvoAffineTransformBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

// Luabind must already be open in this state, as the registration writes to its class registry. A
// second state needs its own call.
void ZarvoAffineTransformBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::AffineTransform;

    // The lambdas fix one C++ signature for each Lua entry, and the plus sign turns them into
    // plain function pointers that luabind can read argument types from. Entries sharing a name
    // are told apart by their argument count. Order matters in followedBy: a translation by (10,
    // 0) followed by a scale of 2 takes the point (1, 0) to (11, 0) and then (22, 0), while the
    // reverse order gives (12, 0).
    module (state)
    [
        class_<AffineTransform> ("AffineTransform")
            .def (constructor<float, float, float, float, float, float>())
            .def (constructor<>())
            .def (constructor<const AffineTransform&>())
            .def ("translated", +[] (const AffineTransform& t, float dx, float dy) { return t.translated (dx, dy); })
            .def ("rotated", +[] (const AffineTransform& t, float angle) { return t.rotated (angle); })
            .def ("rotated", +[] (const AffineTransform& t, float angle, float x, float y) { return t.rotated (angle, x, y); })
            .def ("scaled", +[] (const AffineTransform& t, float sx, float sy) { return t.scaled (sx, sy); })
            .def ("scaled", +[] (const AffineTransform& t, float sx, float sy, float x, float y) { return t.scaled (sx, sy, x, y); })
            .def ("sheared", +[] (const AffineTransform& t, float sx, float sy) { return t.sheared (sx, sy); })
            .def ("inverted", +[] (const AffineTransform& t) { return t.inverted(); })
            .def ("followedBy", +[] (const AffineTransform& t, const AffineTransform& other) { return t.followedBy (other); })
            .def ("isIdentity", +[] (const AffineTransform& t) { return t.isIdentity(); })
            .def ("isSingularity", +[] (const AffineTransform& t) { return t.isSingularity(); })
            .def ("isOnlyTranslation", +[] (const AffineTransform& t) { return t.isOnlyTranslation(); })
            .def ("getTranslationX", +[] (const AffineTransform& t) { return t.getTranslationX(); })
            .def ("getTranslationY", +[] (const AffineTransform& t) { return t.getTranslationY(); })
            .def ("getScaleFactor", +[] (const AffineTransform& t) { return t.getScaleFactor(); })
            .scope
            [
                def ("translation", +[] (float dx, float dy) { return AffineTransform::translation (dx, dy); }),
                def ("rotation", +[] (float angle) { return AffineTransform::rotation (angle); }),
                def ("rotation", +[] (float angle, float x, float y) { return AffineTransform::rotation (angle, x, y); }),
                def ("scale", +[] (float factor) { return AffineTransform::scale (factor); }),
                def ("scale", +[] (float sx, float sy) { return AffineTransform::scale (sx, sy); }),
                def ("scale", +[] (float sx, float sy, float x, float y) { return AffineTransform::scale (sx, sy, x, y); }),
                def ("shear", +[] (float sx, float sy) { return AffineTransform::shear (sx, sy); }),
                def ("verticalFlip", +[] (float height) { return AffineTransform::verticalFlip (height); }),
                def ("fromTargetPoints", +[] (float x1, float y1, float x2, float y2, float x3, float y3)
                                           { return AffineTransform::fromTargetPoints (x1, y1, x2, y2, x3, y3); })
            ]
    ];
}
