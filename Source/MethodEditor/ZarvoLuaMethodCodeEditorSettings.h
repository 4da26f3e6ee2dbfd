#pragma once

#include "Editor/Properties/ZarvoColourEditorComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>

class ZarvoLuaCodeTokeniser;
class ZarvoLuaMethodEditor;

/** The form in which the user chooses the typeface, style, size and background colour of a
    method editor's code editors, with a few lines of Lua that show the choice as it is made. It
    reads the method editor's stored choice; the method editor stores the new one after the form's
    dialog closes. Message thread only.
*/
class ZarvoLuaMethodCodeEditorSettings final : public juce::Component,
                                               private juce::ChangeListener,
                                               private juce::ComboBox::Listener,
                                               private juce::Button::Listener,
                                               private juce::Slider::Listener
{
public:
    /** The settings of the method editor (not owned). */
    explicit ZarvoLuaMethodCodeEditorSettings (ZarvoLuaMethodEditor& owner);
    ~ZarvoLuaMethodCodeEditorSettings() override;

    /** The font the controls describe, never smaller than 1. */
    juce::Font getFont() const;

    /** The background colour chosen. */
    juce::Colour getColour() const;

    juce::ComboBox& getTypefaceBox() noexcept            { return typefaceBox; }
    juce::Slider& getSizeSlider() noexcept               { return sizeSlider; }
    juce::ToggleButton& getBoldButton() noexcept         { return boldButton; }
    ZarvoColourEditorComponent& getColourEditor() noexcept { return *colourEditor; }
    juce::CodeEditorComponent& getPreview() noexcept     { return *preview; }

    void paint (juce::Graphics&) override  {}
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    ZarvoLuaMethodEditor& owner;
    std::unique_ptr<ZarvoLuaCodeTokeniser> tokeniser;
    juce::CodeDocument previewDocument;
    juce::Font font;
    juce::ComboBox typefaceBox;
    juce::ToggleButton boldButton { "Bold" }, italicButton { "Italic" }, underlineButton { "Underline" };
    juce::Slider sizeSlider;
    std::unique_ptr<ZarvoColourEditorComponent> colourEditor;
    std::unique_ptr<juce::CodeEditorComponent> preview;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodCodeEditorSettings)
};
