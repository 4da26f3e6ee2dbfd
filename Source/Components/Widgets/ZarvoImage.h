#pragma once

#include "Components/Base/ZarvoComponent.h"

/** A picture on a panel (`uiImage`): the panel resource named by `uiImageResource`, stretched
    over the usable area, or the words "Invalid Resource" in red when no resource has that name.
    It carries no value, so its modulator is static. Message thread only.
*/
class ZarvoImage final : public ZarvoComponent
{
public:
    /** Makes the image of a modulator, 128 by 128, showing no resource yet. */
    explicit ZarvoImage (ZarvoModulator& owner);

    ~ZarvoImage() override;

    /** Does nothing: an image has no value. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns 1. */
    double getComponentValue() const override;

    /** Returns 1. */
    double getComponentMaxValue() const override;

    /** Returns 1. */
    int getComponentMidiValue() const override;

    /** Loads the image again when one of the resources is the one it shows. */
    void reloadResources (juce::Array<ZarvoPanelResource*> changedResources) override;

    /** The image keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the picture shown; invalid when no resource has the name. */
    const juce::Image& getImage() const noexcept                    { return image; }

    void paint (juce::Graphics& g) override;

    /** Loads the image on `uiImageResource`, then the base's handling. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void loadImage();

    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoImage)
};
