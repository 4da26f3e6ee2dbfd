/*
 * Shows the XML of one modulator, or of the whole panel when none is set, as read-only text.
 * `showPropertiesOf()` stores the tree but refreshes the text only while the page is on screen;
 * `visibilityChanged()` catches up when the page is shown.
 */
#include "Editor/Properties/ZarvoPanelUtilities.h"

#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"

namespace
{
constexpr int maximumModulatorPreview = 8192;
} // namespace

ZarvoPanelUtilities::ZarvoPanelUtilities (ZarvoPanelEditor& ownerEditor)
    : owner (ownerEditor)
{
    // The code editor keeps references to `document` and `tokeniser`, so both have to outlive it.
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

    // Without XML the text shown before stays in place.
    if (xml == nullptr)
        return;

    // A modulator's XML of 10000 characters shows its first 8192 and then the closing note with
    // the number 10000; one of exactly 8192 is shown whole, and the panel's XML is not cut at any
    // length.
    const auto text = xml->toString();

    // A long modulator tree is cut short rather than left out: the preview never shows another
    // component's text under this one.
    if (modulatorTree.isValid() && text.length() > maximumModulatorPreview)
        document.replaceAllContent (text.substring (0, maximumModulatorPreview) + "\n<!-- The preview ends here: the tree's XML has "
                                    + juce::String (text.length()) + " characters. -->");
    else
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
