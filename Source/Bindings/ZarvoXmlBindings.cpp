#include "Bindings/ZarvoXmlBindings.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuaStackGuard.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/dependency_policy.hpp>

#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace XmlMembers
{
using juce::XmlElement;
using juce::String;
using juce::StringRef;
using OwnedElement = luabind::detail::pointer_or_default<void, XmlElement>::type;

/*  A script reaches the elements inside a tree through objects that point at them without owning
    them; each keeps the object it came from alive, and so the tree's owner. Every such object is
    recorded in a table of the Lua state whose keys are weak. When a member takes children out of
    their tree, a child that none of these objects points into is deleted; one that some object
    points into (at the child or below it) lives on outside any tree, owned by a hidden object that
    those objects keep alive, so that no script object ever points at a deleted element.
*/
const char* const referrersKey = "ZarvoXmlElementReferrers";

/** Pushes the Lua state's table of the objects that point into trees, making it if needed. */
void pushReferrers (lua_State* state)
{
    lua_getfield (state, LUA_REGISTRYINDEX, referrersKey);

    if (lua_istable (state, -1))
        return;

    lua_pop (state, 1);
    lua_newtable (state);
    lua_newtable (state);
    lua_pushliteral (state, "k");
    lua_setfield (state, -2, "__mode");
    lua_setmetatable (state, -2);
    lua_pushvalue (state, -1);
    lua_setfield (state, LUA_REGISTRYINDEX, referrersKey);
}

/** Records the element object at the stack index as one that points into a tree. */
void addReferrer (lua_State* state, int index)
{
    const ZarvoLuaStackGuard guard (state);
    index = index < 0 ? lua_gettop (state) + 1 + index : index;
    pushReferrers (state);
    lua_pushvalue (state, index);
    lua_pushboolean (state, 1);
    lua_rawset (state, -3);
}

/** The element of the object at the stack index, or null when the value is no element object. */
XmlElement* elementAt (lua_State* state, int index)
{
    if (auto* instance = luabind::detail::get_instance (state, index))
        return static_cast<XmlElement*> (instance->get_instance (luabind::detail::registered_class<XmlElement>::id).first);

    return nullptr;
}

/** A new object for an element inside the tree of the member's own object (the first argument of
    the call): it keeps that object alive and is recorded as pointing into the tree; nil for none. */
luabind::object elementInTree (lua_State* state, XmlElement* element)
{
    if (element == nullptr)
        return {};

    const ZarvoLuaStackGuard guard (state);
    luabind::object result (state, element);
    result.push (state);

    if (auto* instance = luabind::detail::get_instance (state, -1))
        instance->add_dependency (state, 1);

    addReferrer (state, -1);
    return result;
}

/** Deletes the elements, which belong to no tree any more, except those that a recorded object
    points into: each of these passes to a new hidden owner, kept alive by every such object. */
void deleteUnlessReferred (lua_State* state, const std::vector<XmlElement*>& roots)
{
    if (roots.empty())
        return;

    std::unordered_map<const XmlElement*, size_t> rootOf;

    for (size_t i = 0; i < roots.size(); ++i)
    {
        std::vector<const XmlElement*> pending { roots[i] };

        while (! pending.empty())
        {
            const auto* element = pending.back();
            pending.pop_back();
            rootOf[element] = i;

            for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
                pending.push_back (child);
        }
    }

    const ZarvoLuaStackGuard guard (state);
    pushReferrers (state);
    const auto referrers = lua_gettop (state);
    lua_newtable (state);
    const auto owners = lua_gettop (state);
    std::vector<bool> referred (roots.size(), false);

    // First the roots that some object points into get their owners ...
    for (lua_pushnil (state); lua_next (state, referrers) != 0; lua_pop (state, 1))
    {
        const auto found = rootOf.find (elementAt (state, -2));

        if (found == rootOf.end() || referred[found->second])
            continue;

        referred[found->second] = true;
        luabind::detail::make_instance (state, OwnedElement (roots[found->second]));
        lua_rawseti (state, owners, (int) found->second + 1);
    }

    // ... then every such object keeps the owner of its element alive.
    for (lua_pushnil (state); lua_next (state, referrers) != 0; lua_pop (state, 1))
    {
        const auto found = rootOf.find (elementAt (state, -2));

        if (found == rootOf.end())
            continue;

        if (! lua_istable (state, -1))
        {
            lua_newtable (state);
            lua_pushvalue (state, -3);
            lua_pushvalue (state, -2);
            lua_rawset (state, referrers);
            lua_replace (state, -2);
        }

        lua_rawgeti (state, owners, (int) found->second + 1);
        lua_rawseti (state, -2, (int) lua_objlen (state, -2) + 1);
    }

    for (size_t i = 0; i < roots.size(); ++i)
        if (! referred[i])
            delete roots[i];
}

/** Takes the children that the test picks out of the parent and deletes them, unless a script
    object points into them (see above). */
template <typename Pick>
void removeChildren (lua_State* state, XmlElement& parent, Pick&& pick)
{
    std::vector<XmlElement*> removed;

    for (auto* child = parent.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (pick (*child))
        {
            parent.removeChildElement (child, false);
            removed.push_back (child);
        }

        child = next;
    }

    deleteUnlessReferred (state, removed);
}

/** The element that a script gives to a parent: one that Lua owns passes to the parent (the Lua
    object keeps a handle to it, and keeps the parent alive); one that belongs to another tree is
    copied, so that no element ever has two owners. */
XmlElement* takeForParent (XmlElement& parent, const luabind::object& child, const char* member)
{
    auto* state = child.interpreter();
    const ZarvoLuaStackGuard guard (state);
    child.push (state);
    auto* instance = luabind::detail::get_instance (state, -1);
    auto* element = instance != nullptr
                      ? static_cast<XmlElement*> (instance->get_instance (luabind::detail::registered_class<XmlElement>::id).first)
                      : nullptr;

    if (element == nullptr)
        throw std::invalid_argument (std::string ("XmlElement:") + member + ": an XmlElement is needed");

    if (element == &parent || element->findParentElementOf (&parent) != nullptr)
        throw std::invalid_argument (std::string ("XmlElement:") + member + ": an element cannot become its own child");

    auto* holder = static_cast<OwnedElement*> (instance->get_instance (luabind::detail::registered_class<OwnedElement>::id).first);

    if (holder == nullptr || holder->get() == nullptr)
        return new XmlElement (*element);

    instance->release();
    addReferrer (state, -1);
    return element;
}

void addChildElement (XmlElement& parent, const luabind::object& child)
{
    parent.addChildElement (takeForParent (parent, child, "addChildElement"));
}

void insertChildElement (XmlElement& parent, const luabind::object& child, int index)
{
    parent.insertChildElement (takeForParent (parent, child, "insertChildElement"), index);
}

void prependChildElement (XmlElement& parent, const luabind::object& child)
{
    parent.prependChildElement (takeForParent (parent, child, "prependChildElement"));
}

bool replaceChildElement (XmlElement& parent, XmlElement* current, const luabind::object& replacement)
{
    if (current == nullptr || ! parent.containsChildElement (current))
        return false;

    auto* element = takeForParent (parent, replacement, "replaceChildElement");
    int index = 0;

    for (auto* child = parent.getFirstChildElement(); child != current; child = child->getNextElement())
        ++index;

    parent.insertChildElement (element, index);
    removeChildren (replacement.interpreter(), parent, [current] (const XmlElement& child) { return &child == current; });
    return true;
}

XmlElement* createTextElement (const String& text)  { return XmlElement::createTextElement (text); }

bool isEquivalentTo (const XmlElement& element, const XmlElement* other, bool ignoreOrderOfAttributes)
{
    return element.isEquivalentTo (other, ignoreOrderOfAttributes);
}

XmlElement::TextFormat makeFormat (StringRef dtd, bool allOnOneLine, bool includeXmlHeader, StringRef encoding, int lineWrapLength)
{
    XmlElement::TextFormat format;
    format.dtd = dtd;
    format.customEncoding = encoding;
    format.addDefaultHeader = includeXmlHeader;
    format.lineWrapLength = lineWrapLength;

    if (allOnOneLine)
        format.newLineChars = nullptr;

    return format;
}

String createDocument (const XmlElement& element, StringRef dtd, bool allOnOneLine, bool includeXmlHeader,
                       StringRef encoding, int lineWrapLength)
{
    return element.toString (makeFormat (dtd, allOnOneLine, includeXmlHeader, encoding, lineWrapLength));
}

void writeToStream (const XmlElement& element, juce::OutputStream& output, StringRef dtd, bool allOnOneLine,
                    bool includeXmlHeader, StringRef encoding, int lineWrapLength)
{
    element.writeTo (output, makeFormat (dtd, allOnOneLine, includeXmlHeader, encoding, lineWrapLength));
}

bool writeToFile (const XmlElement& element, const juce::File& file, StringRef dtd, StringRef encoding, int lineWrapLength)
{
    return element.writeTo (file, makeFormat (dtd, false, true, encoding, lineWrapLength));
}

String getStringAttribute (const XmlElement& element, StringRef name)  { return element.getStringAttribute (name); }

String getStringAttributeOr (const XmlElement& element, StringRef name, const String& defaultValue)
{
    return element.getStringAttribute (name, defaultValue);
}

// Whether or not the script asks for the child's deletion, it leaves the tree, and no one but
// the script's own objects can reach it afterwards.
void removeChildElement (lua_State* state, XmlElement& parent, XmlElement* child, bool)
{
    if (child != nullptr && parent.containsChildElement (child))
        removeChildren (state, parent, [child] (const XmlElement& element) { return &element == child; });
}

void deleteAllChildElements (lua_State* state, XmlElement& parent)
{
    removeChildren (state, parent, [] (const XmlElement&) { return true; });
}

void deleteAllChildElementsWithTagName (lua_State* state, XmlElement& parent, StringRef tagName)
{
    removeChildren (state, parent, [&] (const XmlElement& child) { return child.hasTagName (tagName); });
}

void deleteAllTextElements (lua_State* state, XmlElement& parent)
{
    removeChildren (state, parent, [] (const XmlElement& child) { return child.isTextElement(); });
}

luabind::object getFirstChildElement (lua_State* state, const XmlElement& element)
{
    return elementInTree (state, element.getFirstChildElement());
}

luabind::object getNextElement (lua_State* state, const XmlElement& element)
{
    return elementInTree (state, element.getNextElement());
}

luabind::object getNextElementWithTagName (lua_State* state, const XmlElement& element, StringRef tagName)
{
    return elementInTree (state, element.getNextElementWithTagName (tagName));
}

// The framework counts a negative index down past the lowest int; it has no element or attribute.
luabind::object getChildElement (lua_State* state, const XmlElement& element, int index)
{
    return elementInTree (state, index >= 0 ? element.getChildElement (index) : nullptr);
}

luabind::object getChildByName (lua_State* state, const XmlElement& element, StringRef name)
{
    return elementInTree (state, element.getChildByName (name));
}

luabind::object getChildByAttribute (lua_State* state, const XmlElement& element, StringRef name, StringRef value)
{
    return elementInTree (state, element.getChildByAttribute (name, value));
}

luabind::object createNewChildElement (lua_State* state, XmlElement& element, StringRef tagName)
{
    return elementInTree (state, element.createNewChildElement (tagName));
}

luabind::object findParentElementOf (lua_State* state, XmlElement& element, const XmlElement* child)
{
    return elementInTree (state, element.findParentElementOf (child));
}

String getAttributeName (const XmlElement& element, int index)   { return index >= 0 ? element.getAttributeName (index) : String(); }
String getAttributeValue (const XmlElement& element, int index)  { return index >= 0 ? element.getAttributeValue (index) : String(); }
String getText (const XmlElement& element)                       { return element.getText(); }

void setText (XmlElement& element, const String& text)
{
    if (! element.isTextElement())
        throw std::logic_error ("XmlElement:setText: only a text element holds text");

    element.setText (text);
}

void setInputSource (juce::XmlDocument& document, juce::InputSource* source)
{
    if (source != nullptr)
        throw std::invalid_argument ("XmlDocument:setInputSource: no input source can come from a script");

    document.setInputSource (nullptr);
}

String getLastParseError (const juce::XmlDocument& document)  { return document.getLastParseError(); }
} // namespace XmlMembers

void ZarvoXmlBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::XmlElement;
    using juce::XmlDocument;
    using juce::String;
    using juce::StringRef;
    using juce::Identifier;

    module (state)
    [
        class_<XmlElement> ("XmlElement")
            .def (constructor<const String&>())
            .def (constructor<const XmlElement&>())
            .def ("isEquivalentTo", &XmlMembers::isEquivalentTo)
            .def ("createDocument", &XmlMembers::createDocument)
            .def ("writeToStream", &XmlMembers::writeToStream)
            .def ("writeToFile", &XmlMembers::writeToFile)
            .def ("getTagName", &XmlElement::getTagName)
            .def ("getNamespace", &XmlElement::getNamespace)
            .def ("getTagNameWithoutNamespace", &XmlElement::getTagNameWithoutNamespace)
            .def ("hasTagName", &XmlElement::hasTagName)
            .def ("hasTagNameIgnoringNamespace", &XmlElement::hasTagNameIgnoringNamespace)
            .def ("getNumAttributes", &XmlElement::getNumAttributes)
            .def ("getAttributeName", &XmlMembers::getAttributeName)
            .def ("getAttributeValue", &XmlMembers::getAttributeValue)
            .def ("hasAttribute", &XmlElement::hasAttribute)
            .def ("getStringAttribute", &XmlMembers::getStringAttribute)
            .def ("getStringAttribute", &XmlMembers::getStringAttributeOr)
            .def ("compareAttribute", &XmlElement::compareAttribute)
            .def ("getIntAttribute", &XmlElement::getIntAttribute)
            .def ("getDoubleAttribute", &XmlElement::getDoubleAttribute)
            .def ("getBoolAttribute", &XmlElement::getBoolAttribute)
            .def ("setAttribute", static_cast<void (XmlElement::*) (const Identifier&, const String&)> (&XmlElement::setAttribute))
            .def ("setAttribute", static_cast<void (XmlElement::*) (const Identifier&, int)> (&XmlElement::setAttribute))
            .def ("setAttribute", static_cast<void (XmlElement::*) (const Identifier&, double)> (&XmlElement::setAttribute))
            .def ("removeAttribute", &XmlElement::removeAttribute)
            .def ("removeAllAttributes", &XmlElement::removeAllAttributes)
            .def ("getFirstChildElement", &XmlMembers::getFirstChildElement)
            .def ("getNextElement", &XmlMembers::getNextElement)
            .def ("getNextElementWithTagName", &XmlMembers::getNextElementWithTagName)
            .def ("getNumChildElements", &XmlElement::getNumChildElements)
            .def ("getChildElement", &XmlMembers::getChildElement)
            .def ("getChildByName", &XmlMembers::getChildByName)
            .def ("getChildByAttribute", &XmlMembers::getChildByAttribute)
            .def ("addChildElement", &XmlMembers::addChildElement, dependency (_2, _1))
            .def ("insertChildElement", &XmlMembers::insertChildElement, dependency (_2, _1))
            .def ("prependChildElement", &XmlMembers::prependChildElement, dependency (_2, _1))
            .def ("createNewChildElement", &XmlMembers::createNewChildElement)
            .def ("replaceChildElement", &XmlMembers::replaceChildElement, dependency (_3, _1))
            .def ("removeChildElement", &XmlMembers::removeChildElement)
            .def ("deleteAllChildElements", &XmlMembers::deleteAllChildElements)
            .def ("deleteAllChildElementsWithTagName", &XmlMembers::deleteAllChildElementsWithTagName)
            .def ("containsChildElement", &XmlElement::containsChildElement)
            .def ("findParentElementOf", &XmlMembers::findParentElementOf)
            .def ("isTextElement", &XmlElement::isTextElement)
            .def ("getText", &XmlMembers::getText)
            .def ("setText", &XmlMembers::setText)
            .def ("getAllSubText", &XmlElement::getAllSubText)
            .def ("getChildElementAllSubText", &XmlElement::getChildElementAllSubText)
            .def ("addTextElement", &XmlElement::addTextElement)
            .def ("deleteAllTextElements", &XmlMembers::deleteAllTextElements)
            .scope
            [
                def ("createTextElement", &XmlMembers::createTextElement, adopt (result))
            ],

        class_<XmlDocument> ("XmlDocument")
            .def (constructor<const String&>())
            .def (constructor<const juce::File&>())
            .def ("getLastParseError", &XmlMembers::getLastParseError)
            .def ("setInputSource", &XmlMembers::setInputSource)
            .def ("setEmptyTextElementsIgnored", &XmlDocument::setEmptyTextElementsIgnored)
    ];
}
