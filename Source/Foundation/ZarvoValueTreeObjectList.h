#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

/** Keeps one owned object for each tree of a kind below a parent tree: adding such a tree makes
    its object, removing it deletes the object, and moving children follows in the object order.

    With Depth::children the objects mirror the parent's direct children and stay in their order.
    With Depth::descendants every suitable tree at any depth has an object (a child added with
    suitable trees inside it brings them all), kept in the order they were made.

    A subclass says which trees it mirrors and how to make their objects, calls rebuildObjects()
    at the end of its constructor and freeObjects() in its destructor. Tree changes are heard on
    the thread that makes them, as the framework delivers them.
*/
template <typename ObjectType>
class ZarvoValueTreeObjectList : private juce::ValueTree::Listener
{
public:
    /** Which trees below the parent are mirrored. */
    enum class Depth
    {
        children,
        descendants
    };

    /** Listens to the parent tree; no object is made before rebuildObjects(). */
    explicit ZarvoValueTreeObjectList (const juce::ValueTree& parentTree, Depth depthToMirror = Depth::children)
        : parent (parentTree), depth (depthToMirror)
    {
        parent.addListener (this);
    }

    /** The subclass must have called freeObjects(). */
    ~ZarvoValueTreeObjectList() override
    {
        jassert (objects.isEmpty());
        parent.removeListener (this);
    }

    /** Makes the objects of every suitable tree the parent holds now. */
    void rebuildObjects()
    {
        jassert (objects.isEmpty());

        if (depth == Depth::children)
        {
            for (const auto& child : parent)
                if (isSuitableType (child))
                    addObjectFor (child, objects.size());
        }
        else
        {
            addDescendantObjects (parent);
        }
    }

    /** Deletes every object, last first, telling the subclass of each. */
    void freeObjects()
    {
        while (! objects.isEmpty())
            removeObjectAt (objects.size() - 1);
    }

    /** The number of objects. */
    int size() const noexcept                         { return objects.size(); }

    /** The object at an index, or null. */
    ObjectType* getObject (int index) const noexcept  { return objects[index]; }

    /** The object made for a tree, or null. */
    ObjectType* getObjectFor (const juce::ValueTree& tree) const
    {
        const auto index = indexOf (tree);
        return index >= 0 ? objects.getUnchecked (index) : nullptr;
    }

    /** The objects, in their order. */
    ObjectType* const* begin() const noexcept  { return objects.begin(); }
    ObjectType* const* end() const noexcept    { return objects.end(); }

protected:
    /** True for the trees that get an object. */
    virtual bool isSuitableType (const juce::ValueTree& tree) const = 0;

    /** Makes the object of a suitable tree; may return null to leave the tree without one. */
    virtual std::unique_ptr<ObjectType> createNewObject (const juce::ValueTree& tree) = 0;

    /** Called after an object has joined the list. */
    virtual void newObjectAdded (ObjectType&) {}

    /** Called before an object leaves the list and is deleted. */
    virtual void objectRemoved (ObjectType&) {}

    /** Called after the objects were put into the parent's new child order. */
    virtual void objectOrderChanged() {}

    /** The tree each object was made for. */
    const juce::ValueTree& getTreeOf (int index) const  { return trees.getReference (index); }

private:
    int indexOf (const juce::ValueTree& tree) const
    {
        for (int i = 0; i < trees.size(); ++i)
            if (trees.getReference (i) == tree)
                return i;

        return -1;
    }

    void addObjectFor (const juce::ValueTree& tree, int index)
    {
        auto object = createNewObject (tree);

        if (object == nullptr)
            return;

        auto* added = objects.insert (index, object.release());
        trees.insert (index, tree);
        newObjectAdded (*added);
    }

    void addDescendantObjects (const juce::ValueTree& tree)
    {
        for (const auto& child : tree)
        {
            if (isSuitableType (child))
                addObjectFor (child, objects.size());

            addDescendantObjects (child);
        }
    }

    void removeObjectAt (int index)
    {
        objectRemoved (*objects.getUnchecked (index));
        trees.remove (index);
        objects.remove (index);
    }

    void removeObjectsWithin (const juce::ValueTree& tree)
    {
        for (int i = trees.size(); --i >= 0;)
            if (trees.getReference (i) == tree || trees.getReference (i).isAChildOf (tree))
                removeObjectAt (i);
    }

    bool isMirroredParent (const juce::ValueTree& tree) const
    {
        return depth == Depth::children ? tree == parent : (tree == parent || tree.isAChildOf (parent));
    }

    // The index among the mirrored children that a direct child of the parent takes.
    int objectIndexForChild (const juce::ValueTree& child) const
    {
        int index = 0;

        for (const auto& sibling : parent)
        {
            if (sibling == child)
                break;

            if (indexOf (sibling) >= 0)
                ++index;
        }

        return index;
    }

    void valueTreeChildAdded (juce::ValueTree& changedParent, juce::ValueTree& child) override
    {
        if (! isMirroredParent (changedParent))
            return;

        if (depth == Depth::children)
        {
            if (isSuitableType (child))
                addObjectFor (child, objectIndexForChild (child));

            return;
        }

        if (isSuitableType (child))
            addObjectFor (child, objects.size());

        addDescendantObjects (child);
    }

    void valueTreeChildRemoved (juce::ValueTree& changedParent, juce::ValueTree& child, int) override
    {
        if (isMirroredParent (changedParent))
            removeObjectsWithin (child);
    }

    void valueTreeChildOrderChanged (juce::ValueTree& changedParent, int, int) override
    {
        if (depth != Depth::children || changedParent != parent)
            return;

        for (int target = 0, position = 0; position < parent.getNumChildren(); ++position)
        {
            const auto index = indexOf (parent.getChild (position));

            if (index < 0)
                continue;

            if (index != target)
            {
                objects.move (index, target);
                trees.move (index, target);
            }

            ++target;
        }

        objectOrderChanged();
    }

    juce::ValueTree parent;
    const Depth depth;
    juce::OwnedArray<ObjectType> objects;
    juce::Array<juce::ValueTree> trees;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoValueTreeObjectList)
};
