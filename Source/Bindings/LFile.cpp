/*
 * Binds the framework's File to Lua through luabind, mostly by plain member pointers. Free
 * functions and LFile's static members stand in where a type has to change on the way: 64-bit
 * results leave as doubles, locations arrive as plain ints, and raw bytes arrive as a MemoryBlock.
 * A call such as file:getSize() thus reaches LFile::getSizeAsNumber with the script's File as its
 * first argument. No state is kept between calls. wrapForLua has to run on a Lua state before its
 * scripts can use File; arguments that the checks refuse are thrown as exceptions, which luabind
 * turns into Lua errors.
 */
#include "Bindings/LFile.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <stdexcept>

namespace FileMembers
{
using juce::File;

// Takes the location as an int, the form in which scripts hold the enum's values. A refused number
// such as -1 throws nothing: it yields a default File with an empty path, for which isValid
// returns false.
juce::File getSpecialLocation (int location)
{
   #if JUCE_WINDOWS
    // The range check needs the enum's highest value, and on Windows the enum goes on past
    // globalApplicationsDirectory. If the framework adds locations at the end, this limit has to
    // move with them, or their numbers give an empty File.
    constexpr auto lastLocation = File::windowsLocalAppData;
   #else
    constexpr auto lastLocation = File::globalApplicationsDirectory;
   #endif

    // A number that names no location gives no file (casting it to the type would be undefined).
    if (location < 0 || location > (int) lastLocation)
        return {};

    return File::getSpecialLocation ((File::SpecialLocationType) location);
}

// The count comes in as a double and loses its fraction in the cast, so 1536.9 is described as
// 1536 bytes.
const juce::String descriptionOfSizeInBytes (double numBytes)
{
    return File::descriptionOfSizeInBytes ((juce::int64) numBytes);
}

// A double holds whole numbers exactly only up to 2^53, so larger hashes are rounded:
// 9007199254740993 arrives in Lua as 9007199254740992. Two different hashes can therefore compare
// equal in a script.
double hashCode64 (const File& file)            { return (double) file.hashCode64(); }
// Byte counts of volumes go through the same conversion and stay exact up to 2^53 bytes, which is
// 8 PiB.
double getBytesFreeOnVolume (const File& file)  { return (double) file.getBytesFreeOnVolume(); }
double getVolumeTotalSize (const File& file)    { return (double) file.getVolumeTotalSize(); }

// The framework's default arguments do not survive binding, so a script passes all four values
// after the file. The same holds for replaceWithText.
bool appendText (const File& file, const juce::String& text, bool asUnicode, bool writeUnicodeHeaderBytes, const char* lineFeed)
{
    return file.appendText (text, asUnicode, writeUnicodeHeaderBytes, lineFeed);
}

bool replaceWithText (const File& file, const juce::String& text, bool asUnicode, bool writeUnicodeHeaderBytes, const char* lineFeed)
{
    return file.replaceWithText (text, asUnicode, writeUnicodeHeaderBytes, lineFeed);
}

// Counts direct children without entering subfolders. whatToLookFor is a sum of TypesOfFileToFind
// values: findFiles (2) plus ignoreHiddenFiles (4) gives 6, which counts the files that are not
// hidden.
int getNumberOfChildFiles (const File& file, int whatToLookFor, const juce::String& wildcardPattern)
{
    return file.getNumberOfChildFiles (whatToLookFor, wildcardPattern);
}
} // namespace FileMembers

// A missing file gives 0 just like an empty one, so a script has to ask exists() to tell them
// apart.
double LFile::getSizeAsNumber (const juce::File& file)
{
    return (double) file.getSize();
}

// Looks at the path alone and not at the disk: a File whose path leads to nothing is still valid
// here.
bool LFile::isValid (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty();
}

// An empty block leaves the file as it is and counts as success.
bool LFile::appendData (const juce::File& file, const juce::MemoryBlock& block)
{
    return file.appendData (block.getData(), block.getSize());
}

// An empty block does not leave an empty file: the framework deletes the file when it is given
// zero bytes, and the result then tells whether that worked.
bool LFile::replaceWithData (const juce::File& file, const juce::MemoryBlock& block)
{
    return file.replaceWithData (block.getData(), block.getSize());
}

// With a block of 10 bytes, a count of 10 writes the whole block, 4 writes its first four bytes,
// and 11 or -1 throws before the file is touched.
bool LFile::replaceWithDataOfSize (const juce::File& file, const juce::MemoryBlock& block, double numBytes)
{
    // The condition is a negated "in range" test so that NaN, for which both comparisons are
    // false, is refused too. Testing for "below 0 or above the size" would let it through to the
    // cast.
    if (! (numBytes >= 0 && numBytes <= (double) block.getSize()))
        throw std::out_of_range ("File:replaceWithData: the block holds " + std::to_string (block.getSize())
                                 + " bytes, not " + juce::String (numBytes).toStdString());

    // The check above makes the cast defined. A fraction is dropped, so 2.7 writes 2 bytes, and a
    // count of 0 deletes the file as an empty block does.
    return file.replaceWithData (block.getData(), (size_t) numBytes);
}

// Fills the table the script passes in instead of returning one. Old entries are not cleared: with
// five entries in the table and three files found, keys 4 and 5 keep their old values, so scripts
// that rely on the length should pass a fresh table.
void LFile::findChildFiles (const juce::File& file, const luabind::object& table, int whatToLookFor,
                            bool searchRecursively, const juce::String& wildcardPattern)
{
    // Checked before the search, so a wrong argument fails at once and not after a long recursive
    // walk.
    if (luabind::type (table) != LUA_TTABLE)
        throw std::invalid_argument ("File:findChildFiles: a table is needed");

    // This is a second handle to the same Lua table, not a copy of its contents, so the entries
    // set below appear in the script's table.
    luabind::object target (table);
    int key = 0;

    // The key is raised before it is used, so the first file lands at 1, where Lua sequences
    // start. When nothing is found, the table stays untouched.
    for (const auto& found : file.findChildFiles (whatToLookFor, searchRecursively, wildcardPattern))
        target[++key] = found;
}

// Both classes go straight into the global table. The two replaceWithData entries are told apart
// by their arguments: a block alone writes all of it, a block and a number go to
// replaceWithDataOfSize.
void LFile::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::File;

    // Functions inside scope are called on the class, as in File.getSpecialLocation
    // (File.tempDirectory), while the others need a file object. The SpecialLocationType list
    // names only some of the locations; getSpecialLocation also accepts the numbers of the rest,
    // up to its limit.
    module (state)
    [
        class_<LFile> ("LFile"),

        class_<File> ("File")
            .def (constructor<const juce::String&>())
            .def (constructor<const File&>())
            .def ("exists", &File::exists)
            .def ("existsAsFile", &File::existsAsFile)
            .def ("isDirectory", &File::isDirectory)
            .def ("hasWriteAccess", &File::hasWriteAccess)
            .def ("isHidden", &File::isHidden)
            .def ("isOnCDRomDrive", &File::isOnCDRomDrive)
            .def ("isOnHardDisk", &File::isOnHardDisk)
            .def ("isOnRemovableDrive", &File::isOnRemovableDrive)
            .def ("containsSubDirectories", &File::containsSubDirectories)
            .def ("hashCode", &File::hashCode)
            .def ("hashCode64", &FileMembers::hashCode64)
            .def ("getVolumeLabel", &File::getVolumeLabel)
            .def ("getVolumeSerialNumber", &File::getVolumeSerialNumber)
            .def ("getBytesFreeOnVolume", &FileMembers::getBytesFreeOnVolume)
            .def ("getVolumeTotalSize", &FileMembers::getVolumeTotalSize)
            .def ("getVersion", &File::getVersion)
            .def ("getSize", &LFile::getSizeAsNumber)
            .def ("isValid", &LFile::isValid)
            .def ("getFullPathName", &File::getFullPathName)
            .def ("getFileName", &File::getFileName)
            .def ("getFileExtension", &File::getFileExtension)
            .def ("getFileNameWithoutExtension", &File::getFileNameWithoutExtension)
            .def ("getRelativePathFrom", &File::getRelativePathFrom)
            .def ("hasFileExtension", &File::hasFileExtension)
            .def ("withFileExtension", &File::withFileExtension)
            .def ("getChildFile", &File::getChildFile)
            .def ("getSiblingFile", &File::getSiblingFile)
            .def ("getParentDirectory", &File::getParentDirectory)
            .def ("getNonexistentChildFile", &File::getNonexistentChildFile)
            .def ("getNonexistentSibling", &File::getNonexistentSibling)
            .def ("getLinkedTarget", &File::getLinkedTarget)
            .def ("isAChildOf", &File::isAChildOf)
            .def ("getLastModificationTime", &File::getLastModificationTime)
            .def ("getLastAccessTime", &File::getLastAccessTime)
            .def ("getCreationTime", &File::getCreationTime)
            .def ("setLastModificationTime", &File::setLastModificationTime)
            .def ("setLastAccessTime", &File::setLastAccessTime)
            .def ("setCreationTime", &File::setCreationTime)
            .def ("setReadOnly", &File::setReadOnly)
            .def ("create", &File::create)
            .def ("createDirectory", &File::createDirectory)
            .def ("deleteFile", &File::deleteFile)
            .def ("deleteRecursively", &File::deleteRecursively)
            .def ("moveToTrash", &File::moveToTrash)
            .def ("moveFileTo", &File::moveFileTo)
            .def ("copyFileTo", &File::copyFileTo)
            .def ("setAsCurrentWorkingDirectory", &File::setAsCurrentWorkingDirectory)
            .def ("startAsProcess", &File::startAsProcess)
            .def ("revealToUser", &File::revealToUser)
            .def ("loadFileAsString", &File::loadFileAsString)
            .def ("loadFileAsData", &File::loadFileAsData)
            .def ("appendText", &FileMembers::appendText)
            .def ("replaceWithText", &FileMembers::replaceWithText)
            .def ("hasIdenticalContentTo", &File::hasIdenticalContentTo)
            .def ("replaceWithData", &LFile::replaceWithDataOfSize)
            .def ("appendData", &LFile::appendData)
            .def ("replaceWithData", &LFile::replaceWithData)
            .def ("getNumberOfChildFiles", &FileMembers::getNumberOfChildFiles)
            .def ("findChildFiles", &LFile::findChildFiles)
            .enum_ ("TypesOfFileToFind")
            [
                value ("findDirectories", File::findDirectories),
                value ("findFiles", File::findFiles),
                value ("findFilesAndDirectories", File::findFilesAndDirectories),
                value ("ignoreHiddenFiles", File::ignoreHiddenFiles)
            ]
            .enum_ ("SpecialLocationType")
            [
                value ("userHomeDirectory", File::userHomeDirectory),
                value ("userDocumentsDirectory", File::userDocumentsDirectory),
                value ("userDesktopDirectory", File::userDesktopDirectory),
                value ("userMusicDirectory", File::userMusicDirectory),
                value ("userMoviesDirectory", File::userMoviesDirectory),
                value ("userPicturesDirectory", File::userPicturesDirectory),
                value ("userApplicationDataDirectory", File::userApplicationDataDirectory),
                value ("commonApplicationDataDirectory", File::commonApplicationDataDirectory),
                value ("tempDirectory", File::tempDirectory),
                value ("currentExecutableFile", File::currentExecutableFile),
                value ("currentApplicationFile", File::currentApplicationFile),
                value ("invokedExecutableFile", File::invokedExecutableFile),
                value ("globalApplicationsDirectory", File::globalApplicationsDirectory)
            ]
            .scope
            [
                def ("addTrailingSeparator", &File::addTrailingSeparator),
                def ("createFileWithoutCheckingPath", &File::createFileWithoutCheckingPath),
                def ("isAbsolutePath", &File::isAbsolutePath),
                def ("areFileNamesCaseSensitive", &File::areFileNamesCaseSensitive),
                def ("createLegalPathName", &File::createLegalPathName),
                def ("createLegalFileName", &File::createLegalFileName),
                def ("getCurrentWorkingDirectory", &File::getCurrentWorkingDirectory),
                def ("createTempFile", &File::createTempFile),
                def ("getSpecialLocation", &FileMembers::getSpecialLocation),
                def ("findFileSystemRoots", &File::findFileSystemRoots),
                def ("descriptionOfSizeInBytes", &FileMembers::descriptionOfSizeInBytes)
            ]
    ];
}
