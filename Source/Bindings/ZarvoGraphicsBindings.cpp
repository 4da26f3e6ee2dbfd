/*
 * Lets scripts draw through the framework's graphics context, with a check in front of the calls
 * that could upset its renderer. Most drawing calls take the same path: a small lambda tests the
 * coordinates, sizes or transform, which throws a refusal before anything is drawn, and then calls
 * the framework. Saved states and transparency layers are also counted per context in one shared
 * table, so a script can close only what scripts have opened. Contexts made by scripts need a
 * valid image and start with no entry in that table.
 */
#include "Bindings/ZarvoGraphicsBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoCheckedConstruction.h"
#include "Bindings/ZarvoFillTypeBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <vector>

namespace
{
using juce::Graphics;

// The saved states and transparency layers that scripts have opened on each context, innermost
// last: the framework's context ends a layer by taking the top of its state stack, whatever
// that is, and has nothing to take when no layer was begun. A context that goes with states
// still open leaves its entry, so a context that a script makes forgets what its address held:
// a layer left open on a collected context would otherwise let a new one end a layer it never
// began, on an empty stack.
class OpenStates final
{
public:
    // The kind is kept for each entry because a layer may be ended only when it is the innermost
    // one, while a restore takes either kind.
    enum Kind : char { savedState, transparencyLayer };

    // Call this after the framework has opened the state, so that the table never lists one that
    // was not opened.
    void push (const Graphics& g, Kind kind)
    {
        const juce::ScopedLock lock (mutex);
        // The index operator makes an empty stack the first time a context is seen.
        stacks[&g].push_back (kind);
    }

    // Removes the innermost entry and tells whether the caller may go on to close it in the
    // framework. With a saved state and then a layer open, pop (g, true) takes the layer; a second
    // pop (g, true) fails, as the saved state is now on top, and pop (g, false) takes that.
    bool pop (const Graphics& g, bool onlyLayer)
    {
        const juce::ScopedLock lock (mutex);
        const auto found = stacks.find (&g);

        // Nothing is open on this context as far as scripts go, even if the program itself has
        // saved states on it.
        if (found == stacks.end() || found->second.empty())
            return false;

        // The entry stays where it is, so a refused attempt to end a layer changes nothing.
        if (onlyLayer && found->second.back() != transparencyLayer)
            return false;

        found->second.pop_back();

        // Dropping the empty stack keeps the table to contexts with something open, and leaves no
        // stale entry for an address that may be used again.
        if (found->second.empty())
            stacks.erase (found);

        return true;
    }

    void forget (const Graphics& g)
    {
        const juce::ScopedLock lock (mutex);
        // Erasing a context that has no entry does nothing, so this can be called for every new
        // one.
        stacks.erase (&g);
    }

    static OpenStates& get()
    {
        // Made on first use and shared by all callers, whichever Lua state they come from.
        static OpenStates states;
        return states;
    }

private:
    // Guards the table below. It is held only while the table is touched, not during the
    // framework's own calls.
    juce::CriticalSection mutex;
    // Keyed by address: the table neither owns nor reads the contexts.
    std::map<const Graphics*, std::vector<Kind>> stacks;
};

// Passes the image through, so the check can be wrapped around a constructor argument.
const juce::Image& drawableImage (const juce::Image& image)
{
    if (! image.isValid())
        ZarvoBindingLimits::refuse ("Graphics: the image is null");

    return image;
}

// A context that scripts make draws on a valid image only.
void constructGraphics (const luabind::argument& self, const juce::Image& image)
{
    // The inner calls run first: the image is checked, then the context is constructed, and only
    // then is its address known and any old entry for it dropped.
    OpenStates::get().forget (ZarvoCheckedConstruction::construct<Graphics> (self, drawableImage (image)));
}

void saveState (Graphics& g)
{
    g.saveState();
    // Recorded only once the framework has saved, so an exception from saveState leaves no entry
    // behind.
    OpenStates::get().push (g, OpenStates::savedState);
}

void restoreState (Graphics& g)
{
    // A restore with nothing open is ignored without an error, unlike the end of a layer below. A
    // script therefore cannot undo a state that the program saved before handing the context over.
    if (OpenStates::get().pop (g, false))
        g.restoreState();
}

void beginTransparencyLayer (Graphics& g, float opacity)
{
    g.beginTransparencyLayer (opacity);
    // The layer goes on the same stack as saved states because the framework keeps both on one
    // stack, and their order decides what may be closed next.
    OpenStates::get().push (g, OpenStates::transparencyLayer);
}

void endTransparencyLayer (Graphics& g)
{
    // After beginTransparencyLayer and then saveState, the script has to call restoreState first.
    // Throwing here keeps the framework's call below from being reached.
    if (! OpenStates::get().pop (g, true))
        ZarvoBindingLimits::refuse ("endTransparencyLayer: no transparency layer begun since the last saveState");

    g.endTransparencyLayer();
}

// The framework's renderer works in fixed point of 8 fraction bits on ints: coordinates, sizes and
// transforms beyond these bounds overflow it (and NaN converts to no integer at all).
constexpr double maxCoordinate = 1 << 20;
// Bounds each factor of a transform. A coordinate within its own bound can still be scaled far
// outside it, 1048576 by 2 for one, which is why paths are also checked after the transform.
constexpr double maxScale = 1 << 10;

// Takes doubles because they hold every int and float exactly. Callers have to cast their ints,
// since C++ does not allow an int variable to narrow to double inside braces.
void checkCoordinates (std::initializer_list<double> values)
{
    // The test is written as "not within" and not as "greater than" because any comparison with
    // NaN is false: this way NaN is refused too. 1048576 itself passes, 1048577 and infinity do
    // not.
    for (auto value : values)
        if (! (std::abs (value) <= maxCoordinate))
            ZarvoBindingLimits::refuse ("Graphics: coordinates and sizes must be finite and within -1048576 to 1048576");
}

// The far edges are checked as well as position and size, since the sum can be too large when its
// parts are not: x 1000000 with width 100000 passes on both, but the right edge at 1100000 is
// refused.
template <typename Type>
void checkArea (juce::Rectangle<Type> area)
{
    checkCoordinates ({ (double) area.getX(), (double) area.getY(), (double) area.getWidth(), (double) area.getHeight(),
                        (double) area.getRight(), (double) area.getBottom() });
}

void checkLine (juce::Line<float> line)
{
    // Both ends are within the bounds, so every point between them is too.
    checkCoordinates ({ line.getStartX(), line.getStartY(), line.getEndX(), line.getEndY() });
}

void checkTransform (const juce::AffineTransform& t)
{
    // These two are the translation, a distance, so they have the bound for coordinates and not
    // the one for factors.
    checkCoordinates ({ t.mat02, t.mat12 });

    // Scaling, rotation and shear share these four factors. Each is tested by itself and by size
    // only, so a mirroring factor of -1 passes, and so does 0.
    for (auto factor : { t.mat00, t.mat01, t.mat10, t.mat11 })
        if (! (std::abs (factor) <= maxScale))
            ZarvoBindingLimits::refuse ("Graphics: a transform must scale by at most 1024");
}

// Checks a path where it is and where the transform puts it. A path 2000 wide scaled by 1000
// passes the first two checks, but is 2000000 wide afterwards and is refused by the last.
void checkPath (const juce::Path& path, const juce::AffineTransform& t)
{
    checkTransform (t);
    checkArea (path.getBounds());
    checkArea (path.getBoundsTransformed (t));
}

void drawDashedLine (const Graphics& g, juce::Line<float> line, const float* dashLengths, int numDashLengths, float thickness, int startIndex)
{
    // Tested first, as the framework reads the dash lengths through this pointer.
    if (dashLengths == nullptr)
        ZarvoBindingLimits::refuse ("drawDashedLine: no dash lengths");

    checkLine (line);
    // Thickness is a size like any other here, so it has the bound for coordinates.
    checkCoordinates ({ thickness });
    g.drawDashedLine (line, dashLengths, numDashLengths, thickness, startIndex);
}
} // namespace

void ZarvoGraphicsBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::AffineTransform;
    using juce::Colour;
    using juce::Image;
    using juce::Justification;
    using juce::Path;
    using juce::RectanglePlacement;
    using juce::String;
    using RectangleFloat = juce::Rectangle<float>;
    using RectangleInt = juce::Rectangle<int>;

    // Lambdas serve two ends here: they choose one of the framework's overloads, and they run the
    // checks before the call. Calls that take no coordinates are mostly bound directly. Two
    // arguments are cut instead of refused: fitted text gets at most 1000 lines, so 5000 becomes
    // 1000, and the resampling quality is held to 0 to 2, so 7 becomes 2, the highest. A new
    // drawing call with coordinates needs its check in front of the framework's call.
    module (state)
    [
        class_<Graphics> ("Graphics")
            .def (ZarvoCheckedConstruction::constructorName, &constructGraphics)
            .def ("setColour", &Graphics::setColour)
            .def ("setOpacity", &Graphics::setOpacity)
            .def ("setGradientFill", +[] (Graphics& g, const juce::ColourGradient& gradient)
                                       { g.setGradientFill (ZarvoFillTypeBindings::checkedGradient (gradient)); })
            .def ("setTiledImageFill", +[] (Graphics& g, const Image& image, int x, int y, float opacity)
                                         { checkCoordinates ({ (double) x, (double) y }); g.setTiledImageFill (image, x, y, opacity); })
            .def ("setFillType", &Graphics::setFillType)
            .def ("setFont", +[] (Graphics& g, const juce::Font& font) { g.setFont (font); })
            .def ("setFont", +[] (Graphics& g, float height) { g.setFont (height); })
            .def ("getCurrentFont", &Graphics::getCurrentFont)
            .def ("drawSingleLineText", +[] (const Graphics& g, const String& text, int x, int y, Justification j)
                                          { checkCoordinates ({ (double) x, (double) y }); g.drawSingleLineText (text, x, y, j); })
            .def ("drawMultiLineText", +[] (const Graphics& g, const String& text, int x, int y, int width, Justification j, float leading)
                                         {
                                             // There is no height to check: the text runs down
                                             // from y as far as its lines need. The leading is
                                             // checked because it adds to each line's step.
                                             checkCoordinates ({ (double) x, (double) y, (double) width, leading });
                                             g.drawMultiLineText (text, x, y, width, j, leading);
                                         })
            .def ("drawText", +[] (const Graphics& g, const String& text, int x, int y, int w, int h, Justification j, bool ellipses)
                                { checkArea (RectangleInt (x, y, w, h)); g.drawText (text, x, y, w, h, j, ellipses); })
            .def ("drawText", +[] (const Graphics& g, const String& text, RectangleInt area, Justification j, bool ellipses)
                                { checkArea (area); g.drawText (text, area, j, ellipses); })
            .def ("drawText", +[] (const Graphics& g, const String& text, RectangleFloat area, Justification j, bool ellipses)
                                { checkArea (area); g.drawText (text, area, j, ellipses); })
            .def ("drawFittedText", +[] (const Graphics& g, const String& text, int x, int y, int w, int h, Justification j, int maxLines, float minScale)
                                      { checkArea (RectangleInt (x, y, w, h)); g.drawFittedText (text, x, y, w, h, j, juce::jmin (maxLines, 1000), minScale); })
            .def ("drawFittedText", +[] (const Graphics& g, const String& text, RectangleInt area, Justification j, int maxLines, float minScale)
                                      { checkArea (area); g.drawFittedText (text, area, j, juce::jmin (maxLines, 1000), minScale); })
            .def ("fillAll", +[] (const Graphics& g) { g.fillAll(); })
            .def ("fillAll", +[] (const Graphics& g, Colour c) { g.fillAll (c); })
            .def ("fillRect", +[] (const Graphics& g, int x, int y, int w, int h) { checkArea (RectangleInt (x, y, w, h)); g.fillRect (x, y, w, h); })
            .def ("fillRect", +[] (const Graphics& g, RectangleInt area) { checkArea (area); g.fillRect (area); })
            .def ("fillRoundedRectangle", +[] (const Graphics& g, float x, float y, float w, float h, float corner)
                                            { checkArea (RectangleFloat (x, y, w, h)); checkCoordinates ({ corner }); g.fillRoundedRectangle (x, y, w, h, corner); })
            .def ("fillRoundedRectangle", +[] (const Graphics& g, RectangleFloat area, float corner)
                                            { checkArea (area); checkCoordinates ({ corner }); g.fillRoundedRectangle (area, corner); })
            .def ("fillCheckerBoard", +[] (const Graphics& g, RectangleFloat area, float cellWidth, float cellHeight, Colour c1, Colour c2)
                                        {
                                            checkArea (area);
                                            // The cell sizes are checked apart from the area, as
                                            // they are not part of the rectangle.
                                            checkCoordinates ({ cellWidth, cellHeight });
                                            g.fillCheckerBoard (area, cellWidth, cellHeight, c1, c2);
                                        })
            .def ("drawRect", +[] (const Graphics& g, int x, int y, int w, int h, int thickness)
                                { checkArea (RectangleInt (x, y, w, h)); checkCoordinates ({ (double) thickness }); g.drawRect (x, y, w, h, thickness); })
            .def ("drawRect", +[] (const Graphics& g, RectangleInt area, int thickness)
                                { checkArea (area); checkCoordinates ({ (double) thickness }); g.drawRect (area, thickness); })
            .def ("drawRoundedRectangle", +[] (const Graphics& g, float x, float y, float w, float h, float corner, float thickness)
                                            {
                                                checkArea (RectangleFloat (x, y, w, h));
                                                // The area check does not cover the corner size and
                                                // the line thickness, so they are tested here.
                                                checkCoordinates ({ corner, thickness });
                                                g.drawRoundedRectangle (x, y, w, h, corner, thickness);
                                            })
            .def ("drawRoundedRectangle", +[] (const Graphics& g, RectangleFloat area, float corner, float thickness)
                                            { checkArea (area); checkCoordinates ({ corner, thickness }); g.drawRoundedRectangle (area, corner, thickness); })
            .def ("fillEllipse", +[] (const Graphics& g, float x, float y, float w, float h) { checkArea (RectangleFloat (x, y, w, h)); g.fillEllipse (x, y, w, h); })
            .def ("fillEllipse", +[] (const Graphics& g, RectangleFloat area) { checkArea (area); g.fillEllipse (area); })
            .def ("drawEllipse", +[] (const Graphics& g, float x, float y, float w, float h, float thickness)
                                   { checkArea (RectangleFloat (x, y, w, h)); checkCoordinates ({ thickness }); g.drawEllipse (x, y, w, h, thickness); })
            .def ("drawEllipse", +[] (const Graphics& g, RectangleFloat area, float thickness)
                                   { checkArea (area); checkCoordinates ({ thickness }); g.drawEllipse (area, thickness); })
            .def ("drawLine", +[] (const Graphics& g, float x1, float y1, float x2, float y2)
                                { checkCoordinates ({ x1, y1, x2, y2 }); g.drawLine (x1, y1, x2, y2); })
            .def ("drawLine", +[] (const Graphics& g, float x1, float y1, float x2, float y2, float thickness)
                                { checkCoordinates ({ x1, y1, x2, y2, thickness }); g.drawLine (x1, y1, x2, y2, thickness); })
            .def ("drawDashedLine", &drawDashedLine)
            .def ("drawVerticalLine", +[] (const Graphics& g, int x, float top, float bottom)
                                        { checkCoordinates ({ (double) x, top, bottom }); g.drawVerticalLine (x, top, bottom); })
            .def ("drawHorizontalLine", +[] (const Graphics& g, int y, float left, float right)
                                          { checkCoordinates ({ (double) y, left, right }); g.drawHorizontalLine (y, left, right); })
            .def ("fillPath", +[] (const Graphics& g, const Path& path, const AffineTransform& t) { checkPath (path, t); g.fillPath (path, t); })
            .def ("fillPath", +[] (const Graphics& g, const Path& path) { checkPath (path, {}); g.fillPath (path); })
            .def ("strokePath", +[] (const Graphics& g, const Path& path, const juce::PathStrokeType& stroke, const AffineTransform& t)
                                  {
                                      checkPath (path, t);
                                      // The path checks know nothing of the stroke, which widens
                                      // the outline beyond the path's own bounds.
                                      checkCoordinates ({ stroke.getStrokeThickness() });
                                      g.strokePath (path, stroke, t);
                                  })
            .def ("drawArrow", +[] (const Graphics& g, juce::Line<float> line, float thickness, float headWidth, float headLength)
                                 {
                                     checkLine (line);
                                     // The head's width and length are measured from the line, so
                                     // they are not covered by the check of its two ends.
                                     checkCoordinates ({ thickness, headWidth, headLength });
                                     g.drawArrow (line, thickness, headWidth, headLength);
                                 })
            .def ("setImageResamplingQuality", +[] (Graphics& g, int quality)
                                                 { g.setImageResamplingQuality ((Graphics::ResamplingQuality) juce::jlimit (0, 2, quality)); })
            .def ("drawImageAt", +[] (const Graphics& g, const Image& image, int x, int y, bool fillAlphaWithColour)
                                   { checkCoordinates ({ (double) x, (double) y }); g.drawImageAt (image, x, y, fillAlphaWithColour); })
            .def ("drawImage", +[] (const Graphics& g, const Image& image, RectangleFloat area, RectanglePlacement placement, bool fillAlphaWithColour)
                                 { checkArea (area); g.drawImage (image, area, placement, fillAlphaWithColour); })
            .def ("drawImageTransformed", +[] (const Graphics& g, const Image& image, const AffineTransform& t, bool fillAlphaWithColour)
                                            { checkTransform (t); g.drawImageTransformed (image, t, fillAlphaWithColour); })
            .def ("drawImageWithin", +[] (const Graphics& g, const Image& image, int x, int y, int w, int h, RectanglePlacement placement,
                                          bool fillAlphaWithColour)
                                       { checkArea (RectangleInt (x, y, w, h)); g.drawImageWithin (image, x, y, w, h, placement, fillAlphaWithColour); })
            .def ("getClipBounds", &Graphics::getClipBounds)
            .def ("clipRegionIntersects", +[] (const Graphics& g, RectangleInt area) { checkArea (area); return g.clipRegionIntersects (area); })
            .def ("reduceClipRegion", +[] (Graphics& g, int x, int y, int w, int h)
                                      { checkArea (RectangleInt (x, y, w, h)); return g.reduceClipRegion (x, y, w, h); })
            .def ("reduceClipRegion", +[] (Graphics& g, RectangleInt area) { checkArea (area); return g.reduceClipRegion (area); })
            .def ("reduceClipRegion", +[] (Graphics& g, const juce::RectangleList<int>& area)
                                      { checkArea (area.getBounds()); return g.reduceClipRegion (area); })
            .def ("reduceClipRegion", +[] (Graphics& g, const Path& path, const AffineTransform& t) { checkPath (path, t); return g.reduceClipRegion (path, t); })
            .def ("reduceClipRegion", +[] (Graphics& g, const Image& image, const AffineTransform& t)
                                      {
                                          // A null image has no pixels to let anything through (the
                                          // framework's renderer would read its missing bitmap).
                                          if (image.isNull())
                                              return g.reduceClipRegion (juce::Rectangle<int>());

                                          // Reached only with a real image. For a null one the
                                          // clip region has already become empty, whatever the
                                          // transform was, and later drawing shows nothing until
                                          // the state is restored.
                                          checkTransform (t);
                                          return g.reduceClipRegion (image, t);
                                      })
            .def ("excludeClipRegion", +[] (Graphics& g, RectangleInt area) { checkArea (area); g.excludeClipRegion (area); })
            .def ("isClipEmpty", &Graphics::isClipEmpty)
            .def ("saveState", &saveState)
            .def ("restoreState", &restoreState)
            .def ("beginTransparencyLayer", &beginTransparencyLayer)
            .def ("endTransparencyLayer", &endTransparencyLayer)
            .def ("setOrigin", +[] (Graphics& g, int x, int y) { checkCoordinates ({ (double) x, (double) y }); g.setOrigin (x, y); })
            .def ("setOrigin", +[] (Graphics& g, juce::Point<int> origin) { checkCoordinates ({ (double) origin.x, (double) origin.y }); g.setOrigin (origin); })
            .def ("addTransform", +[] (Graphics& g, const AffineTransform& t) { checkTransform (t); g.addTransform (t); })
            .def ("resetToDefaultState", &Graphics::resetToDefaultState)
            .def ("isVectorDevice", &Graphics::isVectorDevice)
            .enum_ ("ResamplingQuality")
            [
                value ("lowResamplingQuality", Graphics::lowResamplingQuality),
                value ("mediumResamplingQuality", Graphics::mediumResamplingQuality),
                value ("highResamplingQuality", Graphics::highResamplingQuality)
            ]
    ];
}
