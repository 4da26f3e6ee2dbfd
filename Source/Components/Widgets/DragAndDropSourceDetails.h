#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The description of a drag that the custom component exchanges with Lua: a text, the source
    component, the position in it, the image dragged and the image's offset from the mouse.
*/
class DragAndDropSourceDetails final
{
public:
    /** An empty description, no source, position (-1, -1), no image, offset (-1, -1). */
    DragAndDropSourceDetails() = default;

    /** A description of a drag from a component at a local position, without image. */
    DragAndDropSourceDetails (const juce::String& description, juce::Component* sourceComponent, int x, int y);

    /** A description with an image dragged at an offset, without source. */
    DragAndDropSourceDetails (const juce::String& description, const juce::Image& dragImage, int imageOffsetX, int imageOffsetY);

    /** The framework's description of a drag: its description as text, its source and position. */
    explicit DragAndDropSourceDetails (const juce::DragAndDropTarget::SourceDetails& details);

    /** Returns the description. */
    const juce::String& getDescription() const noexcept             { return description; }

    /** Returns the source component, or null. */
    juce::Component* getSourceComponent() const noexcept            { return sourceComponent.getComponent(); }

    /** Returns the horizontal position within the source. */
    int getLocalPositionX() const noexcept                          { return x; }

    /** Returns the vertical position within the source. */
    int getLocalPositionY() const noexcept                          { return y; }

    /** Returns the image dragged. */
    const juce::Image& getDragImage() const noexcept                { return dragImage; }

    /** Returns the offset of the image from the mouse. */
    juce::Point<int> getImageOffset() const noexcept                { return { imageOffsetX, imageOffsetY }; }

private:
    juce::String description;
    juce::Component::SafePointer<juce::Component> sourceComponent;
    int x = -1, y = -1;
    juce::Image dragImage;
    int imageOffsetX = -1, imageOffsetY = -1;

    JUCE_LEAK_DETECTOR (DragAndDropSourceDetails)
};
