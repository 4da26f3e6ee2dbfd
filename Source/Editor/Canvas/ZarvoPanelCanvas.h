#pragma once

#include "Components/Base/ZarvoComponentCanvas.h"
#include "Editor/Canvas/ZarvoCanvasClipboard.h"
#include "Editor/ZarvoChildWindowContent.h"
#include "Model/ZarvoPanel.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class ZarvoComponent;
class ZarvoComponentSelection;
class ZarvoLuaMethod;
class ZarvoModulator;
class ZarvoPanelCanvasLayer;
class ZarvoPanelEditor;
class ZarvoRepaintGatherer;

/** The surface that shows one panel and edits it. The panel's components lie in layers (named,
    coloured, ordered trees under the editor's `uiPanelEditor` tree); the canvas paints the panel
    background (or runs the panel's paint method) and, in edit mode, turns mouse and keys into
    selection, lasso, moves, nudges, alignment and its menus; its clipboard copies and pastes.
    Every addition and removal of components goes through the panel's undo manager, so each
    counts as one change of the panel and can be undone. The editor's viewport owns the canvas; message thread only.
*/
class ZarvoPanelCanvas final : public ZarvoChildWindowContent,
                               public ZarvoComponentCanvas,
                               public juce::KeyListener,
                               public juce::LassoSource<ZarvoComponent*>,
                               public juce::ChangeBroadcaster,
                               public juce::DragAndDropContainer,
                               public juce::DragAndDropTarget,
                               public juce::FileDragAndDropTarget,
                               private juce::ChangeListener,
                               private juce::ValueTree::Listener,
                               private ZarvoPanel::Listener
{
public:
    /** Menu ids shared by the canvas menus. */
    enum MenuId
    {
        firstComponentTypeId = 11,
        lastComponentTypeId = 1023,
        exportComponentId = 512,
        lockId = 513,
        sendToBackId = 1024,
        sendToFrontId = 1025,
        deleteWithChildrenId = 1026,
        copyWithChildrenId = 1027,
        copyId = 2048,
        pasteId = 2049,
        cutId = 2050,
        deleteId = 2051,
        alignTopId = 2054,
        alignLeftId = 2055,
        alignBottomId = 2056,
        alignRightId = 2057,
        firstEditId = 2048,
        lastEditId = 4095,
        firstLayerId = 4096,
        lastLayerId = 8191
    };

    /** Makes the canvas of an editor with one default layer, 600 by 400. */
    explicit ZarvoPanelCanvas (ZarvoPanelEditor& owner);

    /** Lets the panel's components go (their modulators own them) and deletes the layers. */
    ~ZarvoPanelCanvas() override;

    /** Shows the panel's components in their layers: the layers of the editor tree (sorted and
        numbered again by their index), every component of the panel in its recorded layer, then
        clears the undo history. */
    void restoreState (const juce::ValueTree& panelTree) override;

    /** The window id of the canvas: 0. */
    juce::uint8 getType() override                                  { return 0; }

    /** The editor that owns the canvas. */
    ZarvoPanelEditor& getOwner() const noexcept                     { return owner; }

    /** The editor's component selection; null when it has none. */
    ZarvoComponentSelection* getSelection() const;

    /** The border that resizes the canvas (shown by the editor in edit mode only). */
    juce::ResizableBorderComponent& getResizableBorder() noexcept   { return resizableBorder; }

    //==============================================================================
    /** Makes a modulator and its component from a saved modulator tree and puts the component into
        a layer (the target when it is a layer; fresh ignores the layer the tree records). Undoable,
        one change of the panel. Null (and nothing changed) for a tree without a component. */
    ZarvoComponent* addNewComponent (const juce::ValueTree& modulatorTree, juce::Component* targetLayer, bool fresh);

    /** Makes a new modulator with a component of the type, its top-left at the position, in the
        target layer or the top visible one. Undoable; null when the type makes no component. */
    ZarvoComponent* addComponentOfType (const juce::Identifier& type, juce::Point<int> position, juce::Component* targetLayer);

    /** Listens to a component the panel made and puts it into a layer; returns it. */
    ZarvoComponent* attachComponent (ZarvoComponent* component, juce::Component* targetLayer, bool fresh);

    /** The selected components, in selection order; none without a selection. */
    juce::Array<ZarvoComponent*> getSelectedComponents() const override;

    /** The move that takes the top-left corner of the selection's bounding box to the position. */
    juce::AffineTransform getSelectionMove (juce::Point<int> position) const override;

    /** Puts a component that leaves its group or tabs back into its layer. */
    void putIntoLayer (ZarvoComponent& component) override;

    /** Removes the component's modulator from the panel, undoably, deselecting everything first. */
    void removeComponentAndModulator (ZarvoComponent& component) override;

    /** Removes a component's modulator from the panel, undoably (one change); with notify the
        selection is cleared and the canvas broadcasts a change. Nothing for null. */
    void removeComponent (ZarvoComponent* component, bool notify);

    /** The panel component an event happened on (or inside); null for anything else. */
    ZarvoComponent* getComponentForEvent (const juce::MouseEvent& event) const;

    //==============================================================================
    /** The number of layers. */
    int getNumLayers() const;

    /** The layer at an index of the stacking order (0 at the back); null out of range. */
    ZarvoPanelCanvasLayer* getLayerFromArray (int index) const;

    /** The first layer of that uid; null when none. */
    ZarvoPanelCanvasLayer* getLayer (const juce::String& uid) const;

    /** The first layer of that name; null when none. */
    ZarvoPanelCanvasLayer* getLayerByName (const juce::String& name) const;

    /** The name of the layer at an index; empty when there is none. */
    juce::String getLayerName (int index) const;

    /** Adds a layer in front of the others: the saved layer tree's properties over a new layer's
        (an invalid tree gives a new layer whose index is its place). */
    ZarvoPanelCanvasLayer* addLayer (const juce::ValueTree& savedLayer);

    /** Removes the layer, undoably (one change of the panel); its components move into the next
        layer behind it (in front when it was the back one). The last layer is never removed. */
    void removeLayer (int index);

    /** Moves a layer one place back (up) or forward in the stacking order; past an end nothing
        moves. Its index property follows (not undoable). */
    void moveLayer (ZarvoPanelCanvasLayer* layer, bool up);

    /** The front-most visible layer; the back one when none is visible. */
    ZarvoPanelCanvasLayer* getTopVisibleLayer() const;

    /** True when the component is one of the layers. */
    bool isLayer (const juce::Component* component) const;

    /** Puts every selected component into the layer at the index, when there is one. */
    void sendSelectionToLayer (int index);

    //==============================================================================
    /** The multiple of the grid nearest to v (halves up) when snapping is on and the grid is
        above 0; v otherwise. */
    static int snapValue (int v, int grid, bool snapOn);

    /** Starts a move of the selection: records where each component starts and opens the move's
        undo transaction; the framework's drag of the selection starts with the mouse's first move. */
    void beginMove();

    /** Moves the unlocked selected components by the mouse's distance from the drag start,
        snapped as asked; nothing while the panel is locked. */
    void moveSelection (int dx, int dy, bool snapOn);

    /** Moves every selected component one pixel: 0 up, 1 down, 2 left, 3 right, 4 not at all. */
    void nudgeSelection (int direction);

    /** Lines the selected components up on their bounding box: alignTopId .. alignRightId. */
    void alignSelection (int commandId);

    /** Toggles the component of the event in the selection. */
    void toggleSelection (const juce::MouseEvent& event);

    //==============================================================================
    /** The clipboard and component files of the canvas. */
    ZarvoCanvasClipboard& getClipboard() noexcept                   { return clipboard; }

    /** Deletes the selected components (one undoable change). */
    void deleteSelection();

    /** Deletes a grouping component with the components it holds. */
    void deleteWithChildren (ZarvoComponent* component);

    /** Replaces the modulator's component by one of the type, keeping the properties both share,
        its layer, its group and its place. Undoable, in the transaction the caller began. */
    void replaceComponentType (ZarvoModulator& modulator, const juce::Identifier& type);

    //==============================================================================
    /** True while the panel is edited (the editor's `uiPanelEditMode`). */
    bool editMode() const;

    /** Begins an undo transaction of the panel with the name. */
    void beginTransaction (const juce::String& name);

    /** Shows a warning to the user through the user interface's dialogs. */
    void showMessage (const juce::String& title, const juce::String& message);

    //==============================================================================
    /** The menu of a press on empty space (or a run-mode press on a component). */
    void showCanvasMenu (const juce::MouseEvent& event);

    /** The menu of a press on one component in edit mode. */
    void showComponentMenu (const juce::MouseEvent& event);

    /** The menu of a press while several components are selected. */
    void showMultipleSelectionMenu (const juce::MouseEvent& event);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    void findLassoItemsInArea (juce::Array<ZarvoComponent*>& results, const juce::Rectangle<int>& area) override;
    juce::SelectedItemSet<ZarvoComponent*>& getLassoSelection() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** False: the selection's drag image is a transparent pixel, kept hidden over the canvas so
        that the framework neither gives it the keyboard focus nor fades it out at the release. */
    bool shouldDrawDragImageWhenOver() override                     { return false; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

private:
    class LayerList;
    class ModulatorAction;
    class ReplaceAction;
    friend class ModulatorAction;
    friend class ReplaceAction;

    enum LuaCallback
    {
        paintBackgroundCallback,
        resizedCallback,
        fileDropCallback,
        fileDragEnterCallback,
        fileDragExitCallback,
        numLuaCallbacks
    };

    /** A component and the top-left it is to get. */
    using Placement = std::pair<ZarvoComponent*, juce::Point<int>>;

    /** Gives the components their places through their trees: one undoable action of the
        current transaction (a drag's steps coalesce into one) and one repaint of them all. */
    void placeComponents (const std::vector<Placement>& placements);

    void startSelectionDrag();
    void addDefaultLayer();
    void layerAdded (ZarvoPanelCanvasLayer& layer);
    void layerRemoved (ZarvoPanelCanvasLayer& layer);
    void restackLayers();
    void resizeLayers();
    void setLayersInterceptMouse (bool editMode);
    void sortAndNumberLayers();
    void assignToLayer (ZarvoComponent& component, juce::Component* target, bool fresh);
    void putIntoLayer (ZarvoComponent& component, ZarvoPanelCanvasLayer& layer);
    void releaseHeldComponents (ZarvoComponent& component);
    ZarvoComponent* reattachComponent (ZarvoComponent* component);
    void listenTo (ZarvoComponent& component);
    void stopListeningTo (ZarvoComponent& component);
    ZarvoModulator* makeModulator (const juce::ValueTree& modulatorTree);
    void removeModulatorOf (ZarvoComponent& component);
    void addEditMenuItems (juce::PopupMenu& menu) const;
    void handleEditMenuItem (int id, const juce::MouseEvent& event);
    juce::PopupMenu getLayerMenu() const;
    int showMenu (const juce::PopupMenu& menu);
    void importImage (const juce::File& file, juce::Point<int> position);
    void bindLuaCallback (LuaCallback callback, const juce::String& methodName);
    ZarvoLuaMethod* getLuaCallback (LuaCallback callback) const;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void modulatorAdded (ZarvoModulator& modulator) override;
    void modulatorRemoved (ZarvoModulator& modulator) override;
    void itemDragEnter (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override {}

    ZarvoPanelEditor& owner;
    ZarvoPanel& panel;
    juce::ValueTree editorTree;
    juce::ValueTree panelTree;
    juce::LassoComponent<ZarvoComponent*> lasso;
    juce::Image gridImage;
    juce::Image backgroundImage;
    std::array<juce::WeakReference<ZarvoLuaMethod>, numLuaCallbacks> luaCallbacks;
    juce::int64 lastLeftPress = 0, lastRightPress = 0;
    juce::ResizableBorderComponent resizableBorder;
    ZarvoCanvasClipboard clipboard;
    ZarvoRepaintGatherer& repaintGatherer;
    std::unique_ptr<LayerList> layers;
    bool makingComponent = false;
    bool selectionDragPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelCanvas)
};
