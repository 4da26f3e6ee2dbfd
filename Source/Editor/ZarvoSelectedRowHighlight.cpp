/*
 * Fills the row with a vertical gradient, then strokes its rectangle in white and again in black,
 * both fading with the colour's alpha.
 */
#include "Editor/ZarvoSelectedRowHighlight.h"

void drawSelectedRowHighlight (juce::Graphics& g, int width, int height, juce::Colour colour,
                               float saturationFactor, float alphaFactor, float brighterAmount, float darkerAmount)
{
    const auto c = colour.withMultipliedSaturation (saturationFactor).withMultipliedAlpha (alphaFactor);
    const auto brightness = c.getBrightness();
    const auto alpha = c.getFloatAlpha();

    juce::Path shape;
    shape.addRectangle (0.0f, 0.0f, (float) width, (float) height);

    g.setGradientFill (juce::ColourGradient (c.brighter (brighterAmount), 0.0f, 0.0f,
                                             c.darker (darkerAmount), 0.0f, (float) height, false));
    g.fillPath (shape);

    // The scale below divides by the height.
    if (height > 0)
    {
        g.setColour (juce::Colours::white.withAlpha (0.4f * alpha * brightness * brightness));
        // Moves the white outline inside the black one: at height 20 the scale is 0.92, so its
        // edges lie at 0.92 and 19.32.
        g.strokePath (shape, juce::PathStrokeType (1.0f),
                      juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, ((float) height - 1.6f) / (float) height));
    }

    g.setColour (juce::Colours::black.withAlpha (0.4f * alpha));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}
