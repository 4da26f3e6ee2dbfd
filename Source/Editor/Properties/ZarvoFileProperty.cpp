/*
 * Shows the path held in a juce::Value in a label and lets the button replace it through the
 * chooser in the dialogs. The Value is the state both directions share: a pick is written to it,
 * and a change made elsewhere arrives through valueChanged. Both routes end in refresh, which
 * copies the text into the label.
 */
#include "Editor/Properties/ZarvoFileProperty.h"

ZarvoFileProperty::ZarvoFileProperty (const juce::Value& propertyValue, const ZarvoUserInterface::Dialogs& fileDialogs)
    : value (propertyValue),
      dialogs (fileDialogs)
{
    auto& lf = getLookAndFeel();
    pathLabel.setColour (juce::Label::backgroundColourId, lf.findColour (juce::ComboBox::backgroundColourId));
    pathLabel.setColour (juce::Label::outlineColourId, lf.findColour (juce::ComboBox::outlineColourId));
    addAndMakeVisible (pathLabel);

    browseButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    browseButton.addListener (this);
    addAndMakeVisible (browseButton);

    refresh();
    value.addListener (this);
    setSize (256, 48);
}

ZarvoFileProperty::~ZarvoFileProperty()
{
    value.removeListener (this);
    browseButton.removeListener (this);
}

void ZarvoFileProperty::refresh()
{
    pathLabel.setText (value.toString(), juce::dontSendNotification);
}

void ZarvoFileProperty::buttonClicked (juce::Button*)
{
    // Without a chooser function in the dialogs the button does nothing.
    if (dialogs.chooseFiles == nullptr)
        return;

    ZarvoUserInterface::FileChooserRequest request;
    request.mode = ZarvoUserInterface::FileChooserMode::openOneFile;
    request.title = "Select a file";
    request.initialFileOrDirectory = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    request.filePatterns = "*.*";
    request.useNativeDialog = false;

    const juce::Component::SafePointer<ZarvoFileProperty> self (this);
    const auto chosen = dialogs.chooseFiles (request);

    // The chooser's loop may have closed the row that asked.
    if (self == nullptr || chosen.isEmpty())
        return;

    // Value listeners are normally called asynchronously, so the label is refreshed here instead
    // of waiting for valueChanged.
    value = chosen.getFirst().getFullPathName();
    refresh();
}

void ZarvoFileProperty::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoFileProperty::resized()
{
    // The button keeps 48 pixels and the label takes the rest: 208 at the initial width of 256.
    browseButton.setBounds (0, 0, 48, getHeight());
    pathLabel.setBounds (48, 0, getWidth() - 48, getHeight());
}
