#include "Components/Widgets/ZarvoLabel.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/Modulator/ZarvoModulatorUtilities.h"
#include "Model/ZarvoFontManager.h"

namespace
{
const juce::Identifier fitFontProperty ("fh");
const juce::String noneText ("-- None");

juce::Colour colourOf (const juce::ValueTree& tree, const juce::Identifier& property)
{
    return juce::Colour::fromString (tree[property].toString());
}
} // namespace

ZarvoLabelInternal::ZarvoLabelInternal (ZarvoLabel& ownerLabel)
    : juce::Label ("zarvoLabel", "label text"),
      owner (ownerLabel)
{
}

juce::TextEditor* ZarvoLabelInternal::createEditorComponent()
{
    auto* editor = new juce::TextEditor (getName());
    editor->applyFontToAllText (getFont());
    editor->setInputRestrictions ((int) owner.getProperty (Ids::uiLabelInputMaxLength),
                                  owner.getProperty (Ids::uiLabelInputAllowedChars).toString());

    for (const auto colourId : { juce::TextEditor::backgroundColourId, juce::TextEditor::textColourId, juce::TextEditor::highlightColourId,
                                 juce::TextEditor::highlightedTextColourId, juce::TextEditor::outlineColourId,
                                 juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId,
                                 (juce::TextEditor::ColourIds) juce::CaretComponent::caretColourId })
        editor->setColour (colourId, findColour (colourId));

    return editor;
}

//==============================================================================
ZarvoLabel::ZarvoLabel (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    addAndMakeVisibleWithListeners (label);
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);

    getOwner().setProperty (Ids::modulatorIsStatic, true, false);
    getOwner().setProperty (Ids::modulatorVstExported, false, false);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiLabelBgColour, "0x00000000" },
        { Ids::uiLabelTextColour, "0xff000000" },
        { Ids::uiLabelOutline, 0 },
        { Ids::uiLabelOutlineColour, "0x00000000" },
        { Ids::uiLabelJustification, "centred" },
        { Ids::uiLabelFitFont, false },
        { Ids::uiLabelFont, getFontManager().getStringFromFont (juce::Font (14.0f, juce::Font::plain)) },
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

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    label.addListener (this);
    setSize (88, 24);
}

ZarvoLabel::~ZarvoLabel()
{
    getOwnerPanel().removePanelListener (this);
    getObjectTree().removeListener (this);
    label.removeListener (this);
}

void ZarvoLabel::setComponentValue (double newValue, bool sendChangeMessage)
{
    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ (int) newValue, ZarvoModulatorValue::changedByGUI }, true, false);
}

double ZarvoLabel::getComponentValue() const
{
    return 1.0;
}

int ZarvoLabel::getComponentMidiValue() const
{
    return 1;
}

double ZarvoLabel::getComponentMaxValue() const
{
    return 1.0;
}

juce::String ZarvoLabel::getComponentText() const
{
    return label.getText();
}

void ZarvoLabel::setComponentText (const juce::String& newText)
{
    setProperty (Ids::uiLabelText, newText, false);
}

void ZarvoLabel::customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel)
{
    label.setLookAndFeel (lookAndFeel);
}

ZarvoLabel& ZarvoLabel::setText (const juce::String& newText)
{
    setProperty (Ids::uiLabelText, newText, false);
    return *this;
}

ZarvoLabel& ZarvoLabel::appendText (const juce::String& textToAppend)
{
    return setText (label.getText() + textToAppend);
}

juce::String ZarvoLabel::getText() const
{
    return label.getText();
}

void ZarvoLabel::paint (juce::Graphics& g)
{
    const auto& tree = getObjectTree();
    const auto outline = (int) tree[Ids::uiLabelOutline];

    if (2 * outline < getWidth() && 2 * outline < getHeight())
    {
        g.setColour (colourOf (tree, Ids::uiLabelBgColour));
        g.fillRect (outline, outline, getWidth() - 2 * outline, getHeight() - 2 * outline);
    }

    g.setColour (colourOf (tree, Ids::uiLabelOutlineColour));
    g.drawRect (0, 0, getWidth(), getHeight(), outline);
}

void ZarvoLabel::resized()
{
    if (isRestoringState())
        return;

    ZarvoComponent::resized();

    if ((bool) label.getProperties()[fitFontProperty])
    {
        auto font = label.getFont();
        font.setHeight ((float) getHeight() * 0.95f);
        label.setFont (font);
    }

    label.setBounds (getUsableRect());
}

void ZarvoLabel::labelTextChanged (juce::Label* labelThatHasChanged)
{
    const auto newText = labelThatHasChanged->getText();

    if (getProperty (Ids::uiLabelText).toString() != newText)
        setProperty (Ids::uiLabelText, newText, false);

    setComponentValue (0, true);

    auto* method = textCallback.get();
    auto* methodManager = getOwnerPanel().getMethodManager();

    if (method != nullptr && method->isValid() && methodManager != nullptr)
        methodManager->call (*method, static_cast<ZarvoComponent*> (this), newText);
}

void ZarvoLabel::modulatorChanged (ZarvoModulator& modulator)
{
    const auto* component = modulator.getComponent();

    if (component == nullptr || (bool) component->getProperty (Ids::componentExcludedFromLabelDisplay))
        return;

    label.setText (formatModulatorText (&modulator, getProperty (Ids::uiLabelDisplayFormat).toString()), juce::dontSendNotification);
}

void ZarvoLabel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiLabelDisplaysAllValues)
    {
        if ((bool) tree[property])
            getOwnerPanel().addPanelListener (this);
        else
            getOwnerPanel().removePanelListener (this);
    }
    else if (property == Ids::uiLabelText)
    {
        label.setText (tree[property].toString(), juce::sendNotification);
    }
    else if (property == Ids::uiLabelBgColour)
    {
        label.setColour (juce::Label::backgroundColourId, colourOf (tree, property));
    }
    else if (property == Ids::uiLabelTextColour)
    {
        label.setColour (juce::Label::textColourId, colourOf (tree, property));
        label.setColour (juce::TextEditor::textColourId, colourOf (tree, property));
    }
    else if (property == Ids::uiLabelOutline)
    {
        label.setBorderSize (juce::BorderSize<int> ((int) tree[property]));
        repaint();
    }
    else if (property == Ids::uiLabelOutlineColour)
    {
        label.setColour (juce::Label::outlineColourId, colourOf (tree, property));
        repaint();
    }
    else if (property == Ids::uiLabelFitFont || property == Ids::uiLabelFont)
    {
        applyFont();
    }
    else if (property == Ids::uiLabelJustification)
    {
        label.setJustificationType (justificationFromProperty (tree[property]));
    }
    else if (property == Ids::uiLabelEditOnSingleClick || property == Ids::uiLabelEditOnDoubleClick
             || property == Ids::uiLabelEditFocusDiscardsChanges)
    {
        applyEditability();
    }
    else if (property == Ids::uiLabelChangedCbk)
    {
        const auto methodName = tree[property].toString();

        // The empty text leaves the binding as it was.
        if (methodName.isEmpty())
            return;

        auto* methodManager = getOwnerPanel().getMethodManager();
        textCallback = methodName == noneText || methodManager == nullptr ? nullptr : methodManager->getMethodByName (methodName);
    }
    else if (property == Ids::uiLabelInputHighlightColour || property == Ids::uiLabelInputHighlightTextColour)
    {
        label.setColour (juce::TextEditor::highlightColourId, colourOf (tree, Ids::uiLabelInputHighlightColour));
        label.setColour (juce::TextEditor::highlightedTextColourId, colourOf (tree, Ids::uiLabelInputHighlightTextColour));
    }
    else
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}

void ZarvoLabel::applyFont()
{
    const auto& tree = getObjectTree();
    label.getProperties().set (fitFontProperty, (bool) tree[Ids::uiLabelFitFont]);
    const auto shownText = label.getText();
    label.setFont (getFontManager().getFontFromString (tree[Ids::uiLabelFont].toString()));
    label.setText (shownText, juce::dontSendNotification);
}

void ZarvoLabel::applyEditability()
{
    const auto& tree = getObjectTree();
    label.setEditable ((bool) tree[Ids::uiLabelEditOnSingleClick], (bool) tree[Ids::uiLabelEditOnDoubleClick],
                       (bool) tree[Ids::uiLabelEditFocusDiscardsChanges]);
}
