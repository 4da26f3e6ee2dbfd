/*
 * Lets scripts lay out text as positioned glyphs, then draw, measure, move and edit them. Indices
 * and ranges from scripts are not passed on as they come. A single index outside the arrangement
 * is refused with an error, while a range is cut to the glyphs that exist and may end up empty.
 * The range members share one helper for this, so they treat odd ranges alike.
 */
#include "Bindings/ZarvoGlyphArrangementBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
using juce::GlyphArrangement;

/** The part of the glyphs that a script's range names, as the framework's range members take it
    (a negative count runs to the end), cut to the glyphs that exist: the framework trusts the
    start and adds the two without a check. */
juce::Range<int> glyphRange (const GlyphArrangement& arrangement, int startIndex, int num)
{
    // With 10 glyphs, start 7 and count 5 give 7 to 10, three glyphs. Start -2 and count 5 give 0
    // to 3, because the end is reckoned from the start as the script gave it, not from the cut
    // one. Start 12 gives the empty range at 10, and start 4 with count -1 gives 4 to 10.
    const auto size = arrangement.getNumGlyphs();
    const auto start = juce::jlimit (0, size, startIndex);
    // The sum is made in 64 bits because a large start plus a large count would overflow an int.
    // The lower limit is the cut start, so the length is never negative and the framework cannot
    // take it for "to the end". The limits also make the cast back to int lossless.
    const auto end = num < 0 ? (juce::int64) size : juce::jlimit ((juce::int64) start, (juce::int64) size, (juce::int64) startIndex + num);
    return { start, (int) end };
}
} // namespace

void ZarvoGlyphArrangementBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Font;
    using juce::Graphics;
    using juce::Justification;
    using juce::String;

    // Draw is bound twice, with and without a transform, so a script may leave the transform out.
    module (state)
    [
        class_<GlyphArrangement> ("GlyphArrangement")
            .def (constructor<>())
            .def (constructor<const GlyphArrangement&>())
            .def ("getNumGlyphs", &GlyphArrangement::getNumGlyphs)
            .def ("getGlyph", +[] (GlyphArrangement& a, int index) -> juce::PositionedGlyph&
                              {
                                  // With 3 glyphs the indices 0 to 2 pass; -1 and 3 are refused,
                                  // as is any index in an empty arrangement.
                                  if (! juce::isPositiveAndBelow (index, a.getNumGlyphs()))
                                      ZarvoBindingLimits::refuse ("getGlyph: no glyph at index " + std::to_string (index));

                                  // The lambda spells out its reference return type, since a
                                  // deduced one would return a copy and a script's changes would
                                  // miss the arrangement's own glyph.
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
            .def ("getBoundingBox", +[] (const GlyphArrangement& a, int startIndex, int num, bool includeWhitespace)
                                    {
                                        // The framework gets a start and a length, not an end, so
                                        // the range is taken apart again here and in the members
                                        // below.
                                        const auto range = glyphRange (a, startIndex, num);
                                        return a.getBoundingBox (range.getStart(), range.getLength(), includeWhitespace);
                                    })
            .def ("moveRangeOfGlyphs", +[] (GlyphArrangement& a, int startIndex, int num, float dx, float dy)
                                       {
                                           const auto range = glyphRange (a, startIndex, num);
                                           a.moveRangeOfGlyphs (range.getStart(), range.getLength(), dx, dy);
                                       })
            .def ("removeRangeOfGlyphs", +[] (GlyphArrangement& a, int startIndex, int num)
                                         {
                                             const auto range = glyphRange (a, startIndex, num);
                                             // An empty range has length 0 and removes nothing.
                                             a.removeRangeOfGlyphs (range.getStart(), range.getLength());
                                         })
            .def ("stretchRangeOfGlyphs", +[] (GlyphArrangement& a, int startIndex, int num, float horizontalScaleFactor)
                                          {
                                              const auto range = glyphRange (a, startIndex, num);
                                              a.stretchRangeOfGlyphs (range.getStart(), range.getLength(), horizontalScaleFactor);
                                          })
            .def ("justifyGlyphs", +[] (GlyphArrangement& a, int startIndex, int num, float x, float y, float width, float height,
                                        Justification justification)
                                   {
                                       const auto range = glyphRange (a, startIndex, num);
                                       a.justifyGlyphs (range.getStart(), range.getLength(), x, y, width, height, justification);
                                   })
    ];
}
