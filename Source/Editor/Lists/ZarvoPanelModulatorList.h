#pragma once

#include "Editor/ZarvoChildWindowContent.h"
#include "Model/ZarvoPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoModulator;
class ZarvoPanelModulatorListTree;

/** The content of a panel's modulator list window: one row per modulator in a table whose
    columns are property names (a cell shows the property of the modulator, else of its
    component, else of its MIDI message, and edits it in place without undo). Selecting rows
    selects their components on the canvas. Its menus delete modulators, bring components back
    onto the canvas, sort, choose the columns, switch to the tree of the whole panel and export
    the list as HTML, CSV or XML. The column layout lives in the panel's
    `panelModulatorListColumns`. Message thread; additions and removals of modulators from other
    threads reach the list through the message thread.
*/
class ZarvoPanelModulatorList final : public ZarvoChildWindowContent,
                                      private juce::TableListBoxModel,
                                      private ZarvoPanel::Listener,
                                      private juce::AsyncUpdater
{
public:
    /** Menu item ids; the visible-column items are firstColumnId plus the definition's position. */
    enum MenuId
    {
        closeId = 1,
        deleteSelectedId = 2,
        switchViewId = 3,
        refreshId = 4,
        sortTextId = 5,
        sortNumericId = 6,
        makeVisibleId = 7,
        exportHtmlId = 10,
        exportCsvId = 11,
        exportXmlId = 12,
        defaultColumnsId = 13,
        firstColumnId = 8192
    };

    /** Lists the modulators of the panel, which outlives its windows. */
    explicit ZarvoPanelModulatorList (ZarvoPanel& panel);
    ~ZarvoPanelModulatorList() override;

    /** Lists the panel's modulators again, in the panel's order. */
    void refresh();

    /** Removes the components and modulators of the selected rows, undoably. */
    void deleteSelected();

    /** Moves the selected rows' components to the top-left of their parents, at least 32
        pixels wide and high. */
    void makeSelectedVisible();

    /** Shows the tree of the panel in place of the table, or the table again. */
    void switchView();

    /** Sets the panel's sort option from the menu id (sortTextId or sortNumericId). */
    void setSortOption (int menuId);

    /** Shows or hides the column of the menu id's definition and stores the layout. */
    void toggleColumn (int menuId);

    /** Shows the default columns (the stored layout stays as it is). */
    void setDefaultColumns();

    /** Shows the columns of a stored layout; ids the definition table does not have, and ids
        already shown, are left out. */
    void restoreColumns (const juce::String& layout);

    /** Writes the list as HTML, CSV or XML (by menu id) and opens the file; a file that cannot
        be written is reported and not opened. Returns the result. */
    juce::Result exportList (int kind);

    /** The file an export of that extension goes to: the panel's uid, made a plain file name,
        with ".modlist." and the extension, in the temporary folder. */
    juce::File getExportFile (const juce::String& extension) const;

    /** The position of the property's definition in the table; -1 when none. */
    static int getPropertyIndex (const juce::String& propertyName);

    /** The property of the definition at that position; invalid out of range. */
    static juce::Identifier getColumnProperty (int position);

    /** The text of the property for a modulator, looked up in its tree, its component's and its
        MIDI message's; empty for a deleted modulator or a property none of them has. */
    static juce::String getModulatorPropertyText (ZarvoModulator* modulator, const juce::Identifier& property);

    /** The table. */
    juce::TableListBox& getTable() noexcept  { return table; }

    juce::String getContentName() override  { return "Panel modulator list"; }
    juce::uint8 getType() override          { return 2; }
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    static juce::Value getModulatorPropertyValue (ZarvoModulator* modulator, const juce::Identifier& property);
    void addColumn (int columnId, int width);
    void storeColumns();
    juce::Array<juce::WeakReference<ZarvoModulator>> getSelectedModulators() const;
    juce::String exportText (int kind) const;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponent) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void modulatorAdded (ZarvoModulator&) override;
    void modulatorRemoved (ZarvoModulator&) override;
    void handleAsyncUpdate() override;

    ZarvoPanel& panel;
    juce::Array<juce::WeakReference<ZarvoModulator>> rows;
    juce::TableListBox table;
    std::unique_ptr<ZarvoPanelModulatorListTree> tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelModulatorList)
};
