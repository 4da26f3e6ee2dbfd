/*
 * Exposes the framework's ZIP reader to Lua through luabind. Members that need an overload picked,
 * a check or a number conversion go through the free functions in ZipMembers, and the rest bind
 * straight to the framework. The policies in the registration decide who owns each stream and what
 * must outlive it.
 */
#include "Bindings/ZarvoZipBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/dependency_policy.hpp>

namespace ZipMembers
{
using juce::ZipFile;

// The caller owns the stream returned; the binding hands that ownership to Lua. Separate names for
// the two overloads spare the registration a cast.
juce::InputStream* createStreamForIndex (ZipFile& zip, int index)
{
    return zip.createStreamForEntry (index);
}

juce::InputStream* createStreamForEntry (ZipFile& zip, const ZipFile::ZipEntry& entry)
{
    return zip.createStreamForEntry (entry);
}

// The framework reads the entry without checking the index.
juce::Result uncompressEntry (ZipFile& zip, int index, const juce::File& targetFolder, bool shouldOverwriteFiles)
{
    // With three entries, 0 to 2 pass, while -1 and 3 return a failed Result to the script.
    if (! juce::isPositiveAndBelow (index, zip.getNumEntries()))
        return juce::Result::fail ("ZipFile:uncompressEntry: there is no entry " + juce::String (index)
                                   + " (the archive has " + juce::String (zip.getNumEntries()) + ")");

    return zip.uncompressEntry (index, targetFolder, shouldOverwriteFiles);
}

// A double holds whole sizes exactly up to 2^53.
double getUncompressedSize (const ZipFile::ZipEntry& entry)               { return (double) entry.uncompressedSize; }
// The cast drops any fraction, so 10.9 is stored as 10.
void setUncompressedSize (ZipFile::ZipEntry& entry, double size)          { entry.uncompressedSize = (juce::int64) size; }
} // namespace ZipMembers

void ZarvoZipBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::ZipFile;
    using Entry = ZipFile::ZipEntry;
    using GetEntry = const Entry* (ZipFile::*) (int) const noexcept;

    module (state)
    [
        class_<Entry> ("ZipEntry")
            .def_readwrite ("filename", &Entry::filename)
            .property ("uncompressedSize", &ZipMembers::getUncompressedSize, &ZipMembers::setUncompressedSize)
            .def_readwrite ("fileTime", &Entry::fileTime)
    ];

    // The dependency policies keep a source stream alive as long as its ZipFile, and the ZipFile
    // as long as entries and streams obtained from it.
    module (state)
    [
        class_<ZipFile> ("ZipFile")
            .def (constructor<const juce::File&>())
            .def (constructor<juce::InputStream&>(), dependency (_1, _2))
            .def (constructor<juce::InputSource*>())
            .def ("getNumEntries", &ZipFile::getNumEntries)
            .def ("getEntry", static_cast<GetEntry> (&ZipFile::getEntry), dependency (result, _1))
            .def ("getIndexOfFileName", &ZipFile::getIndexOfFileName)
            .def ("sortEntriesByFilename", &ZipFile::sortEntriesByFilename)
            .def ("createStreamForEntry", &ZipMembers::createStreamForIndex, adopt (result) + dependency (result, _1))
            .def ("createStreamForEntry", &ZipMembers::createStreamForEntry, adopt (result) + dependency (result, _1))
            .def ("uncompressTo", &ZipFile::uncompressTo)
            .def ("uncompressEntry", &ZipMembers::uncompressEntry)
    ];
}
