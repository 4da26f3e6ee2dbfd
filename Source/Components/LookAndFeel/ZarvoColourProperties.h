#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component's colours as the framework keeps them, among the component's properties under a
    name made from the colour id, written and read without making that name anew. The framework's
    setColour and findColour make the name at each call, a search of the global string pool under
    its lock; these take it from a table of the ids the slider widgets and their text boxes use,
    and make it as the framework does for any other id. The table is made once and only read.
*/
class ZarvoColourProperties final
{
public:
    /** As juce::Component::setColour: stores the colour and calls colourChanged when it differs. */
    static void set (juce::Component& component, int colourId, juce::Colour colour);

    /** As juce::Component::findColour without inheriting from the parent: the component's own
        colour, else its look-and-feel's. */
    static juce::Colour find (const juce::Component& component, int colourId);

    /** Returns the name of the property under which the framework keeps a colour. */
    static juce::Identifier getPropertyName (int colourId);

    /** As juce::Colour::fromString, which reads the hexadecimal digits of a text and skips every
        other character: a text of ASCII characters is read as it stands, any other as the
        framework reads it. */
    static juce::Colour fromText (const juce::String& text);

private:
    ZarvoColourProperties() = delete;
};
