/*
 * Shows text on a rounded background that the component paints itself, with a transparent inner
 * label on top. Text set through the methods goes to the shared label properties object, which
 * also handles the properties that are not particular to this display. The font is chosen by
 * number and height, and is built again whenever one of these or the fitting option changes. Its
 * value is a constant 1, and setting a value has no effect.
 */
#include "Components/Widgets/ZarvoLCDLabel.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoFontManager.h"

namespace
{
constexpr float cornerSize = 7.0f;
} // namespace

ZarvoLCDLabel::ZarvoLCDLabel (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    addAndMakeVisibleWithListeners (label);
    label.setFont (juce::Font (16.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centred);
    // Transparent, so that the rounded background filled in paint() shows behind the text.
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    properties.writeDefaults ("0xff000000", "0xff56c312", { { Ids::uiLCDLabelFont, 5 }, { Ids::uiLCDLabelFontHeight, 18 } });
    setSize (96, 32);
}

ZarvoLCDLabel::~ZarvoLCDLabel()
{
    getObjectTree().removeListener (this);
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
    properties.setText (newText);
}

void ZarvoLCDLabel::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

ZarvoLCDLabel& ZarvoLCDLabel::setText (const juce::String& newText)
{
    properties.setText (newText);
    return *this;
}

ZarvoLCDLabel& ZarvoLCDLabel::appendText (const juce::String& textToAppend)
{
    // Goes through setText(), so appending stores the whole joined text and not just the added
    // part.
    return setText (properties.getText() + textToAppend);
}

juce::String ZarvoLCDLabel::getText() const
{
    return properties.getText();
}

void ZarvoLCDLabel::paint (juce::Graphics& g)
{
    const auto& tree = getObjectTree();
    const auto outline = (int) tree[Ids::uiLabelOutline];

    g.setColour (colourFromProperty (tree, Ids::uiLabelBgColour));
    // The fill is inset by the outline on each side: a 96 by 32 display with an outline of 2 is
    // filled from (2, 2) over 92 by 28.
    g.fillRoundedRectangle ((float) outline, (float) outline, (float) (getWidth() - 2 * outline), (float) (getHeight() - 2 * outline),
                            cornerSize);

    g.setColour (colourFromProperty (tree, Ids::uiLabelOutlineColour));
    g.drawRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), cornerSize, (float) outline);
}

void ZarvoLCDLabel::resized()
{
    // During a restore the properties arrive one at a time, so laying out now would fit the font
    // against a half-restored set.
    if (isRestoringState())
        return;

    ZarvoComponent::resized();
    properties.layout();
}

void ZarvoLCDLabel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiLabelBgColour)
    {
        // The background belongs to paint() and not to the inner label, so a repaint is all the
        // new colour needs.
        repaint();
    }
    else if (property == Ids::uiLabelFitFont || property == Ids::uiLCDLabelFont || property == Ids::uiLCDLabelFontHeight)
    {
        applyDisplayFont();
    }
    else if (! properties.apply (tree, property))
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
    // The stored height replaces the one the built-in font came with. It is cut to a whole number
    // first, so 18.7 gives 18.
    font.setHeight ((float) (int) tree[Ids::uiLCDLabelFontHeight]);
    properties.applyFont (font);
}
