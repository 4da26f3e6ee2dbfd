#pragma once

#include "Model/ZarvoPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoManager;
class ZarvoPanelProperties;
class ZarvoPanelViewport;

/** Shows one panel for editing and playing: the panel's components inside the zoomable, scrolling
    viewport and, in edit mode, the property pane beside it behind a draggable bar. Its settings (edit mode, size, look-and-feel, zoom, the menu bar's visibility and the
    rest) live in the panel's `uiPanelEditor` tree, so they are saved and restored with the panel;
    the editor writes the defaults that tree lacks and applies each setting when it changes.
    Message thread only.
*/
class ZarvoPanelEditor final : public juce::Component,
                               private juce::ValueTree::Listener,
                               private ZarvoPanel::Listener
{
public:
    /** Shows the panel, named with its window title. The panel's saved settings win over the
        defaults; a single-instance program starts outside edit mode (not an undoable change). */
    ZarvoPanelEditor (ZarvoPanel& panel, ZarvoManager& manager);

    /** Lets the panel's components go (the modulators own them) and stops listening. */
    ~ZarvoPanelEditor() override;

    /** Returns the panel shown. */
    ZarvoPanel& getOwnerPanel() const noexcept                      { return owner; }

    /** Returns the `uiPanelEditor` tree, a child of the panel's tree. */
    juce::ValueTree getEditorTree() const                           { return editorTree; }

    /** Returns the viewport that holds the panel's components. */
    ZarvoPanelViewport& getViewport() const noexcept                { return *viewport; }

    /** Returns the property pane. */
    ZarvoPanelProperties& getPropertiesPanel() const noexcept       { return *propertiesPane; }

    /** Sets a setting in the editor tree, never undoably. */
    void setProperty (const juce::Identifier& property, const juce::var& value);

    /** Returns a setting; void when absent. */
    juce::var getProperty (const juce::Identifier& property) const  { return editorTree[property]; }

    /** In edit mode lays out the viewport, the bar and the property pane across the editor (the
        pane first when `uiPanelPropertiesOnRight` is true) and keeps their widths in the settings;
        otherwise the viewport fills it. */
    void resized() override;

private:
    void writeDefaults();
    void editModeChanged();
    void applyStoredWidths();
    void lookAndFeelChanged (const juce::String& name);
    void showComponentOf (ZarvoModulator& modulator);
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void modulatorAdded (ZarvoModulator& modulator) override;
    void modulatorRemoved (ZarvoModulator& modulator) override;

    ZarvoPanel& owner;
    ZarvoManager& manager;
    juce::ValueTree editorTree;
    std::unique_ptr<ZarvoPanelViewport> viewport;
    std::unique_ptr<ZarvoPanelProperties> propertiesPane;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    std::unique_ptr<juce::LookAndFeel> canvasLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelEditor)
};
