/*
 * Edits a colon-joined text as a list of rows, with the juce::Value as the master copy and the
 * items array as its split form. refresh() splits the value into items, and storeItems() joins
 * them back after a row is added, edited or removed; paste and the built-in lists write the value
 * directly and then refresh. Rows are juce::Label components whose mouse events are passed to this
 * component. Dialogs and menus run through callbacks that may be unset and whose loops can outlive
 * this editor.
 */
#include "Editor/Properties/ZarvoMultiMidiPropertyComponent.h"

#include "Editor/Properties/ZarvoDrawableButtonFromData.h"
#include "ZarvoBinaryData.h"

namespace
{
// The list box reuses its labels for other rows, so each label carries its current row number
// under this key.
const juce::Identifier rowProperty ("dOb");

std::unique_ptr<juce::DrawableButton> makeButton (const juce::String& name, const juce::String& tooltip, const char* svg, int svgSize)
{
    auto button = createDrawableButtonFromData (name, juce::String::fromUTF8 (svg, svgSize), {}, juce::MouseCursor::PointingHandCursor);
    button->setTooltip (tooltip);
    return button;
}
} // namespace

ZarvoMultiMidiPropertyComponent::ZarvoMultiMidiPropertyComponent (const juce::Value& propertyValue,
                                                                  const ZarvoUserInterface::Dialogs& editorDialogs)
    : value (propertyValue),
      dialogs (editorDialogs)
{
    addButton = makeButton ("Add", "Add message", ZarvoBinaryData::file_svg, ZarvoBinaryData::file_svgSize);
    removeButton = makeButton ("Remove", "Remove selected", ZarvoBinaryData::clear_svg, ZarvoBinaryData::clear_svgSize);
    copyButton = makeButton ("Copy", "Copy to clipboard", ZarvoBinaryData::copy_svg, ZarvoBinaryData::copy_svgSize);
    pasteButton = makeButton ("Paste", "Paste from clipboard", ZarvoBinaryData::paste_svg, ZarvoBinaryData::paste_svgSize);
    insertButton = makeButton ("Insert", "Insert pre-defined", ZarvoBinaryData::receive_svg, ZarvoBinaryData::receive_svgSize);

    for (auto* button : { addButton.get(), removeButton.get(), copyButton.get(), pasteButton.get(), insertButton.get() })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    list.setRowHeight (14);
    addAndMakeVisible (list);
    loadTemplates ({});
    refresh();
    value.addListener (this);
    // Comes last because setSize() leads to resized(), which dereferences the five buttons.
    setSize (256, 96);
}

ZarvoMultiMidiPropertyComponent::~ZarvoMultiMidiPropertyComponent()
{
    value.removeListener (this);
}

void ZarvoMultiMidiPropertyComponent::refresh()
{
    items.clear();
    // A colon inside quotes does not split, and the quotes stay in the item. An empty value gives
    // no items at all, so the list shows no rows.
    items.addTokens (value.toString().trim(), ":", "\"'");
    list.updateContent();
    list.repaint();
}

void ZarvoMultiMidiPropertyComponent::storeItems()
{
    const auto text = items.joinIntoString (":");

    // An unchanged text is not written, which spares the value's listeners a needless call.
    if (value.toString() != text)
        value = text;
}

int ZarvoMultiMidiPropertyComponent::getNumRows()
{
    return items.size();
}

void ZarvoMultiMidiPropertyComponent::paintListBoxItem (int, juce::Graphics& g, int, int, bool selected)
{
    // Draws just the background; the text comes from the transparent label that
    // refreshComponentForRow() lays over it.
    g.fillAll (selected ? juce::Colour (0xffadd8e6) : juce::Colours::white);
}

// The list box hands over ownership of the existing component, so it is either returned for reuse
// or deleted here. The row may lie beyond the last item, in which case items[row] is an empty
// string.
juce::Component* ZarvoMultiMidiPropertyComponent::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    auto* label = dynamic_cast<juce::Label*> (existing);

    if (label == nullptr)
    {
        delete existing;
        label = new juce::Label ({}, items[row]);
        // Editing starts on a double click, not a single one, and losing the focus keeps the typed
        // text instead of discarding it.
        label->setEditable (false, true, false);
        label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label->addListener (this);
    }
    else
    {
        label->setText (items[row], juce::dontSendNotification);
    }

    label->getProperties().set (rowProperty, row);
    label->removeMouseListener (this);
    // The label covers its row and takes the clicks the list box would select by, so mouseDown()
    // listens here and makes the selection.
    label->addMouseListener (this, false);
    return label;
}

void ZarvoMultiMidiPropertyComponent::labelTextChanged (juce::Label* label)
{
    const int row = label->getProperties().getWithDefault (rowProperty, -1);

    // The list can shrink while a label is still being edited, so the stored row number is checked
    // before it is used.
    if (row < 0 || row >= items.size())
        return;

    // A typed colon separates items: "a:b" is stored as it stands and becomes two rows when the
    // value is next read.
    items.set (row, label->getText());
    storeItems();
}

void ZarvoMultiMidiPropertyComponent::mouseDown (const juce::MouseEvent& event)
{
    // This component's own clicks arrive here too; the cast lets through those made on a row's
    // label.
    if (auto* label = dynamic_cast<juce::Label*> (event.eventComponent))
        list.selectRow (label->getProperties().getWithDefault (rowProperty, -1), true, true);
}

void ZarvoMultiMidiPropertyComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    mouseDown (event);
}

void ZarvoMultiMidiPropertyComponent::buttonClicked (juce::Button* button)
{
    if (button == addButton.get())
    {
        addMessage();
        // Leaves at once because the dialog's loop may have deleted this component, and the update
        // of the list at the end would then touch freed memory. The insert branch returns for the
        // same reason.
        return;
    }

    if (button == removeButton.get())
    {
        if (const auto row = list.getSelectedRow(); row >= 0 && row < items.size())
        {
            items.remove (row);
            storeItems();
        }
    }
    else if (button == copyButton.get())
    {
        juce::SystemClipboard::copyTextToClipboard (items.joinIntoString (":"));
    }
    else if (button == pasteButton.get())
    {
        // Replaces the whole list with the clipboard's text; an empty clipboard therefore empties
        // the list.
        value = juce::SystemClipboard::getTextFromClipboard();
        refresh();
    }
    else if (button == insertButton.get())
    {
        insertTemplate();
        return;
    }

    list.updateContent();
}

void ZarvoMultiMidiPropertyComponent::addMessage()
{
    if (dialogs.runModalDialog == nullptr)
        return;

    const juce::Component::SafePointer<ZarvoMultiMidiPropertyComponent> self (this);
    const auto result = dialogs.runModalDialog ("Add MIDI message", alert, false, this);

    // Only the form's "OK" adds; closing the dialog otherwise adds nothing. The dialog's loop may
    // also have closed the row that asked.
    if (self == nullptr || result != 1)
        return;

    items.add (alert.getMessage().trim());
    storeItems();
    list.updateContent();
}

void ZarvoMultiMidiPropertyComponent::insertTemplate()
{
    if (dialogs.showPopupMenu == nullptr)
        return;

    juce::PopupMenu menu;
    const auto names = templates.getAllKeys();

    // Ids start at 1 because a dismissed menu returns 0. An answer of 2 therefore picks names[1].
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i]);

    const juce::Component::SafePointer<ZarvoMultiMidiPropertyComponent> self (this);
    const auto chosen = dialogs.showPopupMenu (menu);

    if (self == nullptr || chosen <= 0)
        return;

    const auto text = templates[names[chosen - 1]];

    if (text.isNotEmpty())
    {
        value = text;
        refresh();
    }
}

void ZarvoMultiMidiPropertyComponent::loadTemplates (const juce::String& extraXml)
{
    const auto load = [this] (const juce::String& xmlText)
    {
        // Text that does not parse, such as the empty one the constructor passes, gives a null
        // document and adds nothing. The names ignore case, so "rpn" and "RPN" share one entry.
        if (const auto document = juce::parseXML (xmlText))
            for (auto* element : document->getChildWithTagNameIterator ("template"))
                templates.set (element->getStringAttribute ("name"), element->getAllSubText().trim());
    };

    load (extraXml);
    load (juce::String::fromUTF8 (ZarvoBinaryData::ZarvoMidiMultiTemplate_xml, ZarvoBinaryData::ZarvoMidiMultiTemplate_xmlSize));
}

void ZarvoMultiMidiPropertyComponent::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoMultiMidiPropertyComponent::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f, juce::Colour (0xffe2e2e2), 0.0f, 32.0f, false));
    g.fillRect (0, 0, getWidth(), 32);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd6d6d6), 0.0f, 29.0f, juce::Colour (0xff767676), 0.0f, 32.0f, false));
    g.fillRect (0, 29, getWidth(), 3);
}

void ZarvoMultiMidiPropertyComponent::resized()
{
    addButton->setBounds (8, 4, 24, 24);
    insertButton->setBounds (40, 4, 24, 24);
    removeButton->setBounds (72, 4, 24, 24);
    // In a narrow pane the clipboard buttons move right rather than cover the others.
    const auto copyX = juce::jmax (104, getWidth() - 64);
    // At a width of 256, copy sits at 192 and paste at 224, which leaves a margin of 8. At 150 the
    // sum gives 86, so copy stays at 104, just right of the remove button.
    copyButton->setBounds (copyX, 4, 24, 24);
    pasteButton->setBounds (copyX + 32, 4, 24, 24);
    list.setBounds (0, 32, getWidth(), getHeight() - 32);
}
