#pragma once

#include "Editor/Properties/ZarvoColourEditorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoPanelCanvasLayer;
class ZarvoPanelLayerList;

/** One row of the layer list: the layer's visibility switch, its name (edited on a click), its
    colour and its index. Edits go straight into the layer's tree, without undo. The row keeps a
    weak reference to its layer, so a row whose layer is gone edits nothing. A press anywhere on
    the row selects it in the list. Message thread only.
*/
class ZarvoPanelLayerListItem final : public juce::Component,
                                      private juce::ChangeListener,
                                      private juce::Label::Listener,
                                      private juce::Button::Listener
{
public:
    /** A row of the list, which outlives it. */
    explicit ZarvoPanelLayerListItem (ZarvoPanelLayerList& owner);
    ~ZarvoPanelLayerListItem() override;

    /** The row number the list shows the row at. */
    void setRow (int rowNumber) noexcept  { row = rowNumber; }

    /** Shows the layer's name, visibility, colour and index; null leaves the row as it is. */
    void setLayer (ZarvoPanelCanvasLayer* layer);

    /** The layer shown; null when none is or it was deleted. */
    ZarvoPanelCanvasLayer* getLayer() const noexcept;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void labelTextChanged (juce::Label* label) override;
    void buttonClicked (juce::Button* button) override;
    void mouseDown (const juce::MouseEvent& event) override;

    ZarvoPanelLayerList& owner;
    juce::Component::SafePointer<juce::Component> layer;
    int row = 0;
    juce::Label nameLabel { {}, "Layer Name" };
    juce::ToggleButton visibility;
    ZarvoColourEditorComponent colourEditor;
    juce::Label indexLabel { "layerIndex", "2" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelLayerListItem)
};
