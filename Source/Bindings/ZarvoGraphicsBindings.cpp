#include "Bindings/ZarvoGraphicsBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
juce::Colour colourFromString (const juce::String& text)    { return juce::Colour::fromString (text); }
void fillAllWithColour (juce::Graphics& g, juce::Colour c)  { g.fillAll (c); }
void fillAll (juce::Graphics& g)                            { g.fillAll(); }
void fillRect (juce::Graphics& g, int x, int y, int w, int h) { g.fillRect (x, y, w, h); }
void drawRect (juce::Graphics& g, int x, int y, int w, int h, int thickness) { g.drawRect (x, y, w, h, thickness); }
void drawLine (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness) { g.drawLine (x1, y1, x2, y2, thickness); }
} // namespace

void ZarvoGraphicsBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Colour;
    using juce::Graphics;

    module (state)
    [
        class_<Colour> ("Colour")
            .def (constructor<>())
            .def (constructor<juce::uint32>())
            .def (constructor<juce::uint8, juce::uint8, juce::uint8>())
            .def (constructor<juce::uint8, juce::uint8, juce::uint8, juce::uint8>())
            .def ("getARGB", &Colour::getARGB)
            .def ("getAlpha", &Colour::getAlpha)
            .def ("getRed", &Colour::getRed)
            .def ("getGreen", &Colour::getGreen)
            .def ("getBlue", &Colour::getBlue)
            .def ("withAlpha", (Colour (Colour::*) (float) const noexcept) &Colour::withAlpha)
            .def ("toString", &Colour::toString)
            .scope
            [
                def ("fromString", &colourFromString)
            ],

        class_<Graphics> ("Graphics")
            .def ("setColour", &Graphics::setColour)
            .def ("setOpacity", &Graphics::setOpacity)
            .def ("fillAll", &fillAllWithColour)
            .def ("fillAll", &fillAll)
            .def ("fillRect", &fillRect)
            .def ("drawRect", &drawRect)
            .def ("drawLine", &drawLine)
    ];
}
