#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;
class ZarvoPanelEditor;

/** The selected components of one panel editor, shared by the canvas, the property pane and the
    lists. Every component on the canvas listens to it to show its resize border when selected.
    A component leaves the selection with its transform back to the identity. Message thread.
*/
class ZarvoComponentSelection final : public juce::SelectedItemSet<ZarvoComponent*>
{
public:
    /** Starts empty; the editor owns the selection. */
    explicit ZarvoComponentSelection (ZarvoPanelEditor& owner);
    ~ZarvoComponentSelection() override;

    /** Returns the editor that owns the selection. */
    ZarvoPanelEditor& getOwner() const noexcept  { return owner; }

    /** Gives every selected component the identity transform, then deselects them all. */
    void deselectAll();

    /** The bounding box of the selected components' bounds, each in its parent's coordinates;
        components with empty bounds add nothing. Empty when nothing is selected. */
    juce::Rectangle<int> getBoundingBox() const;

    void itemSelected (ZarvoComponent* component) override;
    void itemDeselected (ZarvoComponent* component) override;

private:
    ZarvoPanelEditor& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoComponentSelection)
};
