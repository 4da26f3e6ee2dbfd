#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoFontManager;

/** The editor of a font property, in one row: the typeface list, bold, italic and underline
    switches and rotary sliders for the size, the horizontal scale and the extra kerning. The
    property holds the font manager's text form of a font; each change the user makes stores the
    font the controls show, and showing the property writes nothing. The editor is its sliders'
    look-and-feel, whose text boxes ignore the mouse wheel. Message thread only.
*/
class ZarvoFontPropertyComponent final : public juce::Component,
                                         public ZarvoPropertyChild,
                                         public juce::LookAndFeel_V2,
                                         private juce::ComboBox::Listener,
                                         private juce::Button::Listener,
                                         private juce::Slider::Listener,
                                         private juce::Value::Listener
{
public:
    /** Binds the controls to the value; the font manager (not owned) is the manager's and must
        outlive the editor. */
    ZarvoFontPropertyComponent (const juce::Value& value, ZarvoFontManager& fontManager);
    ~ZarvoFontPropertyComponent() override;

    /** The font the controls show. */
    juce::Font getFont() const;

    void refresh() override;
    void resized() override;

    /** A slider text box that the mouse wheel leaves alone. */
    class SliderLabelComp final : public juce::Label
    {
    public:
        SliderLabelComp() = default;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    };

    juce::Label* createSliderTextBox (juce::Slider& slider) override;

private:
    void storeFont();
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void valueChanged (juce::Value&) override;

    juce::Value value;
    ZarvoFontManager& fontManager;
    juce::ComboBox typefaceList;
    std::unique_ptr<juce::DrawableButton> boldButton, italicButton, underlineButton;
    juce::Slider sizeSlider, horizontalScaleSlider, kerningSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFontPropertyComponent)
};
