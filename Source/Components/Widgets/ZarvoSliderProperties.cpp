/*
 * Turns the slider properties of a widget's tree into settings of its juce::Slider. One table
 * gives each property its kind; a widget asks getRow for it and hands the shared ones to apply,
 * which acts on the row's setting. While a widget's defaults are handled, apply takes values
 * already parsed into slots, and otherwise it reads the tree. HeldRows carries state from call to
 * call, so that properties which the framework takes together are set once in each phase of a
 * restore. The remaining functions set range, entries and value, and pass range and value on to
 * the modulator.
 */
#include "Components/Widgets/ZarvoSliderProperties.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Components/Base/ZarvoValueMapWidget.h"
#include "Components/LookAndFeel/ZarvoColourProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoIdentifierMap.h"
#include "Foundation/ZarvoValuesReadOnce.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"

#include <array>
#include <cmath>

namespace
{
// A row of the slider widgets' trees: its kind and, for one that apply sets, what it sets on the
// inner slider and its place among the values of a widget's defaults; colours carry the slider's
// colour id and whether they belong to the dial (rotary, thumb, track) rather than to the text box.
struct SliderRow
{
    // What apply does for a row. Several rows can share a setting: the text box's position, width
    // and height all lead to one setTextBox call. Rows of the other kinds keep none.
    enum Setting : unsigned char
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
    bool onDial = false;
    // The index into DefaultValues, from 0 for uiSliderStyle to 21 for uiSliderPopupBubble. It
    // stays -1 for rows that are not shared, which must never be used as an index.
    signed char slot = -1;
    int colourId = 0;
};

// Must equal the number of shared() entries in getSliderRows, because it sizes the array that
// their slots index. Adding a shared row means raising it too; the check in DefaultValues works in
// debug builds only.
constexpr int numSharedRows = 22;

// A row that apply sets, at its place among the values of a widget's defaults.
SliderRow shared (int& nextSlot, SliderRow::Setting setting, int colourId = 0, bool onDial = false)
{
    return { ZarvoSliderProperties::Row::shared, setting, onDial, (signed char) nextSlot++, colourId };
}

const ZarvoIdentifierMap<SliderRow>& getSliderRows()
{
    using Row = ZarvoSliderProperties::Row;

    // Each row that apply sets takes the next place, in the order of the list (a braced list is
    // read from first to last).
    int slot = 0;
    // Filled once, at the first call. Later calls make a fresh slot of 0 that nothing uses, so the
    // places stay fixed.
    static const ZarvoIdentifierMap<SliderRow> rows {
        { Ids::uiSliderStyle, shared (slot, SliderRow::style) },
        { Ids::uiSliderRotaryFillColour, shared (slot, SliderRow::colour, juce::Slider::rotarySliderFillColourId, true) },
        { Ids::uiSliderRotaryOutlineColour, shared (slot, SliderRow::colour, juce::Slider::rotarySliderOutlineColourId, true) },
        { Ids::uiSliderValueTextColour, shared (slot, SliderRow::colour, juce::Slider::textBoxTextColourId) },
        { Ids::uiSliderValueBgColour, shared (slot, SliderRow::colour, juce::Slider::textBoxBackgroundColourId) },
        { Ids::uiSliderThumbColour, shared (slot, SliderRow::colour, juce::Slider::thumbColourId, true) },
        { Ids::uiSliderValueHighlightColour, shared (slot, SliderRow::colour, juce::Slider::textBoxHighlightColourId) },
        { Ids::uiSliderValueOutlineColour, shared (slot, SliderRow::colour, juce::Slider::textBoxOutlineColourId) },
        { Ids::uiSliderTrackColour, shared (slot, SliderRow::colour, juce::Slider::trackColourId, true) },
        { Ids::uiSliderValuePosition, shared (slot, SliderRow::textBox) },
        { Ids::uiSliderValueHeight, shared (slot, SliderRow::textBox) },
        { Ids::uiSliderValueWidth, shared (slot, SliderRow::textBox) },
        { Ids::uiSliderVelocityMode, shared (slot, SliderRow::velocity) },
        { Ids::uiSliderVelocityModeKeyTrigger, shared (slot, SliderRow::velocity) },
        { Ids::uiSliderVelocitySensitivity, shared (slot, SliderRow::velocity) },
        { Ids::uiSliderVelocityThreshold, shared (slot, SliderRow::velocity) },
        { Ids::uiSliderVelocityOffset, shared (slot, SliderRow::velocity) },
        { Ids::uiSliderSpringValue, shared (slot, SliderRow::springValue) },
        { Ids::uiSliderDoubleClickValue, shared (slot, SliderRow::doubleClick) },
        { Ids::uiSliderDoubleClickEnabled, shared (slot, SliderRow::doubleClick) },
        { Ids::uiSliderSpringMode, shared (slot, SliderRow::springMode) },
        { Ids::uiSliderPopupBubble, shared (slot, SliderRow::popupBubble) },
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

// Returns null both for an unknown property and for one of another kind, so a row returned from
// here has a valid slot. The pointer stays good because the table is static.
const SliderRow* findSharedRow (const juce::Identifier& property) noexcept
{
    const auto* row = getSliderRows().find (property);
    return row != nullptr && row->row == ZarvoSliderProperties::Row::shared ? row : nullptr;
}

// Decides which colours a widget accepts: textBoxOnly refuses the rotary, thumb and track colours,
// and dialAndTextBoxNoHighlight refuses just the text box's highlight.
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

// The groups of rows that are set together, as bits of HeldRows::setBySavedRows.
enum RowGroup
{
    // Each group needs a bit of its own, so a new group takes the next power of two, 8.
    textBoxRows = 1,
    velocityRows = 2,
    doubleClickRows = 4
};
} // namespace

// The shared rows of one widget type's defaults, with the colours and the style already converted
// from text. Properties without a shared row, such as uiSliderMin, are passed over.
class ZarvoSliderProperties::DefaultValues final
{
public:
    // A row's default: its value, and for a colour or the style, what the slider takes.
    struct Value
    {
        // Stays false when the defaults lack the row, as with the velocity rows of ZarvoSlider.
        // The value is then a void var, which converts to 0 or false.
        bool held = false;
        juce::var value;
        juce::Colour colour;
        juce::Slider::SliderStyle style = juce::Slider::RotaryVerticalDrag;
    };

    explicit DefaultValues (const juce::ValueTree& tree)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto property = tree.getPropertyName (i);

            if (const auto* row = findSharedRow (property))
            {
                jassert (row->slot >= 0 && row->slot < numSharedRows);
                auto& value = values[(size_t) row->slot];
                jassert (! value.held);
                value.held = true;
                value.value = tree[property];

                if (row->setting == SliderRow::colour)
                    value.colour = ZarvoColourProperties::fromText (value.value.toString());
                else if (row->setting == SliderRow::style)
                    value.style = ZarvoComponentTypeManager::getSliderStyle (value.value.toString());
            }
        }
    }

    // The row must be a shared one: a slot of -1 would become a huge index.
    const Value& operator[] (const SliderRow& row) const noexcept   { return values[(size_t) row.slot]; }

    // The default of one of the rows apply sets.
    const Value& of (const juce::Identifier& property) const noexcept
    {
        // The property must name a shared row, since the pointer is used without a test in release
        // builds.
        const auto* row = findSharedRow (property);
        jassert (row != nullptr);
        return (*this)[*row];
    }

private:
    std::array<Value, numSharedRows> values;
};

namespace
{
// The rows that apply reads: those of the tree, or while the held defaults are handled, the
// values the widget's defaults give them, which the tree holds then.
class RowValues final
{
public:
    RowValues (const juce::ValueTree& treeToRead, const ZarvoSliderProperties::DefaultValues* defaultsToRead)
        : tree (treeToRead), defaults (defaultsToRead)
    {
    }

    const juce::var& operator[] (const juce::Identifier& property) const
    {
        // A missing property gives a void var from either source, so callers that convert it get 0
        // or false. Use getInt where another fallback is needed.
        return defaults != nullptr ? defaults->of (property).value : tree[property];
    }

    int getInt (const juce::Identifier& property, int valueWhenMissing) const
    {
        if (defaults == nullptr)
            return (int) tree.getProperty (property, valueWhenMissing);

        const auto& value = defaults->of (property);
        return value.held ? (int) value.value : valueWhenMissing;
    }

private:
    // Kept by reference, so a RowValues must not outlive the tree it was made with; apply uses it
    // only as a local.
    const juce::ValueTree& tree;
    const ZarvoSliderProperties::DefaultValues* defaults;
};

void setTextBox (juce::Slider& slider, const RowValues& rows)
{
    // The position is the framework's enum number: 4 is TextBoxBelow and 0, which a missing row
    // gives, is no text box. The false keeps the box editable.
    slider.setTextBoxStyle ((juce::Slider::TextEntryBoxPosition) (int) rows[Ids::uiSliderValuePosition], false,
                            rows.getInt (Ids::uiSliderValueWidth, 64), rows.getInt (Ids::uiSliderValueHeight, 12));
}

void setVelocityMode (juce::Slider& slider, const RowValues& rows)
{
    slider.setVelocityBasedMode ((bool) rows[Ids::uiSliderVelocityMode]);
    // With the key trigger on, holding ctrl or alt while dragging swaps between velocity and
    // absolute dragging.
    slider.setVelocityModeParameters ((double) rows[Ids::uiSliderVelocitySensitivity], (int) rows[Ids::uiSliderVelocityThreshold],
                                      (double) rows[Ids::uiSliderVelocityOffset], (bool) rows[Ids::uiSliderVelocityModeKeyTrigger],
                                      (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
}

void setDoubleClickReturn (juce::Slider& slider, const RowValues& rows)
{
    // The modifier makes a single click with alt return to the same value as a double click.
    slider.setDoubleClickReturnValue ((bool) rows[Ids::uiSliderDoubleClickEnabled], (double) rows[Ids::uiSliderDoubleClickValue],
                                      juce::ModifierKeys::altModifier);
}
} // namespace

ZarvoSliderProperties::Row ZarvoSliderProperties::getRow (const juce::Identifier& property) noexcept
{
    // An unknown property gives none, which lets a widget pass it to its base class.
    const auto* row = getSliderRows().find (property);
    return row != nullptr ? row->row : Row::none;
}

const ZarvoSliderProperties::DefaultValues& ZarvoSliderProperties::getDefaultValues (const juce::ValueTree& widgetDefaults)
{
    return getValuesReadOnce<DefaultValues> (widgetDefaults);
}

// Returns false when the property is not one it sets for this widget, including a colour that the
// widget refuses. True means the property was recognised, not that the slider changed: a group
// member that waits for its leading row also gives true. With held null, every change is applied
// at once from the tree.
bool ZarvoSliderProperties::apply (ZarvoComponent& owner, juce::Slider& slider, const juce::ValueTree& tree,
                                   const juce::Identifier& property, Colours colours, HeldRows* held)
{
    const auto* row = getSliderRows().find (property);

    if (row == nullptr || row->row != Row::shared)
        return false;

    const auto* defaults = held != nullptr && held->handlingDefaults ? &held->defaults : nullptr;
    const RowValues rows (tree, defaults);

    // A group of rows is set from all of them: at each change, else once at its leading row while
    // the defaults are handled, and once more at the first of its rows the saved tree holds, if
    // the tree holds the leading row, since the saved rows come after the defaults.
    const auto setsGroup = [held, defaults, &tree, &property] (RowGroup group, const juce::Identifier& leadingRow)
    {
        if (held == nullptr)
            return true;

        // The other rows of the group are skipped here, because the leading row's call reads them
        // all.
        if (defaults != nullptr)
            return property == leadingRow;

        if ((held->setBySavedRows & group) != 0)
            return false;

        // Marked before the test below, so the group is tried once whatever the outcome. If a
        // saved tree holds a width of 80 and a height of 20, the first of them to arrive sets both
        // and the second does nothing. The tree must therefore hold all its saved rows before they
        // are handled.
        held->setBySavedRows |= group;
        return held->defaults.of (leadingRow).held || tree.hasProperty (leadingRow);
    };

    // A restore that ends by showing the modulator's value puts it on the slider in place of
    // the spring value the slider would show until then.
    const auto showsSpringValue = [&owner, held] { return ! (held != nullptr && owner.getOwner().getValueForRestoredComponent()); };

    switch (row->setting)
    {
        case SliderRow::none:
            return false;

        case SliderRow::style:
            // The defaults carry the style already converted, so its text is looked up only for
            // values from the tree.
            slider.setSliderStyle (defaults != nullptr ? (*defaults)[*row].style
                                                       : ZarvoComponentTypeManager::getSliderStyle (tree[property].toString()));
            break;

        case SliderRow::colour:
            if (! takesColour (*row, property, colours))
                return false;

            ZarvoColourProperties::set (slider, row->colourId, defaults != nullptr ? (*defaults)[*row].colour
                                                                                   : ZarvoColourProperties::fromText (tree[property].toString()));
            break;

        case SliderRow::textBox:
            if (setsGroup (textBoxRows, Ids::uiSliderValuePosition))
                setTextBox (slider, rows);

            break;

        case SliderRow::velocity:
            if (setsGroup (velocityRows, Ids::uiSliderVelocityMode))
                setVelocityMode (slider, rows);

            break;

        case SliderRow::springValue:
            // No notification, because showing the spring value is not a user's move and must not
            // send anything.
            if (showsSpringValue())
                slider.setValue ((double) rows[property], juce::dontSendNotification);

            break;

        case SliderRow::doubleClick:
            if (setsGroup (doubleClickRows, Ids::uiSliderDoubleClickEnabled))
                setDoubleClickReturn (slider, rows);

            break;

        case SliderRow::springMode:
            // Turning spring mode on moves the slider to its spring value at once; turning it off
            // leaves the value alone.
            if (showsSpringValue() && (bool) rows[property])
                slider.setValue ((double) tree[Ids::uiSliderSpringValue], juce::dontSendNotification);

            break;

        case SliderRow::popupBubble:
        {
            // The bubble belongs to the panel editor, which the panel makes when it has none.
            owner.getOwnerPanel().getEditorTree (true);
            const auto shows = (bool) rows[property];
            // The one property rules the bubble for both dragging and hovering. With a null parent
            // the framework gives it a desktop window of its own, and 2000 is the hover timeout in
            // milliseconds.
            slider.setPopupDisplayEnabled (shows, shows, nullptr, 2000);
            break;
        }
    }

    return true;
}

// Makes the three numbers fit the framework, which needs a minimum below the maximum and an
// interval that is not negative.
void ZarvoSliderProperties::setRange (juce::Slider& slider, double minimum, double maximum, double interval)
{
    // An interval of 0 becomes the span plus one: 0 to 127 gives 128. This comes before the
    // maximum is corrected, which needs an interval above 0: 5, 5 and 0 give an interval of 1 and
    // then a maximum of 5.66.
    if (interval == 0.0)
        interval = std::abs (maximum - minimum) + 1.0;

    interval = std::abs (interval);

    // Written as a negation so that a maximum that is not a number is replaced too. Equal or
    // reversed ends get a range shorter than one step: 0 to 0 with interval 1 becomes 0 to 0.66,
    // whose values all truncate to 0.
    if (! (minimum < maximum))
        maximum = minimum + interval * 0.66;

    slider.setRange (minimum, maximum, interval);
}

void ZarvoSliderProperties::applyContent (ZarvoValueMapWidget& entries, ZarvoModulatorProcessor& processor, juce::Slider& slider,
                                          const juce::String& content)
{
    // An empty content leaves the present entries and range as they are.
    if (content.isEmpty())
        return;

    entries.setContent (processor, content);
    // Follows setContent because it reads the new last index: 2 gives a range of 0 to 2 in steps
    // of 1. A last index of 0 gets the widened range of setRange.
    setRange (slider, 0.0, entries.getLastIndex(), 1.0);
    // The value may be the same number as before while its entry has a new text, so the text box
    // is refreshed explicitly.
    slider.updateText();
}

void ZarvoSliderProperties::applyRange (ZarvoComponent& owner, juce::Slider& slider, const juce::ValueTree& tree)
{
    setRange (slider, (double) tree[Ids::uiSliderMin], (double) tree[Ids::uiSliderMax], (double) tree[Ids::uiSliderInterval]);
    // Reads the limits back from the slider, so the modulator gets the corrected range: a tree
    // with 0, 0 and 1 stores a maximum of 0.66.
    owner.getOwner().setProperty (Ids::modulatorMax, slider.getMaximum(), false);
    owner.getOwner().setProperty (Ids::modulatorMin, slider.getMinimum(), false);
}

void ZarvoSliderProperties::setValue (ZarvoComponent& owner, juce::Slider& slider, double newValue, bool sendChangeMessage)
{
    // Silent, since a notification would reach the slider's listener and could send the value a
    // second time.
    slider.setValue (newValue, juce::dontSendNotification);

    if (sendChangeMessage)
        owner.getOwner().getProcessor().setValue ({ (int) newValue, ZarvoModulatorValue::changedByGUI }, false, false);
}

void ZarvoSliderProperties::springBack (juce::Slider& slider, const juce::ValueTree& tree)
{
    // Unlike the silent changes above, this one notifies the listeners before it returns, so the
    // spring value goes out the same way as a user's move. The framework notifies only if the
    // value really changes.
    if ((bool) tree[Ids::uiSliderSpringMode])
        slider.setValue ((double) tree[Ids::uiSliderSpringValue], juce::sendNotificationSync);
}
