/*
 * Lists the layers of a panel's canvas and adds, removes and moves them from a menu. The list
 * stores no layers itself: it looks up the canvas through the panel's editor whenever it needs it,
 * and without an editor it has no rows. A change goes to the canvas first; refresh then makes the
 * list box ask for the row count and row components again. Each row component holds its layer,
 * which is how the selected layer is found.
 */
#include "Editor/Lists/ZarvoPanelLayerList.h"

#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"
#include "Editor/Lists/ZarvoPanelLayerListItem.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Editor/ZarvoSelectedRowHighlight.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelWindows.h"

namespace
{
constexpr int layerWindowId = 3;
} // namespace

ZarvoPanelLayerList::ZarvoPanelLayerList (ZarvoPanel& ownerPanel)
    : panel (ownerPanel),
      listBox ("Layer List", this)
{
    JUCE_ASSERT_MESSAGE_THREAD
    addAndMakeVisible (listBox);
    listBox.setRowHeight (40);
    listBox.setMultipleSelectionEnabled (false);
    setSize (600, 400);
}

ZarvoPanelLayerList::~ZarvoPanelLayerList()
{
    // The list box is a member and outlives this destructor's body, so it must stop calling the
    // model before the model is gone.
    listBox.setModel (nullptr);
}

ZarvoPanelCanvas* ZarvoPanelLayerList::getCanvas() const
{
    auto* editor = ZarvoPanelEditor::findEditorOf (panel);
    return editor != nullptr ? &editor->getCanvas() : nullptr;
}

ZarvoPanelCanvasLayer* ZarvoPanelLayerList::getSelectedLayer() const
{
    // The list box has components only for rows on screen, so the result is null both with no
    // selection and when the selected row is scrolled out of view.
    auto* row = dynamic_cast<ZarvoPanelLayerListItem*> (listBox.getComponentForRowNumber (listBox.getSelectedRow()));
    return row != nullptr ? row->getLayer() : nullptr;
}

void ZarvoPanelLayerList::selectRow (int row)
{
    // False allows scrolling, so the row comes into view and gets a component, which
    // getSelectedLayer depends on.
    listBox.selectRow (row, false, true);
}

void ZarvoPanelLayerList::addLayer()
{
    if (auto* canvas = getCanvas())
        canvas->addLayer ({});

    refresh();
}

void ZarvoPanelLayerList::removeLayer()
{
    auto* canvas = getCanvas();

    if (auto* layer = getSelectedLayer(); layer != nullptr && canvas != nullptr)
    {
        // The canvas removes by index, so the layer's position has to be found first.
        for (int i = 0; i < canvas->getNumLayers(); ++i)
        {
            if (canvas->getLayerFromArray (i) == layer)
            {
                // The layer must not be used after this, and the search ends because the indices
                // may have shifted.
                canvas->removeLayer (i);
                break;
            }
        }
    }

    // Lets the rows drop their pointers to a removed layer.
    refresh();
}

void ZarvoPanelLayerList::moveLayerUp()
{
    moveSelectedLayer (true);
}

void ZarvoPanelLayerList::moveLayerDown()
{
    moveSelectedLayer (false);
}

void ZarvoPanelLayerList::moveSelectedLayer (bool up)
{
    const auto row = listBox.getSelectedRow();
    // With three rows, moving row 0 up gives -1 and moving row 2 down gives 3; the range check
    // below rejects both.
    const auto target = up ? row - 1 : row + 1;
    auto* canvas = getCanvas();
    auto* layer = getSelectedLayer();

    // Without a selected row there is nothing to move (the row before it would be row 0).
    if (row < 0 || layer == nullptr || canvas == nullptr || target < 0 || target >= getNumRows())
        return;

    // The order matters: the canvas moves the layer, the rows are read again, and then the
    // selection follows it. Moving row 2 up selects row 1.
    canvas->moveLayer (layer, up);
    refresh();
    selectRow (target);
}

void ZarvoPanelLayerList::refresh()
{
    listBox.updateContent();
    listBox.repaint();
}

juce::StringArray ZarvoPanelLayerList::getMenuBarNames()
{
    // The positions here are the topLevelMenuIndex values that getMenuForIndex and
    // menuItemSelected test, so all three must change together.
    return { "File", "Edit", "View" };
}

juce::PopupMenu ZarvoPanelLayerList::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    switch (topLevelMenuIndex)
    {
        case 0:
            menu.addItem (closeId, "Close");
            break;

        case 1:
            menu.addItem (addLayerId, "Add layer");
            menu.addItem (removeLayerId, "Remove layer");
            menu.addSectionHeader ("Reposition");
            menu.addItem (moveUpId, "Move up");
            menu.addItem (moveDownId, "Move down");
            break;

        case 2:
            menu.addItem (refreshId, "Refresh view");
            break;

        default:
            break;
    }

    return menu;
}

void ZarvoPanelLayerList::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    if (topLevelMenuIndex == 0 && menuItemID == closeId)
    {
        // Closing deletes this content: nothing may touch it afterwards.
        if (auto* windows = panel.getPanelWindowManager())
            windows->toggle (layerWindowId, false);

        return;
    }

    if (topLevelMenuIndex == 1)
    {
        switch (menuItemID)
        {
            case addLayerId:    addLayer(); break;
            case removeLayerId: removeLayer(); break;
            case moveUpId:      moveLayerUp(); break;
            case moveDownId:    moveLayerDown(); break;
            default:            break;
        }
    }
    else if (topLevelMenuIndex == 2 && menuItemID == refreshId)
    {
        refresh();
    }
}

int ZarvoPanelLayerList::getNumRows()
{
    auto* canvas = getCanvas();
    return canvas != nullptr ? canvas->getNumLayers() : 0;
}

void ZarvoPanelLayerList::paintListBoxItem (int, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        drawSelectedRowHighlight (g, width, height, juce::Colour (0xff4364ff), 0.9f, 0.9f, 0.2f, 0.25f);
}

juce::Component* ZarvoPanelLayerList::refreshComponentForRow (int rowNumber, bool, juce::Component* existingComponent)
{
    auto* canvas = getCanvas();
    auto* layer = canvas != nullptr ? canvas->getLayerFromArray (rowNumber) : nullptr;

    // The rows past the last layer show nothing, not the layer they showed before.
    if (layer == nullptr)
    {
        // The list box hands over the old component with this call, so it must be either returned
        // or deleted.
        delete existingComponent;
        return nullptr;
    }

    auto* row = dynamic_cast<ZarvoPanelLayerListItem*> (existingComponent);

    // A null component also ends up here, as the cast of null is null and deleting null does
    // nothing.
    if (row == nullptr)
    {
        delete existingComponent;
        row = new ZarvoPanelLayerListItem (*this);
    }

    // Set on reused components too, since they may have shown another row or layer before.
    row->setRow (rowNumber);
    row->setLayer (layer);
    return row;
}

void ZarvoPanelLayerList::resized()
{
    listBox.setBounds (getLocalBounds());
}
