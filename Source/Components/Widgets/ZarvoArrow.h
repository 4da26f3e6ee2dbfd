#pragma once

#include "Components/Base/ZarvoComponent.h"

/** An arrow drawn on a panel (`uiArrow`): pointing up, down, left or right by
    `uiArrowOrientation`, turned by `uiArrowRotation` degrees about the centre, its outline stroked
    in `uiArrowColour`. It carries no value, so its modulator is static. Message thread only.
*/
class ZarvoArrow final : public ZarvoComponent
{
public:
    /** Makes the arrow of a modulator, 32 by 96, pointing up. */
    explicit ZarvoArrow (ZarvoModulator& owner);

    ~ZarvoArrow() override;

    /** Does nothing: an arrow has no value. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns 1. */
    double getComponentValue() const override;

    /** Returns 1. */
    double getComponentMaxValue() const override;

    /** Returns 1. */
    int getComponentMidiValue() const override;

    /** The arrow keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    void paint (juce::Graphics& g) override;

    /** The base's handling, then a new layout and drawing for every property, also while restoring. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoArrow)
};
