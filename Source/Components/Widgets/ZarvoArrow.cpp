/*
 * Draws an arrow straight from its properties and holds no state of its own. The constructor marks
 * the modulator static and not exported, then writes the default look. paint reads that look again
 * on each call, so a changed property shows once valueTreePropertyChanged has asked for a repaint.
 * The value methods return constants.
 */
#include "Components/Widgets/ZarvoArrow.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"

ZarvoArrow::ZarvoArrow (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    getOwner().setProperty (Ids::modulatorIsStatic, true, false);
    getOwner().setProperty (Ids::modulatorVstExported, false, false);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiArrowColour, "0xff000000" },
        { Ids::uiArrowLineThickness, 2 },
        { Ids::uiArrowHeadWidth, 8 },
        { Ids::uiArrowHeadHeight, 16 },
        { Ids::uiArrowOrientation, 0 },
        { Ids::uiArrowRotation, 0 },
        { Ids::uiArrowStokeThickness, 1 }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (32, 96);
}

ZarvoArrow::~ZarvoArrow()
{
    // Unhooked first, so that no tree change reaches a half-destroyed arrow.
    getObjectTree().removeListener (this);
}

void ZarvoArrow::setComponentValue (double, bool)
{
}

double ZarvoArrow::getComponentValue() const
{
    return 1.0;
}

double ZarvoArrow::getComponentMaxValue() const
{
    return 1.0;
}

int ZarvoArrow::getComponentMidiValue() const
{
    return 1;
}

void ZarvoArrow::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoArrow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto strokeWidth = (float) getProperty (Ids::uiArrowStokeThickness);
    // The inset of the line's ends drops the fraction that the stroke keeps: a thickness of 1.5
    // strokes 1.5 wide but insets by 1.
    const auto s = (float) (int) getProperty (Ids::uiArrowStokeThickness);

    juce::Line<float> line;

    // The head sits at the line's second point: at 32 by 96 with inset 1, orientation 0 runs from
    // (16, 95) to (16, 1) and so points up.
    switch ((int) getProperty (Ids::uiArrowOrientation))
    {
        case 0:  line = { w / 2, h - s, w / 2, s }; break;
        case 1:  line = { w / 2, s, w / 2, h - s }; break;
        case 2:  line = { w - s, h / 2, s, h / 2 }; break;
        case 3:  line = { s, h / 2, w - s, h / 2 }; break;
        default: return;
    }

    juce::Path arrow;
    arrow.addArrow (line, (float) getProperty (Ids::uiArrowLineThickness), (float) getProperty (Ids::uiArrowHeadWidth),
                    (float) getProperty (Ids::uiArrowHeadHeight));

    g.setColour (juce::Colour::fromString (getProperty (Ids::uiArrowColour).toString()));
    // The factor turns degrees into radians, so 90 becomes about 1.571.
    g.strokePath (arrow, juce::PathStrokeType (strokeWidth),
                  juce::AffineTransform::rotation ((float) (double) getProperty (Ids::uiArrowRotation) * 0.017453292f, w / 2, h / 2));
}

void ZarvoArrow::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    ZarvoComponent::valueTreePropertyChanged (tree, property);

    if (tree != getObjectTree())
        return;

    resized();
    repaint();
}
