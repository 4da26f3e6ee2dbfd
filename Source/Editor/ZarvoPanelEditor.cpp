/*
 * Shows one panel on a zoomable canvas and, in edit mode, a properties pane beside it with a
 * draggable bar between them. The settings live in the panel's editor tree: a change there reaches
 * valueTreePropertyChanged, which passes it on to the canvas, the pane, the layout or the manager.
 * Layout also flows the other way, as resized stores the new widths in the tree. The constructor
 * fills in missing settings, builds the parts, applies the stored settings once and only then
 * registers with the panel.
 */
#include "Editor/ZarvoPanelEditor.h"

#include "Components/Base/ZarvoComponent.h"
#include "Editor/Canvas/ZarvoComponentSelection.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Properties/ZarvoPanelProperties.h"
#include "Editor/ZarvoPanelViewport.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"

namespace
{
// An unknown name gives null, and the canvas then takes the look of its parent or the default one.
std::unique_ptr<juce::LookAndFeel> makeLookAndFeel (const juce::String& name)
{
    if (name == "V1") return std::make_unique<juce::LookAndFeel_V1>();
    if (name == "V2") return std::make_unique<juce::LookAndFeel_V2>();
    if (name == "V3") return std::make_unique<juce::LookAndFeel_V3>();
    if (name == "V4") return std::make_unique<juce::LookAndFeel_V4>();
    return {};
}

} // namespace

ZarvoPanelEditor::ZarvoPanelEditor (ZarvoPanel& panel, ZarvoManager& panelManager)
    : owner (panel),
      manager (panelManager),
      editorTree (panel.getEditorTree (true))
{
    JUCE_ASSERT_MESSAGE_THREAD
    setName ("Zarvo Panel Editor");
    // Comes first because the code below reads the look, the zoom and the edit mode from the tree.
    writeDefaults();

    // A program that is one exported panel starts playing; the panel's file does not change by it.
    if (manager.isSingleInstance())
        editorTree.setProperty (Ids::uiPanelEditMode, false, nullptr);

    selection = std::make_unique<ZarvoComponentSelection> (*this);
    viewport = std::make_unique<ZarvoPanelViewport> (*this);
    addAndMakeVisible (*viewport);
    getCanvas().restoreState (owner.getObjectTree());
    propertiesPane = std::make_unique<ZarvoPanelProperties> (*this);
    addAndMakeVisible (*propertiesPane);
    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar> (&layout, 1, true);
    resizerBar->setName ("spacerComponent");
    addAndMakeVisible (*resizerBar);
    // The bar stays 8 pixels wide; the items on both sides of it get their sizes in
    // applyStoredWidths.
    layout.setItemLayout (1, 8, 8, 8);

    editorTree.addListener (this);
    setName (owner.getFileOperations().getPanelWindowTitle());
    // The listener hears only later changes, so the stored look, zoom and edit mode are applied
    // directly here.
    lookAndFeelChanged (editorTree[Ids::uiPanelLookAndFeel]);
    viewport->setZoom (editorTree[Ids::uiPanelZoom], viewport->getCanvas().getBounds().getCentreX(),
                       viewport->getCanvas().getBounds().getCentreY());
    editModeChanged();
    setSize (600, 400);
    propertiesPane->showPropertiesOf (nullptr);
    // Comes last, so that the panel receives a view with all its parts in place.
    owner.addEditorView (*this);
}

ZarvoPanelEditor::~ZarvoPanelEditor()
{
    // The panel and the tree let go of the editor before its parts are destroyed, so neither can
    // call into a half-destroyed editor.
    owner.removeEditorView (*this);
    editorTree.removeListener (this);
    resizerBar.reset();
    propertiesPane.reset();
    // The canvas must not point at a look that is destroyed, and getCanvas needs the viewport, so
    // this precedes viewport.reset.
    getCanvas().setLookAndFeel (nullptr);
    viewport.reset();
}

// Gives null when the panel has no view or its view is of another class.
ZarvoPanelEditor* ZarvoPanelEditor::findEditorOf (const ZarvoPanel& panel)
{
    JUCE_ASSERT_MESSAGE_THREAD

    return dynamic_cast<ZarvoPanelEditor*> (panel.getEditorView());
}

juce::Image ZarvoPanelEditor::createCanvasPicture()
{
    auto& canvas = getCanvas();
    // Draws the whole canvas in its own coordinates at scale 1.0, including what is scrolled out
    // of sight.
    return canvas.createComponentSnapshot (canvas.getLocalBounds(), true, 1.0f);
}

void ZarvoPanelEditor::reloadResources (const juce::Array<ZarvoPanelResource*>& changedResources)
{
    // Components are reached through the panel's modulators; a missing modulator or a component of
    // another class is passed over.
    for (int i = 0; i < owner.getNumModulators(); ++i)
        if (auto* modulator = owner.getModulatorByIndex (i))
            if (auto* component = dynamic_cast<ZarvoComponent*> (modulator->getComponent()))
                component->reloadResources (changedResources);

    resized();
}

ZarvoPanelCanvas& ZarvoPanelEditor::getCanvas() const noexcept
{
    return viewport->getCanvas();
}

// Returns the shift that brings the top left corner of the selection to (x, y), not a rectangle. A
// selection at (40, 24) and a target of (100, 60) give a translation by (60, 36); an empty
// selection gives the identity.
juce::AffineTransform ZarvoPanelEditor::getSelectionBounds (int x, int y) const
{
    const auto area = selection->getBoundingBox();

    if (area.isEmpty())
        return {};

    return juce::AffineTransform::translation ((float) (x - area.getX()), (float) (y - area.getY()));
}

void ZarvoPanelEditor::writeDefaults()
{
    const auto tooltipFont = juce::Font (15.0f, juce::Font::bold).toString();
    const std::pair<juce::Identifier, juce::var> defaults[] = {
        { Ids::uiPanelSnapSize, 8 },
        { Ids::uiPanelBackgroundColour, "0xffffffff" },
        { Ids::uiPanelBackgroundColour1, "0xffffffff" },
        { Ids::uiPanelBackgroundColour2, "0xffffffff" },
        { Ids::uiPanelBackgroundGradientType, 1 },
        { Ids::uiPanelImageResource, "-- None" },
        { Ids::uiPanelEditMode, true },
        { Ids::uiPanelLock, false },
        { Ids::uiPanelDisabledOnEdit, false },
        { Ids::uiPanelMenuBarVisible, true },
        { Ids::uiPanelMenuBarHideOnExport, false },
        { Ids::uiPanelProgramsMenuHideOnExport, false },
        { Ids::uiPanelMidiControllerMenuHideOnExport, false },
        { Ids::uiPanelMidiThruMenuHideOnExport, false },
        { Ids::uiPanelMidiChannelMenuHideOnExport, false },
        { Ids::uiPanelWidth, 400 },
        { Ids::uiPanelHeight, 400 },
        { Ids::name, owner.getFileOperations().getPanelWindowTitle() },
        { Ids::uiPanelImageAlpha, 255 },
        { Ids::uiPanelImageLayout, 64 },
        { Ids::uiPanelSnapActive, true },
        { Ids::uiPanelPropertiesOnRight, false },
        { Ids::luaPanelPaintBackground, "-- None" },
        { Ids::luaPanelResized, "-- None" },
        { Ids::luaPanelFileDragDropHandler, "-- None" },
        { Ids::luaPanelFileDragEnterHandler, "-- None" },
        { Ids::luaPanelFileDragExitHandler, "-- None" },
        { Ids::uiPanelInvisibleComponentAlpha, 0.5 },
        { Ids::uiPanelTooltipBackgroundColour, "0xffeeeebb" },
        { Ids::uiPanelTooltipOutlineColour, "0xff000000" },
        { Ids::uiPanelTooltipColour, "0xff000000" },
        { Ids::uiPanelTooltipCornerRound, 1.0 },
        { Ids::uiPanelTooltipPlacement, 2 },
        { Ids::uiPanelTooltipFont, tooltipFont },
        { Ids::uiPanelLookAndFeel, "V3" },
        { Ids::uiPanelColourScheme, "Light" },
        { Ids::uiPanelZoom, 1.0 },
    };

    // Stored settings win: a uiPanelWidth of 800 stays 800, and only a tree without one gets 400.
    // No undo manager is passed, so these writes cannot be undone.
    for (const auto& [property, value] : defaults)
        if (! editorTree.hasProperty (property))
            editorTree.setProperty (property, value, nullptr);
}

void ZarvoPanelEditor::setProperty (const juce::Identifier& property, const juce::var& value)
{
    editorTree.setProperty (property, value, nullptr);
}

// The flag has no effect; both forms write without an undo manager.
void ZarvoPanelEditor::setProperty (const juce::Identifier& property, const juce::var& value, bool)
{
    setProperty (property, value);
}

void ZarvoPanelEditor::resized()
{
    // Outside edit mode the viewport fills the editor and the stored widths stay untouched.
    if (! (bool) editorTree[Ids::uiPanelEditMode])
    {
        viewport->setBounds (getLocalBounds());
        return;
    }

    const auto paneFirst = (bool) editorTree[Ids::uiPanelPropertiesOnRight];
    juce::Component* components[] = { viewport.get(), resizerBar.get(), propertiesPane.get() };

    // The position in the array is the item index of the layout. With the property set, the pane
    // takes index 0 at the left edge and the viewport index 2, matching applyStoredWidths.
    if (paneFirst)
        std::swap (components[0], components[2]);

    layout.layOutComponents (components, 3, 0, 0, getWidth(), getHeight(), false, true);

    // Keeps the widths reached by dragging for the next applyStoredWidths; during a restore the
    // values in the tree must not be overwritten by this layout.
    if (! manager.isRestoring())
    {
        setProperty (Ids::uiPanelViewPortSize, viewport->getWidth());
        setProperty (Ids::uiPanelPropertiesSize, propertiesPane->getWidth());
    }
}

void ZarvoPanelEditor::applyStoredWidths()
{
    // The viewport and the pane keep their widths whichever side the pane is on.
    const auto paneFirst = (bool) editorTree[Ids::uiPanelPropertiesOnRight];
    // A positive stored size is in pixels; a missing or zero one falls back to the negative
    // proportion. At a width of 600 the fallbacks ask for 480 and 120, which the layout then fits
    // around the bar.
    const auto preferredSize = [this] (const juce::Identifier& property, double proportion)
    {
        const auto size = (double) getProperty (property);
        return size > 0.0 ? size : proportion;
    };
    layout.setItemLayout (paneFirst ? 2 : 0, -0.001, -1.0, preferredSize (Ids::uiPanelViewPortSize, -0.8));
    layout.setItemLayout (paneFirst ? 0 : 2, -0.001, -1.0, preferredSize (Ids::uiPanelPropertiesSize, -0.2));
}

void ZarvoPanelEditor::editModeChanged()
{
    const auto editMode = (bool) editorTree[Ids::uiPanelEditMode];
    owner.setEditMode (editMode);

    // The resized call below lays out from these sizes, so they are set before it.
    if (editMode)
        applyStoredWidths();

    resizerBar->setVisible (editMode);
    propertiesPane->setVisible (editMode);
    getCanvas().getResizableBorder().setVisible (editMode);

    if (! editMode)
        selection->deselectAll();

    // Changing visibility does not lay the parts out again, and the viewport's area depends on the
    // mode.
    resized();
}

void ZarvoPanelEditor::lookAndFeelChanged (const juce::String& name)
{
    auto& canvas = viewport->getCanvas();
    // The canvas lets go of the old look before the assignment below deletes it. The editor owns
    // the new look, and the canvas only points at it.
    canvas.setLookAndFeel (nullptr);
    canvasLookAndFeel = makeLookAndFeel (name);
    canvas.setLookAndFeel (canvasLookAndFeel.get());
}

void ZarvoPanelEditor::titleChanged()
{
    setName (owner.getFileOperations().getPanelWindowTitle());
}

void ZarvoPanelEditor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree's listener also hears changes in its subtrees, which are ignored here.
    if (tree != editorTree)
        return;

    // The widths stored by resized arrive here too but match no branch, so one layout does not set
    // off another.
    if (property == Ids::uiPanelEditMode)
    {
        editModeChanged();
    }
    else if (property == Ids::name)
    {
        titleChanged();
    }
    else if (property == Ids::uiPanelPropertiesOnRight)
    {
        propertiesPane->layoutChanged();
        // The pane and the viewport have swapped item indices, so their sizes move to the new
        // indices before the layout runs.
        applyStoredWidths();

        if (! manager.isRestoring())
            resized();
    }
    else if (property == Ids::uiPanelZoom)
    {
        const auto centre = viewport->getCanvas().getBounds().getCentre();
        viewport->setZoom (tree[property], centre.x, centre.y);
    }
    else if (property == Ids::uiPanelMenuBarVisible)
    {
        manager.sendActivePanelChanged();
    }
    else if (property == Ids::uiPanelLookAndFeel)
    {
        lookAndFeelChanged (tree[property]);
    }
}
