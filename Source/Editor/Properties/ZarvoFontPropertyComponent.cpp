/*
 * Edits a font stored as text in a juce::Value through a row of controls. Data runs in a circle:
 * refresh turns the text into a font and sets the controls, a user's change makes getFont build a
 * font from all the controls, and storeFont writes its text back, which brings valueChanged and
 * refresh again. The circle ends there because refresh sets the controls without notifications.
 * The component also serves as its sliders' look-and-feel, so it has to be detached from them
 * before it goes.
 */
#include "Editor/Properties/ZarvoFontPropertyComponent.h"

#include "Editor/Properties/ZarvoDrawableButtonFromData.h"
#include "Model/ZarvoFontManager.h"
#include "ZarvoBinaryData.h"

namespace
{
std::unique_ptr<juce::DrawableButton> makeStyleButton (const juce::String& name, const char* svg, int svgSize)
{
    auto button = createDrawableButtonFromData (name, juce::String::fromUTF8 (svg, svgSize), {},
                                                juce::MouseCursor::PointingHandCursor);
    button->setTooltip (name);
    // A click flips the toggle state before the listeners are called, so buttonClicked can read
    // the new state from the button through getFont.
    button->setClickingTogglesState (true);
    button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::lightblue);
    return button;
}
} // namespace

ZarvoFontPropertyComponent::ZarvoFontPropertyComponent (const juce::Value& propertyValue, ZarvoFontManager& fonts)
    : value (propertyValue),
      fontManager (fonts)
{
    typefaceList.setEditableText (false);
    typefaceList.setJustificationType (juce::Justification::centredLeft);
    typefaceList.setTextWhenNothingSelected ("<Sans-Serif>");
    typefaceList.setTextWhenNoChoicesAvailable ("<Sans-Serif>");
    typefaceList.addListener (this);
    addAndMakeVisible (typefaceList);

    boldButton = makeStyleButton ("Bold", ZarvoBinaryData::bold_svg, ZarvoBinaryData::bold_svgSize);
    italicButton = makeStyleButton ("Italic", ZarvoBinaryData::italic_svg, ZarvoBinaryData::italic_svgSize);
    underlineButton = makeStyleButton ("Underline", ZarvoBinaryData::underline_svg, ZarvoBinaryData::underline_svgSize);

    for (auto* button : { boldButton.get(), italicButton.get(), underlineButton.get() })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // The table holds references to the member sliders, so the loop below sets up the members
    // themselves. Each row gives the minimum, maximum and step that later limit what refresh can
    // show.
    const struct
    {
        juce::Slider& slider;
        const char* tooltip;
        double minimum, maximum, step;
    } sliders[] = {
        { sizeSlider, "Size", 1.0, 999.0, 1.0 },
        { horizontalScaleSlider, "Horizontal Scale", 0.0, 10.0, 0.01 },
        { kerningSlider, "Extra Kerning", 0.0, 10.0, 0.01 },
    };

    for (const auto& s : sliders)
    {
        // With this object as look-and-feel, the slider gets its text box from createSliderTextBox
        // below.
        s.slider.setLookAndFeel (this);
        // The call is qualified because both Component and LookAndFeel supply a findColour; this
        // one reads the colours of this object as a look-and-feel.
        s.slider.setColour (juce::Slider::rotarySliderFillColourId, juce::LookAndFeel::findColour (juce::TextEditor::textColourId));
        s.slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        s.slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 34, 16);
        s.slider.setTooltip (s.tooltip);
        s.slider.setRange (s.minimum, s.maximum, s.step);
        s.slider.addListener (this);
        addAndMakeVisible (s.slider);
    }

    fontManager.fillCombo (typefaceList, true, true, true, true);
    // The controls take the stored font before the component starts listening to the value, once
    // the buttons that refresh dereferences exist.
    refresh();
    value.addListener (this);
    setSize (300, 32);
}

ZarvoFontPropertyComponent::~ZarvoFontPropertyComponent()
{
    value.removeListener (this);

    for (auto* slider : { &sizeSlider, &horizontalScaleSlider, &kerningSlider })
    {
        slider->removeListener (this);
        // The sliders let go of this object as their look-and-feel while it is still whole; a
        // look-and-feel must not be destroyed while components use it.
        slider->setLookAndFeel (nullptr);
    }
}

// Builds the font from the controls alone and does not look at the stored text, so anything the
// controls rounded or limited is what gets stored.
juce::Font ZarvoFontPropertyComponent::getFont() const
{
    juce::Font font;
    font.setTypefaceName (typefaceList.getText());
    font.setHeight ((float) sizeSlider.getValue());
    font.setBold (boldButton->getToggleState());
    font.setItalic (italicButton->getToggleState());
    font.setUnderline (underlineButton->getToggleState());
    font.setExtraKerningFactor ((float) kerningSlider.getValue());
    font.setHorizontalScale ((float) horizontalScaleSlider.getValue());
    return font;
}

// The sliders snap what they are given to their range and step. A font height of 12.4 shows as 12,
// and one of 1200 as 999. The stored text keeps its own number until the user changes some
// control, when storeFont writes the shown one.
void ZarvoFontPropertyComponent::refresh()
{
    // Showing the property writes nothing: only the user's changes are stored.
    const auto font = fontManager.getFontFromString (value.toString());
    // Notifications are off in all these calls; otherwise the first control set would call
    // storeFont while the others still show the previous font, and that mixture would be stored.
    typefaceList.setText (font.getTypefaceName(), juce::dontSendNotification);
    sizeSlider.setValue (font.getHeight(), juce::dontSendNotification);
    kerningSlider.setValue (font.getExtraKerningFactor(), juce::dontSendNotification);
    horizontalScaleSlider.setValue (font.getHorizontalScale(), juce::dontSendNotification);
    boldButton->setToggleState (font.isBold(), juce::dontSendNotification);
    italicButton->setToggleState (font.isItalic(), juce::dontSendNotification);
    underlineButton->setToggleState (font.isUnderlined(), juce::dontSendNotification);
}

// Writes only when the text differs, so a control event that leaves the font as it was does not
// touch the property or its listeners.
void ZarvoFontPropertyComponent::storeFont()
{
    const auto text = fontManager.getStringFromFont (getFont());

    if (value.toString() != text)
        value = text;
}

// It does not matter which control changed: all three callbacks read the whole font back and store
// it as one text.
void ZarvoFontPropertyComponent::comboBoxChanged (juce::ComboBox*)    { storeFont(); }
void ZarvoFontPropertyComponent::buttonClicked (juce::Button*)        { storeFont(); }
void ZarvoFontPropertyComponent::sliderValueChanged (juce::Slider*)   { storeFont(); }

void ZarvoFontPropertyComponent::valueChanged (juce::Value&)
{
    refresh();
}

// Places the controls by fractions of the width, cut to whole pixels. At the initial 300 pixels
// the list gets 120, each switch 15 and each slider 42. The fractions add up to 0.97, which leaves
// a narrow strip free on the right.
void ZarvoFontPropertyComponent::resized()
{
    const auto w = (float) getWidth();
    const auto h = getHeight();
    const auto place = [w, h] (juce::Component& c, float x, float width) { c.setBounds ((int) (x * w), 0, (int) (width * w), h); };
    place (typefaceList, 0.0f, 0.4f);
    place (*boldButton, 0.4f, 0.05f);
    place (*italicButton, 0.45f, 0.05f);
    place (*underlineButton, 0.5f, 0.05f);
    place (sizeSlider, 0.55f, 0.14f);
    place (horizontalScaleSlider, 0.69f, 0.14f);
    place (kerningSlider, 0.83f, 0.14f);
}

// Called by a slider when it builds its text box; the slider takes ownership of the returned
// label.
juce::Label* ZarvoFontPropertyComponent::createSliderTextBox (juce::Slider& slider)
{
    // A plain label passes wheel moves on to its parent, here the slider, which would change its
    // value and so store another font.
    auto* label = new SliderLabelComp();
    label->setFont (juce::Font (10.0f, juce::Font::bold));
    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    // The sliders of this row are rotary, so they take the other branch: the background keeps its
    // own colour. A linear bar draws its bar behind the text and therefore gets a transparent
    // label.
    const auto linearBar = slider.getSliderStyle() == juce::Slider::LinearBar || slider.getSliderStyle() == juce::Slider::LinearBarVertical;
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::Label::backgroundColourId, linearBar ? juce::Colours::transparentBlack : background);
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    // The TextEditor colours apply while the number is being typed, when the label shows an editor
    // in its place.
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId, background.withAlpha (linearBar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    return label;
}
