#pragma once

#include "MethodEditor/ZarvoValueTreeEditorLookProvider.h"
#include "MethodEditor/ZarvoValueTreeEditorTree.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoLuaMethodEditor;
class ZarvoLuaMethodManager;
class ZarvoValueTreeEditorItem;

/** The left column of the Lua method editor: the panel's method groups and methods as a tree,
    with their icons, sizes and validity. A double click opens a method in its tab; the right
    button offers the menus that add methods, method files and groups, remove, rename, sort and
    convert them to files; selected rows are dragged onto a group (or the root) to move them
    there, identified by their uuids. The tree is the look provider of its own rows and rebuilds
    them, keeping the open branches, after each change of its structure. Message thread only.
*/
class ZarvoLuaMethodTree final : public juce::Component,
                                 public juce::DragAndDropContainer,
                                 public ZarvoValueTreeEditorLookProvider
{
public:
    /** The tree of the window's panel's methods; the window (not owned) opens and keeps them. */
    explicit ZarvoLuaMethodTree (ZarvoLuaMethodEditor& owner);
    ~ZarvoLuaMethodTree() override;

    /** The tree view. */
    ZarvoValueTreeEditorTree& getTreeView() noexcept  { return tree; }

    /** The row of the node (null when its branch is closed). */
    juce::TreeViewItem* findItem (const juce::ValueTree& node) const;

    /** Makes the rows anew from the method tree, keeping the open branches and the scroll
        position, with nothing selected. */
    void updateRootItem();

    /** The open branches and scroll position as an XML document, or empty. */
    juce::String getOpennessText() const;

    /** Opens the branches (and selects the rows) that an openness text names; any other text
        changes nothing. */
    void restoreOpenness (const juce::String& text);

    /** The operations of the menus, each on the node its menu was opened on. */
    void addNewMethod (const juce::ValueTree& node);
    void addFiles (const juce::ValueTree& node);
    void addNewGroup (const juce::ValueTree& node);
    void removeGroup (const juce::ValueTree& node);
    void renameGroup (const juce::ValueTree& node);
    void removeMethod (const juce::ValueTree& node);
    void sortMethods (bool byName);

    /** Asks, then writes every inline method into a file of the panel's Lua folder. */
    void convertToFiles();

    /** Moves the nodes whose uuids the description lists, in order, to the end of the target
        group (or root). A node that is the root, or the target or one of its ancestors, stays
        where it is. */
    void moveNodes (const juce::String& description, juce::ValueTree target);

    juce::String getUniqueName (const juce::ValueTree& node) override;
    juce::AttributedString getDisplayText (const juce::ValueTree& node) override;
    juce::Font getFont (const juce::ValueTree& node) override;
    std::unique_ptr<juce::Drawable> getIcon (const juce::ValueTree& node) override;
    void itemClicked (const juce::MouseEvent& event, const juce::ValueTree& node) override;
    void itemDoubleClicked (const juce::MouseEvent& event, const juce::ValueTree& node) override;
    bool renameItem (juce::ValueTree node, const juce::String& newName) override;
    bool canBeRenamed (const juce::ValueTree& node) override;
    bool isInterestedInDragSource (const juce::ValueTree& node, const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped (juce::ValueTree node, const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;
    juce::var getDragSourceDescription (const juce::Array<juce::ValueTree>& selectedNodes) override;

    void resized() override;

private:
    void handleAsyncUpdate() override;
    void showMenu (const juce::ValueTree& node);
    void afterChange();
    juce::ValueTree findNodeByUuid (const juce::String& uuid) const;
    bool fileExists (const juce::ValueTree& node) const;
    ZarvoLuaMethodManager& methods() const;

    ZarvoLuaMethodEditor& owner;
    ZarvoValueTreeEditorTree tree;
    std::unique_ptr<ZarvoValueTreeEditorItem> rootItem;
    juce::File lastBrowsedDirectory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodTree)
};
