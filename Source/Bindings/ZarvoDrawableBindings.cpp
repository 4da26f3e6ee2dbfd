/*
 * Registers two of the framework's drawable classes with luabind, so that scripts can draw and
 * place a drawable and build composites of their own.
 */
#include "Bindings/ZarvoDrawableBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

void ZarvoDrawableBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Drawable;
    using juce::DrawableComposite;
    using RectangleFloat = juce::Rectangle<float>;

    // The base is listed before the composite, which names it as its base class. Scripts can make
    // a composite, empty or as a copy, but no plain Drawable, which has no constructor here. The
    // bounding box setter goes through a lambda because the framework overloads it, and a bare
    // member pointer would be ambiguous.
    module (state)
    [
        class_<Drawable> ("Drawable")
            .def ("draw", &Drawable::draw)
            .def ("drawAt", &Drawable::drawAt)
            .def ("drawWithin", &Drawable::drawWithin)
            .def ("setOriginWithOriginalSize", &Drawable::setOriginWithOriginalSize)
            .def ("setTransformToFit", &Drawable::setTransformToFit)
            .def ("getParent", &Drawable::getParent)
            .def ("getDrawableBounds", &Drawable::getDrawableBounds),

        class_<DrawableComposite, Drawable> ("DrawableComposite")
            .def (constructor<>())
            .def (constructor<const DrawableComposite&>())
            .def ("setBoundingBox", +[] (DrawableComposite& d, RectangleFloat box) { d.setBoundingBox (box); })
            .def ("getBoundingBox", &DrawableComposite::getBoundingBox)
            .def ("resetBoundingBoxToContentArea", &DrawableComposite::resetBoundingBoxToContentArea)
            .def ("getContentArea", &DrawableComposite::getContentArea)
            .def ("setContentArea", &DrawableComposite::setContentArea)
            .def ("resetContentAreaAndBoundingBoxToFitChildren", &DrawableComposite::resetContentAreaAndBoundingBoxToFitChildren)
            .def ("getDrawableBounds", &DrawableComposite::getDrawableBounds)
    ];
}
