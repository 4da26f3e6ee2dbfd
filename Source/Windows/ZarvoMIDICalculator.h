#pragma once

#include "Editor/ZarvoChildWindowContent.h"

class ZarvoManager;

/** The MIDI calculator, content of the application's tool window 3: three fields that hold a
    list of values as hexadecimal, binary and decimal text; editing one rewrites the two others.
    A combo chooses the form of the hexadecimal text (plain, a Lua table or a hex string) and a
    toggle switches the binary text between 8 and 16 digits a value. Message thread only.
*/
class ZarvoMIDICalculator final : public ZarvoChildWindowContent,
                                  private juce::TextEditor::Listener,
                                  private juce::ComboBox::Listener,
                                  private juce::Button::Listener
{
public:
    /** The ids of the hexadecimal forms in the combo. */
    enum HexForm
    {
        plainText = 1,
        luaTable = 2,
        hexString = 3
    };

    /** Builds the fields with "F0", "11110000" and "240", nothing converted yet. */
    explicit ZarvoMIDICalculator (ZarvoManager& owner);
    ~ZarvoMIDICalculator() override;

    juce::String getContentName() override  { return "MIDI Calculator"; }
    juce::uint8 getType() override          { return 3; }

    /** The frame's own "Close" item closes the window. */
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    void resized() override;

    /** Converts the text of one base into the two others and writes them into their fields,
        without notifying anyone; exactly one flag is set. */
    void convert (const juce::String& text, bool fromHex, bool fromDecimal, bool fromBinary);

    /** The hexadecimal text of one value in the chosen form. */
    juce::String formatHexValue (int value) const;

    /** Finishes the whole hexadecimal text: the Lua table form gets its braces. */
    juce::String decorateHexText (const juce::String& text) const;

private:
    void textEditorTextChanged (juce::TextEditor& field) override;
    void comboBoxChanged (juce::ComboBox* combo) override;
    void buttonClicked (juce::Button* button) override;

    ZarvoManager& owner;
    juce::TextEditor hexField;
    juce::Label hexCaption { "new label", "Hexadecimal" };
    juce::Label binaryCaption { "new label", "Binary" };
    juce::TextEditor binaryField;
    juce::Label decimalCaption { "new label", "Decimal" };
    juce::TextEditor decimalField;
    juce::ComboBox formatCombo;
    juce::ToggleButton widthToggle { "16bit" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMIDICalculator)
};
