/*
 * Converts a list of numbers between hexadecimal, binary and decimal text. An edit passes the
 * field's text to convert, which parses each token to an int, builds all three texts and writes
 * the two other fields without notification, so that no write starts another conversion. The combo
 * and the toggle take the same path, each with a source field other than the one it has to
 * reformat.
 */
#include "Windows/ZarvoMIDICalculator.h"

#include "Model/ZarvoManager.h"

namespace
{
void setUpField (juce::TextEditor& field, bool multiLine, const juce::Font& font, const juce::String& text)
{
    field.setMultiLine (multiLine, multiLine);
    field.setReturnKeyStartsNewLine (false);
    field.setReadOnly (false);
    field.setScrollbarsShown (true);
    field.setCaretVisible (true);
    field.setPopupMenuEnabled (true);
    field.setFont (font);
    field.setText (text, false);
}

void setUpCaption (juce::Label& caption)
{
    caption.setFont (juce::Font (24.0f, juce::Font::plain));
    caption.setJustificationType (juce::Justification::centredLeft);
    caption.setEditable (false, false, false);
    caption.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    caption.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}
} // namespace

ZarvoMIDICalculator::ZarvoMIDICalculator (ZarvoManager& manager)
    : owner (manager)
{
    const auto mono = owner.getFontManager().getDefaultMonoFontName();

    setUpField (hexField, false, juce::Font (mono, 24.0f, juce::Font::plain), "F0");
    setUpField (binaryField, true, juce::Font (mono, 16.0f, juce::Font::plain), "11110000");
    setUpField (decimalField, false, juce::Font (mono, 24.0f, juce::Font::plain), "240");

    for (auto* caption : { &hexCaption, &binaryCaption, &decimalCaption })
        setUpCaption (*caption);

    formatCombo.setEditableText (false);
    formatCombo.setJustificationType (juce::Justification::centredLeft);
    // No item is selected at first, so the selected id is 0, which formatHexValue treats like
    // plainText.
    formatCombo.setTextWhenNothingSelected ("Plain text");
    formatCombo.setTextWhenNoChoicesAvailable ("(no choices)");
    formatCombo.addItem ("Plain text", plainText);
    formatCombo.addItem ("LUA table format", luaTable);
    formatCombo.addItem ("HEX string format", hexString);

    for (auto* child : std::initializer_list<juce::Component*> { &hexField, &hexCaption, &binaryCaption, &binaryField,
                                                                 &decimalCaption, &decimalField, &formatCombo, &widthToggle })
        addAndMakeVisible (*child);

    formatCombo.addListener (this);
    widthToggle.addListener (this);

    for (auto* field : { &hexField, &binaryField, &decimalField })
        field->addListener (this);

    setSize (400, 256);
}

ZarvoMIDICalculator::~ZarvoMIDICalculator()
{
    for (auto* field : { &hexField, &binaryField, &decimalField })
        field->removeListener (this);

    formatCombo.removeListener (this);
    widthToggle.removeListener (this);
}

void ZarvoMIDICalculator::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    if (menuItemID == 1 && topLevelMenuIndex == 0)
        owner.getWindowManager().toggle (getType(), false);
}

void ZarvoMIDICalculator::resized()
{
    const auto w = getWidth();
    hexCaption.setBounds (8, 8, 150, 24);
    formatCombo.setBounds (168, 8, 150, 24);
    widthToggle.setBounds (318, 8, 64, 24);
    hexField.setBounds (8, 40, w - 16, 32);
    binaryCaption.setBounds (8, 80, 150, 24);
    binaryField.setBounds (8, 112, w - 16, 64);
    decimalCaption.setBounds (8, 184, 150, 24);
    decimalField.setBounds (8, 216, w - 16, 32);
}

void ZarvoMIDICalculator::convert (const juce::String& text, bool fromHex, bool fromDecimal, bool fromBinary)
{
    const auto width = widthToggle.getToggleState() ? 16 : 8;

    juce::StringArray tokens;
    // The comma is not a separator: "{0xf0, 0x7f}" splits into "{0xf0," and "0x7f}". Empty text
    // gives no tokens and so empties the other fields, except that the Lua form writes "{}".
    tokens.addTokens (text, " ;:\t", "\"'");

    juce::String binaryText, decimalText, hexText;

    for (const auto& token : tokens)
    {
        int value = 0;

        if (fromHex)
        {
            // Characters that are not hex digits are passed over, so "{0xf0," reads as 0, f, 0,
            // which is 240.
            value = token.getHexValue32();
        }
        else if (fromDecimal)
        {
            value = token.getIntValue();
        }
        else
        {
            juce::BigInteger bits;
            bits.parseString (token, 2);
            // Keeps the lowest 8 or 16 bits: at 8, "111110000" loses its top bit and becomes 240.
            value = (int) bits.getBitRangeAsInt (0, width);
        }

        // The width is a minimum: at 8, 5 becomes "00000101" while 256 keeps its nine digits.
        binaryText << juce::BigInteger (value).toString (2, width) << " ";
        decimalText << juce::String::formatted ("%.3d ", value);
        hexText << formatHexValue (value);
    }

    // The source field is left as typed, since rewriting it would disturb the user's editing.
    if (! fromBinary)
        binaryField.setText (binaryText.trim(), false);

    if (! fromDecimal)
        decimalField.setText (decimalText.trim(), false);

    // The trim matters to decorateHexText, which drops one character: "0xf0, 0x7f, " loses its
    // space here and its comma there, giving "{0xf0, 0x7f}".
    if (! fromHex)
        hexField.setText (decorateHexText (hexText.trim()), false);
}

juce::String ZarvoMIDICalculator::formatHexValue (int value) const
{
    const auto unsignedValue = (unsigned int) value;

    // 240 gives "0xf0, ", "f0 " or "0f0 "; the digit counts are minimums, so 300 has the digits
    // 12c in each form.
    switch (formatCombo.getSelectedId())
    {
        case luaTable:   return juce::String::formatted ("0x%.2x, ", unsignedValue);
        case hexString:  return juce::String::formatted ("%.2x ", unsignedValue);
        default:         return juce::String::formatted ("%.3x ", unsignedValue);
    }
}

juce::String ZarvoMIDICalculator::decorateHexText (const juce::String& text) const
{
    if (formatCombo.getSelectedId() == luaTable)
        return "{" + text.dropLastCharacters (1) + "}";

    return text;
}

void ZarvoMIDICalculator::textEditorTextChanged (juce::TextEditor& field)
{
    convert (field.getText(), &field == &hexField, &field == &decimalField, &field == &binaryField);
}

void ZarvoMIDICalculator::comboBoxChanged (juce::ComboBox* combo)
{
    // The hex text needs the new form, and convert does not rewrite its source, so the binary
    // field is the source.
    if (combo == &formatCombo)
        convert (binaryField.getText(), false, false, true);
}

void ZarvoMIDICalculator::buttonClicked (juce::Button* button)
{
    // The binary text needs the new digit count, so the hex field is the source here.
    if (button == &widthToggle)
        convert (hexField.getText(), true, false, false);
}
