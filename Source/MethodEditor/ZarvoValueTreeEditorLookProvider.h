#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** What a value-tree editor asks about each node it shows: its name, text, font, height and icon,
    and what a click, a double click, a rename or a drop does to it. The answers of this base
    suit any value tree; an owner that shows one kind of tree overrides them, and rebuilds its
    tree in handleAsyncUpdate, which whoever changes the tree's structure triggers. Message
    thread only.
*/
class ZarvoValueTreeEditorLookProvider : public juce::AsyncUpdater
{
public:
    ~ZarvoValueTreeEditorLookProvider() override = default;

    /** The name that identifies the node among its siblings; the node's type name. */
    virtual juce::String getUniqueName (const juce::ValueTree& node);

    /** The text drawn for the node; the unique name in the default font and colour. */
    virtual juce::AttributedString getDisplayText (const juce::ValueTree& node);

    /** The font that measures the node's width; 16 points, plain. */
    virtual juce::Font getFont (const juce::ValueTree& node);

    /** The height of the node's row; 32. */
    virtual int getItemHeight (const juce::ValueTree& node);

    /** Whether the node's row can be selected; true. */
    virtual bool canBeSelected (const juce::ValueTree& node);

    /** A new icon for the node, owned by the caller, or null; null. */
    virtual std::unique_ptr<juce::Drawable> getIcon (const juce::ValueTree& node);

    /** A click on the node's row; nothing. */
    virtual void itemClicked (const juce::MouseEvent& event, const juce::ValueTree& node);

    /** A double click on the node's row; nothing. */
    virtual void itemDoubleClicked (const juce::MouseEvent& event, const juce::ValueTree& node);

    /** Gives the node the name the user entered, when the name is acceptable; true when it was
        taken. Refuses every name. */
    virtual bool renameItem (juce::ValueTree node, const juce::String& newName);

    /** Whether F2 offers to rename the node; false. */
    virtual bool canBeRenamed (const juce::ValueTree& node);

    /** Whether the node takes a drop of what is dragged; false. */
    virtual bool isInterestedInDragSource (const juce::ValueTree& node, const juce::DragAndDropTarget::SourceDetails& details);

    /** Something was dropped onto the node at the insert index among its children; nothing. */
    virtual void itemDropped (juce::ValueTree node, const juce::DragAndDropTarget::SourceDetails& details, int insertIndex);

    /** A branch was opened or closed; nothing. */
    virtual void itemOpennessChanged (bool isNowOpen);

    /** What a drag of the nodes of the selected rows carries; empty, which lets the item describe
        them by their type names. */
    virtual juce::var getDragSourceDescription (const juce::Array<juce::ValueTree>& selectedNodes);
};
