#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_data_structures/juce_data_structures.h>

/*  Stored drawing properties turned into drawing settings. They read any tree (a component's, a
    panel's, a marker's) and know nothing else of their caller.
*/

/** Returns the colour that a property of the tree holds in the text form "0x" and eight
    hexadecimal digits (ARGB). */
juce::Colour colourFromProperty (const juce::ValueTree& tree, const juce::Identifier& property);

/** Sets the graphics context's fill from a gradient type (1 vertical, 2 horizontal, 3 radial,
    anything else solid colour 1) and two colour texts of the tree. The gradient is anchored at
    the context's origin, so callers pass their local bounds; nothing is painted. */
void fillGradientFromProperties (juce::Graphics& g, juce::Rectangle<int> area, const juce::ValueTree& tree,
                                 const juce::Identifier& gradientType, const juce::Identifier& colour1,
                                 const juce::Identifier& colour2);

/** Returns the justification a name ("left", "centredTop", ...) stands for; centred for any
    other text. Names compare case-sensitively. */
juce::Justification justificationFromProperty (const juce::var& value);

/** Returns the rectangle placement whose flags are the value's integer. */
juce::RectanglePlacement placementFromProperty (const juce::var& value);

/** Draws a background image over the area at an opacity of alpha / 255: tiled from the context's
    origin for the layout 8192, otherwise placed within the area by the layout's rectangle-placement
    flags. Nothing for an invalid image. */
void drawBackgroundImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, int layout, int alpha);
