/*
 * Creates the tree that describes a layer and shows such a tree as a component. The tree holds all
 * of the layer's state: the setter writes to it, and the getters and paint read from it. A change
 * therefore takes effect through the tree listener, whoever made it. Changes of order are handed
 * to the owning canvas.
 */
#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"

#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Foundation/ZarvoIDs.h"

juce::ValueTree ZarvoPanelCanvasLayer::createLayerTree()
{
    juce::ValueTree tree (Ids::uiPanelCanvasLayer);
    tree.setProperty (Ids::uiPanelCanvasLayerName, "New layer", nullptr);
    tree.setProperty (Ids::uiPanelCanvasLayerUid, createUid(), nullptr);
    // Read as ARGB this is 0, so the alpha is 0. Six digits alone stay transparent: 0xff0000 is
    // 0x00ff0000, while 0xffff0000 is opaque red.
    tree.setProperty (Ids::uiPanelCanvasLayerColour, "0x000000", nullptr);
    tree.setProperty (Ids::uiPanelCanvasLayerVisibility, true, nullptr);
    tree.setProperty (Ids::uiPanelCanvasLayerIndex, 0, nullptr);
    return tree;
}

juce::String ZarvoPanelCanvasLayer::createUid()
{
    // The tick count first, lowest byte first; random bytes after it keep layers made in the same
    // tick apart.
    juce::uint8 bytes[16];
    auto ticks = (juce::uint64) juce::Time::getHighResolutionTicks();

    for (int i = 0; i < 8; ++i, ticks >>= 8)
        bytes[i] = (juce::uint8) (ticks & 0xff);

    auto& random = juce::Random::getSystemRandom();

    for (int i = 8; i < 16; ++i)
        bytes[i] = (juce::uint8) random.nextInt (256);

    // Group size 0 puts no spaces between the bytes, so 16 bytes give exactly 32 digits.
    return juce::String::toHexString (bytes, 16, 0).toLowerCase();
}

ZarvoPanelCanvasLayer::ZarvoPanelCanvasLayer (ZarvoPanelCanvas& ownerCanvas, const juce::ValueTree& tree)
    : owner (ownerCanvas),
      layerTree (tree)
{
    setName ("Zarvo Panel Canvas Layer");
    setWantsKeyboardFocus (true);
    // The listener hears only of later changes, so the stored visibility has to be applied here
    // once.
    setVisible ((bool) layerTree[Ids::uiPanelCanvasLayerVisibility]);
    layerTree.addListener (this);
}

ZarvoPanelCanvasLayer::~ZarvoPanelCanvasLayer()
{
    layerTree.removeListener (this);
}

juce::String ZarvoPanelCanvasLayer::getUid() const
{
    return layerTree[Ids::uiPanelCanvasLayerUid].toString();
}

juce::String ZarvoPanelCanvasLayer::getLayerName() const
{
    return layerTree[Ids::uiPanelCanvasLayerName].toString();
}

void ZarvoPanelCanvasLayer::moveUp()
{
    owner.moveLayer (this, true);
}

void ZarvoPanelCanvasLayer::moveDown()
{
    owner.moveLayer (this, false);
}

void ZarvoPanelCanvasLayer::setProperty (const juce::Identifier& name, const juce::var& value, bool)
{
    // If the value differs, valueTreePropertyChanged runs before this returns; setting an equal
    // value triggers nothing.
    layerTree.setProperty (name, value, nullptr);
}

const juce::var& ZarvoPanelCanvasLayer::getProperty (const juce::Identifier& name) const
{
    // The reference points into the tree's own properties, so copy the value before changing or
    // removing any.
    return layerTree[name];
}

void ZarvoPanelCanvasLayer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour::fromString (layerTree[Ids::uiPanelCanvasLayerColour].toString()));
}

void ZarvoPanelCanvasLayer::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes in child trees are reported here too; != compares identity, not content, so only
    // this layer's own node passes.
    if (tree != layerTree)
        return;

    if (property == Ids::uiPanelCanvasLayerColour)
        repaint();
    else if (property == Ids::uiPanelCanvasLayerVisibility)
        setVisible ((bool) layerTree[property]);
}
