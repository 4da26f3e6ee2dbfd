#include "Components/Widgets/ZarvoSliderProperties.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Components/Base/ZarvoValueMapWidget.h"
#include "Components/LookAndFeel/ZarvoColourProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"

#include <algorithm>
#include <cmath>

namespace
{
struct ColourRole
{
    const juce::Identifier& property;
    int colourId;
    bool onDial;
};

const ColourRole colourRoles[] = {
    { Ids::uiSliderRotaryFillColour, juce::Slider::rotarySliderFillColourId, true },
    { Ids::uiSliderRotaryOutlineColour, juce::Slider::rotarySliderOutlineColourId, true },
    { Ids::uiSliderValueTextColour, juce::Slider::textBoxTextColourId, false },
    { Ids::uiSliderValueBgColour, juce::Slider::textBoxBackgroundColourId, false },
    { Ids::uiSliderThumbColour, juce::Slider::thumbColourId, true },
    { Ids::uiSliderValueHighlightColour, juce::Slider::textBoxHighlightColourId, false },
    { Ids::uiSliderValueOutlineColour, juce::Slider::textBoxOutlineColourId, false },
    { Ids::uiSliderTrackColour, juce::Slider::trackColourId, true }
};

bool takesColour (const ColourRole& role, ZarvoSliderProperties::Colours colours)
{
    switch (colours)
    {
        case ZarvoSliderProperties::Colours::dialAndTextBox:            return true;
        case ZarvoSliderProperties::Colours::dialAndTextBoxNoHighlight: return role.property != Ids::uiSliderValueHighlightColour;
        case ZarvoSliderProperties::Colours::textBoxOnly:               return ! role.onDial;
    }

    return false;
}
} // namespace

bool ZarvoSliderProperties::apply (ZarvoComponent& owner, juce::Slider& slider, const juce::ValueTree& tree,
                                   const juce::Identifier& property, Colours colours, bool wholeTree)
{
    const auto setsRowsAt = [&property, wholeTree] (const juce::Identifier& row) { return ! wholeTree || property == row; };

    if (property == Ids::uiSliderStyle)
    {
        slider.setSliderStyle (ZarvoComponentTypeManager::getSliderStyle (tree[property].toString()));
    }
    else if (const auto role = std::find_if (std::begin (colourRoles), std::end (colourRoles),
                                             [&property] (const auto& r) { return r.property == property; });
             role != std::end (colourRoles))
    {
        if (! takesColour (*role, colours))
            return false;

        ZarvoColourProperties::set (slider, role->colourId, ZarvoColourProperties::fromText (tree[property].toString()));
    }
    else if (property == Ids::uiSliderValuePosition || property == Ids::uiSliderValueHeight || property == Ids::uiSliderValueWidth)
    {
        if (setsRowsAt (Ids::uiSliderValuePosition))
            applyTextBox (slider, tree);
    }
    else if (property == Ids::uiSliderVelocityMode || property == Ids::uiSliderVelocityModeKeyTrigger
             || property == Ids::uiSliderVelocitySensitivity || property == Ids::uiSliderVelocityThreshold
             || property == Ids::uiSliderVelocityOffset)
    {
        if (setsRowsAt (Ids::uiSliderVelocityMode))
        {
            slider.setVelocityBasedMode ((bool) tree[Ids::uiSliderVelocityMode]);
            slider.setVelocityModeParameters ((double) tree[Ids::uiSliderVelocitySensitivity], (int) tree[Ids::uiSliderVelocityThreshold],
                                              (double) tree[Ids::uiSliderVelocityOffset], (bool) tree[Ids::uiSliderVelocityModeKeyTrigger],
                                              (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
        }
    }
    else if (property == Ids::uiSliderSpringValue)
    {
        slider.setValue ((double) tree[property], juce::dontSendNotification);
    }
    else if (property == Ids::uiSliderDoubleClickValue || property == Ids::uiSliderDoubleClickEnabled)
    {
        if (setsRowsAt (Ids::uiSliderDoubleClickEnabled))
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
        // The bubble belongs to the panel editor, which the panel makes when it has none.
        owner.getOwnerPanel().getEditorTree (true);
        const auto shows = (bool) tree[property];
        slider.setPopupDisplayEnabled (shows, shows, nullptr, 2000);
    }
    else
    {
        return false;
    }

    return true;
}

void ZarvoSliderProperties::setRange (juce::Slider& slider, double minimum, double maximum, double interval)
{
    if (interval == 0.0)
        interval = std::abs (maximum - minimum) + 1.0;

    interval = std::abs (interval);

    if (! (minimum < maximum))
        maximum = minimum + interval * 0.66;

    slider.setRange (minimum, maximum, interval);
}

void ZarvoSliderProperties::applyContent (ZarvoValueMapWidget& entries, ZarvoModulatorProcessor& processor, juce::Slider& slider,
                                          const juce::String& content)
{
    if (content.isEmpty())
        return;

    entries.setContent (processor, content);
    setRange (slider, 0.0, entries.getLastIndex(), 1.0);
    slider.updateText();
}

void ZarvoSliderProperties::applyTextBox (juce::Slider& slider, const juce::ValueTree& tree)
{
    slider.setTextBoxStyle ((juce::Slider::TextEntryBoxPosition) (int) tree[Ids::uiSliderValuePosition], false,
                            (int) tree.getProperty (Ids::uiSliderValueWidth, 64), (int) tree.getProperty (Ids::uiSliderValueHeight, 12));
}

void ZarvoSliderProperties::applyRange (ZarvoComponent& owner, juce::Slider& slider, const juce::ValueTree& tree)
{
    setRange (slider, (double) tree[Ids::uiSliderMin], (double) tree[Ids::uiSliderMax], (double) tree[Ids::uiSliderInterval]);
    owner.getOwner().setProperty (Ids::modulatorMax, slider.getMaximum(), false);
    owner.getOwner().setProperty (Ids::modulatorMin, slider.getMinimum(), false);
}

void ZarvoSliderProperties::setValue (ZarvoComponent& owner, juce::Slider& slider, double newValue, bool sendChangeMessage)
{
    slider.setValue (newValue, juce::dontSendNotification);

    if (sendChangeMessage)
        owner.getOwner().getProcessor().setValue ({ (int) newValue, ZarvoModulatorValue::changedByGUI }, false, false);
}

void ZarvoSliderProperties::springBack (juce::Slider& slider, const juce::ValueTree& tree)
{
    if ((bool) tree[Ids::uiSliderSpringMode])
        slider.setValue ((double) tree[Ids::uiSliderSpringValue], juce::sendNotificationSync);
}
