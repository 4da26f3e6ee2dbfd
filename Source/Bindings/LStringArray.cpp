/*
 * Binds the framework's text and text list classes to Lua. Three helpers each describe a group of
 * classes, and the public function registers the groups in one module. Many members are bound
 * straight to the framework; free functions stand in where a script's numbers or nil need care
 * first, to clamp counts and indices, check a length before a text grows, or deal with a null
 * pointer. Adding, removing and joining parts of a list share one clipping function for their
 * ranges.
 */
#include "Bindings/LStringArray.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuaStackGuard.h"

#include <stdexcept>

namespace
{
using juce::String;
using juce::StringArray;
using juce::StringPairArray;
using juce::StringRef;
using juce::CharPointer_UTF8;

// The UTF-8 pointer of a text that Lua cannot change or collect while the pointer lives: it
// points into a copy of the text, which the pointer's Lua object keeps alive.
luabind::object toUTF8 (lua_State* state, const String& text)
{
    auto copy = ZarvoLuaConversion::newObject (state, text);
    // The pointer is taken from the String inside the Lua object, not from the argument: the
    // dependency below keeps only that copy alive.
    auto pointer = ZarvoLuaConversion::newObject (state, luabind::object_cast<const String*> (copy)->toUTF8());

    // Made before the pushes, so that its top marks where they start: with 3 values on the stack
    // the pointer lands at index 4 and the copy at 5.
    const ZarvoLuaStackGuard guard (state);
    pointer.push (state);
    copy.push (state);

    // The dependency is taken by absolute index: the call pushes values of its own first.
    if (auto* instance = luabind::detail::get_instance (state, guard.getTop() + 1))
        instance->add_dependency (state, guard.getTop() + 2);

    return pointer;
}

// Gives the script the text behind the pointer as a String of its own, not a numeric address.
String getAddress (const CharPointer_UTF8& pointer)
{
    return String (pointer);
}

// A nil from the script arrives as a null pointer and counts as an empty text. Other texts are
// decoded as UTF-8, since the framework's String constructor for plain characters expects ASCII.
bool equalsIgnoreCaseText (const String& text, const char* other)
{
    return other == nullptr ? text.isEmpty() : text.equalsIgnoreCase (String::fromUTF8 (other));
}

// A null pointer has no place in an order, so it is an error here, while equalsIgnoreCase gives an
// answer. luabind turns the exception into a Lua error.
int compareText (const String& text, const char* other)
{
    if (other == nullptr)
        throw std::invalid_argument ("String:compare: a text is needed");

    return text.compare (String::fromUTF8 (other));
}

String concatenated (const String& text, StringRef other)
{
    return text + other;
}

String repeatedString (StringRef text, int count)
{
    // Multiplied as double, because the product can pass the int range: 100000 characters taken
    // 100000 times are ten thousand million. The check must come before the framework builds the
    // text.
    ZarvoBindingLimits::checkTextLength ((double) text.length() * count, "String.repeatedString");
    return String::repeatedString (text, juce::jmax (0, count));
}

// The framework counts a start index down, and subtracts the number to drop from the length, in
// an int: past the lowest int for the lowest int. A negative start searches from the start, and
// dropping a negative number drops nothing, as the framework answers for other negative numbers.
int indexOfFrom (const String& text, int startIndex, StringRef other)
{
    return text.indexOf (juce::jmax (0, startIndex), other);
}

String dropLastCharacters (const String& text, int numberToDrop)
{
    return text.dropLastCharacters (juce::jmax (0, numberToDrop));
}

// The framework counts the minimum length down by the text's characters, which runs past the
// lowest int (and then pads to two thousand million characters) for a minimum near it.
String paddedLeft (const String& text, juce::juce_wchar padCharacter, int minimumLength)
{
    ZarvoBindingLimits::checkTextLength (minimumLength, "String:paddedLeft");
    // Padding "abc" to 5 adds two characters. For a minimum of 3 or less the text comes back as it
    // is and the framework's countdown is not reached.
    return minimumLength > text.length() ? text.paddedLeft (padCharacter, minimumLength) : text;
}

// Needs the same check and the same comparison as paddedLeft, so a change to one belongs in the
// other too.
String paddedRight (const String& text, juce::juce_wchar padCharacter, int minimumLength)
{
    ZarvoBindingLimits::checkTextLength (minimumLength, "String:paddedRight");
    return minimumLength > text.length() ? text.paddedRight (padCharacter, minimumLength) : text;
}

// A negative maximum would turn into a huge size_t and let the whole of the other text through; as
// 0 it appends nothing.
void append (String& text, const String& other, int maxCharacters)
{
    text.append (other, (size_t) juce::jmax (0, maxCharacters));
}

// Prefix and suffix are optional for a script: nil becomes a null character pointer, for which the
// framework uses its own brackets, as in "name (2)".
void appendNumbersToDuplicates (StringArray& strings, bool ignoreCase, bool appendToFirst,
                                const CharPointer_UTF8* prefix, const CharPointer_UTF8* suffix)
{
    strings.appendNumbersToDuplicates (ignoreCase, appendToFirst,
                                       prefix != nullptr ? *prefix : CharPointer_UTF8 (nullptr),
                                       suffix != nullptr ? *suffix : CharPointer_UTF8 (nullptr));
}

// The part [start, start + count) of a list of the size, cut to the list (a negative count runs
// to the end): the framework adds the two numbers without a check.
juce::Range<int> clippedRange (int size, int start, int count)
{
    // A start past the end gives an empty range at the end: with size 5 and start 9 both ends
    // become 5.
    const auto first = juce::jlimit (0, size, start);
    // Added in 64 bits, since a start of 3 with the highest int as count would overflow an int.
    // The sum uses the start as given: for size 5, start -2 and count 3 the range is 0 to 1, so
    // places before the list use up part of the count. The lower limit keeps the end from falling
    // before the start.
    const auto end = count < 0 ? (juce::int64) size : juce::jlimit ((juce::int64) first, (juce::int64) size, (juce::int64) start + count);
    return { first, (int) end };
}

// Reads a copy of the other array, which may be this one (growing it would move its strings).
void addArray (StringArray& strings, const StringArray& other, int start, int count)
{
    const StringArray source (other);
    // A negative start becomes 0 before the clipping, so here it takes nothing from the count:
    // start -2 and count 3 add up to three strings, from the first on.
    const auto range = clippedRange (source.size(), juce::jmax (0, start), count);
    strings.addArray (source, range.getStart(), range.getLength());
}

void removeRange (StringArray& strings, int start, int count)
{
    // A negative count removes nothing. Without the jmax, clippedRange would read it as "to the
    // end" and the rest of the list would go.
    const auto range = clippedRange (strings.size(), start, juce::jmax (0, count));
    strings.removeRange (range.getStart(), range.getLength());
}

String joinIntoString (const StringArray& strings, StringRef separator, int start, int count)
{
    // The count is passed on as it is, so a negative one joins everything from the start index on.
    const auto range = clippedRange (strings.size(), start, count);
    return strings.joinIntoString (separator, range.getStart(), range.getLength());
}

// The framework returns a reference into the pairs. Returning by value here gives the script a
// list that stays valid and unchanged when the pairs change or go away.
StringArray getAllKeys (const StringPairArray& pairs)    { return pairs.getAllKeys(); }
StringArray getAllValues (const StringPairArray& pairs)  { return pairs.getAllValues(); }

luabind::scope stringArrayClasses()
{
    using namespace luabind;

    // The comma joins the class descriptions into one scope, in this order. LStringArray comes
    // first because StringArray names it as its base, which luabind looks up on registration. For
    // the overloaded addTokens a cast picks each signature.
    return class_<LStringArray> ("LStringArray"),

           class_<StringArray, bases<LStringArray>> ("StringArray")
               .def (constructor<>())
               .def (constructor<const String&>())
               .def (constructor<const StringArray&>())
               .def ("size", &StringArray::size)
               .def ("get", +[] (const LStringArray& strings, ZarvoLuaIndex index) { return strings.get (index.get()); })
               .def ("contains", &StringArray::contains)
               .def ("indexOf", &StringArray::indexOf)
               .def ("add", &StringArray::add)
               .def ("insert", &StringArray::insert)
               .def ("addIfNotAlreadyThere", &StringArray::addIfNotAlreadyThere)
               .def ("set", &StringArray::set)
               .def ("addArray", &addArray)
               .def ("addTokens", static_cast<int (StringArray::*) (StringRef, bool)> (&StringArray::addTokens))
               .def ("addTokens", static_cast<int (StringArray::*) (StringRef, StringRef, StringRef)> (&StringArray::addTokens))
               .def ("addLines", &StringArray::addLines)
               .def ("clear", &StringArray::clear)
               .def ("remove", &StringArray::remove)
               .def ("removeString", &StringArray::removeString)
               .def ("removeRange", &removeRange)
               .def ("removeDuplicates", &StringArray::removeDuplicates)
               .def ("removeEmptyStrings", &StringArray::removeEmptyStrings)
               .def ("move", &StringArray::move)
               .def ("trim", &StringArray::trim)
               .def ("appendNumbersToDuplicates", &appendNumbersToDuplicates)
               .def ("joinIntoString", &joinIntoString)
               .def ("sort", &StringArray::sort)
               .def ("minimiseStorageOverheads", &StringArray::minimiseStorageOverheads);
}

luabind::scope textClasses()
{
    using namespace luabind;

    // StringPairArray and CharPointer_UTF8 get no constructor, so a script can only use objects it
    // is handed, such as the pointer from String:toUTF8. Of the framework's remove functions for
    // pairs, the one by index is bound.
    return class_<StringRef> ("StringRef")
               .def (constructor<>())
               .def ("isEmpty", &StringRef::isEmpty)
               .def ("isNotEmpty", &StringRef::isNotEmpty)
               .def ("length", &StringRef::length),

           class_<StringPairArray> ("StringPairArray")
               .def ("getValue", &StringPairArray::getValue)
               .def ("getAllKeys", &getAllKeys)
               .def ("getAllValues", &getAllValues)
               .def ("size", &StringPairArray::size)
               .def ("set", &StringPairArray::set)
               .def ("addArray", &StringPairArray::addArray)
               .def ("clear", &StringPairArray::clear)
               .def ("remove", static_cast<void (StringPairArray::*) (int)> (&StringPairArray::remove))
               .def ("setIgnoresCase", &StringPairArray::setIgnoresCase)
               .def ("getDescription", &StringPairArray::getDescription)
               .def ("minimiseStorageOverheads", &StringPairArray::minimiseStorageOverheads),

           class_<CharPointer_UTF8> ("CharPointer_UTF8")
               .def ("getAddress", &getAddress);
}

luabind::scope stringClass()
{
    using namespace luabind;
    using IndexOf = int (String::*) (StringRef) const noexcept;

    // Names with a function of their own above, such as append, dropLastCharacters and paddedLeft,
    // must stay bound to it, or a script's numbers reach the framework unclamped. Where a name is
    // bound twice, as indexOf is, luabind chooses by the arguments. Scripts call
    // String.repeatedString without an object.
    return class_<String> ("String")
        .def (constructor<StringRef>())
        .def (constructor<CharPointer_UTF8>())
        .def (constructor<const char*, size_t>())
        .def (constructor<double>())
        .def (constructor<double, int>())
        .def ("__add", &concatenated)
        .def ("hashCode", &String::hashCode)
        .def ("length", &String::length)
        .def ("isEmpty", &String::isEmpty)
        .def ("isNotEmpty", &String::isNotEmpty)
        .def ("containsNonWhitespaceChars", &String::containsNonWhitespaceChars)
        .def ("isQuotedString", &String::isQuotedString)
        .def ("getIntValue", &String::getIntValue)
        .def ("getTrailingIntValue", &String::getTrailingIntValue)
        .def ("getFloatValue", &String::getFloatValue)
        .def ("getDoubleValue", &String::getDoubleValue)
        .def ("getHexValue32", &String::getHexValue32)
        .def ("append", &append)
        .def ("swapWith", &String::swapWith)
        .def ("equalsIgnoreCase", static_cast<bool (String::*) (const String&) const noexcept> (&String::equalsIgnoreCase))
        .def ("equalsIgnoreCase", &equalsIgnoreCaseText)
        .def ("compare", static_cast<int (String::*) (const String&) const noexcept> (&String::compare))
        .def ("compare", &compareText)
        .def ("compareIgnoreCase", &String::compareIgnoreCase)
        .def ("compareNatural", &String::compareNatural)
        .def ("startsWith", &String::startsWith)
        .def ("startsWithIgnoreCase", &String::startsWithIgnoreCase)
        .def ("endsWith", &String::endsWith)
        .def ("contains", &String::contains)
        .def ("containsIgnoreCase", &String::containsIgnoreCase)
        .def ("containsWholeWord", &String::containsWholeWord)
        .def ("containsWholeWordIgnoreCase", &String::containsWholeWordIgnoreCase)
        .def ("containsAnyOf", &String::containsAnyOf)
        .def ("containsOnly", &String::containsOnly)
        .def ("matchesWildcard", &String::matchesWildcard)
        .def ("indexOf", static_cast<IndexOf> (&String::indexOf))
        .def ("indexOf", &indexOfFrom)
        .def ("indexOfIgnoreCase", static_cast<IndexOf> (&String::indexOfIgnoreCase))
        .def ("lastIndexOf", static_cast<IndexOf> (&String::lastIndexOf))
        .def ("lastIndexOfIgnoreCase", static_cast<IndexOf> (&String::lastIndexOfIgnoreCase))
        .def ("indexOfWholeWord", &String::indexOfWholeWord)
        .def ("indexOfWholeWordIgnoreCase", &String::indexOfWholeWordIgnoreCase)
        .def ("indexOfAnyOf", &String::indexOfAnyOf)
        .def ("lastIndexOfAnyOf", &String::lastIndexOfAnyOf)
        .def ("substring", static_cast<String (String::*) (int, int) const> (&String::substring))
        .def ("substring", static_cast<String (String::*) (int) const> (&String::substring))
        .def ("dropLastCharacters", &dropLastCharacters)
        .def ("getLastCharacters", &String::getLastCharacters)
        .def ("fromFirstOccurrenceOf", &String::fromFirstOccurrenceOf)
        .def ("fromLastOccurrenceOf", &String::fromLastOccurrenceOf)
        .def ("upToFirstOccurrenceOf", &String::upToFirstOccurrenceOf)
        .def ("upToLastOccurrenceOf", &String::upToLastOccurrenceOf)
        .def ("trim", &String::trim)
        .def ("trimEnd", &String::trimEnd)
        .def ("trimCharactersAtStart", &String::trimCharactersAtStart)
        .def ("trimCharactersAtEnd", &String::trimCharactersAtEnd)
        .def ("toUpperCase", &String::toUpperCase)
        .def ("toLowerCase", &String::toLowerCase)
        .def ("replaceSection", &String::replaceSection)
        .def ("replace", &String::replace)
        .def ("replaceCharacters", &String::replaceCharacters)
        .def ("retainCharacters", &String::retainCharacters)
        .def ("removeCharacters", &String::removeCharacters)
        .def ("initialSectionContainingOnly", &String::initialSectionContainingOnly)
        .def ("initialSectionNotContaining", &String::initialSectionNotContaining)
        .def ("unquoted", &String::unquoted)
        .def ("quoted", &String::quoted)
        .def ("paddedLeft", &paddedLeft)
        .def ("paddedRight", &paddedRight)
        .def ("toUTF8", &toUTF8)
        .scope
        [
            def ("repeatedString", &repeatedString)
        ];
}
} // namespace

juce::String LStringArray::get (int index) const
{
    // The index is tested first because getReference does not check it in a release build. An
    // index outside the list gives an empty text, which a script cannot tell from an empty entry.
    return juce::isPositiveAndBelow (index, size()) ? strings.getReference (index) : juce::String();
}

void LStringArray::wrapForLua (lua_State* state)
{
    // The helpers only build descriptions; the classes enter the state when the module takes the
    // list.
    luabind::module (state)
    [
        stringArrayClasses(),
        textClasses(),
        stringClass()
    ];
}
