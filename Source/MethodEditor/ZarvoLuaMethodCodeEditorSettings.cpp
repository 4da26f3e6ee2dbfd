/*
 * Fills its controls from the font and background colour kept in the method editor's state, then
 * shows each later change in the preview. The combo box, button and slider callbacks all forward
 * to changeListenerCallback, which reads the controls again and restyles the preview. The controls
 * themselves hold the choice; the font member only serves to load them in the constructor. Nothing
 * is written back here, so a caller has to fetch getFont and getColour while the form still
 * exists.
 */
#include "MethodEditor/ZarvoLuaMethodCodeEditorSettings.h"

#include "Foundation/ZarvoIDs.h"
#include "MethodEditor/ZarvoLuaCodeTokeniser.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"

ZarvoLuaMethodCodeEditorSettings::ZarvoLuaMethodCodeEditorSettings (ZarvoLuaMethodEditor& ownerEditor)
    : owner (ownerEditor)
{
    tokeniser = std::make_unique<ZarvoLuaCodeTokeniser>();

    typefaceBox.setEditableText (false);
    typefaceBox.setJustificationType (juce::Justification::centredLeft);
    typefaceBox.setTextWhenNothingSelected ({});
    typefaceBox.setTextWhenNoChoicesAvailable ("(no choices)");
    typefaceBox.addListener (this);
    addAndMakeVisible (typefaceBox);

    for (auto* button : { &boldButton, &underlineButton, &italicButton })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // A height below 1 leaves a code editor without lines.
    sizeSlider.setRange (1.0, 128.0, 1.0);
    sizeSlider.setSliderStyle (juce::Slider::IncDecButtons);
    sizeSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 32, 24);
    sizeSlider.addListener (this);
    addAndMakeVisible (sizeSlider);

    auto& manager = owner.getPanel().getOwner();
    colourEditor = std::make_unique<ZarvoColourEditorComponent> (static_cast<juce::ChangeListener*> (this));
    addAndMakeVisible (*colourEditor);
    preview = std::make_unique<juce::CodeEditorComponent> (previewDocument, tokeniser.get());
    addAndMakeVisible (*preview);

    auto& fonts = manager.getFontManager();
    const auto& state = owner.getEditorState();
    // Stands in when the state holds no font. It is turned into the same string form as a stored
    // font, so a single parse below serves both cases.
    const auto defaultFont = fonts.getStringFromFont (juce::Font (fonts.getDefaultMonoFontName(), 14.0f, juce::Font::plain));
    font = fonts.getFontFromString (state.getProperty (Ids::luaMethodEditorFont, defaultFont).toString());
    font.setHeight (juce::jmax (1.0f, font.getHeight()));

    colourEditor->setColour (juce::Colour::fromString (state.getProperty (Ids::luaMethodEditorBgColour, juce::Colours::white.toString()).toString()), false);

    // Loaded without notifications, so that changeListenerCallback does not run once per control.
    // The slider keeps values within 1 to 128: a stored height of 200 shows as 128, and getFont
    // then returns 128.
    sizeSlider.setValue (font.getHeight(), juce::dontSendNotification);
    underlineButton.setToggleState (font.isUnderlined(), juce::dontSendNotification);
    boldButton.setToggleState (font.isBold(), juce::dontSendNotification);
    italicButton.setToggleState (font.isItalic(), juce::dontSendNotification);

    // The list has to be filled before the name is set, because setText selects the item whose
    // text matches.
    fonts.fillCombo (typefaceBox, true, true, true, true);
    typefaceBox.setText (font.getTypefaceName(), juce::dontSendNotification);

    previewDocument.replaceAllContent ("-- This is a comment\nfunction myFunction(argument)\n\tcall(\"string\")\nend");
    // Has to follow the creation of the children: setSize calls resized, which dereferences the
    // colour editor and the preview.
    setSize (320, 200);
}

ZarvoLuaMethodCodeEditorSettings::~ZarvoLuaMethodCodeEditorSettings()
{
    // The preview refers to previewDocument and the tokeniser, so it is destroyed while both still
    // exist.
    preview.reset();
    colourEditor.reset();
}

juce::Font ZarvoLuaMethodCodeEditorSettings::getFont() const
{
    auto chosen = owner.getPanel().getOwner().getFontManager().getFontForMenuIndex (typefaceBox.getSelectedItemIndex());
    // The shown text decides the typeface, so a stored name that is not in the list, and so has no
    // item index, is still kept.
    chosen.setTypefaceName (typefaceBox.getText());
    chosen.setHeight (juce::jmax (1.0f, (float) sizeSlider.getValue()));
    chosen.setBold (boldButton.getToggleState());
    chosen.setItalic (italicButton.getToggleState());
    chosen.setUnderline (underlineButton.getToggleState());
    return chosen;
}

juce::Colour ZarvoLuaMethodCodeEditorSettings::getColour() const
{
    return colourEditor->getColour();
}

void ZarvoLuaMethodCodeEditorSettings::resized()
{
    typefaceBox.setBounds (8, 8, 304, 24);
    boldButton.setBounds (8, 40, 56, 24);
    italicButton.setBounds (72, 40, 64, 24);
    underlineButton.setBounds (136, 40, 88, 24);
    sizeSlider.setBounds (232, 40, 78, 24);
    colourEditor->setBounds (8, 72, 304, 24);
    preview->setBounds (8, 104, 304, 88);
}

void ZarvoLuaMethodCodeEditorSettings::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The broadcaster is ignored because everything is read afresh, which is why the other
    // callbacks can pass null.
    preview->setColour (juce::CodeEditorComponent::backgroundColourId, colourEditor->getColour());
    preview->setFont (getFont());
    repaint();
}

void ZarvoLuaMethodCodeEditorSettings::comboBoxChanged (juce::ComboBox*)
{
    changeListenerCallback (nullptr);
}

void ZarvoLuaMethodCodeEditorSettings::buttonClicked (juce::Button*)
{
    changeListenerCallback (nullptr);
}

void ZarvoLuaMethodCodeEditorSettings::sliderValueChanged (juce::Slider*)
{
    changeListenerCallback (nullptr);
}
