#include "Bindings/ZarvoXmlBindings.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuaStackGuard.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/dependency_policy.hpp>

#include <stdexcept>

namespace XmlMembers
{
using juce::XmlElement;
using juce::String;
using juce::StringRef;
using OwnedElement = luabind::detail::pointer_or_default<void, XmlElement>::type;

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

    return parent.replaceChildElement (current, takeForParent (parent, replacement, "replaceChildElement"));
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

void removeChildElement (XmlElement& parent, XmlElement* child, bool shouldDelete)
{
    if (child != nullptr && parent.containsChildElement (child))
        parent.removeChildElement (child, shouldDelete);
}

String getAttributeName (const XmlElement& element, int index)   { return element.getAttributeName (index); }
String getAttributeValue (const XmlElement& element, int index)  { return element.getAttributeValue (index); }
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
            .def ("getFirstChildElement", &XmlElement::getFirstChildElement, dependency (result, _1))
            .def ("getNextElement", &XmlElement::getNextElement, dependency (result, _1))
            .def ("getNextElementWithTagName", &XmlElement::getNextElementWithTagName, dependency (result, _1))
            .def ("getNumChildElements", &XmlElement::getNumChildElements)
            .def ("getChildElement", &XmlElement::getChildElement, dependency (result, _1))
            .def ("getChildByName", &XmlElement::getChildByName, dependency (result, _1))
            .def ("getChildByAttribute", &XmlElement::getChildByAttribute, dependency (result, _1))
            .def ("addChildElement", &XmlMembers::addChildElement, dependency (_2, _1))
            .def ("insertChildElement", &XmlMembers::insertChildElement, dependency (_2, _1))
            .def ("prependChildElement", &XmlMembers::prependChildElement, dependency (_2, _1))
            .def ("createNewChildElement", &XmlElement::createNewChildElement, dependency (result, _1))
            .def ("replaceChildElement", &XmlMembers::replaceChildElement, dependency (_3, _1))
            .def ("removeChildElement", &XmlMembers::removeChildElement)
            .def ("deleteAllChildElements", &XmlElement::deleteAllChildElements)
            .def ("deleteAllChildElementsWithTagName", &XmlElement::deleteAllChildElementsWithTagName)
            .def ("containsChildElement", &XmlElement::containsChildElement)
            .def ("findParentElementOf", &XmlElement::findParentElementOf, dependency (result, _1))
            .def ("isTextElement", &XmlElement::isTextElement)
            .def ("getText", &XmlMembers::getText)
            .def ("setText", &XmlMembers::setText)
            .def ("getAllSubText", &XmlElement::getAllSubText)
            .def ("getChildElementAllSubText", &XmlElement::getChildElementAllSubText)
            .def ("addTextElement", &XmlElement::addTextElement)
            .def ("deleteAllTextElements", &XmlElement::deleteAllTextElements)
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
