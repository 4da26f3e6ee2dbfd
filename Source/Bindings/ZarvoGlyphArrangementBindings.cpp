#include "Bindings/ZarvoGlyphArrangementBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

void ZarvoGlyphArrangementBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Font;
    using juce::GlyphArrangement;
    using juce::Graphics;
    using juce::Justification;
    using juce::String;

    module (state)
    [
        class_<GlyphArrangement> ("GlyphArrangement")
            .def (constructor<>())
            .def (constructor<const GlyphArrangement&>())
            .def ("getNumGlyphs", &GlyphArrangement::getNumGlyphs)
            .def ("getGlyph", +[] (GlyphArrangement& a, int index) -> juce::PositionedGlyph&
                              {
                                  if (! juce::isPositiveAndBelow (index, a.getNumGlyphs()))
                                      ZarvoBindingLimits::refuse ("getGlyph: no glyph at index " + std::to_string (index));

                                  return a.getGlyph (index);
                              })
            .def ("clear", &GlyphArrangement::clear)
            .def ("addLineOfText", &GlyphArrangement::addLineOfText)
            .def ("addCurtailedLineOfText", &GlyphArrangement::addCurtailedLineOfText)
            .def ("addJustifiedText", &GlyphArrangement::addJustifiedText)
            .def ("addFittedText", &GlyphArrangement::addFittedText)
            .def ("addGlyphArrangement", &GlyphArrangement::addGlyphArrangement)
            .def ("addGlyph", &GlyphArrangement::addGlyph)
            .def ("draw", +[] (const GlyphArrangement& a, const Graphics& g) { a.draw (g); })
            .def ("draw", +[] (const GlyphArrangement& a, const Graphics& g, juce::AffineTransform t) { a.draw (g, t); })
            .def ("createPath", &GlyphArrangement::createPath)
            .def ("findGlyphIndexAt", &GlyphArrangement::findGlyphIndexAt)
            .def ("getBoundingBox", &GlyphArrangement::getBoundingBox)
            .def ("moveRangeOfGlyphs", &GlyphArrangement::moveRangeOfGlyphs)
            .def ("removeRangeOfGlyphs", &GlyphArrangement::removeRangeOfGlyphs)
            .def ("stretchRangeOfGlyphs", &GlyphArrangement::stretchRangeOfGlyphs)
            .def ("justifyGlyphs", &GlyphArrangement::justifyGlyphs)
    ];
}
