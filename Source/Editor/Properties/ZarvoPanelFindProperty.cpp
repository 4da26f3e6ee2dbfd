/*
 * Carries the typed text to the target page's `setFilter()` on Return and clears both on Escape;
 * the target page holds the filter, the box only its text.
 */
#include "Editor/Properties/ZarvoPanelFindProperty.h"

#include "Editor/Properties/ZarvoDrawableButtonFromData.h"
#include "Editor/Properties/ZarvoPanelComponentProperties.h"
#include "ZarvoBinaryData.h"

ZarvoPanelFindProperty::ZarvoPanelFindProperty (ZarvoPanelComponentProperties& targetPage)
    : target (targetPage)
{
    input.setFont (input.getFont().withHeight (24.0f));
    input.addListener (this);
    addAndMakeVisible (input);

    button = createDrawableButtonFromData ("Filter",
                                           juce::String::fromUTF8 (ZarvoBinaryData::search_svg, ZarvoBinaryData::search_svgSize),
                                           {}, juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (*button);
}

ZarvoPanelFindProperty::~ZarvoPanelFindProperty()
{
    input.removeListener (this);
}

void ZarvoPanelFindProperty::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Typing "vol" leaves "*vol*" in the box, the pattern that `setFilter()` returns; empty text
    // comes back empty and lifts the filter.
    input.setText (target.setFilter (input.getText()), juce::sendNotification);
}

void ZarvoPanelFindProperty::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    target.setFilter ({});
    input.setText ({}, juce::sendNotification);
}

void ZarvoPanelFindProperty::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void ZarvoPanelFindProperty::resized()
{
    // The icon takes the left 32 pixels and the input the rest, 184 at a width of 216.
    button->setBounds (0, 0, 32, 32);
    input.setBounds (32, 0, getWidth() - 32, 32);
}
