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
} // namespace

juce::Identifier ZarvoColourProperties::getPropertyName (int colourId)
{
    const auto& known = getKnownNames();
    const auto found = std::find_if (known.begin(), known.end(), [colourId] (const auto& n) { return n.first == colourId; });
    return found != known.end() ? found->second : makePropertyName (colourId);
}

void ZarvoColourProperties::set (juce::Component& component, int colourId, juce::Colour colour)
{
    if (component.getProperties().set (getPropertyName (colourId), (int) colour.getARGB()))
        component.colourChanged();
}

juce::Colour ZarvoColourProperties::find (const juce::Component& component, int colourId)
{
    if (const auto* value = component.getProperties().getVarPointer (getPropertyName (colourId)))
        return juce::Colour ((juce::uint32) static_cast<int> (*value));

    return component.getLookAndFeel().findColour (colourId);
}
