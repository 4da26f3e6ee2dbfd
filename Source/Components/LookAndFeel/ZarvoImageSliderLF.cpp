/*
 * Ties the film strip to the component's tree. A property change enters through applyProperty,
 * which loads, slices or places the strip as that property needs and then repaints; a change of
 * the panel's resources enters through reloadResources. Drawing only picks a frame from the strip
 * already sliced, so it reads neither the tree nor the resources.
 */
#include "Components/LookAndFeel/ZarvoImageSliderLF.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelResource.h"

ZarvoImageSliderLF::ZarvoImageSliderLF (ZarvoComponent& ownerComponent, const juce::ValueTree& componentTree)
    : owner (ownerComponent),
      tree (componentTree)
{
}

bool ZarvoImageSliderLF::applyProperty (juce::Slider& slider, const juce::Identifier& property)
{
    if (property == Ids::uiImageSliderResource)
    {
        loadFilmStrip();
    }
    else if (property == Ids::resourceImageWidth || property == Ids::resourceImageHeight)
    {
        // The image stays the same, so it is cut again without a resource look-up.
        sliceFilmStrip();
    }
    else if (property == Ids::resourceImagePaintMode)
    {
        // Placement matters only when a frame is drawn, so the slices stay valid.
        setPlacement ((int) tree[property]);
    }
    else if (property == Ids::resourceImageOrientation)
    {
        // Takes effect at the next slicing.
        setVertical ((bool) tree[property]);
    }
    else if (property == Ids::uiSliderIncDecButtonColour || property == Ids::uiSliderIncDecTextColour
             || property == Ids::uiSliderValueFont || property == Ids::uiSliderValueTextJustification)
    {
        // The direction has to be set before the strip is loaded, because loading slices it with
        // the direction in force at that moment.
        setVertical ((bool) tree[Ids::resourceImageOrientation]);
        setPlacement ((int) tree[Ids::resourceImagePaintMode]);
        loadFilmStrip();

        // Setting the look again makes the framework build the text box anew with the new font.
        slider.setLookAndFeel (nullptr);
        // The framework ignores a look that is already set, which is why null has to come first.
        slider.setLookAndFeel (this);
    }
    else
    {
        return false;
    }

    slider.repaint();
    return true;
}

void ZarvoImageSliderLF::reloadResources (juce::Slider& slider, const juce::Array<ZarvoPanelResource*>& changedResources)
{
    const auto name = tree[Ids::uiImageSliderResource].toString();

    for (auto* resource : changedResources)
    {
        // The list may hold null entries. The match is by name, and one is enough because the look
        // shows a single strip.
        if (resource != nullptr && resource->getName() == name)
        {
            loadFilmStrip();
            slider.repaint();
            return;
        }
    }
}

void ZarvoImageSliderLF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The pixel positions passed in are ignored: the frame follows the slider's value within its
    // range, so it moves linearly with the value even where the slider's travel is skewed.
    drawFrame (g, x, y, width, height, slider);
}

void ZarvoImageSliderLF::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                     juce::Slider::SliderStyle, juce::Slider&)
{
}

void ZarvoImageSliderLF::drawLinearSliderThumb (juce::Graphics&, int, int, int, int, float, float, float,
                                                juce::Slider::SliderStyle, juce::Slider&)
{
}

void ZarvoImageSliderLF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                           juce::Slider& slider)
{
    drawFrame (g, x, y, width, height, slider);
}

juce::Label* ZarvoImageSliderLF::createSliderTextBox (juce::Slider& slider)
{
    // Passes its own component and tree, so the font and justification do not depend on the
    // slider's class.
    return ZarvoSliderLookAndFeel_V2::createTextBox (owner, tree, slider);
}

void ZarvoImageSliderLF::loadFilmStrip()
{
    // A missing resource, or "-- None", gives the empty image and so no frames.
    setFilmStrip (owner.getOwnerPanel().getResourceManager().getResourceAsImage (tree[Ids::uiImageSliderResource].toString()),
                  (int) tree[Ids::resourceImageWidth], (int) tree[Ids::resourceImageHeight]);
}

void ZarvoImageSliderLF::sliceFilmStrip()
{
    // The argument refers to the painter's own strip. That works because setFilmStrip clears only
    // the frames before it assigns the image.
    setFilmStrip (getFilmStrip(), (int) tree[Ids::resourceImageWidth], (int) tree[Ids::resourceImageHeight]);
}
