#include "Components/LookAndFeel/ZarvoColourProperties.h"

#include <gtest/gtest.h>

namespace
{
/** A framework component that counts the colour changes it hears. */
struct CountingComponent final : public juce::Component
{
    void colourChanged() override  { ++changes; }
    int changes = 0;
};
} // namespace

TEST (ZarvoColourProperties, ColoursAreTheFrameworksOwnBothWays)
{
    // The ids of the slider widgets' table, and ids it does not hold (made as the framework makes them).
    const int ids[] = { juce::Slider::backgroundColourId, juce::Slider::thumbColourId, juce::Slider::trackColourId,
                        juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId,
                        juce::Slider::textBoxTextColourId, juce::Slider::textBoxBackgroundColourId,
                        juce::Slider::textBoxHighlightColourId, juce::Slider::textBoxOutlineColourId,
                        juce::Label::backgroundColourId, juce::Label::textColourId, juce::Label::outlineColourId,
                        juce::TextEditor::backgroundColourId, juce::TextEditor::textColourId, juce::TextEditor::outlineColourId,
                        juce::TextButton::buttonColourId, 0, 7, 0x1a2b3c, (int) 0xfedcba98 };

    for (const auto id : ids)
    {
        SCOPED_TRACE (juce::String::toHexString (id));
        CountingComponent component;
        const juce::Colour first (0xff123456), second (0x80abcdef);

        const auto& lookAndFeel = component.getLookAndFeel();

        // Unset, it is the look-and-feel's colour, as the framework finds it.
        if (lookAndFeel.isColourSpecified (id))
        {
            EXPECT_EQ (ZarvoColourProperties::find (component, id), component.findColour (id));
        }

        ZarvoColourProperties::set (component, id, first);
        EXPECT_TRUE (component.isColourSpecified (id));
        EXPECT_EQ (component.findColour (id), first);
        EXPECT_EQ (component.changes, 1);

        ZarvoColourProperties::set (component, id, first);
        EXPECT_EQ (component.changes, 1) << "the same colour again is no change";

        component.setColour (id, second);
        EXPECT_EQ (ZarvoColourProperties::find (component, id), second);
        EXPECT_EQ (component.getProperties().size(), 1) << "one property, under the framework's name";
        EXPECT_EQ (component.getProperties().getName (0), ZarvoColourProperties::getPropertyName (id));

        component.removeColour (id);
        EXPECT_FALSE (component.getProperties().contains (ZarvoColourProperties::getPropertyName (id)));
    }
}

TEST (ZarvoColourProperties, ColoursReadFromTextAsTheFrameworkReadsThem)
{
    // The framework takes the hexadecimal digits of a text, whatever stands between them, and
    // keeps the last eight.
    const char* texts[] = { "0xff0000ff", "0XFF00FF00", "ff102030", "#80abcdef", "", "0x", "none", "0x1ff0000ff",
                            " 0xff 00-00 ff ", "0x123456789abcdef0", "12", "0xgg11hh22", "\xc3\xa9" "0xff00ff00",
                            "0xff\xef\xbc\x91" "00ff00", "\xc0\xb0" "0xff000000" };

    for (const auto* text : texts)
    {
        const auto string = juce::String::fromUTF8 (text);
        SCOPED_TRACE (string);
        EXPECT_EQ (ZarvoColourProperties::fromText (string), juce::Colour::fromString (string));
    }
}
