#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoPanelEditor;
class ZarvoPanelResource;

/** The "Resources" page of a panel editor's property pane: the panel's resources in a table
    sortable by name, size and type, with buttons that add files as resources (asking before one
    replaces a resource of its name), remove the selected ones, copy their source files into the
    panel's resources folder and reload them from their sources; a double click shows a
    resource's details. The resource manager makes every change; the rows keep weak references.
    Message thread only.
*/
class ZarvoPanelResourceEditor final : public juce::Component,
                                       private juce::TableListBoxModel,
                                       private juce::Button::Listener
{
public:
    /** Lists the resources of the editor's panel. */
    explicit ZarvoPanelResourceEditor (ZarvoPanelEditor& owner);
    ~ZarvoPanelResourceEditor() override;

    /** Reads the resources again, clears the selection, has the "General" page read the resource
        names again and sorts. */
    void updateTable();

    /** Asks for files and adds them; one that replaces a resource of its name is asked about
        (unless the settings say to overwrite), and a replacement that fails keeps the old one. */
    void addResources();

    /** Removes the selected resources and their files. */
    void deleteSelectedResources();

    /** Copies every resource's source file into the panel's resources folder, after asking. */
    void moveResourcesToPanelFolder();

    /** Reloads the selected resources (all without a selection) from their source files. */
    void reloadResources();

    /** Shows the details of the row's resource in a window of their own. */
    void showResourceInfo (int row);

    /** The text a cell shows: the name (column 1), the size described and in bytes (2) or the
        type (3); empty for a row without a resource. */
    juce::String getCellText (int row, int columnId) const;

    /** The text of the details of a resource. */
    static juce::String getResourceInfo (ZarvoPanelResource& resource);

    /** The table. */
    juce::TableListBox& getTable() noexcept  { return table; }

    void resized() override;
    void visibilityChanged() override;

private:
    juce::Result replaceResource (int index, const juce::File& file);
    void copyResources();
    void sortRows();

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;
    void backgroundClicked (const juce::MouseEvent& event) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void buttonClicked (juce::Button* button) override;

    ZarvoPanelEditor& owner;
    juce::Array<juce::WeakReference<ZarvoPanelResource>> resources;
    int sortColumn = 1, sortDirection = 1;
    juce::Font cellFont { 12.0f };
    juce::TableListBox table { "resourceList", this };
    juce::TextButton addButton { "Add" }, removeButton { "Remove" }, moveButton { "Move..." }, reloadButton { "Reload" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelResourceEditor)
};
