/*
 * Draws the panel resource named by a property, and reports a constant value of 1. A write to that
 * property and a reload of the panel's resources both lead to loadImage(), which replaces the
 * cached picture and asks for a repaint. paint() works from that cached picture alone, so drawing
 * never looks up a resource.
 */
#include "Components/Widgets/ZarvoImage.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelResource.h"

ZarvoImage::ZarvoImage (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    getOwner().setProperty (Ids::modulatorIsStatic, true, false);
    getOwner().setProperty (Ids::modulatorVstExported, false, false);
    setProperty (Ids::uiImageResource, "", false);
    setSize (128, 128);
}

ZarvoImage::~ZarvoImage()
{
    // Done before the members go, so no property change can reach loadImage() while the picture is
    // being destroyed.
    getObjectTree().removeListener (this);
}

void ZarvoImage::setComponentValue (double, bool)
{
}

double ZarvoImage::getComponentValue() const
{
    return 1.0;
}

double ZarvoImage::getComponentMaxValue() const
{
    return 1.0;
}

int ZarvoImage::getComponentMidiValue() const
{
    return 1;
}

void ZarvoImage::reloadResources (juce::Array<ZarvoPanelResource*> changedResources)
{
    const auto name = getProperty (Ids::uiImageResource).toString();

    // One load is enough, so the search ends at the first match; null entries are passed over.
    for (auto* resource : changedResources)
    {
        if (resource != nullptr && resource->getName() == name)
        {
            loadImage();
            return;
        }
    }
}

void ZarvoImage::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoImage::paint (juce::Graphics& g)
{
    if (image.isValid())
    {
        // The proportions are not kept: a 64 by 32 picture in a 128 by 128 area is drawn twice as
        // wide and four times as high.
        g.drawImage (image, getUsableRect().toFloat(), juce::RectanglePlacement::stretchToFit, false);
        return;
    }

    g.setColour (juce::Colour (0xffff0000));
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawFittedText ("Invalid Resource", getLocalBounds(), juce::Justification::left, 2, 0.0f);
}

void ZarvoImage::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == getObjectTree() && property == Ids::uiImageResource)
        loadImage();

    ZarvoComponent::valueTreePropertyChanged (tree, property);
}

void ZarvoImage::loadImage()
{
    image = getOwnerPanel().getResourceManager().getResourceAsImage (getProperty (Ids::uiImageResource).toString());
    repaint();
}
