#pragma once

#include "Editor/ZarvoChildWindowContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoPanel;
class ZarvoPanelCanvas;
class ZarvoPanelCanvasLayer;

/** The content of a panel's layer window: one row per layer of the panel's canvas, back layer
    first, where the user names a layer, shows or hides it and picks its colour; its menus add and
    remove layers and move the selected one back or forward. The list reads the canvas when it
    opens and after each of its own commands ("Refresh view" reads it again). Message thread only.
*/
class ZarvoPanelLayerList final : public ZarvoChildWindowContent,
                                  private juce::ListBoxModel
{
public:
    /** Menu item ids. */
    enum MenuId
    {
        closeId = 1,
        addLayerId = 2,
        removeLayerId = 3,
        moveUpId = 4,
        moveDownId = 5,
        refreshId = 6
    };

    /** Lists the layers of the panel, which outlives its windows. */
    explicit ZarvoPanelLayerList (ZarvoPanel& panel);
    ~ZarvoPanelLayerList() override;

    /** The panel whose layers are listed. */
    ZarvoPanel& getPanel() const noexcept  { return panel; }

    /** Selects that row only and scrolls it into view. */
    void selectRow (int row);

    /** Adds a new layer in front of the others. */
    void addLayer();

    /** Removes the layer of the selected row (nothing without a selection). */
    void removeLayer();

    /** Moves the selected layer one place back and keeps it selected; nothing on the first row
        or without a selection. */
    void moveLayerUp();

    /** Moves the selected layer one place forward and keeps it selected; nothing on the last row
        or without a selection. */
    void moveLayerDown();

    /** Reads the layers again. */
    void refresh();

    juce::String getContentName() override  { return "Panel layers"; }
    juce::uint8 getType() override          { return 3; }
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    void resized() override;

private:
    ZarvoPanelCanvas* getCanvas() const;
    ZarvoPanelCanvasLayer* getSelectedLayer() const;
    void moveSelectedLayer (bool up);

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existingComponent) override;

    ZarvoPanel& panel;
    juce::ListBox listBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelLayerList)
};
