/*
 * Offers three ways to change one formula: typing in the preview label, pasting from the
 * clipboard, or editing cells in a modal dialog. They all end in store, which writes a formula
 * only when it differs and then updates the label. The byte editor lives on the stack of editBytes
 * and reports through change messages while openEditor points at it, so edits reach the property
 * while the dialog is still open.
 */
#include "Editor/Properties/ZarvoSysExPropertyComponent.h"

#include "Editor/Properties/ZarvoDrawableButtonFromData.h"
#include "Editor/Properties/ZarvoSysExEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "ZarvoBinaryData.h"

// Paste accepts text made of these characters alone. The letters of the tokens in the byte
// editor's menu must be among them, or a formula copied from this row could not be pasted back.
const char* const ZarvoSysExPropertyComponent::formulaCharacters = "0123456789abcdefABCDEFxyXYlsLSMmkKrzinoptwNOPTW :;";

ZarvoSysExPropertyComponent::ZarvoSysExPropertyComponent (const juce::Value& propertyValue, const juce::ValueTree& tree,
                                                          const juce::Identifier& property, ZarvoPanel* ownerPanel,
                                                          const juce::ValueTree& vendorList, const ZarvoUserInterface::Dialogs& editorDialogs)
    : value (propertyValue),
      ownerTree (tree),
      propertyName (property),
      panel (ownerPanel),
      vendors (vendorList),
      dialogs (editorDialogs)
{
    preview.setFont (juce::Font (12.0f));
    preview.setJustificationType (juce::Justification::centredLeft);
    preview.setEditable (true, false, false);
    preview.setColour (juce::Label::backgroundColourId, findColour (juce::ComboBox::backgroundColourId));
    preview.setColour (juce::Label::outlineColourId, findColour (juce::ComboBox::outlineColourId));
    preview.setColour (juce::TextEditor::highlightColourId, findColour (juce::TextEditor::focusedOutlineColourId));
    preview.addListener (this);
    addAndMakeVisible (preview);

    editButton.setName ("editButton");
    editButton.addListener (this);
    addAndMakeVisible (editButton);

    copyButton = createDrawableButtonFromData ("Copy", juce::String::fromUTF8 (ZarvoBinaryData::copy_svg, ZarvoBinaryData::copy_svgSize),
                                               {}, juce::MouseCursor::PointingHandCursor);
    copyButton->setTooltip ("Copy to clipboard");
    pasteButton = createDrawableButtonFromData ("Paste", juce::String::fromUTF8 (ZarvoBinaryData::paste_svg, ZarvoBinaryData::paste_svgSize),
                                                {}, juce::MouseCursor::PointingHandCursor);
    pasteButton->setTooltip ("Paste from clipboard");

    for (auto* button : { copyButton.get(), pasteButton.get() })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // Calls resized, which uses copyButton and pasteButton, so both must exist by now.
    setSize (200, 25);
    refresh();
    value.addListener (this);
}

ZarvoSysExPropertyComponent::~ZarvoSysExPropertyComponent()
{
    // A byte editor still open reports to nobody once its row is gone.
    if (openEditor != nullptr)
        openEditor->removeChangeListener (this);

    value.removeListener (this);
}

void ZarvoSysExPropertyComponent::refresh()
{
    preview.setText (value.toString(), juce::dontSendNotification);
}

void ZarvoSysExPropertyComponent::store (const juce::String& formula)
{
    if (value.toString() != formula)
        value = formula;

    // The value tells its listeners later, so the label is brought up to date here at once.
    refresh();
}

void ZarvoSysExPropertyComponent::labelTextChanged (juce::Label*)
{
    store (preview.getText());
}

void ZarvoSysExPropertyComponent::buttonClicked (juce::Button* button)
{
    if (button == &editButton)
    {
        editBytes();
    }
    else if (button == copyButton.get())
    {
        juce::SystemClipboard::copyTextToClipboard (value.toString());
    }
    else if (button == pasteButton.get())
    {
        const auto text = juce::SystemClipboard::getTextFromClipboard();

        if (text.containsOnly (formulaCharacters))
            store (text);
    }
}

void ZarvoSysExPropertyComponent::editBytes()
{
    if (dialogs.runModalDialog == nullptr)
        return;

    const auto panelName = panel != nullptr ? panel->getName() : juce::String();
    const auto parent = ownerTree.getParent();
    // A midi tree under a modulator gives "Panel/Modulator/property"; other trees give
    // "Panel/SysEx editor".
    const auto title = ownerTree.hasType (Ids::midi) && parent.hasType (Ids::modulator)
                           ? panelName + "/" + parent[Ids::name].toString() + "/" + propertyName.toString()
                           : panelName + "/SysEx editor";

    ZarvoSysExEditor editor (value.toString(), vendors, dialogs);
    editor.addChangeListener (this);
    openEditor = &editor;
    store (editor.getFormula());

    // Turns null when the row is deleted, and must be tested after the dialog before a member is
    // touched.
    const juce::Component::SafePointer<ZarvoSysExPropertyComponent> self (this);
    dialogs.runModalDialog (title, editor, true, this);

    // The row may have been deleted while the dialog was open: then nothing is stored.
    if (self == nullptr)
        return;

    editor.removeChangeListener (this);
    openEditor = nullptr;
    // Change messages arrive after the edit that caused them, so the last one may still be waiting
    // when the dialog closes; this store picks that edit up.
    store (editor.getFormula());
}

void ZarvoSysExPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == openEditor)
        store (openEditor->getFormula());
}

// Covers changes made outside this row, such as an undo.
void ZarvoSysExPropertyComponent::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoSysExPropertyComponent::resized()
{
    editButton.setBounds (0, 0, 48, 24);
    copyButton->setBounds (52, 0, 24, 24);
    pasteButton->setBounds (80, 0, 24, 24);
    // The paste button ends at 80 + 24 = 104 and a gap of 4 follows, so a row 200 wide leaves 92
    // for the preview.
    preview.setBounds (108, 0, getWidth() - 108, getHeight());
}
