/*
 * Lets Lua scripts build and inspect styled text: a string whose ranges of characters carry a font
 * and a colour. Text and styles go in through append, setColour and setFont, and come back out
 * through getNumAttributes and getAttribute. Enum values cross the border as plain integers, with
 * their names in the class table. Input that could leave the valid range is either refused, as an
 * attribute index is, or clamped, as the two enum setters do.
 */
#include "Bindings/ZarvoAttributedStringBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
using juce::AttributedString;

// Returns a copy, so an Attribute held by a script stays usable after the string is changed or
// collected. It also means that writing to its range, font or colour does not restyle the string;
// setFont and setColour do that.
AttributedString::Attribute getAttribute (const AttributedString& text, int index)
{
    // With three attributes the indices 0 to 2 pass, while -1 and 3 are refused. A string without
    // attributes refuses every index.
    if (! juce::isPositiveAndBelow (index, text.getNumAttributes()))
        ZarvoBindingLimits::refuse ("getAttribute: no attribute at index " + std::to_string (index));

    // Relies on refuse not returning, since the index goes to the framework without another test.
    return text.getAttribute (index);
}
} // namespace

// The aliases keep the luabind names and the framework's types apart in the table below; Range
// here means character positions, hence the int.
void ZarvoAttributedStringBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Colour;
    using juce::Font;
    using juce::String;
    using Attribute = AttributedString::Attribute;
    using Range = juce::Range<int>;

    // The enum setters clamp to 0 to 2 before the cast, so that no integer from a script becomes a
    // value outside the enum: a word wrap of 7 turns into 2, byChar, and -1 into 0, none. A new
    // enumerator would need that upper limit raised as well.
    module (state)
    [
        class_<AttributedString> ("AttributedString")
            .def (constructor<>())
            .def (constructor<const String&>())
            .def (constructor<const AttributedString&>())
            .def ("getText", &AttributedString::getText)
            .def ("setText", &AttributedString::setText)
            .def ("append", +[] (AttributedString& a, const String& text) { a.append (text); })
            .def ("append", +[] (AttributedString& a, const String& text, const Font& font) { a.append (text, font); })
            .def ("append", +[] (AttributedString& a, const String& text, Colour colour) { a.append (text, colour); })
            .def ("append", +[] (AttributedString& a, const String& text, const Font& font, Colour colour) { a.append (text, font, colour); })
            .def ("append", +[] (AttributedString& a, const AttributedString& other) { a.append (other); })
            .def ("clear", &AttributedString::clear)
            .def ("getJustification", &AttributedString::getJustification)
            .def ("setJustification", &AttributedString::setJustification)
            .def ("getWordWrap", +[] (const AttributedString& a) { return (int) a.getWordWrap(); })
            .def ("setWordWrap", +[] (AttributedString& a, int wrap) { a.setWordWrap ((AttributedString::WordWrap) juce::jlimit (0, 2, wrap)); })
            .def ("getReadingDirection", +[] (const AttributedString& a) { return (int) a.getReadingDirection(); })
            .def ("setReadingDirection", +[] (AttributedString& a, int direction)
                                           { a.setReadingDirection ((AttributedString::ReadingDirection) juce::jlimit (0, 2, direction)); })
            .def ("getLineSpacing", &AttributedString::getLineSpacing)
            .def ("setLineSpacing", &AttributedString::setLineSpacing)
            .def ("getNumAttributes", &AttributedString::getNumAttributes)
            .def ("getAttribute", &getAttribute)
            .def ("setColour", +[] (AttributedString& a, Range range, Colour colour) { a.setColour (range, colour); })
            .def ("setColour", +[] (AttributedString& a, Colour colour) { a.setColour (colour); })
            .def ("setFont", +[] (AttributedString& a, Range range, const Font& font) { a.setFont (range, font); })
            .def ("setFont", +[] (AttributedString& a, const Font& font) { a.setFont (font); })
            .enum_ ("WordWrap")
            [
                value ("none", AttributedString::none),
                value ("byWord", AttributedString::byWord),
                value ("byChar", AttributedString::byChar)
            ]
            .enum_ ("ReadingDirection")
            [
                value ("natural", AttributedString::natural),
                value ("leftToRight", AttributedString::leftToRight),
                value ("rightToLeft", AttributedString::rightToLeft)
            ]
            .scope
            [
                class_<Attribute> ("Attribute")
                    .def (constructor<const Attribute&>())
                    .def (constructor<Range, const Font&, Colour>())
                    .def_readwrite ("range", &Attribute::range)
                    .def_readwrite ("font", &Attribute::font)
                    .def_readwrite ("colour", &Attribute::colour)
            ]
    ];
}
