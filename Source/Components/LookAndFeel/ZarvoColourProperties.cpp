#include "Components/LookAndFeel/ZarvoColourProperties.h"

#include <algorithm>
#include <array>
#include <utility>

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

using NamedColour = std::pair<int, juce::Identifier>;

NamedColour named (int colourId)
{
    return { colourId, makePropertyName (colourId) };
}

const std::array<NamedColour, 15>& getKnownNames()
{
    static const std::array<NamedColour, 15> names {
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

    return names;
}

// Calls the function with the name of a colour: the table's own, without a copy, or a new one.
template <typename Function>
auto withPropertyName (int colourId, Function&& function)
{
    const auto& known = getKnownNames();
    const auto found = std::find_if (known.begin(), known.end(), [colourId] (const auto& n) { return n.first == colourId; });
    return found != known.end() ? function (found->second) : function (makePropertyName (colourId));
}

// The values of the ASCII characters as hexadecimal digits, -1 for those that are none.
constexpr std::array<signed char, 128> makeHexDigitValues()
{
    std::array<signed char, 128> values {};

    for (int c = 0; c < 128; ++c)
        values[(size_t) c] = (signed char) (c >= '0' && c <= '9' ? c - '0'
                                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                 : -1);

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
        const auto byte = (unsigned char) *c;

        if (byte >= 0x80)
            return juce::Colour::fromString (text);

        if (const auto digit = hexDigitValues[byte]; digit >= 0)
            argb = (argb << 4) | (juce::uint32) digit;
    }

    return juce::Colour (argb);
}
