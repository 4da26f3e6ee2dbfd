#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZarvoTest
{
/** Makes a folder refuse new entries while it lives: mode 0555, and for root (who ignores the
    mode) the immutable flag. isReadOnly tells whether that worked on this file system. */
class ScopedReadOnlyFolder final
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folderToProtect) : folder (folderToProtect)
    {
        ::chmod (path(), 0555);
        if (! refusesNewFiles())
            immutable = setImmutable (true);
    }

    ~ScopedReadOnlyFolder()
    {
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
        const auto fd = ::open (probe.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        if (fd < 0)
            return true;

        ::close (fd);
        ::unlink (probe.getFullPathName().toRawUTF8());
        return false;
    }

    bool setImmutable (bool on) const
    {
        const auto fd = ::open (path(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;

        int flags = 0;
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
} // namespace ZarvoTest
