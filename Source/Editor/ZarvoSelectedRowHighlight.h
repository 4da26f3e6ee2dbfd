#pragma once

#include <juce_graphics/juce_graphics.h>

/** Paints the background of a selected row of a list, table or tree: the colour, less saturated
    and transparent by the factors, as a gradient from brighter at the top to darker at the
    bottom, with a faint white line inside the top edge and a faint black outline, square
    cornered, over (0, 0, width, height). */
void drawSelectedRowHighlight (juce::Graphics& g, int width, int height, juce::Colour colour,
                               float saturationFactor, float alphaFactor, float brighterAmount, float darkerAmount);
