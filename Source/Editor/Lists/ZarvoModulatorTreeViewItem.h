#pragma once

#include "Editor/Lists/ZarvoTreeViewItemListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoModulatorTreeViewItem;

/** The component of one tree item: the icon of the tree's type and the item's name, which F2
    opens for editing while the item is selected. */
class ZarvoModulatorTreeLabel final : public juce::Component,
                                      public juce::KeyListener,
                                      public juce::DragAndDropContainer
{
public:
    /** Shows the item, which outlives it. */
    ZarvoModulatorTreeLabel (ZarvoModulatorTreeViewItem& item, const juce::ValueTree& itemTree);
    ~ZarvoModulatorTreeLabel() override;

    /** The name label inside. */
    juce::Label& getLabel() noexcept  { return label; }

    /** Fills the name with the highlight colour, or with nothing. */
    void setHighlighted (bool shouldBeHighlighted);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    ZarvoModulatorTreeViewItem& item;
    juce::ValueTree tree;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoModulatorTreeLabel)
};

/** One item of a value-tree view: it shows the tree by its type and name, makes items for the
    tree's children when opened (those present then) and drops them when closed. A click on its
    label toggles its selection and tells the listener. Message thread only.
*/
class ZarvoModulatorTreeViewItem final : public juce::TreeViewItem,
                                         public juce::MouseListener,
                                         private juce::ValueTree::Listener,
                                         private juce::Label::Listener
{
public:
    /** An item of the tree, telling the listener (which outlives it). */
    ZarvoModulatorTreeViewItem (ZarvoTreeViewItemListener& listener, const juce::ValueTree& tree);
    ~ZarvoModulatorTreeViewItem() override;

    /** The tree shown. */
    juce::ValueTree& getTree() noexcept  { return tree; }

    /** The label component while the view shows one; null otherwise. */
    ZarvoModulatorTreeLabel* getLabel() const noexcept  { return label.getComponent(); }

    /** The listener's name for the tree, else type "/" name, else the type. */
    juce::String getUniqueName() const override;

    bool mightContainSubItems() override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemWidth() const override;
    int getItemHeight() const override  { return 24; }
    bool canBeSelected() const override { return true; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void itemClicked (const juce::MouseEvent&) override {}
    void itemSelectionChanged (bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override  { return true; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    void labelTextChanged (juce::Label* changedLabel) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override  { treeHasChanged(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override              { treeHasChanged(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override       { treeHasChanged(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override               { treeHasChanged(); }
    void valueTreeParentChanged (juce::ValueTree&) override                             { treeHasChanged(); }

    ZarvoTreeViewItemListener& owner;
    juce::ValueTree tree;
    juce::Component::SafePointer<ZarvoModulatorTreeLabel> label;
    juce::Font font;
    juce::Array<ZarvoTreeViewItemListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoModulatorTreeViewItem)
};

/** Draws the icon of a tree's type (panel, component, modulator, MIDI) into (2, 2, 20, 20);
    other types draw nothing. */
void drawTreeItemIcon (juce::Graphics& g, const juce::ValueTree& tree);
