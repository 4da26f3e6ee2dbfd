#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <map>

struct lua_State;

/** One entry of a value map: the number sent as MIDI and the text shown for it. */
struct ZarvoValue
{
    int numericValue = 0;
    juce::String textRepresentation;
};

/** The entries of a list-like control, parsed from lines of the form "text=value". An entry's
    position in the list is its index (the non-mapped value); its number is the mapped value.
    Lines beginning with "__SECTION " or "__SEPARATOR" mark headings and separators for combo boxes.
*/
class ZarvoValueMap final
{
public:
    /** Makes an empty map. */
    ZarvoValueMap() = default;

    /** Replaces the entries by those of a map text; the cursor stays. */
    void parseString (const juce::String& mapText);

    /** Copies the entries, markers and cursor of another map. */
    void copyFrom (const ZarvoValueMap& other);

    /** Returns the largest mapped value; 0 when empty. */
    int getMappedMax() const;

    /** Returns the smallest mapped value; 0 when empty. */
    int getMappedMin() const;

    /** Returns the last index (-1 when empty). */
    int getNonMappedMax() const;

    /** Returns the first index, 0. */
    int getNonMappedMin() const;

    /** Returns the number of entries. */
    int getNumValues() const;

    /** Returns the index of the first entry with that mapped value; -1 when none. */
    int getIndexForValue (int mappedValue) const;

    /** Returns the mapped value of an entry; 0 outside the map. */
    int getMappedValue (int index) const;

    /** Returns the mapped value of the first entry with that text; -1 when none. */
    int getMappedValue (const juce::String& text) const;

    /** Returns the index of the first entry with that text; -1 when none. */
    int getNonMappedValue (const juce::String& text) const;

    /** Returns the text of an entry; empty outside the map. */
    juce::String getTextForIndex (int index) const;

    /** Moves the cursor to the next entry, after the last back to 0; returns the new index. */
    int increment();

    /** Moves the cursor to the previous entry, from 0 to the last; returns the new index. */
    int decrement();

    /** True when an entry has that mapped value. */
    bool mappedValueExists (int mappedValue) const;

    /** Returns the cursor. */
    int getCurrentNonMappedValue() const;

    /** Returns the mapped value at the cursor. */
    int getCurrentMappedValue() const;

    /** Returns the text at the cursor. */
    juce::String getCurrentText() const;

    /** Sets the cursor, unchecked. */
    void setCurrentNonMappedValue (int index);

    /** Sets the cursor to the entry of a mapped value (-1 when absent). */
    void setCurrentMappedValue (int mappedValue);

    /** Replaces or appends an entry (a negative index changes no entry); returns the sorted
        place at which the value went into the numeric values.
    */
    int setPair (int index, int mappedValue, const juce::String& text);

    /** Removes every entry and marker and resets the cursor. */
    void clear();

    /** Returns the entries in text order. */
    const juce::Array<ZarvoValue>& getMap() const noexcept          { return pairs; }

    /** Returns the mapped values of all entries added, ascending. */
    const juce::Array<int>& getNumericValues() const noexcept       { return numericValues; }

    /** Stores a "__SECTION" heading or a "__SEPARATOR" under a key; other lines are ignored. */
    void addAdditionalData (int key, const juce::String& markerLine);

    /** Fills a combo box with the entries (IDs from 1), headings and separators; returns the entry count. */
    int fillCombo (juce::ComboBox& comboBox, bool clearFirst) const;

    /** Returns a readable dump of the map. */
    juce::String toString() const;

    /** Registers the Lua classes "ZarvoValueMap" and "ZarvoValue". */
    static void wrapForLua (lua_State* state);

private:
    int currentIndex = 0;
    juce::Array<ZarvoValue> pairs;
    juce::Array<int> numericValues;
    // Few maps have any: an empty ordered map allocates nothing, unlike the framework's hash map.
    std::map<int, juce::String> markers;

    JUCE_LEAK_DETECTOR (ZarvoValueMap)
};
