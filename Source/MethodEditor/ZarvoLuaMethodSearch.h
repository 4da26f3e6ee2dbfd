#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoLuaMethodEditor;

/** The searches of a text across the methods of a method editor's panel: every occurrence, also
    overlapping ones, goes into the editor's Output as a hit line ("Method: ", the name, "line: ",
    "start: ", "end: ") below a header, and the Output tab is selected. Message thread only.
*/
struct ZarvoLuaMethodSearch
{
    /** The ranges of every occurrence of the searched text in the text, overlapping ones too;
        none for an empty searched text. */
    static juce::Array<juce::Range<int>> findAll (const juce::String& text, const juce::String& searched, bool matchCase);

    /** Lists the hits in every method of the panel, in the method manager's order; an open
        method's text is its code editor's. */
    static void inAllMethods (ZarvoLuaMethodEditor& editor, const juce::String& searched, bool matchCase);

    /** Lists the hits in the methods open in tabs, in tab order. */
    static void inOpenMethods (ZarvoLuaMethodEditor& editor, const juce::String& searched, bool matchCase);

private:
    static void writeHeader (ZarvoLuaMethodEditor& editor, const juce::String& searched, const juce::String& where);
    static void reportHits (ZarvoLuaMethodEditor& editor, const juce::String& methodName, const juce::String& text,
                            const juce::String& searched, bool matchCase);
};
