#pragma once

#include "Components/Base/ZarvoComponent.h"

/** A progress bar on a panel (`uiProgressBar`): it fills in proportion to its value from 0 to 1
    (the framework's busy display for any other value, as for the -1 of a new bar) and shows the
    percentage, or a text set on it in its place. The value comes from the modulator or Lua and
    never goes back to the modulator, which is static. Message thread only.
*/
class ZarvoProgressBar final : public ZarvoComponent
{
public:
    /** Makes the bar of a modulator, 128 by 32, at the progress -1. */
    explicit ZarvoProgressBar (ZarvoModulator& owner);

    ~ZarvoProgressBar() override;

    /** Makes the value the progress shown; nothing goes to the modulator. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns the progress. */
    double getComponentValue() const override;

    /** Returns 1. */
    double getComponentMaxValue() const override;

    /** Returns the progress times 100, truncated. */
    int getComponentMidiValue() const override;

    /** Returns the text shown in place of the percentage; empty when none is set. */
    juce::String getComponentText() const override;

    /** Shows the text in place of the percentage. */
    void setComponentText (const juce::String& newText) override;

    /** The bar keeps the framework's drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the inner framework bar. */
    juce::ProgressBar& getOwnedProgressBar() noexcept               { return bar; }

    /** Gives the inner bar the usable area. */
    void resized() override;

    /** Handles the bar's colours and percentage, then the base's properties. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    double progress = -1.0;
    juce::ProgressBar bar { progress };
    juce::String displayText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoProgressBar)
};
