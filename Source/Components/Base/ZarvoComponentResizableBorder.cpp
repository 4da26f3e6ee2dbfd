/*
 * Paints a translucent frame over the thickness that the framework's border reports; dragging and
 * resizing are left to the base class.
 */
#include "Components/Base/ZarvoComponentResizableBorder.h"
#include "Components/Base/ZarvoComponent.h"

ZarvoComponentResizableBorder::ZarvoComponentResizableBorder (ZarvoComponent& ownerComponent)
    : juce::ResizableBorderComponent (&ownerComponent, nullptr),
      owner (ownerComponent)
{
}

void ZarvoComponentResizableBorder::paint (juce::Graphics& g)
{
    if (owner.isRestoringState())
        return;

    const auto w = getWidth();
    const auto h = getHeight();
    const auto borders = getBorderThickness();
    const auto top = borders.getTop();
    const auto left = borders.getLeft();
    const auto bottom = borders.getBottom();
    const auto right = borders.getRight();

    g.setColour (juce::Colour (0xffffa500).withAlpha (0.4f));
    // The strips overlap in the corners, where two layers at 0.4 add up to an opacity of 0.4 + 0.6
    // * 0.4 = 0.64.
    g.fillRect (0, 0, w, top);
    g.fillRect (0, 0, left, h);
    g.fillRect (0, h - bottom, w, bottom);
    g.fillRect (w - right, 0, right, h);
    // With w = 100 and sides of 4 the outline runs from column 3 to column 96, on the innermost
    // pixels of the strips.
    g.drawRect (left - 1, top - 1, w - left - right + 2, h - top - bottom + 2, 1);
}
