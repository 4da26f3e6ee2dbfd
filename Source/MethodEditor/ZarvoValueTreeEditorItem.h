#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoValueTreeEditorLookProvider;

/** One row of a value-tree editor: a node of the tree, drawn and answered for by the look
    provider. Its sub-items are made when its branch opens and deleted when it closes; it does
    not follow children being added, removed or moved (the provider's owner rebuilds the root
    item instead), but repaints when a property of its node or below changes. Message thread only.
*/
class ZarvoValueTreeEditorItem final : public juce::TreeViewItem,
                                       private juce::ValueTree::Listener
{
public:
    /** Shows the node through the provider (not owned); the name property is the one whose value
        the rename dialog starts with. */
    ZarvoValueTreeEditorItem (ZarvoValueTreeEditorLookProvider& provider, const juce::ValueTree& node,
                              const juce::Identifier& nameProperty);
    ~ZarvoValueTreeEditorItem() override;

    /** The node shown. */
    juce::ValueTree getTree() const  { return node; }

    /** F2 on a node the provider lets rename asks for a new name, through the dialogs of the
        tree's panel, and hands it to the provider; the tree is rebuilt afterwards. Other keys do
        nothing. True when the key asked for the name. */
    bool renameWithDialog (const juce::KeyPress& key);

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemWidth() const override;
    int getItemHeight() const override;
    bool canBeSelected() const override;
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemClicked (const juce::MouseEvent& event) override;
    void itemDoubleClicked (const juce::MouseEvent& event) override;
    void itemSelectionChanged (bool) override  {}
    juce::var getDragSourceDescription() override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    juce::ValueTree node;
    ZarvoValueTreeEditorLookProvider& provider;
    const juce::Identifier nameProperty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoValueTreeEditorItem)
};
