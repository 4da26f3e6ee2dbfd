#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoValueMapWidget.h"

#include <array>

class ZarvoLuaMethod;

/** The scrolling list of a panel (`uiListBox`), filled from a value map: row r shows the text
    of entry r, and with single selection the selected row is the modulator's value, which the
    modulator sends as the entry's mapped value. Clicks, double clicks and the delete and return
    keys run the Lua methods named by its properties with the modulator and the row.
    Message thread only.
*/
class ZarvoListBox final : public ZarvoComponent,
                           public juce::ListBoxModel
{
public:
    /** Makes the list box of a modulator with its defaults (no rows), 128 by 256. */
    explicit ZarvoListBox (ZarvoModulator& owner);

    /** Stops listening to the tree before the list goes. */
    ~ZarvoListBox() override;

    /** Selects the row of the truncated value alone and scrolls to it; with sendChangeMessage
        the row then goes to the modulator (source changedByGUI, not forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns the first selected row, -1 when none is. */
    double getComponentValue() const override;

    /** Returns the mapped value of the first selected row. */
    int getComponentMidiValue() const override;

    /** Returns the last index. */
    double getComponentMaxValue() const override;

    /** Returns the text of the first selected row. */
    juce::String getComponentText() const override;

    /** Returns the text of the row of a value. */
    juce::String getTextForValue (double value) const override;

    /** The list box keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the inner framework list. */
    juce::ListBox& getOwnedListBox() noexcept                       { return listBox; }

    /** Returns the list box's own copy of the modulator's value map. */
    ZarvoValueMap& getValueMap() noexcept                           { return entries.getValueMap(); }

    /** Runs the base layout, then gives the list the usable area. */
    void resized() override;

    /** Returns the number of entries. */
    int getNumRows() override;

    /** Draws the text of a row in the fonts and colours of its state. */
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

    /** Runs the item-clicked method with the modulator and the row. */
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

    /** Runs the item-double-clicked method with the modulator and the row. */
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;

    /** Runs the delete-key method with the modulator and the last selected row. */
    void deleteKeyPressed (int lastRowSelected) override;

    /** Runs the return-key method with the modulator and the last selected row. */
    void returnKeyPressed (int lastRowSelected) override;

    /** With single selection, hands a row the user selected to the modulator. */
    void selectedRowsChanged (int lastRowSelected) override;

    /** Handles the list box's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    enum RowCallback
    {
        itemClickedCallback,
        itemDoubleClickedCallback,
        deleteKeyCallback,
        returnKeyCallback,
        numRowCallbacks
    };

    void runRowCallback (RowCallback callback, int row);
    void applyScrollBarColours();

    ZarvoValueMapWidget entries;
    std::array<juce::WeakReference<ZarvoLuaMethod>, numRowCallbacks> rowCallbacks;
    juce::ListBox listBox { "List Box", this };
    bool selectingFromValue = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoListBox)
};
