/*
 * Reads and writes value trees as XML text or as the framework's binary stream, each plain or
 * inside a zlib stream. On the way in, a file is loaded within a size limit, inflated if its form
 * says so, parsed under bounds on depth, counts and lengths, and accepted only if its root is a
 * panel. Binary data goes through a bounded stream reader; XML goes through a shared parser that
 * is handed the same bounds and a byte scan. On the way out, the whole form is built in memory
 * before the target file is touched. Failures travel as results whose texts gain a subject and a
 * path at each level.
 */
#include "Model/ZarvoPanelFile.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoNameCache.h"
#include "Foundation/ZarvoUTF8.h"
#include "Foundation/ZarvoXmlText.h"
#include "Foundation/ZarvoXmlTreeReader.h"
#include "Foundation/ZarvoUtilities.h"

#include <zlib.h>
#include <algorithm>
#include <array>
#include <string_view>

namespace
{
// The path comes last in the message: openBinary looks for it at the end to tell a finished
// message from one that it still has to wrap.
juce::Result fileFailure (const juce::String& problem, const juce::File& file)
{
    return juce::Result::fail (problem + ": " + file.getFullPathName());
}

// Reads the framework's binary value-tree stream with every count and length checked against the
// bytes that are left, and with the nesting bounded, so damaged data fails instead of reading on.
class TreeStreamReader final
{
public:
    // Only pointers into the data are kept, so the block must outlive the reader.
    TreeStreamReader (const void* data, size_t size)
        : position (static_cast<const juce::uint8*> (data)), end (position + size)
    {
    }

    // Takes, in stream order, the type name, the property count, the name and value pairs, the
    // child count and then the children by recursion. An invalid tree means failure, with the
    // reason in error. The root is read at depth 0, so depths 0 to 256 pass and 257 fails.
    juce::ValueTree readTree (int depth)
    {
        if (depth > ZarvoPanelFile::maxNestingDepth)
            return fail ("it is nested too deeply");

        // Counted over the whole recursion and before the node is built, so a wide tree is stopped
        // as well as a deep one.
        if (++numTrees > ZarvoPanelFile::maxTreeNodes)
            return fail ("it holds more than " + juce::String (ZarvoPanelFile::maxTreeNodes) + " trees");

        size_t type = 0;
        if (! readName (type, "a tree has no type"))
            return {};

        juce::ValueTree tree (names[type].identifier);

        int numProperties = 0;
        if (! readCount (numProperties))
            return {};

        // The announced count is added before any property is read, so too large a sum fails
        // without building them.
        if ((totalProperties += numProperties) > ZarvoPanelFile::maxProperties)
            return fail ("it holds more than " + juce::String (ZarvoPanelFile::maxProperties) + " properties");

        if (numProperties > ZarvoPanelFile::maxPropertiesPerTree)
            return fail ("a tree holds more than " + juce::String (ZarvoPanelFile::maxPropertiesPerTree) + " properties");

        for (int i = 0; i < numProperties; ++i)
        {
            // The value gets the depth of its tree, so arrays inside a property use up the same
            // nesting allowance as child trees.
            size_t name = 0;
            juce::var value;
            if (! readName (name, "a property has no name") || ! readVar (value, depth, name))
                return {};

            // A written tree never names a property twice: a second value of a name replaces the
            // first instead of adding a property.
            tree.setProperty (names[name].identifier, value, nullptr);

            // With two properties of one name, the second pass has i = 1 while the tree still
            // holds 1 property, and 1 <= 1 fails.
            if (tree.getNumProperties() <= i)
                return fail ("a property is named twice");
        }

        int numChildren = 0;
        if (! readCount (numChildren))
            return {};

        for (int i = 0; i < numChildren; ++i)
        {
            // The nested call has already recorded its problem, so an empty return is enough to
            // unwind all levels.
            auto child = readTree (depth + 1);
            if (! child.isValid())
                return {};

            tree.appendChild (child, nullptr);
        }

        return tree;
    }

    // The first problem met, empty while none has been; readTree of the panel file class appends
    // it to its own message.
    juce::String error;

private:
    size_t remaining() const noexcept  { return (size_t) (end - position); }

    // Keeps the first text, since the innermost failure is the precise one, and returns false so
    // that a reader can fail in one statement.
    bool setError (const juce::String& text)
    {
        if (error.isEmpty())
            error = text;

        return false;
    }

    // The counterpart of setError for the function that returns a tree.
    juce::ValueTree fail (const juce::String& text)
    {
        setError (text);
        return {};
    }

    bool truncated()  { return setError ("it ends too early"); }

    // Tree types and property names repeat thousands of times in a panel, mostly in the same
    // order; each distinct one is checked and made an identifier once.
    bool readName (size_t& index, const char* problemWhenEmpty)
    {
        // Tries the name that the cache expects next before searching. The name must be shorter
        // than what is left, so that its terminator is inside the data too: a name of 2 bytes
        // needs 3. A match needs no further checks, because a name enters the cache only after
        // passing them.
        if (const auto expected = names.expectedNext(); expected != ZarvoNameCache::none)
        {
            const auto& name = names[expected].name;

            if (name.size() < remaining() && position[name.size()] == 0 && std::memcmp (position, name.data(), name.size()) == 0)
            {
                position += name.size() + 1;
                index = names.acceptExpected();
                return true;
            }
        }

        // With nothing left, the search covers no bytes and finds no terminator, which ends as a
        // truncation.
        const auto* terminator = static_cast<const juce::uint8*> (std::memchr (position, 0, remaining()));
        if (terminator == nullptr)
            return truncated();

        const std::string_view bytes (reinterpret_cast<const char*> (position), (size_t) (terminator - position));
        position = terminator + 1;

        if (bytes.empty())
            return setError (problemWhenEmpty);

        // Only a name not met before pays for the UTF-8 check and the limit. The limit is tested
        // before the name is added, so the cache never grows past maxNames.
        if (names.find (bytes) == ZarvoNameCache::none)
        {
            if (! ZarvoUTF8::isValid (bytes))
                return setError ("it holds text that is not UTF-8");

            if (names.size() >= (size_t) ZarvoPanelFile::maxNames)
                return setError ("it holds more than " + juce::String (ZarvoPanelFile::maxNames) + " different names");
        }

        index = names.indexOfNext (bytes);
        return true;
    }

    // The first byte holds the number of bytes that follow in its low seven bits and the sign in
    // its top bit; the magnitude follows, lowest byte first. For example 02 2C 01 is 0x012C = 300,
    // 82 2C 01 is -300, and a single 00 is 0.
    bool readCompressedInt (int& value)
    {
        if (remaining() < 1)
            return truncated();

        const auto sizeByte = *position++;
        const auto numBytes = (int) (sizeByte & 0x7f);
        if (numBytes > 4)
            return setError ("it holds a damaged number");

        if (remaining() < (size_t) numBytes)
            return truncated();

        juce::uint32 number = 0;
        for (int i = 0; i < numBytes; ++i)
            number |= (juce::uint32) position[i] << (8 * i);

        position += numBytes;
        // Negated as unsigned, because a magnitude of 0x80000000 has no positive int to negate.
        // Four bytes with the highest bit set can come out negative even without the sign bit;
        // readCount refuses such a result.
        value = (sizeByte & 0x80) != 0 ? (int) (0u - number) : (int) number;
        return true;
    }

    // A count of items that each take at least one byte.
    bool readCount (int& count)
    {
        if (! readCompressedInt (count))
            return false;

        if (count < 0)
            return setError ("it holds a negative count");

        // Since an item takes at least one byte, a count above the bytes left can't be true: 1000
        // items with 10 bytes left fail here, before a caller reserves room for them.
        return (size_t) count <= remaining() || truncated();
    }

    template <typename Type>
    bool readLittleEndian (Type& value)
    {
        if (remaining() < sizeof (Type))
            return truncated();

        // Putting the bytes together by shifts gives the same value whatever the byte order of the
        // machine.
        juce::uint64 bits = 0;
        for (size_t i = 0; i < sizeof (Type); ++i)
            bits |= (juce::uint64) position[i] << (8 * i);

        position += sizeof (Type);

        if constexpr (sizeof (Type) == 4)
        {
            // Narrowed first, because the first four bytes in memory of the 64-bit number would be
            // its upper half on a big-endian machine. The copy moves the bit pattern, which is
            // what a double needs in the other branch.
            const auto narrow = (juce::uint32) bits;
            std::memcpy (&value, &narrow, sizeof (Type));
        }
        else
        {
            std::memcpy (&value, &bits, sizeof (Type));
        }

        return true;
    }

    // The value of the named property, or of an array item where the name is none.
    bool readVar (juce::var& value, int depth, size_t name)
    {
        // Arrays recurse through this function without passing readTree, so the depth has to be
        // checked here as well.
        if (depth > ZarvoPanelFile::maxNestingDepth)
            return setError ("it is nested too deeply");

        int numBytes = 0;
        if (! readCompressedInt (numBytes))
            return false;

        // A length of zero is how an empty value is stored: there is no marker byte to read after
        // it.
        if (numBytes <= 0)
        {
            value = juce::var();
            return true;
        }

        // The length includes the marker byte, so an int has length 5: one marker and four bytes.
        // Past this check at least the marker is there to read.
        if ((size_t) numBytes > remaining())
            return truncated();

        const auto marker = *position++;
        const auto payloadSize = (size_t) numBytes - 1;

        // Tested before the payload is copied into a string or a block.
        if (payloadSize > (size_t) ZarvoPanelFile::maxPropertyLength)
            return setError ("it holds a value longer than " + juce::File::descriptionOfSizeInBytes (ZarvoPanelFile::maxPropertyLength));

        switch (marker)
        {
            case 1: { int v = 0;           if (! readLittleEndian (v)) return false; value = v; return true; }
            case 2: value = true;  return true;
            case 3: value = false; return true;
            case 4: { double v = 0;        if (! readLittleEndian (v)) return false; value = v; return true; }
            case 6: { juce::int64 v = 0;   if (! readLittleEndian (v)) return false; value = v; return true; }

            case 5:
            {
                // The text stops at its first zero byte, or at the end of the payload if there is
                // none, so the search can't run into the next value. The position moves by the
                // whole payload either way: 6 bytes of "ab", a zero and 3 more give "ab" and skip
                // all 6.
                const auto* start = reinterpret_cast<const char*> (position);
                const auto* terminator = std::memchr (start, 0, payloadSize);
                const std::string_view text (start, terminator != nullptr ? (size_t) (static_cast<const char*> (terminator) - start) : payloadSize);
                position += payloadSize;

                // A text that repeats the last one of its property shares its string.
                if (name != ZarvoNameCache::none && names[name].lastRawValue == text)
                {
                    // The same bytes passed the UTF-8 check when they were stored, so neither that
                    // check nor the conversion is repeated.
                    value = names[name].lastValue;
                    return true;
                }

                if (! ZarvoUTF8::isValid (text))
                    return setError ("it holds text that is not UTF-8");

                const auto string = juce::String::fromUTF8 (text.data(), (int) text.size());

                if (name != ZarvoNameCache::none)
                {
                    // Stored only after the check above; the shortcut for repeated texts relies on
                    // that.
                    names[name].lastRawValue = text;
                    names[name].lastValue = string;
                }

                value = string;
                return true;
            }

            case 7:
            {
                int count = 0;
                if (! readCount (count))
                    return false;

                // Counted before the storage is reserved: an empty item takes one byte in the
                // stream but a whole var in memory, so the bytes left are too loose a bound here.
                if ((totalArrayItems += count) > ZarvoPanelFile::maxArrayItems)
                    return setError ("it holds more than " + juce::String (ZarvoPanelFile::maxArrayItems) + " array items");

                juce::Array<juce::var> items;
                items.ensureStorageAllocated (count);

                for (int i = 0; i < count; ++i)
                {
                    juce::var item;
                    // Items have no property name, so they neither use nor replace the last text
                    // kept for one.
                    if (! readVar (item, depth + 1, ZarvoNameCache::none))
                        return false;

                    items.add (std::move (item));
                }

                value = std::move (items);
                return true;
            }

            case 8:
                // The block copies the bytes, so the value doesn't depend on the input staying
                // alive.
                value = juce::MemoryBlock (position, payloadSize);
                position += payloadSize;
                return true;

            default:
                // An unknown marker isn't an error: its length tells how much to skip, the value
                // becomes void and the next one is read from the right place.
                position += payloadSize;
                value = juce::var();
                return true;
        }
    }

    // Never passes end: each read compares its size with remaining() before moving on. If it did
    // pass, remaining() would wrap to a huge number and the later checks would let everything
    // through.
    const juce::uint8* position;
    const juce::uint8* const end;
    // Besides the identifiers, each entry keeps the last text read for its property. Entries are
    // addressed by index here, also across the reads that add names.
    ZarvoNameCache names;
    // Running totals over the whole stream, 64 bits wide so that adding an int count can't
    // overflow before the comparison.
    juce::int64 numTrees = 0, totalProperties = 0, totalArrayItems = 0;
};

// Scans the element structure of XML bytes for what the framework's parser cannot take in a
// panel: more levels than a tree may have (it recurses), or more elements, attributes or longer
// values and texts than a panel holds (it would build them all first); the text checks that every
// XML reader needs are ZarvoXmlText's. Returns the problem, or an empty text. The markup
// characters are ASCII, so the scan reads the bytes before they become text.
// Any character of a tag but the space, "=", "/", ">" and the quotes that end or follow names,
// looked up.
const std::array<bool, 256> nameCharacters = []
{
    std::array<bool, 256> table {};

    for (int c = 0; c < 256; ++c)
        table[(size_t) c] = ! (ZarvoXmlText::isAsciiWhitespace ((char) c) || c == '=' || c == '/' || c == '>' || c == '"' || c == '\'');

    return table;
}();

// The cast matters where char is signed: a byte of a multi-byte character would otherwise be a
// negative index.
bool isNameCharacter (char c)
{
    return nameCharacters[(juce::uint8) c];
}

// Goes from one "<" to the next and measures the text between them. Returns a phrase without a
// subject, such as "is nested too deeply", which the caller completes.
juce::String findStructureProblem (std::string_view bytes)
{
    const auto tooLong = "holds a value or text longer than " + juce::File::descriptionOfSizeInBytes (ZarvoPanelFile::maxXmlValueLength);
    const auto isTooLong = [] (size_t length)  { return length > (size_t) ZarvoPanelFile::maxXmlValueLength; };

    // textStart is where the last markup ended, so the distance from it to the next "<" is the
    // length of a text.
    size_t position = 0, textStart = 0;
    int depth = 0;
    juce::int64 numElements = 0, numAttributes = 0;

    // The framework pools every name of a tag or an attribute in one sorted table, which each
    // new name shifts.
    ZarvoNameCache names;
    const auto tooManyNames = "holds more than " + juce::String (ZarvoPanelFile::maxNames) + " different names";
    const auto addName = [&names] (std::string_view name)
    {
        // The name is added before the test, so this turns false at the first name beyond
        // maxNames; a repeated name doesn't change the size.
        names.addNext (name);
        return names.size() <= (size_t) ZarvoPanelFile::maxNames;
    };

    // Moves past the terminator; returns the length of what it skipped.
    const auto skipPast = [&bytes, &position] (std::string_view terminator)
    {
        // Without a terminator the position goes to the end of the bytes, where the main loop
        // finds no further "<" and stops. The returned length includes the terminator.
        const auto start = position;
        const auto found = bytes.find (terminator, position);
        position = found == std::string_view::npos ? bytes.size() : found + terminator.size();
        return position - start;
    };

    while ((position = bytes.find ('<', position)) != std::string_view::npos)
    {
        if (isTooLong (position - textStart))
            return tooLong;

        // Steps over the "<" first. If that was the last byte, the rest is empty and first becomes
        // a zero character instead of a read past the end.
        const auto rest = bytes.substr (++position);
        const auto first = rest.empty() ? '\0' : rest[0];

        if (first == '?')
        {
            skipPast ("?>");
        }
        else if (first == '!' && rest.compare (0, 3, "!--") == 0)
        {
            // Comments and CDATA are recognised before the plain "!" case, which would stop at the
            // first ">" and then take markup inside them for elements.
            skipPast ("-->");
        }
        else if (first == '!' && rest.compare (0, 8, "![CDATA[") == 0)
        {
            // The measured length includes the "![CDATA[" and "]]>" around the content, 11 bytes
            // more than the content itself.
            if (isTooLong (skipPast ("]]>")))
                return tooLong;
        }
        else if (first == '!')
        {
            skipPast (">");
        }
        else if (first == '/')
        {
            --depth;
            skipPast (">");
        }
        else
        {
            if (++numElements > ZarvoPanelFile::maxTreeNodes)
                return "holds more than " + juce::String (ZarvoPanelFile::maxTreeNodes) + " elements";

            // quote is the open quote, or 0 outside a value. previous is the last character before
            // the current one and decides at the ">" whether the tag closed itself.
            char quote = 0, previous = 0;
            size_t valueStart = 0;
            int numElementAttributes = 0;

            // The tag's name and its attributes' names, each the run of characters before a
            // space, "=", "/" or ">".
            size_t nameStart = position;
            std::string_view lastName;
            // The first name that ends is the tag's and is counted at once; a later one is counted
            // only when its "=" arrives. In <a b="1"> the space counts "a" and the "=" counts "b".
            bool isTagName = true;

            while (position < bytes.size())
            {
                if (quote != 0)
                {
                    // Inside a value only its closing quote counts.
                    const auto close = bytes.find (quote, position);

                    // The value runs to the end of the data. quote stays set, which makes the
                    // check after the loop measure this value.
                    if (close == std::string_view::npos)
                    {
                        previous = bytes.back();
                        position = bytes.size();
                        break;
                    }

                    // previous becomes the closing quote, not the last character of the value, so
                    // <a b="/"> isn't mistaken for a tag that closes itself.
                    previous = std::exchange (quote, (char) 0);
                    position = close + 1;

                    if (isTooLong (close - valueStart))
                        return tooLong;

                    continue;
                }

                const auto c = bytes[position++];

                // A run of the characters of a name changes nothing but where the name starts.
                if (isNameCharacter (c))
                {
                    if (nameStart == std::string_view::npos)
                        nameStart = position - 1;

                    // Most names are the one that followed the last name the last time, all
                    // of whose characters are a name's: the run goes on at least to its end.
                    if (const auto expected = names.expectedNext(); expected != ZarvoNameCache::none && nameStart == position - 1
                                                                     && bytes.compare (nameStart, names[expected].name.size(), names[expected].name) == 0)
                        position = nameStart + names[expected].name.size();

                    // The expected name may be only the beginning of this one: with "id" expected
                    // and "idx" in the bytes, the jump lands after "id" and this loop takes the
                    // "x".
                    while (position < bytes.size() && isNameCharacter (bytes[position]))
                        ++position;

                    previous = bytes[position - 1];
                    continue;
                }

                if (ZarvoXmlText::isAsciiWhitespace (c) || c == '=' || c == '/' || c == '>')
                {
                    // The character just read ends the name, so the name lies from nameStart up to
                    // position - 1. In "<>" both are equal and there is no name.
                    if (nameStart != std::string_view::npos && nameStart < position - 1)
                    {
                        lastName = bytes.substr (nameStart, position - 1 - nameStart);

                        if (std::exchange (isTagName, false) && ! addName (lastName))
                            return tooManyNames;
                    }

                    nameStart = std::string_view::npos;

                    // lastName survives white space, so in b = "1" the name ends at the space and
                    // is still counted at the "=". Clearing it keeps it from being counted again.
                    if (c == '=' && ! lastName.empty() && ! addName (std::exchange (lastName, {})))
                        return tooManyNames;

                    if (ZarvoXmlText::isAsciiWhitespace (c))
                    {
                        while (position < bytes.size() && ZarvoXmlText::isAsciiWhitespace (bytes[position]))
                            ++position;

                        // The space replaces a "/" seen before it, so only a "/" directly before
                        // the ">" closes the tag.
                        previous = bytes[position - 1];
                        continue;
                    }
                }

                if (c == '"' || c == '\'')
                {
                    quote = c;
                    valueStart = position;
                }
                else if (c == '=')
                {
                    // Counts each "=" outside quotes, so a value that contains the sign adds
                    // nothing.
                    if (++numAttributes > ZarvoPanelFile::maxProperties)
                        return "holds more than " + juce::String (ZarvoPanelFile::maxProperties) + " attributes";

                    if (++numElementAttributes > ZarvoPanelFile::maxPropertiesPerTree)
                        return "holds an element of more than " + juce::String (ZarvoPanelFile::maxPropertiesPerTree) + " attributes";
                }
                else if (c == '>')
                {
                    // Leaves before previous is updated, which keeps the character in front of the
                    // ">" for the depth test.
                    break;
                }

                previous = c;
            }

            if (quote != 0 && isTooLong (position - valueStart))
                return tooLong;

            // A tag ending in "/>" has no closing tag to take its level back, so it adds none. For
            // <a><b/></a> the depth goes 1, 1, 0.
            if (previous != '/' && ++depth > ZarvoPanelFile::maxNestingDepth)
                return "is nested too deeply";
        }

        textStart = position;
    }

    // The text after the last markup has no "<" to trigger the check in the loop.
    return isTooLong (bytes.size() - textStart) ? tooLong : juce::String();
}

juce::Result checkPanelTree (const juce::ValueTree& tree, const juce::File& file)
{
    if (! tree.hasType (Ids::panel))
        return fileFailure ("The file does not hold a panel (its root is \"" + tree.getType().toString() + "\")", file);

    return juce::Result::ok();
}

// The size is tested before loading, so a file that is too large is refused without being read
// into memory.
juce::Result loadFile (const juce::File& file, juce::MemoryBlock& data)
{
    if (! file.existsAsFile())
        return fileFailure ("The panel file does not exist", file);

    if (file.getSize() > ZarvoPanelFile::maxDataSize)
        return fileFailure ("The panel file is too large (more than " + juce::File::descriptionOfSizeInBytes (ZarvoPanelFile::maxDataSize) + ")", file);

    if (! file.loadFileAsData (data))
        return fileFailure ("Can't read the panel file", file);

    if (data.isEmpty())
        return fileFailure ("The panel file is empty", file);

    return juce::Result::ok();
}

// What findStructureProblem refuses, for the reader that keeps it on its way. The reader pools
// the names it reads: past the names that panels use, the scan decides first, so that the names
// of a file it refuses never reach the pool.
const ZarvoXmlTreeReader::Bounds structureBounds = []
{
    ZarvoXmlTreeReader::Bounds bounds;
    bounds.maxDepth = ZarvoPanelFile::maxNestingDepth;
    bounds.maxElements = ZarvoPanelFile::maxTreeNodes;
    bounds.maxAttributes = ZarvoPanelFile::maxProperties;
    bounds.maxAttributesPerElement = ZarvoPanelFile::maxPropertiesPerTree;
    // The smaller of 65536 and 4096, so 4096. A file with 5000 names is above this bound but
    // within what findStructureProblem accepts.
    bounds.maxNames = std::min (ZarvoPanelFile::maxNames, 1 << 12);
    bounds.maxTextLength = (size_t) ZarvoPanelFile::maxXmlValueLength;
    return bounds;
}();

juce::Result parseXml (juce::MemoryBlock bytes, const juce::File& file, juce::ValueTree& tree)
{
    juce::String repairNote;
    bool structureFailed = false;
    const auto parsed = ZarvoPanelFile::readXmlTree (bytes.getData(), bytes.getSize(), tree, repairNote, structureFailed);

    // Bytes refused for their structure aren't tried as a binary panel; only an ordinary parse
    // failure goes on to that.
    if (structureFailed)
    {
        ZarvoLog::logToGlobal ("ZarvoPanel::openXmlPanel can't parse file contents as XML", LogError);
        return fileFailure ("The panel file " + parsed.getErrorMessage(), file);
    }

    if (parsed.failed())
    {
        ZarvoLog::logToGlobal ("ZarvoPanel::openXmlPanel can't parse file contents as XML", LogError);
        // The bytes are tried as a plain binary panel only to add a hint to the message. The
        // result is a failure either way, and the separate tree keeps the caller's untouched.
        juce::ValueTree binaryPanel;
        const auto holdsBinaryPanel = ZarvoPanelFile::readTree (bytes.getData(), bytes.getSize(), false, binaryPanel).wasOk()
                                   && binaryPanel.hasType (Ids::panel);

        return fileFailure ("The panel file " + parsed.getErrorMessage()
                                + (holdsBinaryPanel ? "; it holds a binary panel, as a file ending in .bpanel does" : ""),
                            file);
    }

    // A repair doesn't fail the load; it is only logged as a warning.
    if (repairNote.isNotEmpty())
        ZarvoLog::logToGlobal ("The panel file " + file.getFullPathName() + " " + repairNote, LogWarn);

    return checkPanelTree (tree, file);
}
} // namespace

juce::String ZarvoPanelFile::findXmlStructureProblem (const void* data, size_t size)
{
    return findStructureProblem ({ static_cast<const char*> (data), size });
}

juce::Result ZarvoPanelFile::readXmlTree (const void* data, size_t size, juce::ValueTree& tree, juce::String& repairNote, bool& structureFailed)
{
    juce::String structureProblem;
    const auto parsed = ZarvoXmlText::parseTree ({ static_cast<const char*> (data), size }, tree, repairNote,
                                                 structureBounds, findStructureProblem, structureProblem);
    // The flag tells the caller which kind of failure it got, as the result itself only carries a
    // text.
    structureFailed = structureProblem.isNotEmpty();
    return parsed;
}

void ZarvoPanelFile::writeXml (juce::OutputStream& output, const juce::ValueTree& tree, bool compressed)
{
    const auto element = tree.createXml();
    // An invalid tree has no element, and the output then receives nothing.
    if (element == nullptr)
        return;

    const juce::XmlElement::TextFormat format;

    if (! compressed)
    {
        element->writeTo (output, format);
        return;
    }

    const auto text = element->toString (format);
    juce::GZIPCompressorOutputStream compressor (output, 9);
    // The byte count leaves out the terminating zero; the added 1 writes it too, so a text of 10
    // bytes becomes 11 in the stream.
    compressor.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    // Flushing finishes the zlib stream, so it has to come after the last write.
    compressor.flush();
}

void ZarvoPanelFile::writeBinary (juce::OutputStream& output, const juce::ValueTree& tree, bool compressed)
{
    if (! compressed)
    {
        tree.writeToStream (output);
        return;
    }

    // Level -1 selects zlib's default.
    juce::GZIPCompressorOutputStream compressor (output, -1);
    tree.writeToStream (compressor);
    compressor.flush();
}

juce::MemoryBlock ZarvoPanelFile::toBytes (const juce::ValueTree& tree, int fileType)
{
    juce::MemoryOutputStream stream (256);

    // A type that isn't one of the XML forms is written as binary, compressed only for
    // PanelFileBinaryCompressed.
    if (fileType == PanelFileXML || fileType == PanelFileXMLCompressed)
        writeXml (stream, tree, fileType == PanelFileXMLCompressed);
    else
        writeBinary (stream, tree, fileType == PanelFileBinaryCompressed);

    return stream.getMemoryBlock();
}

juce::Result ZarvoPanelFile::save (const juce::File& file, const juce::ValueTree& tree, int fileType)
{
    const juce::String caller (fileType == PanelFileXML || fileType == PanelFileXMLCompressed ? "savePanelXml" : "savePanelBin");

    if (! file.hasWriteAccess())
        return juce::Result::fail (caller + " now write access to file: " + file.getFullPathName());

    // The bytes are complete in memory before the replacement starts, so building them can't leave
    // a half-written file.
    if (! replaceFileContents (file, toBytes (tree, fileType)))
        return juce::Result::fail (caller + " replaceWithData() failed on destination file " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result ZarvoPanelFile::saveXml (const juce::File& file, const juce::ValueTree& tree, bool compressed)
{
    return save (file, tree, compressed ? PanelFileXMLCompressed : PanelFileXML);
}

juce::Result ZarvoPanelFile::saveBinary (const juce::File& file, const juce::ValueTree& tree, bool compressed)
{
    return save (file, tree, compressed ? PanelFileBinaryCompressed : PanelFileBinary);
}

juce::Result ZarvoPanelFile::open (const juce::File& file, juce::ValueTree& tree)
{
    const auto type = getFileType (file);
    if (type < 0)
        return fileFailure ("Not a panel file (the extension must be .panel, .panelz, .bpanel or .bpanelz)", file);

    // Read into a tree of its own, so the caller's tree changes only on success.
    juce::ValueTree opened;
    // Relies on the order of the type constants: the XML forms come before the binary ones, and -1
    // has been refused above.
    const auto result = type <= PanelFileXMLCompressed ? openXml (file, opened) : openBinary (file, opened);
    if (result.failed())
        return result;

    // Set only on this route; openXml and openBinary called directly leave the path out.
    opened.setProperty (Ids::panelFilePath, file.getFullPathName(), nullptr);
    tree = opened;
    return result;
}

juce::Result ZarvoPanelFile::openXml (const juce::File& file, juce::ValueTree& tree)
{
    // The steps run in a lambda so that each early return passes the common end below, which logs
    // the failure and clears the tree.
    const auto result = [&file, &tree]
    {
        const auto type = getFileType (file);
        if (type != PanelFileXML && type != PanelFileXMLCompressed)
        {
            ZarvoLog::logToGlobal ("ZarvoPanel::openXmlPanel unknown file type", LogError);
            return fileFailure ("Not an XML panel file", file);
        }

        juce::MemoryBlock data;
        const auto loaded = loadFile (file, data);
        if (loaded.failed())
        {
            if (type == PanelFileXMLCompressed)
                ZarvoLog::logToGlobal ("ZarvoPanel::openXmlPanel can't create input stream for file: " + file.getFullPathName(), LogError);

            return loaded;
        }

        if (type == PanelFileXML)
            return parseXml (std::move (data), file, tree);

        juce::MemoryBlock text;
        const auto inflated = decompress (data.getData(), data.getSize(), text);
        if (inflated.failed())
        {
            ZarvoLog::logToGlobal ("ZarvoPanel::openXmlPanel can't parse file contents as XML", LogError);
            return fileFailure ("The compressed panel file " + inflated.getErrorMessage(), file);
        }

        return parseXml (std::move (text), file, tree);
    }();

    if (result.failed())
    {
        ZarvoLog::logToGlobal ("ZarvoPanel::openXmlPanel can't open panel", LogError);
        // Needed because parsing can succeed and fill the tree before its root turns out not to be
        // a panel.
        tree = {};
    }

    return result;
}

juce::Result ZarvoPanelFile::openBinary (const juce::File& file, juce::ValueTree& tree)
{
    const auto type = getFileType (file);
    if (type != PanelFileBinary && type != PanelFileBinaryCompressed)
        return fileFailure ("Not a binary panel file", file);

    juce::MemoryBlock data;
    auto result = loadFile (file, data);
    if (result.wasOk())
        result = readTree (data.getData(), data.getSize(), type == PanelFileBinaryCompressed, tree);

    // A message from loadFile already ends with the path and stays as it is. One from readTree
    // knows no file, so it is wrapped and the path added.
    if (result.wasOk())
        result = checkPanelTree (tree, file);
    else if (! result.getErrorMessage().endsWith (file.getFullPathName()))
        result = fileFailure ("Can't read the binary panel file (" + result.getErrorMessage() + ")", file);

    // Drops a tree that was read correctly but has another root type.
    if (result.failed())
        tree = {};

    return result;
}

// The same reading without a file, so its messages carry no path.
juce::Result ZarvoPanelFile::openBinary (const juce::MemoryBlock& data, bool compressed, juce::ValueTree& tree)
{
    auto result = readTree (data.getData(), data.getSize(), compressed, tree);
    if (result.wasOk() && ! tree.hasType (Ids::panel))
        result = juce::Result::fail ("The data does not hold a panel");

    if (result.failed())
        tree = {};

    return result;
}

juce::Result ZarvoPanelFile::readTree (const void* data, size_t size, bool compressed, juce::ValueTree& tree)
{
    // Cleared first, so each failure below leaves an invalid tree behind.
    tree = {};

    if (size == 0)
        return juce::Result::fail ("The data is empty");

    if (compressed)
    {
        juce::MemoryBlock inflated;
        const auto result = decompress (data, size, inflated);
        if (result.failed())
            return juce::Result::fail ("The data " + result.getErrorMessage());

        // Recurses just once, as the flag is now false. A stream that inflates to nothing is
        // caught by the size check there.
        return readTree (inflated.getData(), inflated.getSize(), false, tree);
    }

    TreeStreamReader reader (data, size);
    auto read = reader.readTree (0);
    if (! read.isValid())
        return juce::Result::fail ("The data is not a binary value tree: " + reader.error);

    tree = read;
    return juce::Result::ok();
}

juce::Result ZarvoPanelFile::decompress (const void* data, size_t size, juce::MemoryBlock& result)
{
    z_stream stream {};
    if (inflateInit2 (&stream, MAX_WBITS) != Z_OK)
        return juce::Result::fail ("can't be decompressed (zlib failed to start)");

    // The cast is for zlib's interface, whose input pointer isn't const by default; inflate only
    // reads through it.
    stream.next_in = static_cast<Bytef*> (const_cast<void*> (data));
    stream.avail_in = (uInt) juce::jmin (size, (size_t) std::numeric_limits<uInt>::max());

    // zlib writes into the block itself, which doubles whenever it fills, up to what the limit
    // lets through.
    constexpr size_t chunkSize = 65536;
    // One chunk more than maxDataSize, so that output past the maximum still has room to be
    // written and can be noticed.
    const auto limit = (size_t) maxDataSize + chunkSize;
    size_t written = 0;
    juce::String problem;
    // Starts from a guess of four times the input, kept within the bounds: 100 bytes start with
    // 65536, 1 MB with 4 MB.
    result.setSize (juce::jlimit (chunkSize, limit, size * 4));

    for (;;)
    {
        // The block can't be full at the limit itself, because the loop ends once written passes
        // maxDataSize, which is smaller. So inflate is given room on each turn.
        if (written == result.getSize())
            result.setSize (juce::jmin (limit, result.getSize() * 2));

        // Taken anew on each turn, since growing the block may have moved it.
        stream.next_out = static_cast<Bytef*> (result.getData()) + written;
        stream.avail_out = (uInt) juce::jmin (result.getSize() - written, (size_t) std::numeric_limits<uInt>::max());
        const auto room = (size_t) stream.avail_out;
        const auto status = inflate (&stream, Z_NO_FLUSH);
        written += room - stream.avail_out;

        // Tested before the truncation check, because a complete stream also ends with its input
        // used up and room left over.
        if (status == Z_STREAM_END)
            break;

        if ((juce::int64) written > maxDataSize)
        {
            problem = "decompresses to more than " + juce::File::descriptionOfSizeInBytes (maxDataSize);
            break;
        }

        // Input used up with room left means that nothing more can come. With no room left, zlib
        // may still hold output, so the loop grows the block and asks again.
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
        {
            problem = "is truncated (its zlib stream ends too early)";
            break;
        }

        if (status != Z_OK)
        {
            problem = "is not a valid zlib stream";
            break;
        }
    }

    // Each way out of the loop is a break, so zlib's state is released exactly once, on success
    // and on failure.
    inflateEnd (&stream);

    if (problem.isNotEmpty())
    {
        result.reset();
        return juce::Result::fail (problem);
    }

    // Cuts off the unused end of the block, which would otherwise count as data.
    result.setSize (written);
    return juce::Result::ok();
}

bool ZarvoPanelFile::isPanelFile (const juce::File& file)
{
    return getFileType (file) >= 0;
}

int ZarvoPanelFile::getFileType (const juce::File& file)
{
    // Relies on the four constants being consecutive. Whole extensions are compared, so ".panelz"
    // is never taken for ".panel".
    for (int type = PanelFileXML; type <= PanelFileBinaryCompressed; ++type)
        if (file.getFileExtension().equalsIgnoreCase (getPanelFileExtension (type)))
            return type;

    return -1;
}

