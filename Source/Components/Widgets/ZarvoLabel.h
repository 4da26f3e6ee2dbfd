#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/Widgets/ZarvoLabelProperties.h"

class ZarvoLabel;

/** The label inside a `ZarvoLabel`: its text editor takes the owner's font, colours and input
    restrictions as they are when editing starts. */
class ZarvoLabelInternal final : public juce::Label
{
public:
    /** Makes the inner label of an owner, which outlives it. */
    explicit ZarvoLabelInternal (ZarvoLabel& owner);

    /** Returns the editor, limited to `uiLabelInputMaxLength` characters of `uiLabelInputAllowedChars`. */
    juce::TextEditor* createEditorComponent() override;

private:
    ZarvoLabel& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLabelInternal)
};

/** The text field of a panel (`uiLabel`), static or editable, with its own background, outline,
    font and justification. Every change of its text, by the author, Lua or the user's edit, is
    kept in `uiLabelText`, reported to the modulator as a forced value 0 and handed to the Lua
    method `uiLabelChangedCbk` with the new text. With `uiLabelDisplaysAllValues` it shows each
    modulator of the panel that changes, in `uiLabelDisplayFormat`. Message thread only.
*/
class ZarvoLabel final : public ZarvoComponent
{
public:
    /** Makes the label of a modulator with its defaults, 88 by 24; the modulator becomes static. */
    explicit ZarvoLabel (ZarvoModulator& owner);

    /** Stops hearing its tree. */
    ~ZarvoLabel() override;

    /** With sendChangeMessage, gives the truncated value to the modulator (changedByGUI, forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns 1. */
    double getComponentValue() const override;

    /** Returns 1. */
    int getComponentMidiValue() const override;

    /** Returns 1. */
    double getComponentMaxValue() const override;

    /** Returns the text the label shows. */
    juce::String getComponentText() const override;

    /** Writes the text into `uiLabelText`. */
    void setComponentText (const juce::String& newText) override;

    /** Gives the inner label the look-and-feel. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Writes `uiLabelText`; returns this label, for chaining in Lua. */
    ZarvoLabel& setText (const juce::String& newText);

    /** Writes `uiLabelText` as the shown text followed by the given one; returns this label. */
    ZarvoLabel& appendText (const juce::String& textToAppend);

    /** Returns the text the label shows. */
    juce::String getText() const;

    /** Returns the inner label. */
    ZarvoLabelInternal& getOwnedLabel() noexcept                    { return label; }

    /** Fills the background and draws the outline behind the inner label. */
    void paint (juce::Graphics& g) override;

    /** Fits the font when asked and gives the inner label the usable area. */
    void resized() override;

    /** Handles the rows every label has, then the label's own, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void applyFont();

    ZarvoLabelInternal label { *this };
    ZarvoLabelProperties properties { *this, label };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLabel)
};
