/*
 * Lists a panel's modulators in a table, one row per modulator and one column per property from
 * the shared definition tree, with a tree as the other view. A column's id is its property's
 * position in the definitions plus one, and menus, cells, sorting and exports all convert through
 * getColumnProperty. The rows are weak references that refresh reads from the panel; panel
 * notifications only schedule that refresh on the message thread. Cells are labels bound to the
 * modulator's properties, so an edit goes straight into its data. The column layout is kept in the
 * panel as XML, and selected rows are mirrored to the canvas selection when an editor is open.
 */
#include "Editor/Lists/ZarvoPanelModulatorList.h"

#include "Components/Base/ZarvoComponent.h"
#include "Editor/Canvas/ZarvoComponentSelection.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Lists/ZarvoPanelModulatorListTree.h"
#include "Editor/Properties/ZarvoIDManager.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Editor/ZarvoSelectedRowHighlight.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoUtilities.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanelWindows.h"

namespace
{
constexpr int listWindowId = 2;
// A stored layout equal to this text means that none was saved, and the constructor then sets the
// default columns.
const juce::String noneText ("-- None");

/** The default columns and their widths. */
const std::pair<const char*, int> defaultColumns[] = {
    { "name", 100 }, { "modulatorValue", 60 }, { "vstIndex", 60 }, { "uiType", 100 }, { "componentRectangle", 80 },
    { "componentGroupName", 60 }, { "componentTabName", 60 }, { "componentRadioGroupId", 60 }, { "midiMessageType", 60 },
    { "midiMessageZarvoNumber", 60 }, { "midiMessageSysExFormula", 100 }, { "modulatorCustomIndex", 60 },
    { "modulatorCustomIndexGroup", 60 }
};

/** The trees a modulator's cells read, in the order they are looked in. */
juce::Array<juce::ValueTree> treesOf (ZarvoModulator& modulator)
{
    // The modulator's own tree comes first, so its value wins when the component or the message
    // has a property of the same name. A modulator without one of those simply has fewer trees to
    // look in.
    juce::Array<juce::ValueTree> trees { modulator.getObjectTree() };

    if (auto* component = dynamic_cast<ZarvoComponent*> (modulator.getComponent()))
        trees.add (component->getObjectTree());

    if (auto* message = modulator.getMidiMessage (0))
        trees.add (message->getMidiTree());

    return trees;
}

/** Orders modulators by the text of one property, naturally or as integers. */
class ZarvoModulatorListSorter
{
public:
    ZarvoModulatorListSorter (ZarvoPanel& ownerPanel, const juce::Identifier& columnProperty, int sortDirection)
        : panel (ownerPanel), property (columnProperty), direction (sortDirection)
    {
    }

    // The direction is 1 forwards and -1 backwards and flips the result. A modulator that has gone
    // gives empty text, which compares as the integer 0 in the numeric branch.
    int compareElements (const juce::WeakReference<ZarvoModulator>& a, const juce::WeakReference<ZarvoModulator>& b) const
    {
        const auto first = ZarvoPanelModulatorList::getModulatorPropertyText (a.get(), property);
        const auto second = ZarvoPanelModulatorList::getModulatorPropertyText (b.get(), property);

        if ((bool) panel.getProperty (Ids::panelModulatorListSortOption))
            return first.compareNatural (second) * direction;

        // getIntValue reads the leading integer and gives 0 for text without one: "abc" against
        // "12" compares 0 with 12, so -1 forwards and 1 backwards. Comparing instead of
        // subtracting keeps large values of opposite sign from overflowing.
        const auto x = first.getIntValue(), y = second.getIntValue();
        return x == y ? 0 : (x < y ? -1 : 1) * direction;
    }

private:
    ZarvoPanel& panel;
    juce::Identifier property;
    int direction;
};

juce::String escapeHtml (const juce::String& text)
{
    // The ampersand is replaced first; done last, it would escape again the ampersands that the
    // other two replacements insert.
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;");
}
} // namespace

ZarvoPanelModulatorList::ZarvoPanelModulatorList (ZarvoPanel& ownerPanel)
    : panel (ownerPanel)
{
    JUCE_ASSERT_MESSAGE_THREAD
    tree = std::make_unique<ZarvoPanelModulatorListTree> (panel);
    addAndMakeVisible (*tree);
    // The list is the view shown at first. The panel's flag is reset to match, because switchView
    // and the View menu rely on it to know which view is showing.
    tree->setVisible (false);
    panel.setProperty (Ids::uiPanelModulatorListViewTree, false, false);

    table.setName ("Modulator List");
    table.setModel (this);
    addAndMakeVisible (table);
    table.setComponentID ("modulatorList");
    table.getHeader().setStretchToFitActive (true);
    table.setMultipleSelectionEnabled (true);
    table.setHeaderHeight (20);

    const auto layout = panel.getProperty (Ids::panelModulatorListColumns).toString();

    if (layout != noneText)
        restoreColumns (layout);
    else
        setDefaultColumns();

    panel.addPanelListener (this);
    // This calls resized, which uses the tree, so the tree has to exist by now.
    setSize (600, 400);
    refresh();
}

ZarvoPanelModulatorList::~ZarvoPanelModulatorList()
{
    // The listener goes first: a notification arriving after cancelPendingUpdate could otherwise
    // schedule another refresh on an object being destroyed.
    panel.removePanelListener (this);
    cancelPendingUpdate();
    table.setModel (nullptr);
}

//==============================================================================
int ZarvoPanelModulatorList::getPropertyIndex (const juce::String& propertyName)
{
    const juce::SharedResourcePointer<ZarvoIDManager> ids;
    const auto definitions = ids->getDefinitionTree();

    // The first definition of that name counts. The result is zero-based, so callers add one to
    // get a column id.
    for (int i = 0; i < definitions.getNumChildren(); ++i)
        if (definitions.getChild (i)[Ids::name].toString() == propertyName)
            return i;

    return -1;
}

juce::Identifier ZarvoPanelModulatorList::getColumnProperty (int position)
{
    const juce::SharedResourcePointer<ZarvoIDManager> ids;
    // A position outside the definitions gives an invalid child and so an empty name. That becomes
    // a null identifier, which callers test with isValid. Column id 1 is position 0.
    const auto name = ids->getDefinitionTree().getChild (position)[Ids::name].toString();
    return name.isNotEmpty() ? juce::Identifier (name) : juce::Identifier();
}

juce::String ZarvoPanelModulatorList::getModulatorPropertyText (ZarvoModulator* modulator, const juce::Identifier& property)
{
    if (modulator == nullptr || ! property.isValid())
        return {};

    // The first tree that has the property supplies the text, even if its value is empty; a
    // property found in none gives empty text.
    for (const auto& tree : treesOf (*modulator))
        if (tree.hasProperty (property))
            return tree[property].toString();

    return {};
}

juce::Value ZarvoPanelModulatorList::getModulatorPropertyValue (ZarvoModulator* modulator, const juce::Identifier& property)
{
    if (modulator == nullptr || ! property.isValid())
        return {};

    // The trees are searched as for the text, but the result stays linked to the property, so
    // writing to it changes the modulator's data. The null undo manager means such a write can't
    // be undone. Copying the tree handle is cheap and refers to the same data.
    for (auto tree : treesOf (*modulator))
        if (tree.hasProperty (property))
            return tree.getPropertyAsValue (property, nullptr);

    return {};
}

//==============================================================================
void ZarvoPanelModulatorList::refresh()
{
    JUCE_ASSERT_MESSAGE_THREAD
    rows.clear();

    // Rows are in the panel's order here; sortOrderChanged is what arranges them by a column.
    for (int i = 0; i < panel.getNumModulators(); ++i)
        rows.add (panel.getModulatorByIndex (i));

    // The table has to be told that the row count may have changed; this also makes it ask for the
    // cells again, which binds them to the new rows.
    table.updateContent();
    table.repaint();
}

void ZarvoPanelModulatorList::modulatorAdded (ZarvoModulator&)
{
    // Triggers that arrive before the message thread gets to them merge into one refresh, so
    // loading many modulators doesn't rebuild the rows for each.
    triggerAsyncUpdate();
}

void ZarvoPanelModulatorList::modulatorRemoved (ZarvoModulator&)
{
    // The modulator is still in the panel while it is being removed, and the removal may happen
    // on another thread: the list reads the panel again on the message thread, once it is gone.
    triggerAsyncUpdate();
}

void ZarvoPanelModulatorList::handleAsyncUpdate()
{
    refresh();
}

juce::Array<juce::WeakReference<ZarvoModulator>> ZarvoPanelModulatorList::getSelectedModulators() const
{
    juce::Array<juce::WeakReference<ZarvoModulator>> selected;
    const auto selection = table.getSelectedRows();

    // Indexing past the end of the rows gives a null reference, so stale row numbers are skipped
    // just like modulators that have gone.
    for (int i = 0; i < selection.size(); ++i)
        if (auto* modulator = rows[selection[i]].get())
            selected.add (modulator);

    return selected;
}

void ZarvoPanelModulatorList::deleteSelected()
{
    // The canvas does the removing, so nothing is deleted unless the panel has an open editor with
    // a selection.
    auto* editor = ZarvoPanelEditor::findEditorOf (panel);

    if (editor == nullptr || editor->getSelection() == nullptr)
        return;

    // The canvas selection is emptied first so that it doesn't hold components that are about to
    // be removed.
    editor->getSelection()->deselectAll();

    // The modulators are taken before any goes: a removal may reorder or rebuild the rows.
    const auto selected = getSelectedModulators();

    // Each weak reference is checked again just before use, which skips a modulator that
    // disappeared with an earlier removal. One whose component isn't a ZarvoComponent stays.
    for (int i = selected.size(); --i >= 0;)
        if (auto* modulator = selected[i].get())
            if (auto* component = dynamic_cast<ZarvoComponent*> (modulator->getComponent()))
                editor->getCanvas().removeComponent (component, false);

    // Row selection goes by number: left in place, it would cover whichever modulators move up
    // into those rows after the refresh.
    table.deselectAllRows();
    refresh();
}

void ZarvoPanelModulatorList::makeSelectedVisible()
{
    for (auto& modulator : getSelectedModulators())
    {
        if (auto* component = modulator != nullptr ? dynamic_cast<ZarvoComponent*> (modulator->getComponent()) : nullptr)
        {
            // Every selected component goes to the top left corner, so several of them end up on
            // top of each other.
            component->setTopLeftPosition (0, 0);

            // Only a zero side is replaced: 0 by 20 becomes 32 by 20, and 0 by 0 becomes 32 by 0
            // here and 32 by 32 in the next step.
            if (component->getWidth() == 0)
                component->setSize (32, component->getHeight());

            if (component->getHeight() == 0)
                component->setSize (component->getWidth(), 32);
        }
    }
}

void ZarvoPanelModulatorList::switchView()
{
    const auto showTree = ! (bool) panel.getProperty (Ids::uiPanelModulatorListViewTree);
    panel.setProperty (Ids::uiPanelModulatorListViewTree, showTree, false);
    table.setVisible (! showTree);
    tree->setVisible (showTree);
}

void ZarvoPanelModulatorList::setSortOption (int menuId)
{
    // The option is stored as a bool, true for text order and false for integers; the sorter reads
    // it at each comparison.
    panel.setProperty (Ids::panelModulatorListSortOption, menuId == sortTextId, true);
    table.updateContent();
}

//==============================================================================
void ZarvoPanelModulatorList::addColumn (int columnId, int width)
{
    // Ids are one-based because the header uses 0 for "no column". The least width is 30, and -1
    // sets no upper limit.
    table.getHeader().addColumn (getColumnProperty (columnId - 1).toString(), columnId, width, 30, -1,
                                 juce::TableHeaderComponent::defaultFlags);
}

void ZarvoPanelModulatorList::setDefaultColumns()
{
    // The header is emptied first, since this also serves the reset command, when columns are
    // already there.
    table.getHeader().removeAllColumns();

    for (const auto& [name, width] : defaultColumns)
        addColumn (getPropertyIndex (name) + 1, width);
}

void ZarvoPanelModulatorList::restoreColumns (const juce::String& layout)
{
    const auto xml = juce::parseXML (layout);

    // Text that isn't a table layout leaves the header as it was.
    if (xml == nullptr || ! xml->hasTagName ("TABLELAYOUT"))
        return;

    auto& header = table.getHeader();
    // Missing attributes read as 0 and false, and 0 matches no column, so such a layout restores
    // no sorting.
    const auto sortedColumn = xml->getIntAttribute ("sortedCol");
    const auto forwards = xml->getBoolAttribute ("sortForwards");

    for (auto* column : xml->getChildWithTagNameIterator ("COLUMN"))
    {
        const auto id = column->getIntAttribute ("id");

        // A panel file may hold any number here: only the ids of properties the table defines
        // make columns, each once.
        if (getColumnProperty (id - 1).isValid() && header.getIndexOfColumnId (id, false) < 0)
            addColumn (id, column->getIntAttribute ("width"));
    }

    // The header reports the new sort column asynchronously, so sortOrderChanged runs after the
    // constructor's refresh has filled the rows.
    if (header.getIndexOfColumnId (sortedColumn, false) >= 0)
        header.setSortColumnId (sortedColumn, forwards);
}

void ZarvoPanelModulatorList::storeColumns()
{
    // The header's text holds the column order, widths and sort column, in the XML form that
    // restoreColumns reads.
    panel.setProperty (Ids::panelModulatorListColumns, table.getHeader().toString(), true);
}

void ZarvoPanelModulatorList::toggleColumn (int menuId)
{
    // Menu ids count from firstColumnId and column ids from 1: firstColumnId + 4 is position 4 and
    // column id 5.
    const auto position = menuId - firstColumnId;
    const auto columnId = position + 1;

    if (! getColumnProperty (position).isValid())
        return;

    auto& header = table.getHeader();

    // Passing false counts hidden columns too, so a column that exists but is hidden is removed,
    // not added a second time.
    if (header.getIndexOfColumnId (columnId, false) >= 0)
        header.removeColumn (columnId);
    else
        addColumn (columnId, 60);

    storeColumns();
}

//==============================================================================
juce::File ZarvoPanelModulatorList::getExportFile (const juce::String& extension) const
{
    // The uid comes from the panel file: only a plain name of it is used, never a path.
    auto name = juce::File::createLegalFileName (panel.getProperty (Ids::panelUID).toString()).trimCharactersAtStart (".");

    // A uid of ".a/b" gives "ab", and an HTML export is then named "ab.modlist.html". A uid that
    // is empty or only dots ends up here.
    if (name.isEmpty())
        name = "panel";

    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + ".modlist." + extension);
}

juce::String ZarvoPanelModulatorList::exportText (int kind) const
{
    auto& header = table.getHeader();
    juce::Array<juce::Identifier> columns;

    // Columns are exported in their current header order, hidden ones included. Each id is turned
    // back into its property once, before the rows are walked.
    for (int i = 0; i < header.getNumColumns (false); ++i)
        columns.add (getColumnProperty (header.getColumnIdOfIndex (i, false) - 1));

    juce::String text;

    if (kind == exportHtmlId)
    {
        text << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">"
             << "\n<HTML>\n\t<HEAD>\n\t\t<TITLE>\n\t\t\tModulator list for " << escapeHtml (panel.getProperty (Ids::name).toString())
             << "\n\t\t</TITLE>\n\t</HEAD>\n\n<BODY>\n<table>\n\t<tr>";

        for (const auto& column : columns)
            text << "\n\t\t<th>" << escapeHtml (column.toString()) << "</th>";

        text << "\n\t</tr>";

        for (const auto& row : rows)
        {
            text << "\n\t<tr>";

            for (const auto& column : columns)
                text << "\n\t\t<td>" << escapeHtml (getModulatorPropertyText (row.get(), column)) << "</td>";

            text << "\n\t</tr>";
        }

        text << "\n</table>\n\n</BODY>";
    }
    else if (kind == exportCsvId)
    {
        const auto delimiter = [this] { return panel.getProperty (Ids::panelModulatorListCsvDelimiter).toString(); };
        juce::StringArray names;

        for (const auto& column : columns)
            names.add (column.toString().quoted());

        text << names.joinIntoString (delimiter()) << "\n";

        for (const auto& row : rows)
        {
            // Quoting keeps a delimiter inside a value from splitting the cell.
            for (const auto& column : columns)
                text << getModulatorPropertyText (row.get(), column).quoted() << delimiter();

            text << "\n";
        }
    }
    else
    {
        // A kind other than HTML or CSV produces XML. The tag names of the root and of each
        // modulator's element are read from the panel's properties.
        juce::XmlElement root (panel.getProperty (Ids::panelModulatorListXmlRoot).toString());

        for (const auto& row : rows)
        {
            // The root owns the element it creates, so nothing here has to delete it.
            auto* element = root.createNewChildElement (panel.getProperty (Ids::panelModulatorListXmlModulator).toString());

            for (const auto& column : columns)
                element->setAttribute (column, getModulatorPropertyText (row.get(), column));
        }

        text = root.toString();
    }

    // Line ends are first reduced to "\n" and then expanded; a direct replacement would turn an
    // existing "\r\n" into "\r\r\n". Line breaks inside property values are changed too.
    return text.replace ("\r\n", "\n").replace ("\n", "\r\n");
}

juce::Result ZarvoPanelModulatorList::exportList (int kind)
{
    // The CSV export is saved with the extension "txt".
    const auto extension = kind == exportHtmlId ? "html" : (kind == exportCsvId ? "txt" : "xml");
    const auto file = getExportFile (extension);
    const auto text = exportText (kind);
    const auto& dialogs = panel.getDialogs();

    // The text is written as UTF-8, without its terminating zero. A later export of the same kind
    // for the same uid replaces the file.
    if (! replaceFileContents (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())))
    {
        // An earlier export may still lie there: it is not opened as if it were this one.
        const auto message = "Can't write the modulator list to " + file.getFullPathName();
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING", message);
        return juce::Result::fail (message);
    }

    dialogs.openUrl (juce::URL (file));
    return juce::Result::ok();
}

//==============================================================================
juce::StringArray ZarvoPanelModulatorList::getMenuBarNames()
{
    // getMenuForIndex tells the menus apart by their position here, so the two must keep the same
    // order.
    return { "File", "Edit", "View" };
}

juce::PopupMenu ZarvoPanelModulatorList::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    if (topLevelMenuIndex == 0)
    {
        menu.addItem (closeId, "Close");
        menu.addSectionHeader ("Export list");
        menu.addItem (exportHtmlId, "Export as HTML");
        menu.addItem (exportCsvId, "Export as CSV");
        menu.addItem (exportXmlId, "Export as XML");
    }
    else if (topLevelMenuIndex == 1)
    {
        menu.addItem (deleteSelectedId, "Delete selected");
        menu.addItem (makeVisibleId, "Make selected visible on canvas");
    }
    else if (topLevelMenuIndex == 2)
    {
        const auto textOrder = (bool) panel.getProperty (Ids::panelModulatorListSortOption);
        menu.addItem (refreshId, "Refresh view");
        menu.addItem (sortTextId, "Sort using lexicographical algorithm", true, textOrder);
        menu.addItem (sortNumericId, "Sort using simple numeric comparison", true, ! textOrder);
        menu.addSeparator();
        menu.addItem (switchViewId, (bool) panel.getProperty (Ids::uiPanelModulatorListViewTree) ? "Switch to List" : "Switch to Tree");

        const juce::SharedResourcePointer<ZarvoIDManager> ids;
        const auto definitions = ids->getDefinitionTree();
        juce::PopupMenu columns;

        // The index also counts definitions without a name, which get no item; this keeps the menu
        // ids in step with the positions that toggleColumn works out. Item firstColumnId + 4 is
        // ticked when column 5 is in the header.
        for (int i = 0; i < definitions.getNumChildren(); ++i)
        {
            const auto name = definitions.getChild (i)[Ids::name].toString();

            if (name.isNotEmpty())
                columns.addItem (firstColumnId + i, name, true, table.getHeader().getIndexOfColumnId (i + 1, false) >= 0);
        }

        menu.addSubMenu ("Visible columns", columns);
        menu.addItem (defaultColumnsId, "Reset columns to default");
    }

    return menu;
}

void ZarvoPanelModulatorList::menuItemSelected (int menuItemID, int)
{
    switch (menuItemID)
    {
        case closeId:
            // Closing deletes this content: nothing may touch it afterwards.
            if (auto* windows = panel.getPanelWindowManager())
                windows->toggle (listWindowId, false);

            return;

        case exportHtmlId:
        case exportCsvId:
        case exportXmlId:       exportList (menuItemID); break;
        case deleteSelectedId:  deleteSelected(); break;
        case makeVisibleId:     makeSelectedVisible(); break;
        case refreshId:         refresh(); break;
        case sortTextId:
        case sortNumericId:     setSortOption (menuItemID); break;
        case switchViewId:      switchView(); break;
        case defaultColumnsId:  setDefaultColumns(); break;
        default:
            // Ids from here up stand for definition positions; toggleColumn ignores one that has
            // no named property.
            if (menuItemID >= firstColumnId)
                toggleColumn (menuItemID);

            break;
    }
}

//==============================================================================
int ZarvoPanelModulatorList::getNumRows()
{
    return rows.size();
}

void ZarvoPanelModulatorList::paintRowBackground (juce::Graphics& g, int, int width, int height, bool rowIsSelected)
{
    // Only the highlight is painted here; the text comes from the labels that
    // refreshComponentForCell supplies.
    if (rowIsSelected)
        drawSelectedRowHighlight (g, width, height, juce::Colour (0xff4364ff), 0.9f, 0.9f, 0.2f, 0.25f);
}

juce::Component* ZarvoPanelModulatorList::refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                                                  juce::Component* existingComponent)
{
    auto* modulator = rows[rowNumber].get();

    if (modulator == nullptr)
    {
        // The table hands over ownership of the old component: it has to be returned for reuse or
        // deleted here.
        delete existingComponent;

        // A row past the end is empty by nature; a row whose modulator went reads the panel again.
        if (juce::isPositiveAndBelow (rowNumber, rows.size()))
            triggerAsyncUpdate();

        return nullptr;
    }

    auto* label = dynamic_cast<juce::Label*> (existingComponent);

    if (label == nullptr)
    {
        delete existingComponent;
        label = new juce::Label();
        label->setFont (juce::Font (12.0f));
        // A double click edits the cell, which leaves the single click free for selecting the row.
        label->setEditable (false, true, false);
        label->setJustificationType (juce::Justification::centred);
        // The label takes the clicks that would otherwise reach the table, so mouseDown listens to
        // it and selects the row itself.
        label->addMouseListener (this, false);
        label->setColour (juce::TextEditor::highlightColourId, findColour (juce::TextEditor::highlightColourId));
    }

    const auto property = getColumnProperty (columnId - 1);
    label->setColour (juce::Label::textColourId, isRowSelected ? juce::Colours::white : juce::Colours::black);
    // A reused label is still bound to its previous property. Without this detaching, the setText
    // below would write the new cell's text into the old modulator.
    label->getTextValue().referTo (juce::Value());
    label->setText (getModulatorPropertyText (modulator, property), juce::dontSendNotification);
    // mouseDown reads the row from here. It is set on every call because a reused label may now be
    // in another row.
    label->getProperties().set ("rowNumber", rowNumber);
    // From here on, an edit in the label changes the property. If no tree has the property, the
    // label is tied to an unattached value and the edit reaches no modulator.
    label->getTextValue().referTo (getModulatorPropertyValue (modulator, property));
    return label;
}

void ZarvoPanelModulatorList::mouseDown (const juce::MouseEvent& event)
{
    // The modifier keys decide whether the click replaces, extends or toggles the selection, as in
    // an ordinary list.
    if (auto* label = dynamic_cast<juce::Label*> (event.eventComponent))
        table.selectRowsBasedOnModifierKeys (label->getProperties().getWithDefault ("rowNumber", -1), event.mods, false);
}

void ZarvoPanelModulatorList::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // A column id of 0 means that no column is sorted: the rows keep their order, but the layout
    // is still stored.
    if (newSortColumnId != 0)
    {
        ZarvoModulatorListSorter sorter (panel, getColumnProperty (newSortColumnId - 1), isForwards ? 1 : -1);
        // The false lets the sort reorder rows that compare as equal, so rows with the same text
        // may change places.
        rows.sort (sorter, false);
        table.updateContent();
        table.repaint();
    }

    storeColumns();
}

void ZarvoPanelModulatorList::selectedRowsChanged (int)
{
    const auto selection = table.getSelectedRows();

    // Clearing the row selection leaves the canvas selection alone; only a new set of rows
    // replaces it.
    if (selection.isEmpty())
        return;

    auto* editor = ZarvoPanelEditor::findEditorOf (panel);

    if (editor == nullptr || editor->getSelection() == nullptr)
        return;

    auto& canvasSelection = *editor->getSelection();
    // The canvas selection is replaced, not extended, so it matches the rows. Modulators without a
    // ZarvoComponent are passed over.
    canvasSelection.deselectAll();

    for (int i = 0; i < selection.size(); ++i)
        if (auto* modulator = rows[selection[i]].get())
            if (auto* component = dynamic_cast<ZarvoComponent*> (modulator->getComponent()))
                canvasSelection.addToSelection (component);
}

void ZarvoPanelModulatorList::resized()
{
    // Both views fill the same area and only one is visible, so switching between them needs no
    // new layout.
    table.setBounds (getLocalBounds());
    tree->setBounds (getLocalBounds());
}
