/*
 * Reads drawing settings stored as texts and numbers in a tree and turns them into the framework's
 * colours, fills, justifications and placements. The functions share no state; the two that take a
 * graphics context change its current fill, so a caller that paints afterwards must set its own.
 */
#include "Components/Base/ZarvoDrawingHelpers.h"

#include <array>
#include <utility>

juce::Colour colourFromProperty (const juce::ValueTree& tree, const juce::Identifier& property)
{
    // A missing property reads as an empty text, which gives transparent black.
    return juce::Colour::fromString (tree[property].toString());
}

// Just the size of the area is used, not its position. The second colour is read for the gradient
// types alone.
void fillGradientFromProperties (juce::Graphics& g, juce::Rectangle<int> area, const juce::ValueTree& tree,
                                 const juce::Identifier& gradientType, const juce::Identifier& colour1,
                                 const juce::Identifier& colour2)
{
    const auto first = juce::Colour::fromString (tree[colour1].toString());
    const auto width = (float) area.getWidth();
    const auto height = (float) area.getHeight();

    // A missing type converts to 0 and so takes the solid branch.
    switch ((int) tree[gradientType])
    {
        case 1:
            g.setGradientFill (juce::ColourGradient (first, 0.0f, 0.0f, juce::Colour::fromString (tree[colour2].toString()),
                                                     0.0f, height, false));
            break;

        case 2:
            g.setGradientFill (juce::ColourGradient (first, 0.0f, 0.0f, juce::Colour::fromString (tree[colour2].toString()),
                                                     width, 0.0f, false));
            break;

        case 3:
            // The first colour sits at the centre and the second is reached at the corner, so the
            // radius is half the diagonal: for 128 by 128 the centre is (64, 64) and the radius
            // about 90.5.
            g.setGradientFill (juce::ColourGradient (first, width / 2.0f, height / 2.0f,
                                                     juce::Colour::fromString (tree[colour2].toString()), 0.0f, 0.0f, true));
            break;

        default:
            g.setColour (first);
            break;
    }
}

juce::Justification justificationFromProperty (const juce::var& value)
{
    // The default, which nearly every component keeps, is looked for first.
    static const std::array<std::pair<const char*, int>, 16> names { {
        { "centred", juce::Justification::centred },
        { "left", juce::Justification::left },
        { "right", juce::Justification::right },
        { "horizontallyCentred", juce::Justification::horizontallyCentred },
        { "top", juce::Justification::top },
        { "bottom", juce::Justification::bottom },
        { "verticallyCentred", juce::Justification::verticallyCentred },
        { "horizontallyJustified", juce::Justification::horizontallyJustified },
        { "centredLeft", juce::Justification::centredLeft },
        { "centredRight", juce::Justification::centredRight },
        { "centredTop", juce::Justification::centredTop },
        { "centredBottom", juce::Justification::centredBottom },
        { "topLeft", juce::Justification::topLeft },
        { "topRight", juce::Justification::topRight },
        { "bottomLeft", juce::Justification::bottomLeft },
        { "bottomRight", juce::Justification::bottomRight }
    } };

    const auto text = value.toString();

    for (const auto& [name, flags] : names)
        if (text == name)
            return juce::Justification (flags);

    return juce::Justification::centred;
}

juce::RectanglePlacement placementFromProperty (const juce::var& value)
{
    // For example 36 is xMid (4) plus yMid (32): the image is scaled to fit, keeps its proportions
    // and is centred.
    return juce::RectanglePlacement ((int) value);
}

void drawBackgroundImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, int layout, int alpha)
{
    // This value is not a placement flag, so it has to be caught before the layout is used as one.
    constexpr int tiledLayout = 8192;

    if (! image.isValid())
        return;

    // An alpha of 255 gives 1.0 and 128 gives about 0.5.
    const auto opacity = (float) alpha / 255.0f;

    if (layout == tiledLayout)
    {
        // This sets the fill without painting; the rectangle below does the painting and limits
        // the tiles to the area.
        g.setTiledImageFill (image, 0, 0, opacity);
        g.fillRect (area);
        return;
    }

    // The image is drawn at the opacity of the current colour.
    g.setColour (juce::Colours::black.withAlpha (opacity));
    g.drawImage (image, area.toFloat(), juce::RectanglePlacement (layout));
}
