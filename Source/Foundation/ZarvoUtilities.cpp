/*
 * Holds stateless helpers for text, value trees, identifiers, bit masks, Lua tables and files.
 * Most only convert their arguments; restoreProperties and setFlag change what the caller passes
 * in. The Lua error handler works on the caller's Lua stack, and replaceFileContents goes through
 * a sibling file so that the target changes only in one last move.
 */
#include "Foundation/ZarvoUtilities.h"

#include "Foundation/ZarvoLog.h"

extern "C"
{
#include <lua.h>
}

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <cstdlib>

namespace
{
// Indexed by character code, so the order must follow codes 0 to 31.
const char* const controlCharacterNames[] = {
    "[NUL]", "[SOH]", "[STX]", "[ETX]", "[EOT]", "[ENQ]", "[ACK]", "[BEL]",
    "[BS]",  "[HT]",  "[LF]",  "[VT]",  "[FF]",  "[CR]",  "[SO]",  "[SI]",
    "[DLE]", "[DC1]", "[DC2]", "[DC3]", "[DC4]", "[NAK]", "[SYN]", "[ETB]",
    "[CAN]", "[EM]",  "[SUB]", "[ESC]", "[FS]",  "[GS]",  "[RS]",  "[US]"
};

const char* const noneCallbackName = "-- None";

bool isKeptCharacter (juce::juce_wchar c)
{
    return c > 31 || c == '\t' || c == '\n' || c == '\v' || c == '\r';
}

template <typename Value, typename Append>
void forEachTableValue (const luabind::object& table, Append append)
{
    // Validity is tested first, because an object that refers to nothing has no Lua state to ask
    // for a type.
    if (! table.is_valid() || luabind::type (table) != LUA_TTABLE)
        return;

    for (luabind::iterator i (table), end; i != end; ++i)
        append (luabind::object_cast<Value> (*i));
}
} // namespace

juce::String escapeControlCharacters (const juce::String& text, bool useNames, juce::juce_wchar replacementCharacter)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // A character that is not kept is at most 31, which keeps the index into the names within
        // the table.
        if (isKeptCharacter (c))
            result += juce::String::charToString (c);
        else if (useNames)
            result += controlCharacterNames[c];
        else
            result += juce::String::charToString (replacementCharacter);
    }

    return result;
}

juce::String dumpTree (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return "dumpTree: INVALID TREE";

    return tree.toXmlString();
}

juce::ValueTree valueTreeFromXmlString (const juce::String& xmlText)
{
    if (auto xml = juce::parseXML (xmlText))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

// The destination is taken by value, yet the caller's tree changes: a ValueTree is a reference to
// shared data. Properties that only the destination has stay as they are.
void restoreProperties (const juce::ValueTree& source, juce::ValueTree destination,
                        juce::UndoManager* undoManager, const juce::String& namePrefix)
{
    for (int i = source.getNumProperties(); --i >= 0;)
    {
        const auto name = source.getPropertyName (i);

        if (namePrefix.isEmpty() || name.toString().startsWith (namePrefix))
            destination.setProperty (name, source.getProperty (name), undoManager);
    }
}

juce::String generateUid (const juce::String&)
{
    juce::Random random (juce::Time::getHighResolutionTicks());
    juce::BigInteger value;
    random.fillBitsRandomly (value, 0, 64);
    // The block is only as long as the highest set bit needs, so the text can be shorter when the
    // top bits are zero.
    return value.toMemoryBlock().toBase64Encoding();
}

juce::String generateFourCharCode()
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

    juce::String code;
    // The 62 leaves out the array's terminating zero. Nothing checks for repeats, so a caller that
    // needs unique codes must compare them itself.
    for (int i = 0; i < 4; ++i)
        code += juce::String::charToString ((juce::juce_wchar) (juce::uint8) alphabet[std::rand() % 62]);

    return code;
}

int versionStringToInt (const juce::String& versionText)
{
    juce::StringArray parts;
    parts.addTokens (versionText, ".", "\"'");

    // Unsigned arithmetic: oversized parts overflow into the next field and wrap, never trap.
    const auto part = [&parts] (int index) { return (juce::uint32) parts[index].getIntValue(); };

    auto result = (part (0) << 16) + (part (1) << 8) + part (2);

    if (parts.size() >= 4)
        result = (result << 8) + part (3);

    return (int) result;
}

void setFlag (int& mask, int bits, bool on)
{
    if (on)
        mask |= bits;
    else
        mask &= ~bits;
}

bool isFlagSet (int mask, int bits)
{
    return (mask & bits) != 0;
}

bool isNoneOrEmpty (const juce::String& text)
{
    return text.isEmpty() || text == noneCallbackName;
}

juce::Array<float> luaTableToFloatArray (const luabind::object& table)
{
    juce::Array<float> values;
    forEachTableValue<float> (table, [&values] (float value) { values.add (value); });
    return values;
}

juce::MemoryBlock luaTableToMemoryBlock (const luabind::object& table)
{
    juce::MemoryBlock bytes;
    forEachTableValue<juce::uint8> (table, [&bytes] (juce::uint8 value) { bytes.append (&value, 1); });
    return bytes;
}

int add_file_and_line (lua_State* state)
{
    lua_Debug record;

    // Level 0 is this handler itself, so level 1 is the function that was running when the error
    // was raised.
    if (lua_getstack (state, 1, &record) == 0)
    {
        ZarvoLog::logToGlobal ("add_file_and_line() failed at lua_getstack, unknown error occured", LogLuaError);

        // The handler's single result becomes the error: hand the original message back.
        return 1;
    }

    lua_getinfo (state, "Sln", &record);

    // The text is copied before the pop, after which Lua may collect the original. An error value
    // that is neither a string nor a number gives an empty message.
    const auto errorMessage = juce::String::fromUTF8 (lua_isstring (state, -1) ? lua_tostring (state, -1) : "");
    lua_pop (state, 1);

    auto message = "\nAt line [" + juce::String (record.currentline) + "]: " + juce::String::fromUTF8 (record.short_src) + "\n";

    // Lua leaves the name null when it finds none for the function.
    if (record.name != nullptr)
        message << "What: " << record.what << "\nNamewhat: " << record.namewhat << "\nName: " << juce::String::fromUTF8 (record.name);

    message << "\nError message: " << errorMessage;

    lua_pushstring (state, message.toRawUTF8());
    return 1;
}

juce::File getTemporaryFileFor (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".saving");
}

bool replaceFileContents (const juce::File& file, const juce::MemoryBlock& data)
{
    // One fixed name per target: what an interrupted write left behind is replaced by this one.
    const auto temporary = getTemporaryFileFor (file);
    // FileOutputStream appends to an existing file, so leftover bytes would otherwise come before
    // the new ones. Deleting a file that does not exist counts as success.
    if (! temporary.deleteFile())
        return false;

    // The stream lives only inside this lambda, so the file is closed before the move, which
    // Windows can refuse for an open file.
    const auto written = [&temporary, &data]
    {
        juce::FileOutputStream out (temporary);
        if (out.failedToOpen() || ! out.write (data.getData(), data.getSize()))
            return false;

        // Small writes stay in the stream's buffer, so a full disk may show only in the status
        // after the flush.
        out.flush();
        return out.getStatus().wasOk();
    }();

    // The framework's own temporary files retry the move too: another program may hold the target.
    for (int attempt = 0; written && attempt < 5; ++attempt)
    {
        if (temporary.replaceFileIn (file))
            return true;

        // Blocks the calling thread, for about half a second in all when five moves fail.
        juce::Thread::sleep (100);
    }

    // Reached after a failed write as well as after the last failed move.
    temporary.deleteFile();
    return false;
}
