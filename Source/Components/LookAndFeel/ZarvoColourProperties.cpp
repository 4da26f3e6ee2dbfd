#include "Components/LookAndFeel/ZarvoColourProperties.h"

#include <algorithm>
#include <array>

namespace
{
// The framework's name of a colour property: its prefix, then the id in lower-case hex digits.
juce::Identifier makePropertyName (int colourId)
{
    char buffer[32];
    auto* t = buffer + sizeof (buffer) - 1;
    *t = 0;

    for (auto v = (juce::uint32) colourId;;)
    {
        *--t = "0123456789abcdef"[v & 15];
        v >>= 4;

        if (v == 0)
            break;
    }

    static constexpr char prefix[] = "jcclr_";

    for (auto i = sizeof (prefix) - 1; i > 0; --i)
        *--t = prefix[i - 1];

    return juce::Identifier (t);
}

struct NamedColour
{
    int colourId;
    juce::Identifier name;
};

NamedColour named (int colourId)
{
    return { colourId, makePropertyName (colourId) };
}

// The table is made before any component is, so a look-up asks nothing of a guard; the slider's
// own ids, the most asked for, come first.
const std::array<NamedColour, 15> knownNames {
    named (juce::Slider::backgroundColourId),
    named (juce::Slider::thumbColourId),
    named (juce::Slider::trackColourId),
    named (juce::Slider::rotarySliderFillColourId),
    named (juce::Slider::rotarySliderOutlineColourId),
    named (juce::Slider::textBoxTextColourId),
    named (juce::Slider::textBoxBackgroundColourId),
    named (juce::Slider::textBoxHighlightColourId),
    named (juce::Slider::textBoxOutlineColourId),
    named (juce::Label::backgroundColourId),
    named (juce::Label::textColourId),
    named (juce::Label::outlineColourId),
    named (juce::TextEditor::backgroundColourId),
    named (juce::TextEditor::textColourId),
    named (juce::TextEditor::outlineColourId)
};

// Calls the function with the name of a colour: the table's own, without a copy, or a new one.
template <typename Function>
auto withPropertyName (int colourId, Function&& function)
{
    const auto found = std::find_if (knownNames.begin(), knownNames.end(), [colourId] (const auto& n) { return n.colourId == colourId; });
    return found != knownNames.end() ? function (found->name) : function (makePropertyName (colourId));
}

// The values of the bytes of a text as hexadecimal digits: -1 for the other ASCII characters,
// and nonAscii for the bytes of the longer characters, so one look-up sorts each byte.
constexpr signed char otherCharacter = -1;
constexpr signed char nonAscii = -2;

constexpr std::array<signed char, 256> makeHexDigitValues()
{
    std::array<signed char, 256> values {};

    for (int c = 0; c < 256; ++c)
        values[(size_t) c] = (signed char) (c >= '0' && c <= '9' ? c - '0'
                                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : c >= 0x80            ? nonAscii
                                                                 : otherCharacter);

    return values;
}

constexpr auto hexDigitValues = makeHexDigitValues();
} // namespace

juce::Identifier ZarvoColourProperties::getPropertyName (int colourId)
{
    return withPropertyName (colourId, [] (const juce::Identifier& name) { return name; });
}

void ZarvoColourProperties::set (juce::Component& component, int colourId, juce::Colour colour)
{
    const auto changed = withPropertyName (colourId, [&component, colour] (const juce::Identifier& name)
                                           { return component.getProperties().set (name, (int) colour.getARGB()); });

    if (changed)
        component.colourChanged();
}

juce::Colour ZarvoColourProperties::find (const juce::Component& component, int colourId)
{
    const auto* value = withPropertyName (colourId, [&component] (const juce::Identifier& name)
                                          { return component.getProperties().getVarPointer (name); });

    return value != nullptr ? juce::Colour ((juce::uint32) static_cast<int> (*value))
                            : component.getLookAndFeel().findColour (colourId);
}

juce::Colour ZarvoColourProperties::fromText (const juce::String& text)
{
    juce::uint32 argb = 0;

    for (auto* c = text.getCharPointer().getAddress(); *c != 0; ++c)
    {
        const auto digit = hexDigitValues[(unsigned char) *c];

        if (digit >= 0)
            argb = (argb << 4) | (juce::uint32) digit;
        else if (digit == nonAscii)
            return juce::Colour::fromString (text);
    }

    return juce::Colour (argb);
}
