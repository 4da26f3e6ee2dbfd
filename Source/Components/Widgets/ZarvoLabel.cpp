/*
 * Shows text in an inner label that can make its own editor, and draws a rectangular background
 * and outline around it. The text lives in the shared label properties object, which the setters
 * write to and which also takes the property changes not handled here. When an edit begins, the
 * inner label builds a text editor from its owner's current properties. The reported value is a
 * constant 1, although a value passed in can be forwarded to the modulator.
 */
#include "Components/Widgets/ZarvoLabel.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"

ZarvoLabelInternal::ZarvoLabelInternal (ZarvoLabel& ownerLabel)
    : juce::Label ("zarvoLabel", "label text"),
      owner (ownerLabel)
{
}

juce::TextEditor* ZarvoLabelInternal::createEditorComponent()
{
    // The framework's label takes ownership of the returned editor and deletes it when the edit
    // ends, so no pointer to it is kept here.
    auto* editor = new juce::TextEditor (getName());
    editor->applyFontToAllText (getFont());
    // Read each time an editor is made, so a changed limit applies from the next edit on. A
    // maximum length of 0 sets no limit.
    editor->setInputRestrictions ((int) owner.getProperty (Ids::uiLabelInputMaxLength),
                                  owner.getProperty (Ids::uiLabelInputAllowedChars).toString());

    // The editor is a separate component, so each colour is looked up on the label and copied
    // over. The caret's id comes from another enum; the cast gives the list a single element type.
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
    properties.writeDefaults ("0x00000000", "0xff000000",
                              { { Ids::uiLabelFont, getFontManager().getStringFromFont (juce::Font (14.0f, juce::Font::plain)) } });
    setSize (88, 24);
}

ZarvoLabel::~ZarvoLabel()
{
    getObjectTree().removeListener (this);
}

void ZarvoLabel::setComponentValue (double newValue, bool sendChangeMessage)
{
    // Nothing is stored or shown for the value: without the flag the call has no effect, and with
    // it 63.9 is sent as 63.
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
    properties.setText (newText);
}

void ZarvoLabel::customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel)
{
    // The inner label does not take ownership, so the object must outlive its use there; null
    // returns the label to the inherited look.
    label.setLookAndFeel (lookAndFeel);
}

ZarvoLabel& ZarvoLabel::setText (const juce::String& newText)
{
    properties.setText (newText);
    return *this;
}

ZarvoLabel& ZarvoLabel::appendText (const juce::String& textToAppend)
{
    return setText (properties.getText() + textToAppend);
}

juce::String ZarvoLabel::getText() const
{
    return properties.getText();
}

void ZarvoLabel::paint (juce::Graphics& g)
{
    const auto& tree = getObjectTree();
    const auto outline = (int) tree[Ids::uiLabelOutline];

    // The fill is skipped once the outlines meet. An 88 by 24 label with an outline of 2 is filled
    // over 84 by 20; with an outline of 12 no height is left, and only the outline is drawn.
    if (2 * outline < getWidth() && 2 * outline < getHeight())
    {
        g.setColour (colourFromProperty (tree, Ids::uiLabelBgColour));
        g.fillRect (outline, outline, getWidth() - 2 * outline, getHeight() - 2 * outline);
    }

    g.setColour (colourFromProperty (tree, Ids::uiLabelOutlineColour));
    // Drawn inwards from the edge, so it covers the strip that the fill left free.
    g.drawRect (0, 0, getWidth(), getHeight(), outline);
}

void ZarvoLabel::resized()
{
    // Skipped during a restore, when the font and size properties may not all have arrived yet.
    if (isRestoringState())
        return;

    ZarvoComponent::resized();
    properties.layout();
}

void ZarvoLabel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiLabelBgColour)
    {
        label.setColour (juce::Label::backgroundColourId, colourFromProperty (tree, property));
    }
    else if (property == Ids::uiLabelOutline)
    {
        // The same width becomes the inner label's border on all four sides, which keeps the text
        // clear of the outline. The repaint is for this component's own drawing, which reads the
        // width from the tree.
        label.setBorderSize (juce::BorderSize<int> ((int) tree[property]));
        repaint();
    }
    else if (property == Ids::uiLabelOutlineColour)
    {
        label.setColour (juce::Label::outlineColourId, colourFromProperty (tree, property));
        repaint();
    }
    else if (property == Ids::uiLabelFitFont || property == Ids::uiLabelFont)
    {
        // The fitting option comes here too, so the font starts again from the stored one and not
        // from a size fitted earlier.
        applyFont();
    }
    else if (! properties.apply (tree, property))
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    // Reached only by properties handled above; those left to the base return before it.
    relayoutUnlessRestoring();
}

void ZarvoLabel::applyFont()
{
    // The property holds the font as text, so the font manager has to turn it back into a font
    // before it is applied.
    properties.applyFont (getFontManager().getFontFromString (getProperty (Ids::uiLabelFont).toString()));
}
