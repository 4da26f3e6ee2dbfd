#pragma once

#include "Lua/ZarvoLuaObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoPanelCanvas;

/** One layer of the canvas: a component as large as the canvas holding some of the panel's
    components, painted in its colour (transparent by default) and shown or hidden by its
    visibility. Its state is a `uiPanelCanvasLayer` tree under the editor's `uiPanelEditor` tree,
    so it is saved with the panel; the canvas makes one layer for each such tree. Message thread.
*/
class ZarvoPanelCanvasLayer final : public juce::Component,
                                    public ZarvoLuaObject,
                                    private juce::ValueTree::Listener
{
public:
    /** A new layer tree: "New layer", a new uid, transparent, visible, index 0. */
    static juce::ValueTree createLayerTree();

    /** A new uid: 32 lower-case hexadecimal digits, never the same twice. */
    static juce::String createUid();

    /** Shows the layer of a tree that lies under the canvas's editor tree. */
    ZarvoPanelCanvasLayer (ZarvoPanelCanvas& owner, const juce::ValueTree& layerTree);
    ~ZarvoPanelCanvasLayer() override;

    /** The layer's `uiPanelCanvasLayerUid`. */
    juce::String getUid() const;

    /** The layer's `uiPanelCanvasLayerName`. */
    juce::String getLayerName() const;

    /** Moves the layer one place back in the canvas's order. */
    void moveUp();

    /** Moves the layer one place forward in the canvas's order. */
    void moveDown();

    /** Sets a property of the layer tree (never undoably). */
    void setProperty (const juce::Identifier& name, const juce::var& value, bool isUndoable) override;

    /** Returns a property of the layer tree; the empty var when absent. */
    const juce::var& getProperty (const juce::Identifier& name) const override;

    /** Returns the layer tree. */
    juce::ValueTree& getObjectTree() override                        { return layerTree; }

    /** Fills the layer with its colour. */
    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    ZarvoPanelCanvas& owner;
    juce::ValueTree layerTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelCanvasLayer)
};
