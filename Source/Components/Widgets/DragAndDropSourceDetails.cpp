/*
 * Each constructor fills the part of a drag description it is given and leaves the other fields at
 * the header's defaults, such as offset (-1, -1).
 */
#include "Components/Widgets/DragAndDropSourceDetails.h"

DragAndDropSourceDetails::DragAndDropSourceDetails (const juce::String& newDescription, juce::Component* source, int newX, int newY)
    : description (newDescription),
      sourceComponent (source),
      x (newX),
      y (newY)
{
}

DragAndDropSourceDetails::DragAndDropSourceDetails (const juce::String& newDescription, const juce::Image& image,
                                                    int offsetX, int offsetY)
    : description (newDescription),
      dragImage (image),
      imageOffsetX (offsetX),
      imageOffsetY (offsetY)
{
}

// The source may already be deleted, which gives null here; no image is taken over.
DragAndDropSourceDetails::DragAndDropSourceDetails (const juce::DragAndDropTarget::SourceDetails& details)
    : description (details.description.toString()),
      sourceComponent (details.sourceComponent.get()),
      x (details.localPosition.x),
      y (details.localPosition.y)
{
}
