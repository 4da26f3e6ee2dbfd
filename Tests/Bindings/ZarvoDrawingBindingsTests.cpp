#include "Model/ZarvoFontManager.h"
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// Helpers of the snippets: a new image with a context on it, and the count of pixels in an area
// that are not the background.
const char* const drawingHelpers = R"(
    function canvas (w, h)
        local image = Image (Image.ARGB, w, h, true)
        local g = Graphics (image)
        g:fillAll (Colour (0xff000000))
        return image, g
    end
    function inked (image, x, y, w, h)
        local n = 0
        for py = y, y + h - 1 do
            for px = x, x + w - 1 do
                if image:getPixelAt (px, py):getARGB() ~= 0xff000000 then n = n + 1 end
            end
        end
        return n
    end
    return true
)";
} // namespace

TEST (ZarvoDrawingBindings, PaintsIntoAnImageThroughTheBoundContext)
{
    LuaSnippetPanel lua;
    ASSERT_EQ (lua.run (drawingHelpers), "true");
    luabind::globals (lua.getState())["builtInFont"] = ZarvoFontManager::getBuiltInFont (0).withHeight (20.0f);

    lua.expectAll ({
        // A filled rectangle: inside it the colour, outside it the background.
        { "img, g = canvas (20, 20) g:setColour (Colour (0xff00ff00)) g:fillRect (5, 5, 10, 10) "
          "return img:getPixelAt (5, 5):toString(), img:getPixelAt (14, 14):toString(), img:getPixelAt (4, 5):toString(), img:getPixelAt (15, 15):toString()",
          "ff00ff00, ff00ff00, ff000000, ff000000" },
        { "img, g = canvas (10, 10) g:fillAll (Colour.fromRGB (255, 0, 0)) return inked (img, 0, 0, 10, 10), img:getPixelAt (9, 9):toString()",
          "100, ffff0000" },
        // A triangle path: the corner it covers is painted, the opposite one is not.
        { "img, g = canvas (20, 20) p = Path() p:addTriangle (0, 0, 20, 0, 0, 20) g:setColour (Colour (0xffffffff)) g:fillPath (p) "
          "return img:getPixelAt (2, 2):toString(), img:getPixelAt (17, 17):toString()",
          "ffffffff, ff000000" },
        // A stroked line through the stroke type.
        { "img, g = canvas (20, 20) l = Path() l:startNewSubPath (0, 10) l:lineTo (20, 10) g:setColour (Colour (0xffffffff)) "
          "g:strokePath (l, PathStrokeType (4), AffineTransform()) return img:getPixelAt (10, 10):toString(), img:getPixelAt (10, 2):toString()",
          "ffffffff, ff000000" },
        // Text in a built-in font lands inside its box, centred, and nowhere else.
        { "img, g = canvas (120, 40) g:setColour (Colour (0xffffffff)) g:setFont (builtInFont) "
          "g:drawText ('WWW', 0, 0, 120, 40, Justification (Justification.centred), false) "
          "return inked (img, 30, 5, 60, 30) > 50, inked (img, 0, 0, 25, 40), inked (img, 95, 0, 25, 40)",
          "true, 0, 0" },
        { "img, g = canvas (120, 40) return g:drawText ('x', 0, 0, 120, 40, 36, false)", luaError ("No matching overload found") },
        // An image drawn scaled: a 2x2 red image fills a 10x10 target.
        { "small, sg = canvas (2, 2) sg:fillAll (Colour (0xffff0000)) img, g = canvas (20, 20) "
          "g:drawImageWithin (small, 0, 0, 10, 10, RectanglePlacement (RectanglePlacement.stretchToFit), false) "
          "return img:getPixelAt (1, 1):toString(), img:getPixelAt (8, 8):toString(), img:getPixelAt (12, 12):toString()",
          "ffff0000, ffff0000, ff000000" },
        // A gradient from red to blue along x.
        { "img, g = canvas (100, 4) g:setGradientFill (ColourGradient (Colour (0xffff0000), 0, 0, Colour (0xff0000ff), 100, 0, false)) g:fillAll() "
          "return img:getPixelAt (0, 0):getRed() > 240, img:getPixelAt (99, 0):getBlue() > 240", "true, true" },
        // A transparency layer at half opacity blends with what is below.
        { "img, g = canvas (4, 4) g:beginTransparencyLayer (0.5) g:fillAll (Colour (0xffffffff)) g:endTransparencyLayer() "
          "return math.abs (img:getPixelAt (1, 1):getRed() - 128) <= 2", "true" },
        // Copies of an image share their pixels.
        { "img, g = canvas (4, 4) copy = Image (img) g:fillAll (Colour (0xff0000ff)) return copy:getPixelAt (0, 0):toString()", "ff0000ff" },
    });
}

TEST (ZarvoDrawingBindings, ColoursFontsAndTextClassesAnswerAsTheFrameworksDo)
{
    LuaSnippetPanel lua;
    lua.expectAll ({
        { "c = Colour (0xff00ff00) return c:getGreen(), c:getRed(), Colour.fromRGB (255, 0, 0):toString()", "255, 0, ffff0000" },
        { "Colour()", luaError ("No matching overload found") },
        { "Font.underlined, Font.bold + Font.italic", "4, 3" },
        { "f = Font (12, Font.underlined) return f:isUnderlined(), f:isBold()", "true, false" },
        { "f = Font (12, Font.bold + Font.italic) return f:isBold(), f:isItalic(), f:isUnderlined()", "true, true, false" },
        { "type (Font.getDefaultMonospacedFontName()), #Font.getDefaultMonospacedFontName() > 0", "string, true" },
        { "LFont()", luaError ("") },
        { "s = AttributedString ('abc') a = AttributedString.Attribute (s:getAttribute (0)) a.colour = Colour (0xffff0000) return a.colour:toString(), s:getAttribute (0).colour:toString()",
          "ffff0000, ff000000" },
        { "s = AttributedString ('abc') s:setColour (Colour (0xff112233)) return s:getNumAttributes(), s:getAttribute (0).colour:toString()", "1, ff112233" },
        { "d = DrawableComposite() return d:getDrawableBounds():isEmpty(), type (d.drawAt)", "true, function" },
        { "g = GlyphArrangement() g:addLineOfText (Font (12, 0), 'abc', 0, 10) return g:getNumGlyphs()", "3" },
        { "ColourGradient (Colour (0xff000000), 0, 0, Colour (0xffffffff), 10, 0, false):getColourAtPosition (1):getRed()", "255" },
        { "FillType (Colour (0xff000000)):isColour()", "true" },
    });
}

// Each of these once crashed the program; now each gives a Lua error (or a harmless answer).
TEST (ZarvoDrawingBindings, CallsThatCrashedGiveLuaErrors)
{
    LuaSnippetPanel lua;
    lua.expectAll ({
        { "Graphics (Image())", luaError ("the image is null") },
        { "Graphics (Image (Image.ARGB, 4, 4, true)):endTransparencyLayer()", luaError ("no transparency layer") },
        { "g = Graphics (Image (Image.ARGB, 4, 4, true)) g:beginTransparencyLayer (1) g:saveState() return g:endTransparencyLayer()", luaError ("no transparency layer") },
        { "g = Graphics (Image (Image.ARGB, 4, 4, true)) g:restoreState() g:restoreState() return 'ok'", "ok" },
        { "g = Graphics (Image (Image.ARGB, 4, 4, true)) g:saveState() g:beginTransparencyLayer (1) g:endTransparencyLayer() g:restoreState() return 'ok'", "ok" },
        // Contexts collected with a layer still open (in this panel or one closed before) leave
        // nothing behind that lets new contexts, made where they were, end a layer never begun.
        { "for i = 1, 20 do local g = Graphics (Image (Image.ARGB, 4, 4, true)) g:beginTransparencyLayer (1) end collectgarbage() return 'left'", "left" },
        { "refused = 0 for i = 1, 20 do "
          "  if not pcall (function () Graphics (Image (Image.ARGB, 4, 4, true)):endTransparencyLayer() end) then refused = refused + 1 end "
          "end return refused",
          "20" },
        { "ColourGradient():getColourAtPosition (0.5)", luaError ("no colours") },
        { "Graphics (Image (Image.ARGB, 4, 4, true)):setGradientFill (ColourGradient())", luaError ("no colours") },
        { "FillType (ColourGradient())", luaError ("no colours") },
        { "FillType (Colour (0)):setGradient (ColourGradient())", luaError ("no colours") },
        { "AttributedString():getAttribute (0)", luaError ("no attribute at index 0") },
        { "s = AttributedString ('abc') s:setColour (Colour (0)) return s:getAttribute (-1)", luaError ("no attribute") },
        { "GlyphArrangement():getGlyph (3)", luaError ("no glyph at index 3") },
        { "Image (Image.ARGB, 100000, 100000, true)", luaError ("an image must be") },
        { "Image (Image.ARGB, 16384, 16384, true)", luaError ("an image must be") },
        { "Image (Image.ARGB, 0, 10, true)", luaError ("an image must be") },
        { "Image (Image.ARGB, -5, 10, true)", luaError ("an image must be") },
        { "Image (99, 10, 10, true)", luaError ("pixel format") },
        { "Image (Image.ARGB, 4, 4, true):rescaled (100000, 100000, 0)", luaError ("an image must be") },
        { "Image (Image.ARGB, 4, 4, true):getPixelAt (100, -100):getARGB()", "0" },
        { "Graphics (Image (Image.ARGB, 4, 4, true)):drawDashedLine (Line (0, 0, 4, 4), nil, 4, 1, 0)", luaError ("no dash lengths") },
        { "Typeface.createSystemTypefaceFor (nil, 100)", luaError ("no font data") },
        { "Graphics (nil)", luaError ("No matching overload found") },
        { "Graphics (Image (Image.ARGB, 4, 4, true)):fillRect ('a', 0, 1, 1)", luaError ("No matching overload found") },
    });
}
