#pragma once

#include "Lua/ZarvoLuaObject.h"
#include "Model/ZarvoPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoComponentSelection;
class ZarvoManager;
class ZarvoPanelCanvas;
class ZarvoPanelProperties;
class ZarvoPanelResource;
class ZarvoPanelViewport;

/** Shows one panel for editing and playing: the panel's canvas inside the zoomable, scrolling
    viewport, the selection of components the canvas edits and, in edit mode, the property pane
    beside it behind a draggable bar. Its settings (edit mode, size, look-and-feel, zoom, the menu bar's visibility and the
    rest) live in the panel's `uiPanelEditor` tree, so they are saved and restored with the panel;
    the editor writes the defaults that tree lacks and applies each setting when it changes.
    Scripts read and write the settings through its ZarvoLuaObject side.
    Message thread only.
*/
class ZarvoPanelEditor final : public juce::Component,
                               public ZarvoLuaObject,
                               public ZarvoPanel::EditorView,
                               private juce::ValueTree::Listener
{
public:
    /** Shows the panel, named with its window title. The panel's saved settings win over the
        defaults; a single-instance program starts outside edit mode (not an undoable change). */
    ZarvoPanelEditor (ZarvoPanel& panel, ZarvoManager& manager);

    /** Deletes the canvas, which lets the panel's components go (the modulators own them). */
    ~ZarvoPanelEditor() override;

    /** The editor that shows the panel; null while none does (the program's window is closed).
        The tool windows of a panel reach its canvas and selection through it. */
    static ZarvoPanelEditor* findEditorOf (const ZarvoPanel& panel);

    /** Returns the panel shown. */
    ZarvoPanel& getOwnerPanel() const noexcept                      { return owner; }

    /** Returns the `uiPanelEditor` tree, a child of the panel's tree. */
    juce::ValueTree getEditorTree() const                           { return editorTree; }

    /** Returns the viewport that holds the canvas. */
    ZarvoPanelViewport& getViewport() const noexcept                { return *viewport; }

    /** Returns the property pane. */
    ZarvoPanelProperties& getPropertiesPanel() const noexcept       { return *propertiesPane; }

    /** The canvas as it looks now, at its own size (the picture of an exported panel). */
    juce::Image createCanvasPicture() override;

    /** Returns the canvas that shows the panel. */
    ZarvoPanelCanvas& getCanvas() const noexcept;

    /** Returns the selected components; never null (the pointer is for its users that allow none). */
    ZarvoComponentSelection* getSelection() const noexcept          { return selection.get(); }

    /** The move that puts the top-left of the selected components' bounding box at (x, y); the
        identity when nothing (or nothing with a size) is selected. */
    juce::AffineTransform getSelectionBounds (int x, int y) const;

    /** Hands the changed resources to every component of the panel, which shows them again, then
        lays the editor out again. */
    void reloadResources (const juce::Array<ZarvoPanelResource*>& changedResources);

    /** Names the editor (its tab) with the panel's window title again: the panel's name, with
        "*" while it has unsaved changes. */
    void titleChanged();

    /** Sets a setting in the editor tree, never undoably. */
    void setProperty (const juce::Identifier& property, const juce::var& value);

    /** Sets a setting in the editor tree; settings are never undoable, whatever the flag says. */
    void setProperty (const juce::Identifier& property, const juce::var& value, bool isUndoable) override;

    /** Returns a setting; void when absent. */
    const juce::var& getProperty (const juce::Identifier& property) const override  { return editorTree[property]; }

    /** Returns the `uiPanelEditor` tree. */
    juce::ValueTree& getObjectTree() override                       { return editorTree; }

    /** In edit mode lays out the viewport, the bar and the property pane across the editor (the
        pane first when `uiPanelPropertiesOnRight` is true) and keeps their widths in the settings;
        otherwise the viewport fills it. */
    void resized() override;

private:
    void writeDefaults();
    void editModeChanged();
    void applyStoredWidths();
    void lookAndFeelChanged (const juce::String& name);
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    ZarvoPanel& owner;
    ZarvoManager& manager;
    juce::ValueTree editorTree;
    std::unique_ptr<ZarvoComponentSelection> selection;
    std::unique_ptr<ZarvoPanelViewport> viewport;
    std::unique_ptr<ZarvoPanelProperties> propertiesPane;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    std::unique_ptr<juce::LookAndFeel> canvasLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelEditor)
};
