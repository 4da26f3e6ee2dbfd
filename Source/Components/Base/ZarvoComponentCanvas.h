#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;

/** What the components that hold other components (groups and tabs) ask of the surface that
    shows a panel's components for editing: the components the user has selected, and the layers
    that components go back to when they leave a group. The panel editor's canvas is one; a
    grouping component finds it among its parents, or as the source of a dropped selection.
*/
class ZarvoComponentCanvas
{
public:
    /** The description of a drag of the selected components. */
    static constexpr const char* selectionDragDescription = "__zarvo_component_selection";

    virtual ~ZarvoComponentCanvas() = default;

    /** Returns the selected components, in selection order. */
    virtual juce::Array<ZarvoComponent*> getSelectedComponents() const = 0;

    /** Returns the move that takes the top-left corner of the bounding box of the selected
        components to the position. */
    virtual juce::AffineTransform getSelectionMove (juce::Point<int> position) const = 0;

    /** Puts a component that leaves its group back into its layer. */
    virtual void putIntoLayer (ZarvoComponent& component) = 0;

    /** Removes a component and its modulator from the panel, deselecting it first. */
    virtual void removeComponentAndModulator (ZarvoComponent& component) = 0;
};
