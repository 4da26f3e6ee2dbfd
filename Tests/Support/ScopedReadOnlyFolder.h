/*
 * Blocks the creation of files in a folder for the length of a scope, so that tests can see how
 * writing code copes with a refusal. Each platform has its own class of the same name and use: the
 * constructor applies the block, a flag remembers what has to be undone, and the destructor undoes
 * it. Applying the block can fail without an error, so a test should ask isReadOnly, which tries
 * to create a probe file, before it relies on the refusal.
 */
#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <aclapi.h>
#else
 #include <fcntl.h>
 #include <linux/fs.h>
 #include <sys/ioctl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace ZarvoTest
{
#if JUCE_WINDOWS
/** Makes a folder refuse new entries while it lives: an entry denying everyone to add or remove
    entries heads the folder's access list (Windows ignores a read-only folder attribute).
    isReadOnly tells whether that worked on this file system. */
class ScopedReadOnlyFolder final
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folderToProtect) : folder (folderToProtect)
    {
        // Points into the descriptor that previous receives, so it is not freed by itself and is
        // valid only as long as previous is.
        PACL previousList = nullptr;
        if (::GetNamedSecurityInfoW (path(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &previousList,
                                     nullptr, &previous)
            != ERROR_SUCCESS)
            return;

        EXPLICIT_ACCESSW deny {};
        ::BuildExplicitAccessWithNameW (&deny, const_cast<LPWSTR> (L"EVERYONE"),
                                        FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD, DENY_ACCESS, NO_INHERITANCE);
        // SetEntriesInAclW allocates a new list with the deny entry merged in and leaves
        // previousList untouched for the restore. The new list can be freed once it has been
        // applied to the folder.
        PACL denyingList = nullptr;
        if (::SetEntriesInAclW (1, &deny, previousList, &denyingList) == ERROR_SUCCESS)
        {
            denying = setAccessList (denyingList);
            ::LocalFree (denyingList);
        }

        if (denying)
            restoredList = previousList;
    }

    ~ScopedReadOnlyFolder()
    {
        // The restore comes before the free, because restoredList lies inside previous. The flag
        // decides, not the pointer, since a null list is a valid earlier state.
        if (denying)
            setAccessList (restoredList);

        if (previous != nullptr)
            ::LocalFree (previous);
    }

    bool isReadOnly() const
    {
        const auto probe = folder.getChildFile (".zarvo-write-probe");
        // CREATE_NEW makes this a test of adding an entry, and the delete-on-close flag removes
        // the probe when the handle closes. A failure for another reason, such as a missing
        // folder, also counts as read-only.
        const auto file = ::CreateFileW (probe.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return true;

        ::CloseHandle (file);
        return false;
    }

private:
    LPWSTR path() const
    {
        // The text belongs to folder, so the pointer stays valid after the return. The cast is
        // there because SetNamedSecurityInfoW takes a non-const name.
        return const_cast<LPWSTR> (folder.getFullPathName().toWideCharPointer());
    }

    bool setAccessList (PACL list) const
    {
        return ::SetNamedSecurityInfoW (path(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, list, nullptr)
            == ERROR_SUCCESS;
    }

    juce::File folder;
    PSECURITY_DESCRIPTOR previous = nullptr;
    PACL restoredList = nullptr;
    bool denying = false;

    // A copy would lift the block while the first object still lives, and free the same descriptor
    // twice.
    JUCE_DECLARE_NON_COPYABLE (ScopedReadOnlyFolder)
};
#else
/** Makes a folder refuse new entries while it lives: mode 0555, and for root (who ignores the
    mode) the immutable flag. isReadOnly tells whether that worked on this file system. */
class ScopedReadOnlyFolder final
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folderToProtect) : folder (folderToProtect)
    {
        ::chmod (path(), 0555);
        // The probe decides, not the user id: the immutable flag is tried only if a file can still
        // be created after the mode change.
        if (! refusesNewFiles())
            immutable = setImmutable (true);
    }

    ~ScopedReadOnlyFolder()
    {
        // The flag must go first, because the mode of an immutable folder cannot be changed. The
        // folder ends at 0755, whatever mode it had before.
        if (immutable)
            setImmutable (false);

        ::chmod (path(), 0755);
    }

    bool isReadOnly() const
    {
        return refusesNewFiles();
    }

private:
    const char* path() const
    {
        return folder.getFullPathName().toRawUTF8();
    }

    bool refusesNewFiles() const
    {
        const auto probe = folder.getChildFile (".zarvo-write-probe");
        // O_EXCL makes the call succeed only by creating the probe, never by opening one already
        // there. The probe is unlinked at once, so the folder's contents stay the same.
        const auto fd = ::open (probe.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        if (fd < 0)
            return true;

        ::close (fd);
        ::unlink (probe.getFullPathName().toRawUTF8());
        return false;
    }

    bool setImmutable (bool on) const
    {
        // Opening for reading is enough for the flag calls and works at mode 0555 too.
        const auto fd = ::open (path(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;

        int flags = 0;
        // The present flags are read first so that only the immutable bit changes. On a file
        // system without such flags this fails, immutable stays false and the destructor leaves
        // the flags alone.
        auto ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }

        ::close (fd);
        return ok;
    }

    juce::File folder;
    bool immutable = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedReadOnlyFolder)
};
#endif
} // namespace ZarvoTest
