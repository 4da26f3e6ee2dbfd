#include "Components/Widgets/ZarvoSliderWidget.h"

#include "Components/LookAndFeel/ZarvoImageSliderLF.h"
#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"
#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoFontManager.h"

template <typename LookAndFeelType>
ZarvoSliderWidget<LookAndFeelType>::ZarvoSliderWidget (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator),
      lookAndFeel (*this, getObjectTree()),
      slider (*this)
{
}

template <typename LookAndFeelType>
ZarvoSliderWidget<LookAndFeelType>::~ZarvoSliderWidget()
{
    getObjectTree().removeListener (this);
    slider.setLookAndFeel (nullptr);
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::setComponentValue (double newValue, bool sendChangeMessage)
{
    ZarvoSliderProperties::setValue (*this, slider, newValue, sendChangeMessage);
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::resized()
{
    // The base places the label and records the bounds first (also for the default size the
    // constructor sets, so a saved tree keeps its order of properties), then the slider takes the rest.
    ZarvoComponent::resized();

    if (! isRestoringState())
        slider.setBounds (getUsableRect());
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::mouseUp (const juce::MouseEvent&)
{
    ZarvoSliderProperties::springBack (slider, getObjectTree());
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::restoreEnded()
{
    slider.applyHeldLookAndFeel();
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::writeDefaults (Defaults defaults)
{
    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::writeValueMapDefaults()
{
    writeDefaults ({
        { Ids::uiSliderStyle, "RotaryVerticalDrag" },
        { Ids::uiSliderMin, 0 },
        { Ids::uiSliderMax, 1 },
        { Ids::uiSliderInterval, 1 },
        { Ids::uiSliderDoubleClickEnabled, true },
        { Ids::uiSliderDoubleClickValue, 0 },
        { Ids::uiSliderValueHeight, 12 },
        { Ids::uiSliderValuePosition, 4 },
        { Ids::uiSliderValueWidth, 64 },
        { Ids::uiSliderValueTextColour, "0xff000000" },
        { Ids::uiSliderValueBgColour, "0xffffffff" },
        { Ids::uiSliderRotaryOutlineColour, "0xff0000ff" },
        { Ids::uiSliderRotaryFillColour, "0xff0000ff" },
        { Ids::uiSliderThumbColour, "0xffff0000" },
        { Ids::uiSliderValueHighlightColour, "0xff0000ff" },
        { Ids::uiSliderValueOutlineColour, "0xffffffff" },
        { Ids::uiSliderTrackColour, "0xff0f0f0f" },
        { Ids::uiFixedSliderContent, "" },
        { Ids::uiSliderValueFont, getFontManager().getStringFromFont (juce::Font (12.0f)) },
        { Ids::uiSliderIncDecButtonColour, "0xff0000ff" },
        { Ids::uiSliderIncDecTextColour, "0xffffffff" },
        { Ids::uiSliderValueTextJustification, "centred" }
    });
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::writeLastDefaults()
{
    writeDefaults ({
        { Ids::uiSliderVelocitySensitivity, 1.0 },
        { Ids::uiSliderVelocityThreshold, 1 },
        { Ids::uiSliderVelocityOffset, 0.0 },
        { Ids::uiSliderVelocityMode, false },
        { Ids::uiSliderVelocityModeKeyTrigger, true },
        { Ids::uiSliderSpringMode, false },
        { Ids::uiSliderSpringValue, 0 },
        { Ids::uiSliderMouseWheelInterval, 1 },
        { Ids::uiSliderPopupBubble, false }
    });
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::resetLookAndFeel()
{
    slider.setLookAndFeel (nullptr);
    slider.setLookAndFeel (&lookAndFeel);
}

template class ZarvoSliderWidget<ZarvoSliderLookAndFeel_V2>;
template class ZarvoSliderWidget<ZarvoImageSliderLF>;
