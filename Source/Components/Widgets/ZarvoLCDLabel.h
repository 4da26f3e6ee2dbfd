#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/Widgets/ZarvoLabelProperties.h"

/** A label styled as a display panel (`uiLCDLabel`): a rounded background, one of the built-in
    display fonts chosen by number and green text on black by default. It shares the label's
    properties, Lua methods, text-changed method and modulator display, but reports nothing to
    its static modulator when its text changes. Message thread only.
*/
class ZarvoLCDLabel final : public ZarvoComponent
{
public:
    /** Makes the display label of a modulator with its defaults, 96 by 32; the modulator becomes static. */
    explicit ZarvoLCDLabel (ZarvoModulator& owner);

    /** Stops hearing its tree. */
    ~ZarvoLCDLabel() override;

    /** Does nothing: the display has no value of its own. */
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

    /** The display keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Writes `uiLabelText`; returns this label, for chaining in Lua. */
    ZarvoLCDLabel& setText (const juce::String& newText);

    /** Writes `uiLabelText` as the shown text followed by the given one; returns this label. */
    ZarvoLCDLabel& appendText (const juce::String& textToAppend);

    /** Returns the text the label shows. */
    juce::String getText() const;

    /** Returns the inner label. */
    juce::Label& getOwnedLabel() noexcept                           { return label; }

    /** Fills the rounded background and draws its outline. */
    void paint (juce::Graphics& g) override;

    /** Fits the font when asked and gives the inner label the usable area. */
    void resized() override;

    /** Handles the display's own properties, then the rows every label has, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void applyDisplayFont();

    juce::Label label { "zarvoLabel", "LCD TEST" };
    ZarvoLabelProperties properties { *this, label };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLCDLabel)
};
