/*
 * Lets scripts create typefaces, measure them and read their glyphs, and manage the framework's
 * typeface cache. Queries bind straight to the framework, while lambdas wrap the functions that
 * need an overload chosen or an argument checked first.
 */
#include "Bindings/ZarvoTypefaceBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

void ZarvoTypefaceBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Typeface;

    // TypefacePtr needs its own registration because createSystemTypefaceFor returns that pointer
    // by value; while a script holds it, the typeface's reference count stays above zero. The
    // unary plus turns each lambda into a plain function pointer, from which def can deduce the
    // signature.
    module (state)
    [
        class_<Typeface::Ptr> ("TypefacePtr"),

        class_<Typeface> ("Typeface")
            .def ("getName", &Typeface::getName)
            .def ("getStyle", &Typeface::getStyle)
            .def ("isSuitableForFont", &Typeface::isSuitableForFont)
            .def ("getAscent", &Typeface::getAscent)
            .def ("getDescent", &Typeface::getDescent)
            .def ("getHeightToPointsFactor", &Typeface::getHeightToPointsFactor)
            .def ("getStringWidth", &Typeface::getStringWidth)
            .def ("getGlyphPositions", &Typeface::getGlyphPositions)
            .def ("getOutlineForGlyph", &Typeface::getOutlineForGlyph)
            .def ("getEdgeTableForGlyph", &Typeface::getEdgeTableForGlyph)
            .def ("isHinted", &Typeface::isHinted)
            .def ("applyVerticalHintingTransform", &Typeface::applyVerticalHintingTransform)
            .scope
            [
                def ("createSystemTypefaceFor", +[] (const juce::Font& font) { return Typeface::createSystemTypefaceFor (font); }),
                def ("createSystemTypefaceFor", +[] (const void* data, size_t size)
                     {
                         // Must come before the framework call, which reads size bytes from this
                         // address.
                         if (data == nullptr)
                             ZarvoBindingLimits::refuse ("createSystemTypefaceFor: no font data");

                         return Typeface::createSystemTypefaceFor (data, size);
                     }),
                def ("setTypefaceCacheSize", +[] (int numFontsToCache)
                                             {
                                                 // The framework's cache needs at least one face and allocates every one at once.
                                                 if (numFontsToCache < 1 || numFontsToCache > 1000)
                                                     ZarvoBindingLimits::refuse ("Typeface.setTypefaceCacheSize: the cache holds 1 to 1000 typefaces");

                                                 // Reached with 1 to 1000; 0 and 1001 are refused
                                                 // above. The cache belongs to the whole process, so
                                                 // the new size also applies outside this Lua state.
                                                 Typeface::setTypefaceCacheSize (numFontsToCache);
                                             }),
                def ("clearTypefaceCache", &Typeface::clearTypefaceCache),
                def ("scanFolderForFonts", &Typeface::scanFolderForFonts)
            ]
    ];
}
