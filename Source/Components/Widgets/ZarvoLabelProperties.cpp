/*
 * Keeps a widget's inner label and its property tree in step, whichever of the two changes first.
 * A property change comes in through apply, which sets the label; a text change of the label comes
 * back through labelTextChanged, which writes the tree if it differs, reports the value and runs
 * the Lua method. The round trip ends because neither side acts on a text it already holds. Text
 * shown for other modulators is set without notification and so stays out of it. The layout relies
 * on the fit flag that applyFont stored.
 */
#include "Components/Widgets/ZarvoLabelProperties.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/Modulator/ZarvoModulatorUtilities.h"
#include "Model/ZarvoFontManager.h"

namespace
{
const juce::String noneText ("-- None");

juce::Colour colourOf (const juce::ValueTree& tree, const juce::Identifier& property)
{
    return juce::Colour::fromString (tree[property].toString());
}
} // namespace

ZarvoLabelProperties::ZarvoLabelProperties (ZarvoComponent& ownerComponent, juce::Label& innerLabel)
    : owner (ownerComponent),
      label (innerLabel)
{
    label.setEditable (false, false, false);
    // The editor stays see-through, so what the widget draws behind the label remains visible
    // while the user types.
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);

    owner.getOwner().setProperty (Ids::modulatorIsStatic, true, false);
    owner.getOwner().setProperty (Ids::modulatorVstExported, false, false);
}

ZarvoLabelProperties::~ZarvoLabelProperties()
{
    owner.getOwnerPanel().removePanelListener (this);
    label.removeListener (this);
}

void ZarvoLabelProperties::writeDefaults (const juce::String& backgroundColour, const juce::String& textColour, Rows fontRows)
{
    const Rows before {
        { Ids::uiLabelBgColour, backgroundColour },
        { Ids::uiLabelTextColour, textColour },
        { Ids::uiLabelOutline, 0 },
        { Ids::uiLabelOutlineColour, "0x00000000" },
        { Ids::uiLabelJustification, "centred" },
        { Ids::uiLabelFitFont, false }
    };

    const Rows after {
        { Ids::uiLabelText, "Label text" },
        { Ids::uiLabelDisplaysAllValues, false },
        { Ids::uiLabelDisplayFormat, "%n(%N) = %v(%h)" },
        { Ids::uiLabelInputHighlightTextColour, "0xffffffff" },
        { Ids::uiLabelInputHighlightColour, "0xff0000ff" },
        { Ids::uiLabelEditOnSingleClick, false },
        { Ids::uiLabelEditOnDoubleClick, false },
        { Ids::uiLabelEditFocusDiscardsChanges, true },
        { Ids::uiLabelInputAllowedChars, "" },
        { Ids::uiLabelInputMaxLength, 1024 },
        { Ids::uiLabelChangedCbk, noneText }
    };

    for (const auto& rows : { before, fontRows, after })
        for (const auto& [property, value] : rows)
            owner.setProperty (property, value, false);

    // Hearing starts after the loop, so text the label takes while the rows are written causes no
    // forced value and no Lua call.
    label.addListener (this);
}

bool ZarvoLabelProperties::apply (const juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == Ids::uiLabelDisplaysAllValues)
    {
        if ((bool) tree[property])
            owner.getOwnerPanel().addPanelListener (this);
        else
            owner.getOwnerPanel().removePanelListener (this);
    }
    else if (property == Ids::uiLabelText)
    {
        // The notification is needed: a write from code, say from A to B, reaches labelTextChanged
        // only this way. After a user's edit the label already shows B, and JUCE's Label sends
        // nothing for an equal text, so the value and the Lua method are not triggered twice.
        label.setText (tree[property].toString(), juce::sendNotification);
    }
    else if (property == Ids::uiLabelTextColour)
    {
        label.setColour (juce::Label::textColourId, colourOf (tree, property));
        label.setColour (juce::TextEditor::textColourId, colourOf (tree, property));
    }
    else if (property == Ids::uiLabelJustification)
    {
        label.setJustificationType (justificationFromProperty (tree[property]));
    }
    else if (property == Ids::uiLabelEditOnSingleClick || property == Ids::uiLabelEditOnDoubleClick
             || property == Ids::uiLabelEditFocusDiscardsChanges)
    {
        // setEditable takes the three flags together, so a change of one rereads the others.
        applyEditability (tree);
    }
    else if (property == Ids::uiLabelChangedCbk)
    {
        owner.bindLuaMethod (textCallback, tree[property].toString());
    }
    else if (property == Ids::uiLabelInputHighlightColour || property == Ids::uiLabelInputHighlightTextColour)
    {
        label.setColour (juce::TextEditor::highlightColourId, colourOf (tree, Ids::uiLabelInputHighlightColour));
        label.setColour (juce::TextEditor::highlightedTextColourId, colourOf (tree, Ids::uiLabelInputHighlightTextColour));
    }
    else
    {
        return false;
    }

    return true;
}

void ZarvoLabelProperties::applyFont (const juce::Font& font)
{
    fitsFont = (bool) owner.getProperty (Ids::uiLabelFitFont);
    const auto shownText = label.getText();
    label.setFont (font);
    // A font change is no text change, so no listener hears of it. In JUCE setText also closes an
    // open editor and drops what was typed there.
    label.setText (shownText, juce::dontSendNotification);
}

void ZarvoLabelProperties::layout()
{
    if (fitsFont)
    {
        auto font = label.getFont();
        // A widget 24 high gets a font 22.8 high; its full height counts here, not its usable
        // area.
        font.setHeight ((float) owner.getHeight() * 0.95f);
        label.setFont (font);
    }

    label.setBounds (owner.getUsableRect());
}

void ZarvoLabelProperties::setText (const juce::String& newText)
{
    owner.setProperty (Ids::uiLabelText, newText, false);
}

juce::String ZarvoLabelProperties::getText() const
{
    return label.getText();
}

void ZarvoLabelProperties::labelTextChanged (juce::Label* labelThatHasChanged)
{
    const auto newText = labelThatHasChanged->getText();

    // After a user's edit the tree still holds the old text; after a change through apply it
    // already holds the new one and is not written again.
    if (owner.getProperty (Ids::uiLabelText).toString() != newText)
        setText (newText);

    owner.setComponentValue (0, true);

    // The reference is weak, so it is null once its method has been deleted.
    auto* method = textCallback.get();
    auto* methodManager = owner.getOwnerPanel().getMethodManager();

    if (method != nullptr && method->isValid() && methodManager != nullptr)
        methodManager->call (*method, &owner, newText);
}

void ZarvoLabelProperties::modulatorChanged (ZarvoModulator& modulator)
{
    const auto* component = modulator.getComponent();

    if (component == nullptr || (bool) component->getProperty (Ids::componentExcludedFromLabelDisplay))
        return;

    // Without notification uiLabelText keeps its own text, and the Lua method does not run for
    // another modulator's change.
    label.setText (formatModulatorText (&modulator, owner.getProperty (Ids::uiLabelDisplayFormat).toString()), juce::dontSendNotification);
}

void ZarvoLabelProperties::applyEditability (const juce::ValueTree& tree)
{
    label.setEditable ((bool) tree[Ids::uiLabelEditOnSingleClick], (bool) tree[Ids::uiLabelEditOnDoubleClick],
                       (bool) tree[Ids::uiLabelEditFocusDiscardsChanges]);
}
