#include "Components/Widgets/ZarvoSliderProperties.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Components/Base/ZarvoValueMapWidget.h"
#include "Components/LookAndFeel/ZarvoColourProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoIdentifierMap.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"

#include <cmath>

namespace
{
// A row of the slider widgets' trees: its kind and, for one that apply sets, what it sets on the
// inner slider; colours carry the slider's colour id and whether they belong to the dial
// (rotary, thumb, track) rather than to the text box.
struct SliderRow
{
    enum Setting
    {
        none,
        style,
        colour,
        textBox,
        velocity,
        springValue,
        doubleClick,
        springMode,
        popupBubble
    };

    ZarvoSliderProperties::Row row = ZarvoSliderProperties::Row::shared;
    Setting setting = none;
    int colourId = 0;
    bool onDial = false;
};

SliderRow shared (SliderRow::Setting setting, int colourId = 0, bool onDial = false)
{
    return { ZarvoSliderProperties::Row::shared, setting, colourId, onDial };
}

const ZarvoIdentifierMap<SliderRow>& getSliderRows()
{
    using Row = ZarvoSliderProperties::Row;

    static const ZarvoIdentifierMap<SliderRow> rows {
        { Ids::uiSliderStyle, shared (SliderRow::style) },
        { Ids::uiSliderRotaryFillColour, shared (SliderRow::colour, juce::Slider::rotarySliderFillColourId, true) },
        { Ids::uiSliderRotaryOutlineColour, shared (SliderRow::colour, juce::Slider::rotarySliderOutlineColourId, true) },
        { Ids::uiSliderValueTextColour, shared (SliderRow::colour, juce::Slider::textBoxTextColourId) },
        { Ids::uiSliderValueBgColour, shared (SliderRow::colour, juce::Slider::textBoxBackgroundColourId) },
        { Ids::uiSliderThumbColour, shared (SliderRow::colour, juce::Slider::thumbColourId, true) },
        { Ids::uiSliderValueHighlightColour, shared (SliderRow::colour, juce::Slider::textBoxHighlightColourId) },
        { Ids::uiSliderValueOutlineColour, shared (SliderRow::colour, juce::Slider::textBoxOutlineColourId) },
        { Ids::uiSliderTrackColour, shared (SliderRow::colour, juce::Slider::trackColourId, true) },
        { Ids::uiSliderValuePosition, shared (SliderRow::textBox) },
        { Ids::uiSliderValueHeight, shared (SliderRow::textBox) },
        { Ids::uiSliderValueWidth, shared (SliderRow::textBox) },
        { Ids::uiSliderVelocityMode, shared (SliderRow::velocity) },
        { Ids::uiSliderVelocityModeKeyTrigger, shared (SliderRow::velocity) },
        { Ids::uiSliderVelocitySensitivity, shared (SliderRow::velocity) },
        { Ids::uiSliderVelocityThreshold, shared (SliderRow::velocity) },
        { Ids::uiSliderVelocityOffset, shared (SliderRow::velocity) },
        { Ids::uiSliderSpringValue, shared (SliderRow::springValue) },
        { Ids::uiSliderDoubleClickValue, shared (SliderRow::doubleClick) },
        { Ids::uiSliderDoubleClickEnabled, shared (SliderRow::doubleClick) },
        { Ids::uiSliderSpringMode, shared (SliderRow::springMode) },
        { Ids::uiSliderPopupBubble, shared (SliderRow::popupBubble) },
        { Ids::uiSliderMin, { Row::range } },
        { Ids::uiSliderMax, { Row::range } },
        { Ids::uiSliderInterval, { Row::range } },
        { Ids::uiSliderIncDecButtonColour, { Row::drawing } },
        { Ids::uiSliderIncDecTextColour, { Row::drawing } },
        { Ids::uiSliderValueFont, { Row::drawing } },
        { Ids::uiSliderValueTextJustification, { Row::drawing } },
        { Ids::uiFixedSliderContent, { Row::content } }
    };

    return rows;
}

bool takesColour (const SliderRow& row, const juce::Identifier& property, ZarvoSliderProperties::Colours colours)
{
    switch (colours)
    {
        case ZarvoSliderProperties::Colours::dialAndTextBox:            return true;
        case ZarvoSliderProperties::Colours::dialAndTextBoxNoHighlight: return property != Ids::uiSliderValueHighlightColour;
        case ZarvoSliderProperties::Colours::textBoxOnly:               return ! row.onDial;
    }

    return false;
}
} // namespace

ZarvoSliderProperties::Row ZarvoSliderProperties::getRow (const juce::Identifier& property) noexcept
{
    const auto* row = getSliderRows().find (property);
    return row != nullptr ? row->row : Row::none;
}

bool ZarvoSliderProperties::apply (ZarvoComponent& owner, juce::Slider& slider, const juce::ValueTree& tree,
                                   const juce::Identifier& property, Colours colours, bool wholeTree)
{
    const auto* row = getSliderRows().find (property);

    if (row == nullptr || row->row != Row::shared)
        return false;

    const auto setsRowsAt = [&property, wholeTree] (const juce::Identifier& leadingRow) { return ! wholeTree || property == leadingRow; };

    // A restore that ends by showing the modulator's value puts it on the slider in place of
    // the spring value the slider would show until then.
    const auto showsSpringValue = [&owner, wholeTree] { return ! (wholeTree && owner.getOwner().getValueForRestoredComponent()); };

    switch (row->setting)
    {
        case SliderRow::none:
            return false;

        case SliderRow::style:
            slider.setSliderStyle (ZarvoComponentTypeManager::getSliderStyle (tree[property].toString()));
            break;

        case SliderRow::colour:
            if (! takesColour (*row, property, colours))
                return false;

            ZarvoColourProperties::set (slider, row->colourId, ZarvoColourProperties::fromText (tree[property].toString()));
            break;

        case SliderRow::textBox:
            if (setsRowsAt (Ids::uiSliderValuePosition))
                applyTextBox (slider, tree);

            break;

        case SliderRow::velocity:
            if (setsRowsAt (Ids::uiSliderVelocityMode))
            {
                slider.setVelocityBasedMode ((bool) tree[Ids::uiSliderVelocityMode]);
                slider.setVelocityModeParameters ((double) tree[Ids::uiSliderVelocitySensitivity], (int) tree[Ids::uiSliderVelocityThreshold],
                                                  (double) tree[Ids::uiSliderVelocityOffset], (bool) tree[Ids::uiSliderVelocityModeKeyTrigger],
                                                  (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
            }

            break;

        case SliderRow::springValue:
            if (showsSpringValue())
                slider.setValue ((double) tree[property], juce::dontSendNotification);

            break;

        case SliderRow::doubleClick:
            if (setsRowsAt (Ids::uiSliderDoubleClickEnabled))
                slider.setDoubleClickReturnValue ((bool) tree[Ids::uiSliderDoubleClickEnabled], (double) tree[Ids::uiSliderDoubleClickValue],
                                                  juce::ModifierKeys::altModifier);

            break;

        case SliderRow::springMode:
            if (showsSpringValue() && (bool) tree[property])
                slider.setValue ((double) tree[Ids::uiSliderSpringValue], juce::dontSendNotification);

            break;

        case SliderRow::popupBubble:
        {
            // The bubble belongs to the panel editor, which the panel makes when it has none.
            owner.getOwnerPanel().getEditorTree (true);
            const auto shows = (bool) tree[property];
            slider.setPopupDisplayEnabled (shows, shows, nullptr, 2000);
            break;
        }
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
