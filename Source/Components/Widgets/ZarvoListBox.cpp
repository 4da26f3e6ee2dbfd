/*
 * Lists the entries of a value map as rows and ties the selected row to the modulator's value. A
 * row the user picks arrives in selectedRowsChanged and leaves through setComponentValue; a value
 * from elsewhere enters at setComponentValue, which raises selectingFromValue while it moves the
 * selection, so that the move is not taken for a user's choice. Property changes set up the
 * entries, the inner list or the Lua bindings and end with a new layout, row count and repaint.
 * Painting reads the row fonts and colours straight from the tree, so no copy of them has to be
 * kept current.
 */
#include "Components/Widgets/ZarvoListBox.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanel.h"

#include <algorithm>

namespace
{
const juce::String noneText ("-- None");

// Links a property that names a Lua method to its slot in rowCallbacks.
struct CallbackProperty
{
    const juce::Identifier& property;
    int callback;
};
} // namespace

ZarvoListBox::ZarvoListBox (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    addAndMakeVisibleWithListeners (listBox);

    // The tree holds a font as a string, so the default of height 14 is converted once and shared
    // by normal and highlighted rows.
    const auto defaultFont = getFontManager().getStringFromFont (juce::Font (14.0f));
    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiListBoxContent, "" },
        { Ids::uiListBoxRowHeight, 16 },
        { Ids::uiListBoxBackgroundColour, "0xffffffff" },
        { Ids::uiListBoxHighlightBgColour, "0xff0000ff" },
        { Ids::uiListBoxHighlightFgColour, "0xff000000" },
        { Ids::uiListBoxTextColour, "0xff000000" },
        { Ids::uiListBoxFont, defaultFont },
        { Ids::uiListBoxHighlightFont, defaultFont },
        { Ids::uiListBoxOutline, 0 },
        { Ids::uiListBoxOutlineColour, "0xff000000" },
        { Ids::uiListBoxVScrollBgColour, "0xffffffff" },
        { Ids::uiListBoxVScrollThumbColour, "0xffababab" },
        { Ids::uiListBoxVScrollTrackColour, "0xffff0000" },
        { Ids::uiListBoxHScrollBgColour, "0xffffffff" },
        { Ids::uiListBoxHScrollThumbColour, "0xffababab" },
        { Ids::uiListBoxHScrollTrackColour, "0xffff0000" },
        { Ids::uiListBoxJustification, "centred" },
        { Ids::uiListBoxMultipleSelection, false },
        { Ids::uiListBoxItemClicked, noneText },
        { Ids::uiListBoxItemDoubleClicked, noneText },
        { Ids::uiListBoxItemDeleteKeyPressed, noneText },
        { Ids::uiListBoxItemReturnKeyPressed, noneText }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (128, 256);
}

ZarvoListBox::~ZarvoListBox()
{
    // The tree is left first, so no property change can reach the list while this object is taken
    // down; then the list, whose model is this object, lets go of it.
    getObjectTree().removeListener (this);
    listBox.setModel (nullptr);
}

void ZarvoListBox::setComponentValue (double newValue, bool sendChangeMessage)
{
    const auto row = ZarvoValueMapWidget::toIndex (newValue);

    {
        // The selection follows the value here; it is not a choice of the user to pass back.
        const juce::ScopedValueSetter<bool> selecting (selectingFromValue, true);
        // Scrolls to the row and drops any other selection. In JUCE a row outside the list clears
        // the selection. When the call comes from a user's click with single selection, the row is
        // already selected alone and nothing changes here.
        listBox.selectRow (row, false, true);
    }

    // The row index is sent, not the mapped value: for row 3 the modulator gets 3, whatever number
    // its entry maps to.
    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ row, ZarvoModulatorValue::changedByGUI }, false, false);
}

double ZarvoListBox::getComponentValue() const
{
    // Selected rows count in ascending order, so with rows 2 and 5 selected this is 2.
    return listBox.getSelectedRow (0);
}

int ZarvoListBox::getComponentMidiValue() const
{
    // With nothing selected the row is -1, which the entries have to cope with here and in
    // getComponentText.
    return entries.getMappedValue (listBox.getSelectedRow (0));
}

double ZarvoListBox::getComponentMaxValue() const
{
    return entries.getLastIndex();
}

juce::String ZarvoListBox::getComponentText() const
{
    return entries.getText (listBox.getSelectedRow (0));
}

juce::String ZarvoListBox::getTextForValue (double value) const
{
    return entries.getText (value);
}

void ZarvoListBox::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoListBox::resized()
{
    ZarvoComponent::resized();
    listBox.setBounds (getUsableRect());
}

int ZarvoListBox::getNumRows()
{
    return entries.getNumEntries();
}

void ZarvoListBox::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto& tree = getObjectTree();

    if (rowIsSelected)
    {
        g.setFont (getFontManager().getFontFromString (tree[Ids::uiListBoxHighlightFont].toString()));
        g.fillAll (juce::Colour::fromString (tree[Ids::uiListBoxHighlightBgColour].toString()));
        g.setColour (juce::Colour::fromString (tree[Ids::uiListBoxHighlightFgColour].toString()));
    }
    else
    {
        g.setFont (getFontManager().getFontFromString (tree[Ids::uiListBoxFont].toString()));
        g.setColour (juce::Colour::fromString (tree[Ids::uiListBoxTextColour].toString()));
    }

    // JUCE may ask for rows past the last entry to fill the view, so the row number can exceed the
    // entry count. Text too wide for the row ends in an ellipsis.
    g.drawText (entries.getText (rowNumber), 0, 0, width, height, justificationFromProperty (tree[Ids::uiListBoxJustification]), true);
}

void ZarvoListBox::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    runRowCallback (itemClickedCallback, row);
}

void ZarvoListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    runRowCallback (itemDoubleClickedCallback, row);
}

void ZarvoListBox::deleteKeyPressed (int lastRowSelected)
{
    // JUCE calls this for backspace as well as delete, and only while the row is selected.
    runRowCallback (deleteKeyCallback, lastRowSelected);
}

void ZarvoListBox::returnKeyPressed (int lastRowSelected)
{
    runRowCallback (returnKeyCallback, lastRowSelected);
}

void ZarvoListBox::selectedRowsChanged (int lastRowSelected)
{
    // With several rows selected the modulator no longer follows the selection; no row leaves it as it is.
    if (selectingFromValue || (bool) getProperty (Ids::uiListBoxMultipleSelection) || lastRowSelected < 0)
        return;

    setComponentValue (lastRowSelected, true);
}

void ZarvoListBox::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Listeners of a ValueTree also hear changes in its subtrees, which are not this widget's own
    // properties.
    if (tree != getObjectTree())
        return;

    // One table serves all list boxes, since it holds slot numbers only; the bound methods live in
    // each object's rowCallbacks.
    static const CallbackProperty callbackProperties[] {
        { Ids::uiListBoxItemClicked, itemClickedCallback },
        { Ids::uiListBoxItemDoubleClicked, itemDoubleClickedCallback },
        { Ids::uiListBoxItemDeleteKeyPressed, deleteKeyCallback },
        { Ids::uiListBoxItemReturnKeyPressed, returnKeyCallback }
    };

    const auto callback = std::find_if (std::begin (callbackProperties), std::end (callbackProperties),
                                        [&property] (const auto& c) { return c.property == property; });

    if (property == Ids::uiListBoxContent)
    {
        entries.setContent (getOwner().getProcessor(), tree[property].toString());
    }
    else if (callback != std::end (callbackProperties))
    {
        bindLuaMethod (rowCallbacks[(size_t) callback->callback], tree[property].toString());
    }
    else if (property == Ids::uiListBoxBackgroundColour)
    {
        listBox.setColour (juce::ListBox::backgroundColourId, juce::Colour::fromString (tree[property].toString()));
    }
    else if (property == Ids::uiListBoxOutline)
    {
        listBox.setOutlineThickness ((int) tree[property]);
    }
    else if (property == Ids::uiListBoxOutlineColour)
    {
        listBox.setColour (juce::ListBox::outlineColourId, juce::Colour::fromString (tree[property].toString()));
    }
    else if (property == Ids::uiListBoxRowHeight)
    {
        listBox.setRowHeight ((int) tree[property]);
    }
    else if (property == Ids::uiListBoxVScrollBgColour || property == Ids::uiListBoxVScrollThumbColour
             || property == Ids::uiListBoxVScrollTrackColour || property == Ids::uiListBoxHScrollBgColour
             || property == Ids::uiListBoxHScrollThumbColour || property == Ids::uiListBoxHScrollTrackColour)
    {
        applyScrollBarColours();
    }
    else if (property == Ids::uiListBoxMultipleSelection)
    {
        listBox.setMultipleSelectionEnabled ((bool) tree[property]);
    }
    else
    {
        // Row fonts, text and highlight colours and the justification have no branch of their own:
        // they pass through here and take effect with the repaint below.
        ZarvoComponent::valueTreePropertyChanged (tree, property);
    }

    resized();
    // The list keeps its own row count and selects no row beyond it, so it has to reread
    // getNumRows after a change of content.
    listBox.updateContent();
    listBox.repaint();
}

void ZarvoListBox::runRowCallback (RowCallback callback, int row)
{
    // The reference is weak, so a deleted method reads as null and the event is dropped.
    auto* method = rowCallbacks[(size_t) callback].get();

    if (method == nullptr || ! method->isValid())
        return;

    if (auto* methodManager = getOwnerPanel().getMethodManager())
        methodManager->call (*method, &getOwner(), row);
}

void ZarvoListBox::applyScrollBarColours()
{
    // A change of one scroll bar colour sets all six, which keeps the caller to a single branch.
    const auto& tree = getObjectTree();
    const auto colour = [&tree] (const juce::Identifier& property) { return juce::Colour::fromString (tree[property].toString()); };

    auto& vertical = listBox.getVerticalScrollBar();
    vertical.setColour (juce::ScrollBar::backgroundColourId, colour (Ids::uiListBoxVScrollBgColour));
    vertical.setColour (juce::ScrollBar::thumbColourId, colour (Ids::uiListBoxVScrollThumbColour));
    vertical.setColour (juce::ScrollBar::trackColourId, colour (Ids::uiListBoxVScrollTrackColour));

    auto& horizontal = listBox.getHorizontalScrollBar();
    horizontal.setColour (juce::ScrollBar::backgroundColourId, colour (Ids::uiListBoxHScrollBgColour));
    horizontal.setColour (juce::ScrollBar::thumbColourId, colour (Ids::uiListBoxHScrollThumbColour));
    horizontal.setColour (juce::ScrollBar::trackColourId, colour (Ids::uiListBoxHScrollTrackColour));
}
