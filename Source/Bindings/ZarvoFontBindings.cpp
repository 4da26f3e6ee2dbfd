/*
 * Gives scripts the framework's font: its constructors, its getters and setters, the style flags
 * and the static functions for default and fallback fonts. Nearly all of it is bound straight to
 * the framework. The exception that needs care is the typeface getter, which builds two Lua
 * objects and ties the life of one to the other.
 */
#include "Bindings/ZarvoFontBindings.h"
#include "Bindings/LFont.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
// The typeface of a font as a script's object, which keeps a reference to it: the font lets go
// of its typeface when it changes and the typeface cache when it is cleared, and the object
// would point at a deleted typeface.
luabind::object getTypeface (lua_State* state, const juce::Font& font)
{
    // The counted pointer holds the typeface for the length of this function, until the Lua object
    // made below has taken its own reference.
    auto typeface = font.getTypefacePtr();

    // Without a typeface the script gets an empty object, not a wrapper round a null pointer.
    if (typeface == nullptr)
        return {};

    // Made from the raw pointer, this object has the typeface's class in Lua but no share in its
    // reference count.
    luabind::object result (state, typeface.get());
    // This second object carries the counted pointer, and so the share that the first one lacks.
    // Scripts never see it.
    const auto owner = ZarvoLuaConversion::newObject (state, typeface);
    result.push (state);
    owner.push (state);

    // After the two pushes the result is at -2 and the owner on top. With 3 values on the stack
    // before, the result is at 4 and the owner at 5, and lua_gettop gives 5, the index of the
    // dependency. The owner then stays uncollected as long as the result lives, so swapping the
    // pushes would tie them the wrong way round.
    if (auto* instance = luabind::detail::get_instance (state, -2))
        instance->add_dependency (state, lua_gettop (state));

    // Takes off both pushed values, so the stack is as high as it was on entry; the result lives
    // on through its luabind object.
    lua_pop (state, 2);
    return result;
}
} // namespace

void ZarvoFontBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Font;
    using juce::String;

    // The two setSizeAndStyle lambdas pick the framework's overloads, one for numeric style flags
    // and one for a style name. The flags are bits: bold (1) plus italic (2) gives 3, a bold
    // italic font. Functions under scope belong to the class and not to a font, so scripts call
    // them with a dot, as in Font.getDefaultStyle().
    module (state)
    [
        class_<LFont> ("LFont"),

        class_<Font> ("Font")
            .def (constructor<float, int>())
            .def (constructor<const String&, float, int>())
            .def (constructor<const String&, const String&, float>())
            .def (constructor<const juce::Typeface::Ptr&>())
            .def ("setTypefaceName", &Font::setTypefaceName)
            .def ("getTypefaceName", &Font::getTypefaceName)
            .def ("getTypefaceStyle", &Font::getTypefaceStyle)
            .def ("setTypefaceStyle", &Font::setTypefaceStyle)
            .def ("withTypefaceStyle", &Font::withTypefaceStyle)
            .def ("getAvailableStyles", &Font::getAvailableStyles)
            .def ("withHeight", &Font::withHeight)
            .def ("withPointHeight", &Font::withPointHeight)
            .def ("setHeight", &Font::setHeight)
            .def ("setHeightWithoutChangingWidth", &Font::setHeightWithoutChangingWidth)
            .def ("getHeight", &Font::getHeight)
            .def ("getHeightInPoints", &Font::getHeightInPoints)
            .def ("getAscent", &Font::getAscent)
            .def ("getAscentInPoints", &Font::getAscentInPoints)
            .def ("getDescent", &Font::getDescent)
            .def ("getDescentInPoints", &Font::getDescentInPoints)
            .def ("getStyleFlags", &Font::getStyleFlags)
            .def ("withStyle", &Font::withStyle)
            .def ("setStyleFlags", &Font::setStyleFlags)
            .def ("setBold", &Font::setBold)
            .def ("boldened", &Font::boldened)
            .def ("isBold", &Font::isBold)
            .def ("setItalic", &Font::setItalic)
            .def ("italicised", &Font::italicised)
            .def ("isItalic", &Font::isItalic)
            .def ("setUnderline", &Font::setUnderline)
            .def ("isUnderlined", &Font::isUnderlined)
            .def ("getHorizontalScale", &Font::getHorizontalScale)
            .def ("setHorizontalScale", &Font::setHorizontalScale)
            .def ("getExtraKerningFactor", &Font::getExtraKerningFactor)
            .def ("withExtraKerningFactor", &Font::withExtraKerningFactor)
            .def ("setExtraKerningFactor", &Font::setExtraKerningFactor)
            .def ("setSizeAndStyle", +[] (Font& f, float height, int styleFlags, float horizontalScale, float kerning)
                                       { f.setSizeAndStyle (height, styleFlags, horizontalScale, kerning); })
            .def ("setSizeAndStyle", +[] (Font& f, float height, const String& style, float horizontalScale, float kerning)
                                       { f.setSizeAndStyle (height, style, horizontalScale, kerning); })
            .def ("getStringWidth", &Font::getStringWidth)
            .def ("getStringWidthFloat", &Font::getStringWidthFloat)
            .def ("getGlyphPositions", &Font::getGlyphPositions)
            .def ("getTypeface", &getTypeface)
            .def ("toString", &Font::toString)
            .enum_ ("FontStyleFlags")
            [
                value ("plain", Font::plain),
                value ("bold", Font::bold),
                value ("italic", Font::italic),
                value ("underlined", Font::underlined)
            ]
            .scope
            [
                def ("getDefaultSansSerifFontName", &Font::getDefaultSansSerifFontName),
                def ("getDefaultSerifFontName", &Font::getDefaultSerifFontName),
                def ("getDefaultMonospacedFontName", &Font::getDefaultMonospacedFontName),
                def ("getDefaultStyle", &Font::getDefaultStyle),
                def ("getDefaultTypefaceForFont", &Font::getDefaultTypefaceForFont),
                def ("findAllTypefaceNames", &Font::findAllTypefaceNames),
                def ("findAllTypefaceStyles", &Font::findAllTypefaceStyles),
                def ("getFallbackFontName", &Font::getFallbackFontName),
                def ("setFallbackFontName", &Font::setFallbackFontName),
                def ("getFallbackFontStyle", &Font::getFallbackFontStyle),
                def ("setFallbackFontStyle", &Font::setFallbackFontStyle),
                def ("fromString", &Font::fromString)
            ]
    ];
}
