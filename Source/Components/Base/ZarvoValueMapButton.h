#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoValueMapWidget.h"

/** The base of the buttons whose value is the current entry of their value map (the push
    button, the image button and the hyperlink): each click steps to the next entry, and the
    value, range, MIDI value and text are read here from the entries and from the inner framework
    button that shows the current one. Message thread only.
*/
class ZarvoValueMapButton : public ZarvoComponent
{
public:
    /** Returns the current entry's index. */
    double getComponentValue() const override;

    /** Returns the last entry's index. */
    double getComponentMaxValue() const override;

    /** Returns the current entry's mapped value. */
    int getComponentMidiValue() const override;

    /** Returns the text the inner button shows. */
    juce::String getComponentText() const override;

protected:
    /** Makes the component of a modulator with an empty map. */
    explicit ZarvoValueMapButton (ZarvoModulator& owner);

    /** Returns the inner framework button, owned by the derived class, that shows the current entry. */
    virtual const juce::Button& getShownButton() const = 0;

    /** Returns the button's own copy of the modulator's value map, with its current entry. */
    ZarvoValueMapWidget& getItems() noexcept                        { return items; }

    /** Returns the button's own copy of the modulator's value map, with its current entry. */
    const ZarvoValueMapWidget& getItems() const noexcept            { return items; }

private:
    ZarvoValueMapWidget items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoValueMapButton)
};
