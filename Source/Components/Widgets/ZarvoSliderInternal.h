#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;
class ZarvoValueMapWidget;

/** The framework slider inside the slider widgets: its text box shows the owner's text for a
    value (and reads entry texts back for the value-map sliders), and the wheel moves it by the
    owner's `uiSliderMouseWheelInterval`. The framework makes its text box and buttons anew at
    every change of a colour, the style, the text box or the look and feel; while the owner
    restores, that waits for applyHeldLookAndFeel, which does it once.
*/
class ZarvoSliderInternal final : public juce::Slider
{
public:
    /** Makes the slider of a widget, named after the widget's component name, with the framework's
        default text box, which is made when the owner's restore ends. */
    explicit ZarvoSliderInternal (ZarvoComponent& owner);

    /** Returns the widget the slider is part of. */
    ZarvoComponent& getOwner() const noexcept                       { return owner; }

    /** Returns the owner's getTextForValue. */
    juce::String getTextFromValue (double value) override;

    /** Reads typed text: with entries set, the index of the entry the text names (the value stays
        when it names none); else the framework's number parsing. */
    double getValueFromText (const juce::String& text) override;

    /** Makes typed text name the entries of a value map (the caller keeps it alive); null for numbers. */
    void setEntries (const ZarvoValueMapWidget* entriesToUse) noexcept   { entries = entriesToUse; }

    /** Moves the value one wheel step down for a negative vertical delta, else up (nothing while disabled). */
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    /** The framework's rebuild of the text box and buttons, held back while the owner restores. */
    void lookAndFeelChanged() override;

    /** The framework's layout, which waits for a held rebuild: that lays the slider out with its
        new text box and buttons. */
    void resized() override;

    /** Does the rebuild that was held back while the owner restored, if any; the owner calls it
        when it places the slider after its restore. */
    void applyHeldLookAndFeel();

    /** While the framework rebuilds a text box that the slider did not have, the text of the value
        it made for the new box (else empty): a box made with it takes that text without a change. */
    const juce::String& getTextForNewTextBox() const noexcept      { return textForNewTextBox; }

private:
    ZarvoComponent& owner;
    const ZarvoValueMapWidget* entries = nullptr;
    bool lookAndFeelHeld = false;
    bool rebuilding = false;
    juce::String textForNewTextBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSliderInternal)
};
