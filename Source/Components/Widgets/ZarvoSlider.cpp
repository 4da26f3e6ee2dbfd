#include "Components/Widgets/ZarvoSlider.h"

#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanel.h"

#include <algorithm>
#include <cmath>

ZarvoSlider::ZarvoSlider (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator),
      lookAndFeel (*this, getObjectTree()),
      slider (*this)
{
    addAndMakeVisibleWithListeners (slider);
    slider.setRange (1.0, 127.0, 1.0);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 12);
    slider.addListener (this);
    slider.setLookAndFeel (&lookAndFeel);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiSliderStyle, "RotaryVerticalDrag" },
        { Ids::uiSliderMin, 0 },
        { Ids::uiSliderMax, 127 },
        { Ids::uiSliderInterval, 1 },
        { Ids::uiSliderDoubleClickEnabled, true },
        { Ids::uiSliderDoubleClickValue, 0 },
        { Ids::uiSliderValuePosition, 4 },
        { Ids::uiSliderValueHeight, 12 },
        { Ids::uiSliderValueWidth, 64 },
        { Ids::uiSliderTrackCornerSize, 5 },
        { Ids::uiSliderThumbCornerSize, 3 },
        { Ids::uiSliderThumbWidth, 0 },
        { Ids::uiSliderThumbHeight, 0 },
        { Ids::uiSliderThumbFlatOnLeft, false },
        { Ids::uiSliderThumbFlatOnRight, false },
        { Ids::uiSliderThumbFlatOnTop, false },
        { Ids::uiSliderThumbFlatOnBottom, false },
        { Ids::uiSliderValueTextColour, "0xff000000" },
        { Ids::uiSliderValueBgColour, "0xffffffff" },
        { Ids::uiSliderRotaryOutlineColour, "0xff0000ff" },
        { Ids::uiSliderRotaryFillColour, "0xff0000ff" },
        { Ids::uiSliderThumbColour, "0xffff0000" },
        { Ids::uiSliderValueHighlightColour, "0xff0000ff" },
        { Ids::uiSliderValueOutlineColour, "0xffffffff" },
        { Ids::uiSliderTrackColour, "0xff0f0f0f" },
        { Ids::uiSliderIncDecButtonColour, "0xff0000ff" },
        { Ids::uiSliderIncDecTextColour, "0xffffffff" },
        { Ids::uiSliderValueFont, getFontManager().getStringFromFont (juce::Font (12.0f)) },
        { Ids::uiSliderValueTextJustification, "centred" },
        { Ids::uiSliderVelocitySensitivity, 1.0 },
        { Ids::uiSliderVelocityThreshold, 1 },
        { Ids::uiSliderVelocityOffset, 0.0 },
        { Ids::uiSliderVelocityMode, false },
        { Ids::uiSliderVelocityModeKeyTrigger, true },
        { Ids::uiSliderSpringMode, false },
        { Ids::uiSliderSpringValue, 0 },
        { Ids::uiSliderMouseWheelInterval, 1 },
        { Ids::uiSliderPopupBubble, false }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (64, 64);
}

ZarvoSlider::~ZarvoSlider()
{
    getObjectTree().removeListener (this);
    slider.setLookAndFeel (nullptr);
}

void ZarvoSlider::setComponentValue (double newValue, bool sendChangeMessage)
{
    slider.setValue (newValue, juce::dontSendNotification);

    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ (int) newValue, ZarvoModulatorValue::changedByGUI }, false, false);
}

double ZarvoSlider::getComponentValue() const
{
    return slider.getValue();
}

int ZarvoSlider::getComponentMidiValue() const
{
    return (int) slider.getValue();
}

double ZarvoSlider::getComponentMaxValue() const
{
    return slider.getMaximum();
}

juce::String ZarvoSlider::getComponentText() const
{
    return juce::String (slider.getValue());
}

void ZarvoSlider::customLookAndFeelChanged (juce::LookAndFeel* newLookAndFeel)
{
    slider.setLookAndFeel (newLookAndFeel != nullptr ? newLookAndFeel : &lookAndFeel);
}

void ZarvoSlider::resized()
{
    // The base places the label and records the bounds first (also for the default size the
    // constructor sets, so a saved tree keeps its order of properties), then the slider takes the rest.
    ZarvoComponent::resized();

    if (! isRestoringState())
        slider.setBounds (getUsableRect());
}

void ZarvoSlider::mouseUp (const juce::MouseEvent&)
{
    if ((bool) getProperty (Ids::uiSliderSpringMode))
        slider.setValue ((double) getProperty (Ids::uiSliderSpringValue), juce::sendNotificationSync);
}

void ZarvoSlider::sliderValueChanged (juce::Slider* changedSlider)
{
    if (changedSlider != &slider || isPanelInEditMode())
        return;

    setComponentValue (slider.getValue(), true);
}

void ZarvoSlider::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    static const std::initializer_list<std::pair<const juce::Identifier&, int>> colours {
        { Ids::uiSliderRotaryFillColour, juce::Slider::rotarySliderFillColourId },
        { Ids::uiSliderRotaryOutlineColour, juce::Slider::rotarySliderOutlineColourId },
        { Ids::uiSliderValueTextColour, juce::Slider::textBoxTextColourId },
        { Ids::uiSliderValueBgColour, juce::Slider::textBoxBackgroundColourId },
        { Ids::uiSliderThumbColour, juce::Slider::thumbColourId },
        { Ids::uiSliderValueHighlightColour, juce::Slider::textBoxHighlightColourId },
        { Ids::uiSliderValueOutlineColour, juce::Slider::textBoxOutlineColourId },
        { Ids::uiSliderTrackColour, juce::Slider::trackColourId }
    };

    if (property == Ids::uiSliderStyle)
    {
        slider.setSliderStyle (ZarvoComponentTypeManager::getSliderStyle (tree[property].toString()));
    }
    else if (const auto colour = std::find_if (colours.begin(), colours.end(), [&property] (const auto& c) { return c.first == property; });
             colour != colours.end())
    {
        slider.setColour (colour->second, juce::Colour::fromString (tree[property].toString()));
    }
    else if (property == Ids::uiSliderInterval || property == Ids::uiSliderMax || property == Ids::uiSliderMin)
    {
        updateRange();
    }
    else if (property == Ids::uiSliderValuePosition || property == Ids::uiSliderValueHeight || property == Ids::uiSliderValueWidth)
    {
        updateTextBox();
    }
    else if (property == Ids::uiSliderIncDecButtonColour || property == Ids::uiSliderIncDecTextColour
             || property == Ids::uiSliderValueFont || property == Ids::uiSliderValueTextJustification)
    {
        resetLookAndFeel();
    }
    else if (property == Ids::uiSliderVelocityMode || property == Ids::uiSliderVelocityModeKeyTrigger
             || property == Ids::uiSliderVelocitySensitivity || property == Ids::uiSliderVelocityThreshold
             || property == Ids::uiSliderVelocityOffset)
    {
        updateVelocityMode();
    }
    else if (property == Ids::uiSliderSpringValue)
    {
        slider.setValue ((double) tree[property], juce::dontSendNotification);
    }
    else if (property == Ids::uiSliderDoubleClickValue || property == Ids::uiSliderDoubleClickEnabled)
    {
        slider.setDoubleClickReturnValue ((bool) tree[Ids::uiSliderDoubleClickEnabled], (double) tree[Ids::uiSliderDoubleClickValue],
                                          juce::ModifierKeys::altModifier);
    }
    else if (property == Ids::uiSliderSpringMode)
    {
        if ((bool) tree[property])
            slider.setValue ((double) tree[Ids::uiSliderSpringValue], juce::dontSendNotification);
    }
    else if (property == Ids::uiSliderPopupBubble)
    {
        // The bubble belongs to the panel editor, which the panel makes when it has none; until
        // the editor is on screen the bubble shows on the desktop.
        getOwnerPanel().getEditorTree (true);
        const auto shows = (bool) tree[property];
        slider.setPopupDisplayEnabled (shows, shows, nullptr, 2000);
    }
    else
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}

void ZarvoSlider::updateRange()
{
    const auto& tree = getObjectTree();
    const auto min = (double) tree[Ids::uiSliderMin];
    auto max = (double) tree[Ids::uiSliderMax];
    auto interval = (double) tree[Ids::uiSliderInterval];

    if (interval == 0.0)
        interval = std::abs (max - min) + 1.0;

    // A negative step has the size of its positive twin; the range would otherwise end below its start.
    interval = std::abs (interval);

    if (min >= max)
        max = min + interval * 0.66;

    slider.setRange (min, max, interval);
    getOwner().setProperty (Ids::modulatorMax, slider.getMaximum(), false);
    getOwner().setProperty (Ids::modulatorMin, slider.getMinimum(), false);
}

void ZarvoSlider::updateTextBox()
{
    const auto& tree = getObjectTree();
    slider.setTextBoxStyle ((juce::Slider::TextEntryBoxPosition) (int) tree[Ids::uiSliderValuePosition], false,
                            (int) tree.getProperty (Ids::uiSliderValueWidth, 64), (int) tree.getProperty (Ids::uiSliderValueHeight, 12));
}

void ZarvoSlider::updateVelocityMode()
{
    const auto& tree = getObjectTree();
    slider.setVelocityBasedMode ((bool) tree[Ids::uiSliderVelocityMode]);
    slider.setVelocityModeParameters ((double) tree[Ids::uiSliderVelocitySensitivity], (int) tree[Ids::uiSliderVelocityThreshold],
                                      (double) tree[Ids::uiSliderVelocityOffset], (bool) tree[Ids::uiSliderVelocityModeKeyTrigger],
                                      (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
}

void ZarvoSlider::resetLookAndFeel()
{
    slider.setLookAndFeel (nullptr);
    slider.setLookAndFeel (&lookAndFeel);
}
