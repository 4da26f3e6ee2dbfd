/*
 * Checks that a list of objects follows the suitable nodes of a value tree as nodes are added,
 * moved and removed. ItemList supplies the callbacks and records each one as a short text, so the
 * tests can compare both the resulting names and the exact sequence of events. The two depths are
 * tested apart, because they order their objects differently.
 */
#include "Foundation/ZarvoValueTreeObjectList.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier itemType ("item"), groupType ("group"), otherType ("other"), nameProperty ("name");

struct Item
{
    // The name is copied once; a later change of the tree's property does not reach the item.
    explicit Item (const juce::ValueTree& tree) : name (tree[nameProperty].toString()) {}
    juce::String name;
};

class ItemList final : public ZarvoValueTreeObjectList<Item>
{
public:
    ItemList (const juce::ValueTree& parentTree, Depth depthToMirror)
        : ZarvoValueTreeObjectList (parentTree, depthToMirror)
    {
        // Building calls the virtual functions below, which a base class constructor could not
        // reach, so the derived class has to start it.
        rebuildObjects();
    }

    ~ItemList() override
    {
        // Freeing reports each object through objectRemoved, so it has to happen while this class
        // and its events still exist.
        freeObjects();
    }

    juce::String names() const
    {
        juce::StringArray result;

        for (auto* item : *this)
            result.add (item->name);

        return result.joinIntoString (",");
    }

    juce::StringArray events;

private:
    bool isSuitableType (const juce::ValueTree& tree) const override   { return tree.hasType (itemType); }
    std::unique_ptr<Item> createNewObject (const juce::ValueTree& tree) override  { return std::make_unique<Item> (tree); }
    void newObjectAdded (Item& item) override                           { events.add ("+" + item.name); }
    void objectRemoved (Item& item) override                            { events.add ("-" + item.name); }
    void objectOrderChanged() override                                  { events.add ("order"); }
};

juce::ValueTree node (const juce::Identifier& type, const juce::String& name)
{
    juce::ValueTree tree (type);
    tree.setProperty (nameProperty, name, nullptr);
    return tree;
}
} // namespace

TEST (ZarvoValueTreeObjectList, ChildrenAreMirroredInTheirOrder)
{
    juce::ValueTree parent ("parent");
    parent.appendChild (node (itemType, "a"), nullptr);
    parent.appendChild (node (otherType, "x"), nullptr);
    parent.appendChild (node (itemType, "b"), nullptr);

    ItemList list (parent, ItemList::Depth::children);
    EXPECT_EQ (list.names(), "a,b") << "only suitable children get objects";

    parent.addChild (node (itemType, "c"), 1, nullptr);
    EXPECT_EQ (list.names(), "a,c,b") << "a new child takes its place among the others";

    // The tree goes from a,c,x,b to c,x,b,a; x takes a place in the tree but none in the list.
    parent.moveChild (0, 3, nullptr);
    EXPECT_EQ (list.names(), "c,b,a");

    auto removed = parent.getChild (0);
    parent.removeChild (removed, nullptr);
    EXPECT_EQ (list.names(), "b,a");
    EXPECT_EQ (list.getObjectFor (removed), nullptr);
    // The tree now holds x,b,a, so index 2 is "a" although the list has it at index 1.
    EXPECT_EQ (list.getObjectFor (parent.getChild (2))->name, "a");

    auto group = node (groupType, "g");
    parent.appendChild (group, nullptr);
    group.appendChild (node (itemType, "deep"), nullptr);
    EXPECT_EQ (list.names(), "b,a") << "grandchildren are not mirrored";

    // Inserting c between others reports only an addition; just the move reports a changed order.
    EXPECT_EQ (list.events.joinIntoString (" "), "+a +b +c order -c");
}

TEST (ZarvoValueTreeObjectList, DescendantsAreMirroredAtAnyDepthAndGoWithTheirBranch)
{
    juce::ValueTree parent ("parent");
    auto group = node (groupType, "g");
    group.appendChild (node (itemType, "inner"), nullptr);
    parent.appendChild (group, nullptr);
    parent.appendChild (node (itemType, "top"), nullptr);

    ItemList list (parent, ItemList::Depth::descendants);
    EXPECT_EQ (list.names(), "inner,top");

    auto branch = node (groupType, "h");
    auto nested = node (groupType, "i");
    nested.appendChild (node (itemType, "n1"), nullptr);
    branch.appendChild (nested, nullptr);
    branch.appendChild (node (itemType, "n2"), nullptr);
    // The branch stands before "top" in the tree, yet its items go to the end of the list: with
    // descendants, later additions are appended, not sorted into tree order.
    group.appendChild (branch, nullptr);
    EXPECT_EQ (list.names(), "inner,top,n1,n2") << "a branch brings every item inside it, in the order they are made";

    nested.appendChild (node (itemType, "late"), nullptr);
    EXPECT_EQ (list.names(), "inner,top,n1,n2,late");

    parent.removeChild (group, nullptr);
    EXPECT_EQ (list.names(), "top") << "removing a branch deletes every object inside it";

    // The group handle keeps the detached branch alive, so it can still be changed, but the list
    // must not react.
    group.appendChild (node (itemType, "outside"), nullptr);
    EXPECT_EQ (list.names(), "top") << "a removed branch is no longer heard";
}

TEST (ZarvoValueTreeObjectList, FreeingDeletesEveryObjectOnce)
{
    juce::ValueTree parent ("parent");

    for (auto name : { "a", "b", "c" })
        parent.appendChild (node (itemType, name), nullptr);

    ItemList list (parent, ItemList::Depth::children);
    list.freeObjects();
    EXPECT_EQ (list.size(), 0);
    // Objects are freed from the last to the first.
    EXPECT_EQ (list.events.joinIntoString (" "), "+a +b +c -c -b -a");
    // A second call finds nothing to free, which the destructor relies on when it frees again; the
    // six events are three additions and three removals.
    list.freeObjects();
    EXPECT_EQ (list.events.size(), 6);
}
