#include "Components/Widgets/ZarvoLCDLabel.h"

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
constexpr float cornerSize = 7.0f;

juce::Colour colourOf (const juce::ValueTree& tree, const juce::Identifier& property)
{
    return juce::Colour::fromString (tree[property].toString());
}
} // namespace

ZarvoLCDLabel::ZarvoLCDLabel (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    addAndMakeVisibleWithListeners (label);
    label.setFont (juce::Font (16.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    label.addListener (this);

    getOwner().setProperty (Ids::modulatorIsStatic, true, false);
    getOwner().setProperty (Ids::modulatorVstExported, false, false);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiLabelBgColour, "0xff000000" },
        { Ids::uiLabelTextColour, "0xff56c312" },
        { Ids::uiLabelOutline, 0 },
        { Ids::uiLabelOutlineColour, "0x00000000" },
        { Ids::uiLabelJustification, "centred" },
        { Ids::uiLabelFitFont, false },
        { Ids::uiLCDLabelFont, 5 },
        { Ids::uiLCDLabelFontHeight, 18 },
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

    setSize (96, 32);
}

ZarvoLCDLabel::~ZarvoLCDLabel()
{
    getOwnerPanel().removePanelListener (this);
    getObjectTree().removeListener (this);
    label.removeListener (this);
}

void ZarvoLCDLabel::setComponentValue (double, bool)
{
}

double ZarvoLCDLabel::getComponentValue() const
{
    return 1.0;
}

int ZarvoLCDLabel::getComponentMidiValue() const
{
    return 1;
}

double ZarvoLCDLabel::getComponentMaxValue() const
{
    return 1.0;
}

juce::String ZarvoLCDLabel::getComponentText() const
{
    return label.getText();
}

void ZarvoLCDLabel::setComponentText (const juce::String& newText)
{
    setProperty (Ids::uiLabelText, newText, false);
}

void ZarvoLCDLabel::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

ZarvoLCDLabel& ZarvoLCDLabel::setText (const juce::String& newText)
{
    setProperty (Ids::uiLabelText, newText, false);
    return *this;
}

ZarvoLCDLabel& ZarvoLCDLabel::appendText (const juce::String& textToAppend)
{
    return setText (label.getText() + textToAppend);
}

juce::String ZarvoLCDLabel::getText() const
{
    return label.getText();
}

void ZarvoLCDLabel::paint (juce::Graphics& g)
{
    const auto& tree = getObjectTree();
    const auto outline = (int) tree[Ids::uiLabelOutline];

    g.setColour (colourOf (tree, Ids::uiLabelBgColour));
    g.fillRoundedRectangle ((float) outline, (float) outline, (float) (getWidth() - 2 * outline), (float) (getHeight() - 2 * outline),
                            cornerSize);

    g.setColour (colourOf (tree, Ids::uiLabelOutlineColour));
    g.drawRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), cornerSize, (float) outline);
}

void ZarvoLCDLabel::resized()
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

void ZarvoLCDLabel::labelTextChanged (juce::Label* labelThatHasChanged)
{
    const auto newText = labelThatHasChanged->getText();

    if (getProperty (Ids::uiLabelText).toString() != newText)
        setProperty (Ids::uiLabelText, newText, false);

    auto* method = textCallback.get();
    auto* methodManager = getOwnerPanel().getMethodManager();

    if (method != nullptr && method->isValid() && methodManager != nullptr)
        methodManager->call (*method, static_cast<ZarvoComponent*> (this), newText);
}

void ZarvoLCDLabel::modulatorChanged (ZarvoModulator& modulator)
{
    const auto* component = modulator.getComponent();

    if (component == nullptr || (bool) component->getProperty (Ids::componentExcludedFromLabelDisplay))
        return;

    label.setText (formatModulatorText (&modulator, getProperty (Ids::uiLabelDisplayFormat).toString()), juce::dontSendNotification);
}

void ZarvoLCDLabel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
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
        repaint();
    }
    else if (property == Ids::uiLabelTextColour)
    {
        label.setColour (juce::Label::textColourId, colourOf (tree, property));
        label.setColour (juce::TextEditor::textColourId, colourOf (tree, property));
    }
    else if (property == Ids::uiLabelFitFont)
    {
        label.getProperties().set (fitFontProperty, (bool) tree[property]);
        const auto shownText = label.getText();
        applyDisplayFont();
        label.setText (shownText, juce::dontSendNotification);
    }
    else if (property == Ids::uiLCDLabelFont || property == Ids::uiLCDLabelFontHeight)
    {
        applyDisplayFont();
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

void ZarvoLCDLabel::applyDisplayFont()
{
    const auto& tree = getObjectTree();
    auto font = ZarvoFontManager::getBuiltInFont ((int) tree[Ids::uiLCDLabelFont]);
    font.setHeight ((float) (int) tree[Ids::uiLCDLabelFontHeight]);
    label.setFont (font);
}

void ZarvoLCDLabel::applyEditability()
{
    const auto& tree = getObjectTree();
    label.setEditable ((bool) tree[Ids::uiLabelEditOnSingleClick], (bool) tree[Ids::uiLabelEditOnDoubleClick],
                       (bool) tree[Ids::uiLabelEditFocusDiscardsChanges]);
}
