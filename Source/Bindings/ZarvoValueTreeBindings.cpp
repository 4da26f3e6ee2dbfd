/*
 * Gives scripts the framework's property trees together with the two types their calls need:
 * Identifier for names and var for property values. Members bind directly unless an overload, a
 * returned reference or a default value needs a wrapper. ValueTree objects are light handles, so
 * several script objects can refer to one node and see each other's changes.
 */
#include "Bindings/ZarvoValueTreeBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ValueTreeMembers
{
using juce::ValueTree;
using juce::Identifier;

// The framework returns a reference into the tree here. Returning a var by value keeps the
// script's result valid after the property is changed or removed.
juce::var getProperty (const ValueTree& tree, const Identifier& name)  { return tree.getProperty (name); }

// With a defaultValue of 0.5, the result is 0.5 just when the tree has no such property; a stored
// value, even 0, wins.
juce::var getPropertyOr (const ValueTree& tree, const Identifier& name, const juce::var& defaultValue)
{
    return tree.getProperty (name, defaultValue);
}

// Returns another handle to the same node rather than a reference, so calls can be chained. A null
// undoManager makes the change without recording it for undo.
ValueTree setProperty (ValueTree& tree, const Identifier& name, const juce::var& value, juce::UndoManager* undoManager)
{
    return tree.setProperty (name, value, undoManager);
}

juce::String toXmlString (const ValueTree& tree, const juce::XmlElement::TextFormat* format)
{
    // A null format stands for the framework's default layout. Either way the conditional yields a
    // temporary TextFormat, which lives until toXmlString has returned.
    return tree.toXmlString (format != nullptr ? *format : juce::XmlElement::TextFormat());
}

// False for empty text and for names with a space, such as "gain level".
bool isValidIdentifier (const juce::String& name)  { return Identifier::isValidIdentifier (name); }
} // namespace ValueTreeMembers

void ZarvoValueTreeBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::ValueTree;
    using juce::Identifier;
    using juce::var;
    using juce::UndoManager;

    // Copy construction gives a second handle to the same node, while createCopy duplicates the
    // node and its children. The casts separate the two removeChild overloads, one by child and
    // one by index, which share a Lua name and are told apart by the argument's type.
    module (state)
    [
        class_<Identifier> ("Identifier")
            .def (constructor<const char*>())
            .def (constructor<const juce::String&>())
            .def ("toString", &Identifier::toString)
            .scope
            [
                def ("isValidIdentifier", &ValueTreeMembers::isValidIdentifier)
            ],

        class_<ValueTree> ("ValueTree")
            .def (constructor<>())
            .def (constructor<const ValueTree&>())
            .def (constructor<const Identifier&>())
            .def ("isEquivalentTo", &ValueTree::isEquivalentTo)
            .def ("isValid", &ValueTree::isValid)
            .def ("createCopy", &ValueTree::createCopy)
            .def ("getType", &ValueTree::getType)
            .def ("hasType", &ValueTree::hasType)
            .def ("getProperty", &ValueTreeMembers::getProperty)
            .def ("getProperty", &ValueTreeMembers::getPropertyOr)
            .def ("setProperty", &ValueTreeMembers::setProperty)
            .def ("hasProperty", &ValueTree::hasProperty)
            .def ("removeProperty", &ValueTree::removeProperty)
            .def ("removeAllProperties", &ValueTree::removeAllProperties)
            .def ("getNumProperties", &ValueTree::getNumProperties)
            .def ("getPropertyName", &ValueTree::getPropertyName)
            .def ("sendPropertyChangeMessage", &ValueTree::sendPropertyChangeMessage)
            .def ("getNumChildren", &ValueTree::getNumChildren)
            .def ("getChild", &ValueTree::getChild)
            .def ("getChildWithName", &ValueTree::getChildWithName)
            .def ("getOrCreateChildWithName", &ValueTree::getOrCreateChildWithName)
            .def ("getChildWithProperty", &ValueTree::getChildWithProperty)
            .def ("addChild", &ValueTree::addChild)
            .def ("removeChild", static_cast<void (ValueTree::*) (const ValueTree&, UndoManager*)> (&ValueTree::removeChild))
            .def ("removeChild", static_cast<void (ValueTree::*) (int, UndoManager*)> (&ValueTree::removeChild))
            .def ("removeAllChildren", &ValueTree::removeAllChildren)
            .def ("moveChild", &ValueTree::moveChild)
            .def ("isAChildOf", &ValueTree::isAChildOf)
            .def ("indexOf", &ValueTree::indexOf)
            .def ("getParent", &ValueTree::getParent)
            .def ("getSibling", &ValueTree::getSibling)
            .def ("toXmlString", &ValueTreeMembers::toXmlString)
            .def ("writeToStream", &ValueTree::writeToStream)
            .def ("addListener", &ValueTree::addListener)
            .def ("removeListener", &ValueTree::removeListener),

        class_<var> ("var")
            .def (constructor<const var&>())
            .def (constructor<int>())
            .def (constructor<juce::int64>())
            .def (constructor<bool>())
            .def (constructor<double>())
            .def (constructor<const char*>())
            .def (constructor<const juce::String&>())
    ];
}
