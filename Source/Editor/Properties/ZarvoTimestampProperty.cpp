/*
 * Shows a juce::Value as a date and time: refresh formats the current number, first in the
 * constructor and then on each reported change.
 */
#include "Editor/Properties/ZarvoTimestampProperty.h"

ZarvoTimestampProperty::ZarvoTimestampProperty (const juce::Value& propertyValue)
    : value (propertyValue)
{
    addAndMakeVisible (label);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::white.withAlpha (0.2f));
    refresh();
    value.addListener (this);
}

ZarvoTimestampProperty::~ZarvoTimestampProperty()
{
    value.removeListener (this);
}

void ZarvoTimestampProperty::refresh()
{
    // A value that is not set reads as 0, the start of 1970 in UTC.
    const juce::Time time ((juce::int64) value.getValue());
    label.setText (time.formatted ("%Y-%m-%d %H:%M:%S"), juce::dontSendNotification);
}

void ZarvoTimestampProperty::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoTimestampProperty::resized()
{
    label.setBounds (getLocalBounds());
}
