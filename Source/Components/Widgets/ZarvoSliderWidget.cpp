#include "Components/Widgets/ZarvoSliderWidget.h"

#include "Components/LookAndFeel/ZarvoImageSliderLF.h"
#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"
#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"

template <typename LookAndFeelType>
ZarvoSliderWidget<LookAndFeelType>::ZarvoSliderWidget (ZarvoModulator& ownerModulator, const juce::ValueTree& defaults)
    : ZarvoComponent (ownerModulator, defaults, { Ids::uiSliderValueFont }),
      lookAndFeelHolder (*this),
      heldRows { ZarvoSliderProperties::getDefaultValues (defaults) },
      lookAndFeel (lookAndFeelHolder.get()),
      slider (*this)
{
}

template <typename LookAndFeelType>
ZarvoSliderWidget<LookAndFeelType>::~ZarvoSliderWidget()
{
    getObjectTree().removeListener (this);
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::setComponentValue (double newValue, bool sendChangeMessage)
{
    ZarvoSliderProperties::setValue (*this, slider, newValue, sendChangeMessage);
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::resized()
{
    // The base places the label and records the bounds first, then the slider takes the rest.
    ZarvoComponent::resized();

    if (isRestoringState())
        return;

    // A text box held back by a restore is made once the slider has its place, so that the
    // slider lays it out once.
    slider.setBounds (getUsableRect());
    slider.applyHeldLookAndFeel();
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::mouseUp (const juce::MouseEvent&)
{
    ZarvoSliderProperties::springBack (slider, getObjectTree());
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::restoreEnded()
{
    if (const auto& value = getOwner().getValueForRestoredComponent())
        ZarvoSliderProperties::setValue (*this, slider, *value, false);
}

template <typename LookAndFeelType>
juce::ValueTree ZarvoSliderWidget<LookAndFeelType>::makeDefaults (Defaults widgetDefaults, Defaults moreDefaults)
{
    auto tree = getBaseDefaults().createCopy();
    const auto write = [&tree] (Defaults defaults)
    {
        for (const auto& [property, value] : defaults)
            tree.setProperty (property, value, nullptr);
    };

    write (widgetDefaults);
    write (moreDefaults);
    write ({
        { Ids::uiSliderVelocitySensitivity, 1.0 },
        { Ids::uiSliderVelocityThreshold, 1 },
        { Ids::uiSliderVelocityOffset, 0.0 },
        { Ids::uiSliderVelocityMode, false },
        { Ids::uiSliderVelocityModeKeyTrigger, true },
        { Ids::uiSliderSpringMode, false },
        { Ids::uiSliderSpringValue, 0 },
        { Ids::uiSliderMouseWheelInterval, 1 },
        { Ids::uiSliderPopupBubble, false },
        { Ids::componentRectangle, "0 0 64 64" }
    });

    return tree;
}

template <typename LookAndFeelType>
bool ZarvoSliderWidget<LookAndFeelType>::applySliderProperty (const juce::ValueTree& tree, const juce::Identifier& property,
                                                              ZarvoSliderProperties::Colours colours)
{
    if (! isHandlingHeldProperties())
        return ZarvoSliderProperties::apply (*this, slider, tree, property, colours, nullptr);

    heldRows.handlingDefaults = isHandlingHeldDefaults();
    return ZarvoSliderProperties::apply (*this, slider, tree, property, colours, &heldRows);
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::resetLookAndFeel()
{
    // While the component restores, the slider holds its rebuild back until the restore ends, when
    // it makes its text box and buttons anew and repaints: with its own look-and-feel in place,
    // the reset would only hold that rebuild back once more.
    if (isRestoringState() && &slider.getLookAndFeel() == &lookAndFeel)
    {
        slider.lookAndFeelChanged();
        return;
    }

    slider.setLookAndFeel (nullptr);
    slider.setLookAndFeel (&lookAndFeel);
}

template <typename LookAndFeelType>
void ZarvoSliderWidget<LookAndFeelType>::applyRange (const juce::ValueTree& tree)
{
    if (isHandlingHeldProperties())
    {
        if (heldRangeApplied)
            return;

        heldRangeApplied = true;
    }

    ZarvoSliderProperties::applyRange (*this, slider, tree);
}

template class ZarvoSliderWidget<ZarvoSliderLookAndFeel_V2>;
template class ZarvoSliderWidget<ZarvoImageSliderLF>;
