#include "Editor/Properties/ZarvoPanelUtilities.h"

#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"

ZarvoPanelUtilities::ZarvoPanelUtilities (ZarvoPanelEditor& ownerEditor)
    : owner (ownerEditor)
{
    preview = std::make_unique<juce::CodeEditorComponent> (document, &tokeniser);
    preview->setName ("xmlPreview");
    preview->setReadOnly (true);
    preview->setScrollbarThickness ((int) owner.getOwnerPanel().getOwner().getProperty (Ids::zarvoScrollbarThickness));
    preview->setColour (juce::CodeEditorComponent::backgroundColourId, juce::Colour (0xffffffff));
    preview->setColour (juce::CodeEditorComponent::highlightColourId, juce::Colour (0xffd3d3d3));
    preview->setColour (juce::CodeEditorComponent::lineNumberBackgroundId, juce::Colour (0xffd3d3d3));
    addAndMakeVisible (*preview);
    setSize (216, 340);
}

ZarvoPanelUtilities::~ZarvoPanelUtilities() = default;

void ZarvoPanelUtilities::showPropertiesOf (ZarvoModulator* modulator)
{
    modulatorTree = modulator != nullptr ? modulator->getObjectTree() : juce::ValueTree();

    if (isShowing())
        updatePreview();
}

void ZarvoPanelUtilities::updatePreview()
{
    const auto tree = modulatorTree.isValid() ? modulatorTree : owner.getOwnerPanel().getObjectTree();
    const auto xml = tree.createXml();

    if (xml == nullptr)
        return;

    const auto text = xml->toString();

    if (! modulatorTree.isValid() || text.length() <= 8192)
        document.replaceAllContent (text);
}

void ZarvoPanelUtilities::visibilityChanged()
{
    if (isVisible())
        updatePreview();
}

void ZarvoPanelUtilities::resized()
{
    preview->setBounds (getLocalBounds());
}
