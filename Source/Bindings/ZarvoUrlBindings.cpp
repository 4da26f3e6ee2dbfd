/*
 * Gives scripts the framework's URL as an immutable value: the "with" members return a changed
 * copy and leave the original alone, so a script must keep the result. Free functions name one
 * overload each or spell out all parameters, and the static helpers are called on the class,
 * without an object.
 */
#include "Bindings/ZarvoUrlBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

namespace UrlMembers
{
using juce::URL;
using juce::String;

// The framework has one name for text and binary POST data; two wrappers with distinct names let
// each be bound without a cast, and luabind chooses by argument type.
URL withPostText (const URL& url, const String& text)                     { return url.withPOSTData (text); }
URL withPostBlock (const URL& url, const juce::MemoryBlock& block)         { return url.withPOSTData (block); }
String getPostData (const URL& url)                                        { return url.getPostData(); }
bool isProbablyAWebsiteURL (const String& text)                            { return URL::isProbablyAWebsiteURL (text); }
bool isProbablyAnEmailAddress (const String& text)                         { return URL::isProbablyAnEmailAddress (text); }
String removeEscapeChars (const String& text)                              { return URL::removeEscapeChars (text); }

// Scripts must pass both flags, since C++ defaults don't reach Lua. With roundBracketsAreLegal
// false, "f(x)" becomes "f%28x%29"; with true the brackets stay.
String addEscapeChars (const String& text, bool isParameter, bool roundBracketsAreLegal)
{
    return URL::addEscapeChars (text, isParameter, roundBracketsAreLegal);
}
} // namespace UrlMembers

void ZarvoUrlBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::URL;

    // The two readEntire members block the calling thread until the transfer ends, and need their
    // POST flag passed explicitly.
    module (state)
    [
        class_<URL> ("URL")
            .def (constructor<const juce::String&>())
            .def ("toString", &URL::toString)
            .def ("isWellFormed", &URL::isWellFormed)
            .def ("getDomain", &URL::getDomain)
            .def ("getSubPath", &URL::getSubPath)
            .def ("getScheme", &URL::getScheme)
            .def ("withNewSubPath", &URL::withNewSubPath)
            .def ("withParameter", &URL::withParameter)
            .def ("withFileToUpload", &URL::withFileToUpload)
            .def ("withPOSTData", &UrlMembers::withPostText)
            .def ("withPOSTData", &UrlMembers::withPostBlock)
            .def ("getPostData", &UrlMembers::getPostData)
            .def ("launchInDefaultBrowser", &URL::launchInDefaultBrowser)
            .def ("readEntireTextStream", &URL::readEntireTextStream)
            .def ("readEntireBinaryStream", &URL::readEntireBinaryStream)
            .scope
            [
                def ("isProbablyAWebsiteURL", &UrlMembers::isProbablyAWebsiteURL),
                def ("isProbablyAnEmailAddress", &UrlMembers::isProbablyAnEmailAddress),
                def ("addEscapeChars", &UrlMembers::addEscapeChars),
                def ("removeEscapeChars", &UrlMembers::removeEscapeChars)
            ]
    ];
}
