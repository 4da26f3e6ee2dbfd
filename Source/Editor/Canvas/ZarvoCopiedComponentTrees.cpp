/*
 * Checks modulator trees that come from outside and makes changed copies of them. The two find
 * methods return the reason for a refusal as text, with an empty text for a tree that passed. The
 * other methods work on a deep copy and pass no undo manager, so the tree handed in stays as it
 * was and nothing is recorded for undo.
 */
#include "Editor/Canvas/ZarvoCopiedComponentTrees.h"

#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Foundation/ZarvoIDs.h"

namespace
{
// What a paste or an import takes at most: a copy holds the components a user selected, each a
// modulator tree a few levels deep.
constexpr int maxPastedComponents = 4096;
constexpr int maxComponentTreeDepth = 16;

// The names are the item texts of the component menu, its submenus included; entries with the id 0
// are no choices and are left out. The list is built at the first call and kept for the rest of
// the run.
bool isKnownComponentType (const juce::String& type)
{
    static const auto known = []
    {
        juce::StringArray names;
        const auto menu = ZarvoComponentTypeManager::getComponentMenu (true);

        for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
            if (items.getItem().itemID != 0)
                names.add (items.getItem().text);

        return names;
    }();

    return known.contains (type);
}

// Counts levels, not steps: a tree without children is 1, a modulator with a plain component child
// is 2.
int depthOf (const juce::ValueTree& tree)
{
    int deepest = 0;

    for (const auto& child : tree)
        deepest = juce::jmax (deepest, depthOf (child));

    return deepest + 1;
}
} // namespace

juce::String ZarvoCopiedComponentTrees::findModulatorTreeProblem (const juce::ValueTree& tree)
{
    if (! tree.hasType (Ids::modulator))
        return "it holds a \"" + tree.getType().toString() + "\" tree where a modulator was expected";

    if (depthOf (tree) > maxComponentTreeDepth)
        return "a component in it is nested more than " + juce::String (maxComponentTreeDepth) + " levels deep";

    // An absent component child gives an invalid tree, whose property reads as empty text, so one
    // test covers a missing component and a missing type.
    const auto type = tree.getChildWithName (Ids::component)[Ids::uiType].toString();

    if (type.isEmpty())
        return "a modulator in it has no component";

    if (! isKnownComponentType (type))
        return "it holds a component of the unknown type \"" + type + "\"";

    return {};
}

juce::String ZarvoCopiedComponentTrees::findClipboardTreeProblem (const juce::ValueTree& root)
{
    if (! root.hasType (Ids::uiPanelClipboardTree) && ! root.hasType ("groupTree"))
        return "it holds no copied components";

    if (root.getNumChildren() > maxPastedComponents)
        return "it holds more than " + juce::String (maxPastedComponents) + " components";

    for (const auto& child : root)
    {
        if (const auto problem = findModulatorTreeProblem (child); problem.isNotEmpty())
            return problem;

        if (root.hasType ("groupTree"))
        {
            // The members of a group tree lie one level further down, beside the holder's
            // component, so they are counted and checked here on their own.
            if (child.getNumChildren() > maxPastedComponents)
                return "it holds more than " + juce::String (maxPastedComponents) + " components";

            for (const auto& held : child)
                if (held.hasType (Ids::modulator))
                    if (const auto problem = findModulatorTreeProblem (held); problem.isNotEmpty())
                        return problem;
        }
    }

    return {};
}

juce::ValueTree ZarvoCopiedComponentTrees::withoutGroupMembership (const juce::ValueTree& modulatorTree)
{
    auto copy = modulatorTree.createCopy();
    auto component = copy.getChildWithName (Ids::component);

    // A property is cleared where it exists and not added where it doesn't, so a component that
    // was never in a holder gains none.
    for (const auto* property : { &Ids::componentGroupName, &Ids::componentTabName })
        if (component.hasProperty (*property))
            component.setProperty (*property, juce::String(), nullptr);

    if (component.hasProperty (Ids::componentGroupped))
        component.setProperty (Ids::componentGroupped, false, nullptr);

    return copy;
}

juce::ValueTree ZarvoCopiedComponentTrees::heldBy (const juce::ValueTree& modulatorTree, const juce::Identifier& nameProperty,
                                                   const juce::String& holderName)
{
    // Clears both kinds of membership first, then sets the one asked for, so that a component
    // copied out of tabs into a group does not name both.
    auto copy = withoutGroupMembership (modulatorTree);
    auto component = copy.getChildWithName (Ids::component);
    component.setProperty (nameProperty, holderName, nullptr);
    component.setProperty (Ids::componentGroupped, true, nullptr);
    return copy;
}

juce::Rectangle<int> ZarvoCopiedComponentTrees::savedBoundsOf (const juce::ValueTree& modulatorTree)
{
    return juce::Rectangle<int>::fromString (modulatorTree.getChildWithName (Ids::component).getProperty (Ids::componentRectangle, "0 0 32 32").toString());
}

juce::ValueTree ZarvoCopiedComponentTrees::movedTo (const juce::ValueTree& modulatorTree, juce::Point<int> topLeft)
{
    auto copy = modulatorTree.createCopy();

    // The size is kept and the corner replaced: "40 20 100 50" moved to 5, 5 becomes "5 5 100 50".
    if (auto component = copy.getChildWithName (Ids::component); component.isValid())
        component.setProperty (Ids::componentRectangle, savedBoundsOf (modulatorTree).withPosition (topLeft).toString(), nullptr);

    return copy;
}

juce::ValueTree ZarvoCopiedComponentTrees::movedByHalfItsSize (const juce::ValueTree& modulatorTree)
{
    const auto bounds = savedBoundsOf (modulatorTree);
    // Whole-number halves: "40 20 100 50" moves by 50, 25 to "90 45 100 50".
    return movedTo (modulatorTree, bounds.getPosition() + juce::Point<int> (bounds.getWidth() / 2, bounds.getHeight() / 2));
}

juce::ValueTree ZarvoCopiedComponentTrees::withoutVstIndex (const juce::ValueTree& modulatorTree)
{
    auto copy = modulatorTree.createCopy();
    copy.removeProperty (Ids::vstIndex, nullptr);
    return copy;
}
