/*
 * Shows a value tree as tree view items, each with an icon and a name that can be edited in place.
 * Items for children exist only while their parent is open. The view creates and deletes the row
 * components as it needs them, so an item keeps only a safe pointer to its own. Mouse events and
 * name edits in the row come back to the item, which updates the selection and tells the listener,
 * or asks it whether a new name is allowed.
 */
#include "Editor/Lists/ZarvoModulatorTreeViewItem.h"

#include "Editor/ZarvoSvgDrawable.h"
#include "Foundation/ZarvoIDs.h"
#include "ZarvoBinaryData.h"

namespace
{
const juce::Colour highlightColour (0xff048cf5);
} // namespace

void drawTreeItemIcon (juce::Graphics& g, const juce::ValueTree& tree)
{
    const char* svg = nullptr;

    if (tree.hasType (Ids::panel))           svg = ZarvoBinaryData::folder_open_svg;
    else if (tree.hasType (Ids::component))  svg = ZarvoBinaryData::wysiwyg_svg;
    else if (tree.hasType (Ids::modulator))  svg = ZarvoBinaryData::cog_svg;
    else if (tree.hasType (Ids::midi))       svg = ZarvoBinaryData::midi_svg;

    if (svg == nullptr)
        return;

    if (auto drawable = loadSvgDrawable (juce::String::fromUTF8 (svg)))
        drawable->drawWithin (g, { 2.0f, 2.0f, 20.0f, 20.0f }, juce::RectanglePlacement::centred, 1.0f);
}

//==============================================================================
ZarvoModulatorTreeLabel::ZarvoModulatorTreeLabel (ZarvoModulatorTreeViewItem& ownerItem, const juce::ValueTree& itemTree)
    : item (ownerItem),
      tree (itemTree)
{
    // Neither a single nor a double click opens the editor; keyPressed does so explicitly.
    label.setEditable (false, false, false);
    label.setText (item.getUniqueName(), juce::dontSendNotification);
    addAndMakeVisible (label);
    label.addMouseListener (this, false);
    // The component is its own key listener because the two-argument keyPressed belongs to
    // KeyListener and is called only for registered listeners.
    addKeyListener (this);
    setWantsKeyboardFocus (true);
}

ZarvoModulatorTreeLabel::~ZarvoModulatorTreeLabel()
{
    removeKeyListener (this);
}

void ZarvoModulatorTreeLabel::setHighlighted (bool shouldBeHighlighted)
{
    label.setColour (juce::Label::backgroundColourId, shouldBeHighlighted ? highlightColour : juce::Colours::transparentBlack);
}

bool ZarvoModulatorTreeLabel::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (item.isSelected() && key == juce::KeyPress::F2Key)
    {
        // The highlight is taken off for editing; labelTextChanged puts it back on a selected item
        // after a rename.
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.showEditor();
    }

    return false;
}

void ZarvoModulatorTreeLabel::resized()
{
    // Leaves the first 24 pixels to the icon, which is drawn from 2 to 22.
    label.setBounds (24, 0, getWidth() - 24, 24);
}

void ZarvoModulatorTreeLabel::paint (juce::Graphics& g)
{
    drawTreeItemIcon (g, tree);
}

void ZarvoModulatorTreeLabel::mouseEnter (const juce::MouseEvent& event)
{
    // Events of this component arrive here as well as those of the label it listens to, so the
    // source is checked.
    if (event.eventComponent == &label)
        label.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ZarvoModulatorTreeLabel::mouseExit (const juce::MouseEvent& event)
{
    if (event.eventComponent == &label)
        label.setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==============================================================================
ZarvoModulatorTreeViewItem::ZarvoModulatorTreeViewItem (ZarvoTreeViewItemListener& listener, const juce::ValueTree& itemTree)
    : owner (listener),
      tree (itemTree)
{
    listeners.add (&owner);
    tree.addListener (this);
}

ZarvoModulatorTreeViewItem::~ZarvoModulatorTreeViewItem()
{
    tree.removeListener (this);
}

// JUCE also identifies items by this name when it saves and restores which ones are open, so a
// rename changes that identity too.
juce::String ZarvoModulatorTreeViewItem::getUniqueName() const
{
    auto shown = tree;
    const auto given = owner.getTreeItemName (shown);

    if (given.isNotEmpty())
        return given;

    if (tree.hasProperty (Ids::name))
        return tree.getType().toString() + "/" + tree[Ids::name].toString();

    return tree.getType().toString();
}

bool ZarvoModulatorTreeViewItem::mightContainSubItems()
{
    return tree.getNumChildren() > 0;
}

void ZarvoModulatorTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen)
    {
        // Deletes the child items together with the open state of everything below them; the next
        // opening builds them from the children the tree has then.
        clearSubItems();
        return;
    }

    // Items that already exist are kept, so a repeated call doesn't add the children twice.
    // addSubItem takes ownership.
    if (getNumSubItems() == 0)
        for (const auto& child : tree)
            addSubItem (new ZarvoModulatorTreeViewItem (owner, child));
}

int ZarvoModulatorTreeViewItem::getItemWidth() const
{
    return (int) font.getStringWidthFloat (getUniqueName()) + 48;
}

std::unique_ptr<juce::Component> ZarvoModulatorTreeViewItem::createItemComponent()
{
    auto component = std::make_unique<ZarvoModulatorTreeLabel> (*this, tree);
    // True includes nested components, so a press on the name label reaches this item's mouseDown
    // too.
    component->addMouseListener (this, true);
    component->getLabel().addListener (this);
    // itemSelectionChanged reports only changes, so a component made for an item already selected
    // must get its highlight here.
    component->setHighlighted (isSelected());
    label = component.get();
    return component;
}

void ZarvoModulatorTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    if (auto* shown = getLabel())
        shown->setHighlighted (isNowSelected);
}

juce::var ZarvoModulatorTreeViewItem::getDragSourceDescription()
{
    // Without a uuid this is an empty var, and JUCE then starts no drag.
    return tree[Ids::uuid];
}

void ZarvoModulatorTreeViewItem::mouseDown (const juce::MouseEvent& event)
{
    // A popup click always leaves the item selected, so that a menu has a target, and sends no
    // treeItemClicked. Any other click toggles the selection. Both deselect the other items, and
    // treeItemMouseDown comes last, when the selection is up to date.
    if (event.mods.isPopupMenu())
    {
        setSelected (true, true);
    }
    else
    {
        setSelected (! isSelected(), true);

        for (auto* listener : listeners)
            listener->treeItemClicked (tree);
    }

    for (auto* listener : listeners)
        listener->treeItemMouseDown (event, tree);
}

void ZarvoModulatorTreeViewItem::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        return;

    // Both presses of a double click have already toggled the selection in mouseDown: an
    // unselected item went to selected and back. Setting it here makes the result the same from
    // either start.
    setSelected (true, true);

    for (auto* listener : listeners)
        listener->treeItemDoubleClicked (event, tree);
}

// The listener decides first, and the tree's name is written only if it agrees. Setting the label
// without notification keeps this method from being called again.
void ZarvoModulatorTreeViewItem::labelTextChanged (juce::Label* changedLabel)
{
    const auto text = changedLabel->getText();

    if (owner.renameTreeItem (tree, text))
    {
        tree.setProperty (Ids::name, text, nullptr);
        treeHasChanged();
    }

    // A name the listener refused is not shown either: the label reads the item's name again.
    changedLabel->setText (getUniqueName(), juce::dontSendNotification);

    if (isSelected())
        changedLabel->setColour (juce::Label::backgroundColourId, highlightColour);
}
