#include "Bindings/ZarvoGraphicsBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoCheckedConstruction.h"
#include "Bindings/ZarvoFillTypeBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_graphics/juce_graphics.h>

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
    enum Kind : char { savedState, transparencyLayer };

    void push (const Graphics& g, Kind kind)
    {
        const juce::ScopedLock lock (mutex);
        stacks[&g].push_back (kind);
    }

    bool pop (const Graphics& g, bool onlyLayer)
    {
        const juce::ScopedLock lock (mutex);
        const auto found = stacks.find (&g);

        if (found == stacks.end() || found->second.empty())
            return false;

        if (onlyLayer && found->second.back() != transparencyLayer)
            return false;

        found->second.pop_back();

        if (found->second.empty())
            stacks.erase (found);

        return true;
    }

    void forget (const Graphics& g)
    {
        const juce::ScopedLock lock (mutex);
        stacks.erase (&g);
    }

    static OpenStates& get()
    {
        static OpenStates states;
        return states;
    }

private:
    juce::CriticalSection mutex;
    std::map<const Graphics*, std::vector<Kind>> stacks;
};

const juce::Image& drawableImage (const juce::Image& image)
{
    if (! image.isValid())
        ZarvoBindingLimits::refuse ("Graphics: the image is null");

    return image;
}

// A context that scripts make draws on a valid image only.
void constructGraphics (const luabind::argument& self, const juce::Image& image)
{
    OpenStates::get().forget (ZarvoCheckedConstruction::construct<Graphics> (self, drawableImage (image)));
}

void saveState (Graphics& g)
{
    g.saveState();
    OpenStates::get().push (g, OpenStates::savedState);
}

void restoreState (Graphics& g)
{
    if (OpenStates::get().pop (g, false))
        g.restoreState();
}

void beginTransparencyLayer (Graphics& g, float opacity)
{
    g.beginTransparencyLayer (opacity);
    OpenStates::get().push (g, OpenStates::transparencyLayer);
}

void endTransparencyLayer (Graphics& g)
{
    if (! OpenStates::get().pop (g, true))
        ZarvoBindingLimits::refuse ("endTransparencyLayer: no transparency layer begun since the last saveState");

    g.endTransparencyLayer();
}

void drawDashedLine (const Graphics& g, juce::Line<float> line, const float* dashLengths, int numDashLengths, float thickness, int startIndex)
{
    if (dashLengths == nullptr)
        ZarvoBindingLimits::refuse ("drawDashedLine: no dash lengths");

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

    module (state)
    [
        class_<Graphics> ("Graphics")
            .def (ZarvoCheckedConstruction::constructorName, &constructGraphics)
            .def ("setColour", &Graphics::setColour)
            .def ("setOpacity", &Graphics::setOpacity)
            .def ("setGradientFill", +[] (Graphics& g, const juce::ColourGradient& gradient)
                                       { g.setGradientFill (ZarvoFillTypeBindings::checkedGradient (gradient)); })
            .def ("setTiledImageFill", &Graphics::setTiledImageFill)
            .def ("setFillType", &Graphics::setFillType)
            .def ("setFont", +[] (Graphics& g, const juce::Font& font) { g.setFont (font); })
            .def ("setFont", +[] (Graphics& g, float height) { g.setFont (height); })
            .def ("getCurrentFont", &Graphics::getCurrentFont)
            .def ("drawSingleLineText", &Graphics::drawSingleLineText)
            .def ("drawMultiLineText", &Graphics::drawMultiLineText)
            .def ("drawText", +[] (const Graphics& g, const String& text, int x, int y, int w, int h, Justification j, bool ellipses)
                                { g.drawText (text, x, y, w, h, j, ellipses); })
            .def ("drawText", +[] (const Graphics& g, const String& text, RectangleInt area, Justification j, bool ellipses)
                                { g.drawText (text, area, j, ellipses); })
            .def ("drawText", +[] (const Graphics& g, const String& text, RectangleFloat area, Justification j, bool ellipses)
                                { g.drawText (text, area, j, ellipses); })
            .def ("drawFittedText", +[] (const Graphics& g, const String& text, int x, int y, int w, int h, Justification j, int maxLines, float minScale)
                                      { g.drawFittedText (text, x, y, w, h, j, maxLines, minScale); })
            .def ("drawFittedText", +[] (const Graphics& g, const String& text, RectangleInt area, Justification j, int maxLines, float minScale)
                                      { g.drawFittedText (text, area, j, maxLines, minScale); })
            .def ("fillAll", +[] (const Graphics& g) { g.fillAll(); })
            .def ("fillAll", +[] (const Graphics& g, Colour c) { g.fillAll (c); })
            .def ("fillRect", +[] (const Graphics& g, int x, int y, int w, int h) { g.fillRect (x, y, w, h); })
            .def ("fillRect", +[] (const Graphics& g, RectangleInt area) { g.fillRect (area); })
            .def ("fillRoundedRectangle", +[] (const Graphics& g, float x, float y, float w, float h, float corner) { g.fillRoundedRectangle (x, y, w, h, corner); })
            .def ("fillRoundedRectangle", +[] (const Graphics& g, RectangleFloat area, float corner) { g.fillRoundedRectangle (area, corner); })
            .def ("fillCheckerBoard", &Graphics::fillCheckerBoard)
            .def ("drawRect", +[] (const Graphics& g, int x, int y, int w, int h, int thickness) { g.drawRect (x, y, w, h, thickness); })
            .def ("drawRect", +[] (const Graphics& g, RectangleInt area, int thickness) { g.drawRect (area, thickness); })
            .def ("drawRoundedRectangle", +[] (const Graphics& g, float x, float y, float w, float h, float corner, float thickness)
                                            { g.drawRoundedRectangle (x, y, w, h, corner, thickness); })
            .def ("drawRoundedRectangle", +[] (const Graphics& g, RectangleFloat area, float corner, float thickness)
                                            { g.drawRoundedRectangle (area, corner, thickness); })
            .def ("fillEllipse", +[] (const Graphics& g, float x, float y, float w, float h) { g.fillEllipse (x, y, w, h); })
            .def ("fillEllipse", +[] (const Graphics& g, RectangleFloat area) { g.fillEllipse (area); })
            .def ("drawEllipse", +[] (const Graphics& g, float x, float y, float w, float h, float thickness) { g.drawEllipse (x, y, w, h, thickness); })
            .def ("drawEllipse", +[] (const Graphics& g, RectangleFloat area, float thickness) { g.drawEllipse (area, thickness); })
            .def ("drawLine", +[] (const Graphics& g, float x1, float y1, float x2, float y2) { g.drawLine (x1, y1, x2, y2); })
            .def ("drawLine", +[] (const Graphics& g, float x1, float y1, float x2, float y2, float thickness) { g.drawLine (x1, y1, x2, y2, thickness); })
            .def ("drawDashedLine", &drawDashedLine)
            .def ("drawVerticalLine", &Graphics::drawVerticalLine)
            .def ("drawHorizontalLine", &Graphics::drawHorizontalLine)
            .def ("fillPath", +[] (const Graphics& g, const Path& path, const AffineTransform& t) { g.fillPath (path, t); })
            .def ("fillPath", +[] (const Graphics& g, const Path& path) { g.fillPath (path); })
            .def ("strokePath", &Graphics::strokePath)
            .def ("drawArrow", &Graphics::drawArrow)
            .def ("setImageResamplingQuality", +[] (Graphics& g, int quality)
                                                 { g.setImageResamplingQuality ((Graphics::ResamplingQuality) juce::jlimit (0, 2, quality)); })
            .def ("drawImageAt", &Graphics::drawImageAt)
            .def ("drawImage", +[] (const Graphics& g, const Image& image, RectangleFloat area, RectanglePlacement placement, bool fillAlphaWithColour)
                                 { g.drawImage (image, area, placement, fillAlphaWithColour); })
            .def ("drawImageTransformed", &Graphics::drawImageTransformed)
            .def ("drawImageWithin", &Graphics::drawImageWithin)
            .def ("getClipBounds", &Graphics::getClipBounds)
            .def ("clipRegionIntersects", &Graphics::clipRegionIntersects)
            .def ("reduceClipRegion", +[] (Graphics& g, int x, int y, int w, int h) { return g.reduceClipRegion (x, y, w, h); })
            .def ("reduceClipRegion", +[] (Graphics& g, RectangleInt area) { return g.reduceClipRegion (area); })
            .def ("reduceClipRegion", +[] (Graphics& g, const juce::RectangleList<int>& area) { return g.reduceClipRegion (area); })
            .def ("reduceClipRegion", +[] (Graphics& g, const Path& path, const AffineTransform& t) { return g.reduceClipRegion (path, t); })
            .def ("reduceClipRegion", +[] (Graphics& g, const Image& image, const AffineTransform& t) { return g.reduceClipRegion (image, t); })
            .def ("excludeClipRegion", &Graphics::excludeClipRegion)
            .def ("isClipEmpty", &Graphics::isClipEmpty)
            .def ("saveState", &saveState)
            .def ("restoreState", &restoreState)
            .def ("beginTransparencyLayer", &beginTransparencyLayer)
            .def ("endTransparencyLayer", &endTransparencyLayer)
            .def ("setOrigin", +[] (Graphics& g, int x, int y) { g.setOrigin (x, y); })
            .def ("setOrigin", +[] (Graphics& g, juce::Point<int> origin) { g.setOrigin (origin); })
            .def ("addTransform", &Graphics::addTransform)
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
