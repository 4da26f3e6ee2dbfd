// Turns the data files listed in a manifest into ZarvoBinaryData.h and ZarvoBinaryData.cpp.
//
// Usage: ZarvoBinaryDataGenerator <manifest> <output folder>
// Each manifest line is "<file name>|<path of the source file>"; the order of the lines is
// the order of the index. Outputs are rewritten only when their text changes.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// One manifest entry. readManifest fills it completely and checks it; the two text builders then
// only read it.
struct Item
{
    std::string fileName;
    std::string sourcePath;
    // The C++ identifier the item gets in the generated namespace, with a number added when an
    // earlier file gave the same one.
    std::string name;
    std::string bytes;
    uint32_t hash = 0;
};

// Same rule as the run-time lookup: hash * 31 + byte, bytes signed, 32-bit wrap-around.
uint32_t hashName (const std::string& name)
{
    // Worked example: "ab" gives 97 * 31 + 98 = 3105. The cast through signed char makes the
    // result the same whether the platform's plain char is signed or not.
    uint32_t hash = 0;

    for (const char c : name)
        hash = hash * 31u + (uint32_t) (int32_t) (signed char) c;

    return hash;
}

// Full stops and spaces become underscores, hyphens are dropped.
std::string nameFromFileName (const std::string& fileName)
{
    // Example: "my-file 2.png" becomes "myfile_2_png". Other characters pass through unchanged and
    // are left for isIdentifier to refuse.
    std::string name;

    for (const char c : fileName)
    {
        if (c == '.' || c == ' ')
            name += '_';
        else if (c != '-')
            name += c;
    }

    return name;
}

bool isIdentifier (const std::string& name)
{
    // The name is empty when the file name held nothing but hyphens. The test also guards the look
    // at name[0].
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;

    for (const char c : name)
        if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;

    return true;
}

std::string readFile (const std::string& path)
{
    // Binary mode keeps line endings untranslated, so the sizes written to the header match the
    // files byte for byte.
    std::ifstream in (path, std::ios::binary);

    if (! in)
        throw std::runtime_error ("cannot read " + path);

    return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

// Reads and checks the whole manifest, loading each file's bytes on the way. The first bad entry
// throws, so the caller gets either a complete list or none.
std::vector<Item> readManifest (const std::string& manifestPath)
{
    std::istringstream manifest (readFile (manifestPath));
    std::vector<Item> items;
    // Counts the names as they come from the file names, before a number is added; the set below
    // holds the final names.
    std::map<std::string, int> nameCounts;
    std::set<std::string> names;
    std::set<uint32_t> hashes;
    std::string line;

    while (std::getline (manifest, line))
    {
        if (line.empty())
            continue;

        // The first bar splits the line, so a path may contain further bars but a file name may
        // not.
        const auto separator = line.find ('|');

        // Both sides must hold text: "|a.png" and "a.png|" are refused just as a line without a
        // bar is.
        if (separator == std::string::npos || separator == 0 || separator + 1 == line.size())
            throw std::runtime_error ("bad manifest line: " + line);

        Item item;
        item.fileName = line.substr (0, separator);
        item.sourcePath = line.substr (separator + 1);
        item.name = nameFromFileName (item.fileName);

        // "a.b" and "a b" both become "a_b"; the second is renamed "a_b2". The number depends on
        // the order of the manifest lines, so moving lines can change which file a name stands
        // for.
        if (const auto count = ++nameCounts[item.name]; count > 1)
            item.name += std::to_string (count);

        if (! isIdentifier (item.name))
            throw std::runtime_error ("file name " + item.fileName + " gives no identifier");

        // An added number can meet a name that is already whole: "a.b", "a b" and "a.b2" would
        // give "a_b2" twice, so the third line is refused.
        if (! names.insert (item.name).second)
            throw std::runtime_error ("duplicate item name " + item.name);

        item.hash = hashName (item.name);

        // Zero is the hash the generated lookup has for a null or empty name, so an item with it
        // would be returned for those. Two equal hashes would give two equal case labels, which do
        // not compile.
        if (item.hash == 0 || ! hashes.insert (item.hash).second)
            throw std::runtime_error ("hash of " + item.name + " is zero or not unique");

        item.bytes = readFile (item.sourcePath);
        items.push_back (std::move (item));
    }

    // Without items the generated lists would be arrays of length zero, which C++ does not allow.
    if (items.empty())
        throw std::runtime_error ("the manifest lists no files");

    return items;
}

// Printable ASCII as it is, everything else as three-digit octal so no digit can follow into it.
void appendStringLiteral (std::string& out, const std::string& bytes)
{
    // Counts bytes of the data, not characters of the output: a line of escapes alone is four
    // times as long.
    constexpr size_t bytesPerLine = 120;

    // The loop below would write nothing here, and the array still needs an initialiser.
    if (bytes.empty())
    {
        out += "    \"\"";
        return;
    }

    // Each round writes one literal on its own line; the compiler joins neighbouring literals into
    // one. No line break follows the last, so the caller can add its own ending.
    for (size_t start = 0; start < bytes.size(); start += bytesPerLine)
    {
        out += start == 0 ? "    \"" : "\n    \"";

        for (size_t i = start; i < bytes.size() && i < start + bytesPerLine; ++i)
        {
            const auto c = (unsigned char) bytes[i];

            // These two would end the literal or start an escape, so they get a backslash. A
            // question mark goes to the octal branch, since two in a row can begin a trigraph.
            if (c == '"' || c == '\\')
            {
                out += '\\';
                out += (char) c;
            }
            else if (c >= 32 && c < 127 && c != '?')
            {
                out += (char) c;
            }
            else
            {
                // Room for the backslash, three digits and the closing zero. The unsigned byte is
                // at most 255, written \377; a line feed becomes \012.
                char escape[5];
                std::snprintf (escape, sizeof (escape), "\\%03o", c);
                out += escape;
            }
        }

        out += '"';
    }
}

std::string quoted (const std::string& text)
{
    std::string out;
    appendStringLiteral (out, text);
    // Drops the four spaces that appendStringLiteral puts before the first quote, so the caller
    // sets the indentation.
    return out.substr (4);
}

std::string makeHeader (const std::vector<Item>& items)
{
    std::string out = "#pragma once\n\n"
                      "// Generated at build time from Resources/ZarvoBinaryData.manifest.\n\n"
                      "/** The data files compiled into the program. Every item's bytes are followed by one zero\n"
                      "    byte that its size does not count. */\n"
                      "namespace ZarvoBinaryData\n{\n";

    // The extern is needed because a const variable in a namespace is otherwise private to its
    // source file. The size is a constant in the header, so users of the header see a new size
    // only after being recompiled.
    for (const auto& item : items)
        out += "extern const char* const " + item.name + ";\nconstexpr int " + item.name + "Size = "
               + std::to_string (item.bytes.size()) + ";\n\n";

    out += "/** The number of items and of entries in each list. */\n"
           "constexpr int namedResourceListSize = " + std::to_string (items.size()) + ";\n\n"
           "/** The item names, in index order. */\n"
           "extern const char* const namedResourceList[namedResourceListSize];\n\n"
           "/** The file name of each item, at the position of its name. */\n"
           "extern const char* const originalFilenames[namedResourceListSize];\n\n"
           "/** Returns the bytes of the item whose name has the same hash as the given name (null allowed)\n"
           "    and sets numBytes to its size; null and 0 when there is none. Never allocates. */\n"
           "const char* getNamedResource (const char* resourceNameUTF8, int& numBytes) noexcept;\n\n"
           "/** Returns the file name of the item with exactly this name, or null. */\n"
           "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8) noexcept;\n"
           "} // namespace ZarvoBinaryData\n";
    return out;
}

// Writes the definitions for makeHeader's declarations. Both must be given the same items in the
// same order, as the position in the list is the index.
std::string makeSource (const std::vector<Item>& items)
{
    std::string out = "// Generated at build time from Resources/ZarvoBinaryData.manifest.\n\n"
                      "#include \"ZarvoBinaryData.h\"\n\n"
                      "#include <cstdint>\n#include <cstring>\n\n"
                      "namespace ZarvoBinaryData\n{\nnamespace\n{\n";

    for (size_t i = 0; i < items.size(); ++i)
    {
        // One more than the data, for the zero that ends a string literal: a file of 3 bytes
        // becomes an array of 4.
        out += "// " + items[i].fileName + "\nconst char item" + std::to_string (i) + "["
               + std::to_string (items[i].bytes.size() + 1) + "] =\n";
        appendStringLiteral (out, items[i].bytes);
        out += ";\n\n";
    }

    out += "} // namespace\n\n";

    for (size_t i = 0; i < items.size(); ++i)
        out += "const char* const " + items[i].name + " = item" + std::to_string (i) + ";\n";

    out += "\nconst char* const namedResourceList[namedResourceListSize] = {\n";
    // Both lists are written in item order, which lets the generated file name search use the
    // position found in the first list in the second.
    for (const auto& item : items)
        out += "    " + quoted (item.name) + ",\n";

    out += "};\n\nconst char* const originalFilenames[namedResourceListSize] = {\n";
    for (const auto& item : items)
        out += "    " + quoted (item.fileName) + ",\n";

    // The hash loop in this text must stay in step with hashName, which computes the case labels;
    // a change to one alone would make lookups miss.
    out += "};\n\n"
           "const char* getNamedResource (const char* resourceNameUTF8, int& numBytes) noexcept\n{\n"
           "    uint32_t hash = 0;\n\n"
           "    if (resourceNameUTF8 != nullptr)\n"
           "        for (auto p = resourceNameUTF8; *p != 0; ++p)\n"
           "            hash = hash * 31u + (uint32_t) (int32_t) (signed char) *p;\n\n"
           "    switch (hash)\n    {\n";

    for (const auto& item : items)
    {
        // The label takes ten characters and a closing zero, so it fits.
        char label[16];
        std::snprintf (label, sizeof (label), "0x%08x", item.hash);
        out += "        case " + std::string (label) + ": numBytes = " + item.name + "Size; return " + item.name + ";\n";
    }

    out += "        default: break;\n    }\n\n"
           "    numBytes = 0;\n"
           "    return nullptr;\n}\n\n"
           "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8) noexcept\n{\n"
           "    if (resourceNameUTF8 == nullptr)\n        return nullptr;\n\n"
           "    for (int i = 0; i < namedResourceListSize; ++i)\n"
           "        if (std::strcmp (namedResourceList[i], resourceNameUTF8) == 0)\n"
           "            return originalFilenames[i];\n\n"
           "    return nullptr;\n}\n"
           "} // namespace ZarvoBinaryData\n";
    return out;
}

// Leaves a file with the same text untouched, so its modification time stays and a build does not
// recompile what depends on it.
void writeIfChanged (const std::string& path, const std::string& text)
{
    {
        std::ifstream existing (path, std::ios::binary);

        // A file that does not exist yet fails the first test and goes on to be written.
        if (existing && std::string (std::istreambuf_iterator<char> (existing), std::istreambuf_iterator<char>()) == text)
            return;
    }

    // Written beside the target and then renamed, so a failed write leaves the earlier output in
    // place.
    const auto temporary = path + ".tmp";

    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << text;

        // The flush brings out errors of text still in the buffer before the rename; the end of
        // the block then closes the file.
        if (! out.flush())
            throw std::runtime_error ("cannot write " + temporary);
    }

    if (std::rename (temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error ("cannot replace " + path);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: " << argv[0] << " <manifest> <output folder>\n";
        return 2;
    }

    try
    {
        // The manifest and all its files are read before either output is touched, so a bad entry
        // leaves both as they were.
        const auto items = readManifest (argv[1]);
        const std::string folder (argv[2]);
        writeIfChanged (folder + "/ZarvoBinaryData.h", makeHeader (items));
        writeIfChanged (folder + "/ZarvoBinaryData.cpp", makeSource (items));
    }
    catch (const std::exception& e)
    {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }

    return 0;
}
