/*
 * Edits a formula as a grid of text cells. The constructor splits it into tokens, and
 * setNumberOfBytes adds or removes cells to match a count, both then and when the length slider
 * moves. Typing, a menu choice or a new count leads to a change message, and getFormula rebuilds
 * the text from the cells. The tokens read at opening are never updated, so they can refill cells
 * that come back.
 */
#include "Editor/Properties/ZarvoSysExEditor.h"

#include "Foundation/ZarvoIDs.h"

namespace
{
constexpr int vendorIdBase = 1024;
constexpr int programNumberId = 8192;
constexpr int bankNumberId = 8193;

// A block of 16 menu ids, each standing for the prefix and one hex digit: id 47 in the block from
// 37 is 'o' and 47 - 37 = 10, which gives "oa".
struct GlobalVariableMenu
{
    int firstId;
    char prefix;
};

// The blocks run 20 to 35, 37 to 52, 53 to 68 and 69 to 84. They must stay clear of each other and
// of the fixed ids, because the first match decides the token.
constexpr GlobalVariableMenu globalVariableMenus[] { { 20, 'k' }, { 37, 'o' }, { 53, 'p' }, { 69, 'n' } };

// The ids must agree with the entries added in mouseDown: an entry whose id no range knows would
// show in the menu but insert nothing.
const std::pair<int, const char*> fixedTokens[] {
    { 1, "yy" }, { 2, "0y" }, { 3, "LS" }, { 4, "MS" }, { 5, "ls" }, { 6, "ms" },
    { 7, "r1" }, { 8, "r2" }, { 9, "r3" }, { 10, "r4" }, { 11, "f0" }, { 12, "f7" },
    { 13, "z5" }, { 14, "w5" }, { 15, "ii" }, { programNumberId, "tp" }, { bankNumberId, "tb" },
};
} // namespace

/** The numbers of the 16 cells of one line, and a line under them. */
class ZarvoSysExEditor::SysExRow final : public juce::Component
{
public:
    explicit SysExRow (int index) : rowIndex (index) {}

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::TextEditor::textColourId));
        g.setFont (juce::Font (8.0f));

        for (int k = 0; k < 16; ++k)
            g.drawText (juce::String (rowIndex * 16 + k + 1), 36 * k, 0, 32, 8, juce::Justification::centred, true);

        g.fillRect (0, getHeight() - 1, getWidth(), 1);
    }

private:
    const int rowIndex;
};

ZarvoSysExEditor::ZarvoSysExEditor (const juce::String& formula, const juce::ValueTree& vendorList,
                                    const ZarvoUserInterface::Dialogs& editorDialogs)
    : vendors (vendorList),
      dialogs (editorDialogs)
{
    lengthSlider.setRange (0.0, 512.0, 1.0);
    lengthSlider.setSliderStyle (juce::Slider::IncDecButtons);
    lengthSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 32, 20);
    lengthSlider.addListener (this);
    addAndMakeVisible (lengthSlider);

    lengthLabel.setFont (juce::Font (14.0f, juce::Font::bold));
    lengthLabel.setJustificationType (juce::Justification::centred);
    lengthLabel.setEditable (true, true, true);
    lengthLabel.addListener (this);
    addAndMakeVisible (lengthLabel);

    // Blanks, colons and semicolons all separate: "f0:41;f7" gives three cells, which getFormula
    // returns as "f0 41 f7".
    tokens.addTokens (formula, " :;", "\"'");
    setNumberOfBytes (tokens.size());
    setSize (612, 256);
}

ZarvoSysExEditor::~ZarvoSysExEditor()
{
    lengthSlider.removeListener (this);
}

void ZarvoSysExEditor::setNumberOfBytes (int count)
{
    byteCount = juce::jlimit (0, 512, count);
    // A notification here would call sliderValueChanged and enter this method a second time.
    lengthSlider.setValue (byteCount, juce::dontSendNotification);

    // With 5 opening tokens, going to 3 cells and then to 6 refills the fourth and fifth from
    // those tokens, whatever had been typed there. The sixth starts blank, since a StringArray
    // gives an empty string past its end.
    while (byteLabels.size() < byteCount)
        byteLabels.add (createByteLabel (tokens[byteLabels.size()]));

    byteLabels.removeLast (byteLabels.size() - byteCount);
    rows.clear();

    for (int i = 0; i <= byteLabels.size() / 16; ++i)
        addAndMakeVisible (rows.add (new SysExRow (i)));

    // The component's own size has not changed, so the layout must be asked for here or new cells
    // would have no bounds.
    resized();
    sendChangeMessage();
}

juce::String ZarvoSysExEditor::getFormula() const
{
    juce::String formula;

    for (auto* cell : byteLabels)
        formula << cell->getText() << " ";

    return formula.trim();
}

juce::Label* ZarvoSysExEditor::createByteLabel (const juce::String& text)
{
    // The caller must hand the label to byteLabels, which owns it: a parent component does not
    // delete its children.
    auto* cell = new juce::Label ("byteLabel", text);
    cell->setFont (juce::Font (15.0f));
    cell->setJustificationType (juce::Justification::centredLeft);
    // A single or double click opens the text; the last false keeps what was typed when the focus
    // moves away.
    cell->setEditable (true, true, false);
    cell->setColour (juce::Label::outlineColourId, juce::Colours::white);
    cell->setColour (juce::TextEditor::textColourId, findColour (juce::TextEditor::textColourId));
    cell->setColour (juce::TextEditor::backgroundColourId, findColour (juce::TextEditor::backgroundColourId));
    cell->setColour (juce::TextEditor::highlightColourId, findColour (juce::TextEditor::focusedOutlineColourId));
    cell->addListener (this);
    cell->addMouseListener (this, false);
    addAndMakeVisible (cell);
    return cell;
}

void ZarvoSysExEditor::sliderValueChanged (juce::Slider*)
{
    setNumberOfBytes ((int) lengthSlider.getValue());
}

void ZarvoSysExEditor::labelTextChanged (juce::Label*)
{
    sendChangeMessage();
}

juce::PopupMenu ZarvoSysExEditor::buildVendorMenu() const
{
    juce::PopupMenu menu;

    for (int i = 0; i < vendors.getNumChildren(); ++i)
        menu.addItem (vendorIdBase + i, vendors.getChild (i)[Ids::name].toString());

    return menu;
}

void ZarvoSysExEditor::mouseDown (const juce::MouseEvent& event)
{
    auto* cell = dynamic_cast<juce::Label*> (event.eventComponent);

    if (cell == nullptr || ! event.mods.isPopupMenu() || dialogs.showPopupMenu == nullptr)
        return;

    juce::PopupMenu menu;
    const auto add = [&menu] (int id, const char* text) { menu.addItem (id, text); };
    menu.addSectionHeader ("Insert variable");
    add (1, "MIDI Channel (7bits)");
    add (2, "MIDI Channel (4bits)");
    add (3, "LSB part of value (7bits)");
    add (4, "MSB part of value (7bits)");
    add (5, "LSB part of value (4bits)");
    add (6, "MSB part of value (4bits)");
    add (7, "Roland JV1010 upper byte");
    add (8, "Roland JV1010 upper middle byte");
    add (9, "Roland JV1010 lower middle byte");
    add (10, "Roland JV1010 lower byte");
    menu.addSectionHeader ("Insert static");
    add (11, "SysEx Start");
    add (12, "SysEx EOM");
    menu.addSubMenu ("Vendor ID", buildVendorMenu());
    menu.addSectionHeader ("Program variables");
    add (programNumberId, "Current program number");
    add (bankNumberId, "Current bank number");
    menu.addSectionHeader ("Checksums (tN) t=type N=num bytes to count");
    add (13, "Roland JP8080 Checksum");
    add (14, "Waldorf RackAttack Checksum");
    add (15, "Ignore this byte on input");

    for (int m = 0; m < 4; ++m)
    {
        juce::PopupMenu variables;

        for (int h = 0; h < 16; ++h)
            variables.addItem (globalVariableMenus[m].firstId + h,
                               "Global variable [" + juce::String::charToString (globalVariableMenus[m].prefix) + juce::String::toHexString (h) + "]");

        menu.addSubMenu ("Global variable[" + juce::String (m) + "]", variables);
    }

    // Other events may run while the menu is open and delete the cell, so the pointer is tested
    // before the choice is applied.
    const juce::Component::SafePointer<juce::Label> target (cell);
    const auto chosen = dialogs.showPopupMenu (menu);

    if (target == nullptr || chosen <= 0)
        return;

    for (const auto& [id, token] : fixedTokens)
        if (id == chosen)
            return target->setText (token, juce::sendNotification);

    for (const auto& variables : globalVariableMenus)
        if (chosen >= variables.firstId && chosen < variables.firstId + 16)
            return target->setText (juce::String::charToString (variables.prefix) + juce::String::toHexString (chosen - variables.firstId),
                                    juce::sendNotification);

    if (chosen >= vendorIdBase && chosen < vendorIdBase + vendors.getNumChildren())
        insertVendor (*target, vendors.getChild (chosen - vendorIdBase)[Ids::id].toString());
}

// A two-character id fills the clicked cell. A six-character id takes three cells from there on:
// "0a1b2c" becomes "0a", "1b" and "2c". Other lengths insert nothing.
void ZarvoSysExEditor::insertVendor (juce::Label& cell, const juce::String& id)
{
    if (id.length() == 2)
    {
        cell.setText (id, juce::sendNotification);
        return;
    }

    if (id.length() != 6)
        return;

    const auto index = byteLabels.indexOf (&cell);

    // With 8 cells the last possible start is index 5, since 5 + 2 = 7; nothing is written unless
    // all three bytes fit.
    if (index < 0 || index + 2 >= byteLabels.size())
    {
        if (dialogs.showMessage != nullptr)
            dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING", "Not enough space to fit a 3 byte vendor ID, add some space.");

        return;
    }

    // All three bytes reach the property together, in one change.
    for (int i = 0; i < 3; ++i)
        byteLabels[index + i]->setText (id.substring (2 * i, 2 * i + 2), juce::dontSendNotification);

    // The three writes were silent, so the message is sent by hand.
    sendChangeMessage();
}

void ZarvoSysExEditor::paint (juce::Graphics& g)
{
    const auto background = findColour (juce::TextEditor::backgroundColourId);
    g.fillAll (background);
    g.setGradientFill (juce::ColourGradient (background, 0.0f, 0.0f, findColour (juce::TextEditor::outlineColourId), 0.0f, 32.0f, false));
    g.fillRect (0, 0, getWidth(), 32);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd6d6d6), 0.0f, 29.0f, juce::Colour (0xff767676), 0.0f, 32.0f, false));
    g.fillRect (0, 29, getWidth(), 3);
}

void ZarvoSysExEditor::resized()
{
    lengthSlider.setBounds (72, 4, 88, 22);
    lengthLabel.setBounds (8, 8, 55, 16);

    for (int i = 0; i < byteLabels.size(); ++i)
        byteLabels[i]->setBounds (16 + 36 * (i % 16), 48 + 48 * (i / 16), 32, 32);

    for (int j = 0; j < rows.size(); ++j)
        rows[j]->setBounds (16, 40 + 48 * j, getWidth() - 32, 8);
}
