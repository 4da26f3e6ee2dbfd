#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"
#include "Components/Widgets/ZarvoSliderInternal.h"
#include "Components/Widgets/ZarvoSliderProperties.h"

/** Holds the look-and-feel of a slider widget: its own, which reads the widget's tree. */
template <typename LookAndFeelType>
class ZarvoSliderLookAndFeelHolder
{
public:
    explicit ZarvoSliderLookAndFeelHolder (ZarvoComponent& owner) : lookAndFeel (owner, owner.getObjectTree()) {}
    LookAndFeelType& get() noexcept                                 { return lookAndFeel; }

private:
    LookAndFeelType lookAndFeel;
};

/** The drawing of the plain sliders keeps nothing of its own and finds the widget through the
    slider it draws, so all of them share one. */
template <>
class ZarvoSliderLookAndFeelHolder<ZarvoSliderLookAndFeel_V2>
{
public:
    explicit ZarvoSliderLookAndFeelHolder (ZarvoComponent&) {}
    ZarvoSliderLookAndFeel_V2& get() noexcept                       { return *lookAndFeel; }

private:
    juce::SharedResourcePointer<ZarvoSliderLookAndFeel_V2> lookAndFeel;
};

/** What the four slider widgets share: the inner framework slider drawn by the widget's
    look-and-feel (held before the slider, so it goes after it), the value handed to the
    modulator, the layout, the spring return and the end of a restore. Each widget adds its
    defaults, its values and its own properties. Message thread only.
*/
template <typename LookAndFeelType>
class ZarvoSliderWidget : public ZarvoComponent,
                          public juce::Slider::Listener
{
public:
    /** Stops listening to the tree before the inner slider and then the look-and-feel go. */
    ~ZarvoSliderWidget() override;

    /** Moves the inner slider silently; with sendChangeMessage the truncated value goes to the
        modulator (source changedByGUI, not forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns the inner framework slider. */
    juce::Slider& getOwnedSlider() noexcept                         { return slider; }

    /** Runs the base layout, then, unless the component restores, gives the inner slider the
        usable area and makes the text box and buttons that a restore held back. */
    void resized() override;

    /** With spring mode on, returns the slider to its spring value, which then reaches the modulator. */
    void mouseUp (const juce::MouseEvent& event) override;

protected:
    /** Makes the component with a copy of the widget's defaults (made by makeDefaults), its value
        font the font manager's text of the default font (the label's), the widget's
        look-and-feel, reading the component's tree, and the inner slider. */
    ZarvoSliderWidget (ZarvoModulator& owner, const juce::ValueTree& defaults);

    /** Gives the inner slider the value the modulator restored for it, if any; the layout that
        ends the restore then rebuilds its text box and buttons once, if the restore held that back. */
    void restoreEnded() override;

    /** Defaults of properties, in their order. */
    using Defaults = std::initializer_list<std::pair<const juce::Identifier&, juce::var>>;

    /** Returns the component tree a widget's components start as: the base's defaults, the
        widget's in their order (a later list sets again what an earlier one holds, in its place),
        then the rows every slider widget has last (velocity mode, spring, wheel step and popup
        bubble) and the bounds of its size, 64 by 64. `uiSliderValueFont` is a placeholder, which
        the constructor fills in. A widget makes it once. */
    static juce::ValueTree makeDefaults (Defaults widgetDefaults, Defaults moreDefaults = {});

    /** Applies a change of one of the rows every slider widget has, or of one of the colours it
        takes, to the inner slider (ZarvoSliderProperties::apply); false for any other property.
        While the held properties are handled, the rows the saved tree leaves take the values of
        the widget's defaults. */
    bool applySliderProperty (const juce::ValueTree& tree, const juce::Identifier& property, ZarvoSliderProperties::Colours colours);

    /** Takes the look-and-feel off the inner slider and puts it back, which makes the slider's
        text box and buttons anew; while the component restores with the slider on its own
        look-and-feel, that waits for the end of the restore as every rebuild does then. */
    void resetLookAndFeel();

    /** Sets the inner slider's range from the range rows and gives it to the modulator
        (ZarvoSliderProperties::applyRange). While the held properties are handled, every row
        holds its restored value, so the first range row handled sets the whole range and the
        other two leave it. */
    void applyRange (const juce::ValueTree& tree);

private:
    ZarvoSliderLookAndFeelHolder<LookAndFeelType> lookAndFeelHolder;
    ZarvoSliderProperties::HeldRows heldRows;
    bool heldRangeApplied = false;

protected:
    LookAndFeelType& lookAndFeel;
    ZarvoSliderInternal slider;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSliderWidget)
};
