#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;
class ZarvoModulatorProcessor;
class ZarvoValueMapWidget;

/** The property handling that the slider widgets share: each hands a change of its component
    tree to these before its own rows, and they set it on the widget's inner framework slider.
*/
class ZarvoSliderProperties final
{
public:
    /** Which of the framework slider colours a widget takes from its properties. */
    enum class Colours
    {
        dialAndTextBox,             // rotary, thumb, track and text box colours, highlight included
        dialAndTextBoxNoHighlight,  // the same without the text box highlight
        textBoxOnly                 // text, background, highlight and outline of the text box
    };

    /** The kinds of rows of the slider widgets' trees. */
    enum class Row
    {
        none,       // a row of the base, or of one widget only
        shared,     // one that apply sets on the inner slider
        range,      // `uiSliderMin`, `uiSliderMax`, `uiSliderInterval`
        drawing,    // the increment/decrement button colours, the value font and its justification
        content     // `uiFixedSliderContent`
    };

    /** Returns the kind of a row of a widget's tree, found by a hash of the name instead of a
        comparison with every name in turn; a widget hears each property of its tree here first. */
    static Row getRow (const juce::Identifier& property) noexcept;

    /** The values that a widget's tree of defaults gives the rows apply sets, with the colours
        and the style read as the slider takes them; read once for each tree of defaults. */
    class DefaultValues;

    /** Returns the values of a widget's tree of defaults, which the widget makes once. */
    static const DefaultValues& getDefaultValues (const juce::ValueTree& widgetDefaults);

    /** What a widget hands apply while its first restore handles the rows it held back, each
        once, with every row of the tree at its final value. */
    struct HeldRows
    {
        /** The values of the widget's defaults (getDefaultValues). */
        const DefaultValues& defaults;

        /** True while the rows handled are those the saved tree leaves at their defaults: each
            takes its value from defaults instead of a search of the tree. */
        bool handlingDefaults = false;

        /** Which groups of rows set together a saved row has set; apply keeps the count. */
        int setBySavedRows = 0;
    };

    /** Applies a change of one of the rows every slider widget has (style, text box, velocity
        mode, spring value and mode, double-click return, popup bubble) or of one of the colours
        the widget takes; returns false, doing nothing, for any other property. While the widget
        handles its held rows (held not null), the rows set together (velocity mode, double-click
        return, text box) are set at one of their rows, from the defaults when it is a default,
        and again from the tree at the first of them the saved tree holds; the spring rows leave
        the value alone when the restore ends by showing the modulator's value. */
    static bool apply (ZarvoComponent& owner, juce::Slider& slider, const juce::ValueTree& tree,
                       const juce::Identifier& property, Colours colours, HeldRows* held);

    /** Sets a range that the framework can hold: a step of 0 spans the whole range, a negative
        step counts as its positive twin, and a maximum not above the minimum becomes
        minimum + step × 0.66, so the slider keeps one legal position. */
    static void setRange (juce::Slider& slider, double minimum, double maximum, double interval);

    /** Fills the value-map sliders from a content text: the processor parses it (marking its map
        used and setting the modulator's range), the widget copies the map and the slider steps
        through its indexes with the range of setRange. An empty content leaves the map and the
        range as they were. */
    static void applyContent (ZarvoValueMapWidget& entries, ZarvoModulatorProcessor& processor, juce::Slider& slider,
                              const juce::String& content);

    /** Sets the slider's range from `uiSliderMin`, `uiSliderMax` and `uiSliderInterval` as
        setRange does, and gives the widget's modulator the range the slider took. */
    static void applyRange (ZarvoComponent& owner, juce::Slider& slider, const juce::ValueTree& tree);

    /** Shows a value on the slider without a notification; with sendChangeMessage the widget's
        modulator takes it, truncated toward zero, as a change by the user. */
    static void setValue (ZarvoComponent& owner, juce::Slider& slider, double newValue, bool sendChangeMessage);

    /** On the release of the mouse: with spring mode on, the slider goes back to the spring
        value and notifies its listeners at once. */
    static void springBack (juce::Slider& slider, const juce::ValueTree& tree);

private:
    ZarvoSliderProperties() = delete;
};
