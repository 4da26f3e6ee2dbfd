#pragma once

#include "Model/Modulator/ZarvoValueMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoModulatorProcessor;

/** The item model that every value-map widget (buttons, fixed sliders, combo box, list box)
    shares, with the one rule they all follow: the widget's value, and the modulator's, is the
    index of an entry (a value is truncated toward zero to give it); the MIDI value is the mapped
    value of that entry, which the modulator's own copy of the same map turns it into; an index
    the map does not hold has no text and the mapped value 0, as the modulator sends for it.
    Typed or set texts name an entry by its text before they are read as an index.
*/
class ZarvoValueMapWidget final
{
public:
    /** Makes an empty model. */
    ZarvoValueMapWidget() = default;

    /** Gives a content text to the modulator's processor, which parses it into its own map,
        marks that map as used and sets the modulator's range to the indexes; then copies the
        processor's map here. */
    void setContent (ZarvoModulatorProcessor& processor, const juce::String& content);

    /** Copies this map into the processor (marking it used and setting the range), for content
        the widget built itself. */
    void giveTo (ZarvoModulatorProcessor& processor) const;

    /** Returns the widget's own map. */
    ZarvoValueMap& getValueMap() noexcept                           { return valueMap; }

    /** Returns the widget's own map. */
    const ZarvoValueMap& getValueMap() const noexcept               { return valueMap; }

    /** Returns the entry index of a widget value: the value truncated toward zero. */
    static int toIndex (double value) noexcept                      { return (int) value; }

    /** True when the map holds an entry at that index. */
    bool hasIndex (int index) const;

    /** Returns the mapped (MIDI) value of the entry of a widget value; 0 when there is none. */
    int getMappedValue (double value) const;

    /** Returns the text of the entry of a widget value; empty when there is none. */
    juce::String getText (double value) const;

    /** Returns the index that a text names: the first entry with exactly that text, else the
        text read as a whole number when it is one; -1 when it names nothing. */
    int getIndexForText (const juce::String& text) const;

    /** Steps to the next entry, wrapping after the last; an empty map has no last entry to wrap
        after, so its index only rises. Returns the new index. */
    int advance();

    /** Returns the last index, -1 for an empty map. */
    int getLastIndex() const;

    /** Returns the number of entries. */
    int getNumEntries() const;

private:
    ZarvoValueMap valueMap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoValueMapWidget)
};
