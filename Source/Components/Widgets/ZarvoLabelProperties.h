#pragma once

#include "Model/ZarvoPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;
class ZarvoLuaMethod;

/** The text handling that the label widgets share, working on a widget's inner framework label:
    the rows every label has (text, text colour, justification, editing, input highlight, the
    text-changed method and the display of all values) set on the inner label; every change of
    its text, by the author, Lua or the user's edit, kept in `uiLabelText`, handed to the widget
    as setComponentValue (0, true) and to the Lua method of `uiLabelChangedCbk` with the new
    text; with `uiLabelDisplaysAllValues` each modulator of the panel that changes shown in
    `uiLabelDisplayFormat` unless its component is excluded. Message thread only.
*/
class ZarvoLabelProperties final : private juce::Label::Listener,
                                   private ZarvoPanel::Listener
{
public:
    using Rows = std::initializer_list<std::pair<const juce::Identifier&, juce::var>>;

    /** Works for the widget on its inner label, both of which outlive this object; the widget's
        modulator becomes static and is not exported. */
    ZarvoLabelProperties (ZarvoComponent& owner, juce::Label& label);

    /** Stops hearing the label and the panel. */
    ~ZarvoLabelProperties() override;

    /** Writes the defaults of the label rows in their order, the widget's colours and font rows
        among them, then starts hearing the inner label's text changes. */
    void writeDefaults (const juce::String& backgroundColour, const juce::String& textColour, Rows fontRows);

    /** Applies a change of one of the rows every label has; returns false, doing nothing, for
        any other property. */
    bool apply (const juce::ValueTree& tree, const juce::Identifier& property);

    /** Gives the inner label the font, keeping the text it shows and taking `uiLabelFitFont`. */
    void applyFont (const juce::Font& font);

    /** Fits the font to the widget's height when `uiLabelFitFont` is on and gives the inner label
        the widget's usable area. */
    void layout();

    /** Writes `uiLabelText`. */
    void setText (const juce::String& newText);

    /** Returns the text the inner label shows. */
    juce::String getText() const;

private:
    void labelTextChanged (juce::Label* labelThatHasChanged) override;
    void modulatorChanged (ZarvoModulator& modulator) override;
    void applyEditability (const juce::ValueTree& tree);

    ZarvoComponent& owner;
    juce::Label& label;
    juce::WeakReference<ZarvoLuaMethod> textCallback;
    bool fitsFont = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLabelProperties)
};
