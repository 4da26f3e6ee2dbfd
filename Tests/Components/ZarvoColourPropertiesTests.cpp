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
