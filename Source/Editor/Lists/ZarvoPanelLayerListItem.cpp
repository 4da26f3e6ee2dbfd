/*
 * Shows one layer in a list row and carries edits both ways. setLayer copies the layer's
 * properties into the child controls without notifying anyone, and the listener callbacks write a
 * changed control back to the layer through getLayer, which gives null once the layer is deleted.
 * The list supplies the row number separately, and a mouse press hands that number back to it.
 */
#include "Editor/Lists/ZarvoPanelLayerListItem.h"

#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"
#include "Editor/Lists/ZarvoPanelLayerList.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"

ZarvoPanelLayerListItem::ZarvoPanelLayerListItem (ZarvoPanelLayerList& ownerList)
    : owner (ownerList),
      colourEditor (this)
{
    for (auto* label : { &nameLabel, &indexLabel })
    {
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    }

    nameLabel.setJustificationType (juce::Justification::centredLeft);
    // A single or double click opens the editor; the last false keeps the typed text when focus is
    // lost.
    nameLabel.setEditable (true, true, false);
    nameLabel.addListener (this);
    indexLabel.setJustificationType (juce::Justification::centred);
    indexLabel.setEditable (false, false, false);

    visibility.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    visibility.addListener (this);

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (visibility);
    addAndMakeVisible (colourEditor);
    addAndMakeVisible (indexLabel);
    // With true, presses on the child controls reach mouseDown as well, so clicking the name or
    // the switch also selects the row.
    addMouseListener (this, true);
    setSize (355, 40);
}

ZarvoPanelLayerListItem::~ZarvoPanelLayerListItem()
{
    removeMouseListener (this);
}

void ZarvoPanelLayerListItem::setLayer (ZarvoPanelCanvasLayer* newLayer)
{
    if (newLayer == nullptr)
        return;

    layer = newLayer;
    // Without dontSendNotification, loading a layer would run labelTextChanged and write the same
    // name back to it.
    nameLabel.setText (newLayer->getProperty (Ids::uiPanelCanvasLayerName).toString(), juce::dontSendNotification);
    visibility.setToggleState ((bool) newLayer->getProperty (Ids::uiPanelCanvasLayerVisibility), juce::dontSendNotification);
    colourEditor.setColour (juce::Colour::fromString (newLayer->getProperty (Ids::uiPanelCanvasLayerColour).toString()), false);
    indexLabel.setText (newLayer->getProperty (Ids::uiPanelCanvasLayerIndex).toString(), juce::dontSendNotification);
}

ZarvoPanelCanvasLayer* ZarvoPanelLayerListItem::getLayer() const noexcept
{
    // The safe pointer becomes null when the component is deleted, and casting null gives null, so
    // callers need one check.
    return dynamic_cast<ZarvoPanelCanvasLayer*> (layer.getComponent());
}

void ZarvoPanelLayerListItem::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* shown = getLayer())
    {
        // The colour is stored as ARGB hex text, opaque red as "ffff0000", which setLayer parses
        // with Colour::fromString.
        shown->setProperty (Ids::uiPanelCanvasLayerColour, colourEditor.getColour().toString(), false);
        colourEditor.updateLabel();
    }
}

void ZarvoPanelLayerListItem::labelTextChanged (juce::Label* label)
{
    if (auto* shown = getLayer(); shown != nullptr && label == &nameLabel)
        shown->setProperty (Ids::uiPanelCanvasLayerName, nameLabel.getText(), false);
}

void ZarvoPanelLayerListItem::buttonClicked (juce::Button*)
{
    if (auto* shown = getLayer())
        shown->setProperty (Ids::uiPanelCanvasLayerVisibility, visibility.getToggleState(), false);
}

void ZarvoPanelLayerListItem::mouseDown (const juce::MouseEvent&)
{
    if (getLayer() != nullptr)
        owner.selectRow (row);
}

void ZarvoPanelLayerListItem::resized()
{
    // At the initial 355 by 40 the name is 184 wide (355 * 0.5183, rounded), the colour editor 211
    // wide, and the index sits at x 272, y 24.
    nameLabel.setBounds (48, 4, juce::roundToInt (getWidth() * 0.5183), 12);
    visibility.setBounds (8, 4, 32, 32);
    colourEditor.setBounds (48, 16, getWidth() - 144, 16);
    indexLabel.setBounds (getWidth() - 83, getHeight() - 16, 14, 16);
}

void ZarvoPanelLayerListItem::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawLine (0.0f, (float) getHeight(), (float) getWidth(), (float) getHeight(), 1.0f);
}
