/*
 * Shows one node of a value tree as a row and leaves its look, clicks, drags and renaming to a
 * provider that its child rows share. Child rows exist only while the branch is open:
 * itemOpennessChanged makes them from the node's children and deletes them on closing. Each row
 * listens to its node for its whole life and repaints on property changes. The provider is held by
 * reference and must outlive the rows.
 */
#include "MethodEditor/ZarvoValueTreeEditorItem.h"

#include "Editor/ZarvoSelectedRowHighlight.h"
#include "MethodEditor/ZarvoValueTreeEditorLookProvider.h"
#include "MethodEditor/ZarvoValueTreeEditorTree.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"

ZarvoValueTreeEditorItem::ZarvoValueTreeEditorItem (ZarvoValueTreeEditorLookProvider& lookProvider, const juce::ValueTree& itemNode,
                                                    const juce::Identifier& itemNameProperty)
    : node (itemNode),
      provider (lookProvider),
      nameProperty (itemNameProperty)
{
    node.addListener (this);
}

ZarvoValueTreeEditorItem::~ZarvoValueTreeEditorItem()
{
    node.removeListener (this);
}

bool ZarvoValueTreeEditorItem::mightContainSubItems()
{
    // Asks the node, not the built rows, because a closed branch has no rows yet but must still
    // offer to open.
    return node.getNumChildren() > 0;
}

juce::String ZarvoValueTreeEditorItem::getUniqueName() const
{
    return provider.getUniqueName (node);
}

// The parent row owns the rows added here, so no pointer to a child row may be kept across a
// closing. The count check keeps a filled branch from getting its rows twice.
void ZarvoValueTreeEditorItem::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen)
        clearSubItems();
    else if (getNumSubItems() == 0)
        for (const auto& child : node)
            addSubItem (new ZarvoValueTreeEditorItem (provider, child, nameProperty));

    provider.itemOpennessChanged (isNowOpen);
}

int ZarvoValueTreeEditorItem::getItemWidth() const
{
    // Measures the unique name, rounded up to whole pixels. A width of 60 gives 108, raised to
    // 128; 100.2 gives 101 + 48 = 149. Of the 48, paintItem uses 24 to the left of the text.
    const auto textWidth = (int) std::ceil (provider.getFont (node).getStringWidthFloat (getUniqueName()));
    return juce::jmax (128, textWidth + 48);
}

int ZarvoValueTreeEditorItem::getItemHeight() const
{
    return provider.getItemHeight (node);
}

bool ZarvoValueTreeEditorItem::canBeSelected() const
{
    return provider.canBeSelected (node);
}

void ZarvoValueTreeEditorItem::paintItem (juce::Graphics& g, int width, int height)
{
    const auto icon = provider.getIcon (node);

    // Painted first so that the text and icon lie on top.
    if (isSelected())
        drawSelectedRowHighlight (g, width, height, juce::Colour (67, 100, 255), 0.9f, 0.9f, 0.2f, 0.25f);

    g.setColour (juce::Colours::black);
    auto text = provider.getDisplayText (node);
    text.setJustification (juce::Justification::centredLeft);
    text.draw (g, juce::Rectangle<int> (24, 0, width - 24, height).toFloat());

    // The icon spans x 4 to 20; without one the text still starts at 24, so rows stay aligned.
    if (icon != nullptr)
        icon->drawWithin (g, juce::Rectangle<int> (4, 0, 16, height).toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void ZarvoValueTreeEditorItem::itemClicked (const juce::MouseEvent& event)
{
    provider.itemClicked (event, node);
}

void ZarvoValueTreeEditorItem::itemDoubleClicked (const juce::MouseEvent& event)
{
    provider.itemDoubleClicked (event, node);
}

juce::var ZarvoValueTreeEditorItem::getDragSourceDescription()
{
    juce::Array<juce::ValueTree> selectedNodes;

    if (auto* view = getOwnerView())
        for (int i = 0; i < view->getNumSelectedItems(); ++i)
            if (auto* item = dynamic_cast<ZarvoValueTreeEditorItem*> (view->getSelectedItem (i)))
                selectedNodes.add (item->node);

    auto text = provider.getDragSourceDescription (selectedNodes).toString();

    // A tree view starts no drag for an empty description, so the type names stand in: types A and
    // B give "A;B;".
    if (text.isEmpty())
        for (const auto& each : selectedNodes)
            text << each.getType().toString() << ";";

    return text;
}

bool ZarvoValueTreeEditorItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    return provider.isInterestedInDragSource (node, details);
}

void ZarvoValueTreeEditorItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex)
{
    provider.itemDropped (node, details, insertIndex);
}

bool ZarvoValueTreeEditorItem::renameWithDialog (const juce::KeyPress& key)
{
    // False leaves the key unhandled; once the dialog has been shown the result is true, even
    // after a cancel.
    if (key.getKeyCode() != juce::KeyPress::F2Key || ! provider.canBeRenamed (node))
        return false;

    auto* tree = dynamic_cast<ZarvoValueTreeEditorTree*> (getOwnerView());

    if (tree == nullptr)
        return false;

    const auto& dialogs = tree->getPanel().getOwner().getUserInterface().getDialogs();

    if (dialogs.askForText == nullptr)
        return false;

    // The dialog starts with the name the row shows when the node has no name property.
    ZarvoUserInterface::TextInputRequest request;
    request.title = "Rename item";
    request.message = "Rename current item type: " + node.getType().toString();
    request.initialText = node.hasProperty (nameProperty) ? node[nameProperty].toString() : getUniqueName();
    request.onScreenLabel = "Name:";
    request.button1Text = "OK";
    request.button2Text = "Cancel";

    // The provider rebuilds the tree, deleting this item, only after the dialog has closed.
    auto renamed = node;
    // After the dialog, the node and provider are reached through these locals, not through
    // members of this row.
    auto& itemProvider = provider;
    const auto answer = dialogs.askForText (request);

    if (answer.accepted)
    {
        itemProvider.renameItem (renamed, answer.text);
        // Deferred to the message loop, so the update runs after this method returns, whatever
        // renameItem reported.
        itemProvider.triggerAsyncUpdate();
    }

    return true;
}

// A value tree listener also hears of changes at any depth below its node, so an edit deep in an
// open branch repaints the rows above it too.
void ZarvoValueTreeEditorItem::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&)
{
    if (changed == node || changed.isAChildOf (node))
        repaintItem();
}
