#pragma once

#include "Native/ZarvoNative.h"

/** The native layer on Linux: data resources live in a block appended to the program file (see
    ZarvoResourceBlock), file types are registered the freedesktop way and keys reach other windows
    through XTEST.
*/
class ZarvoLinux final : public ZarvoNative
{
public:
    ZarvoLinux() = default;

    juce::Result exportInstance (const juce::String& panelName, bool useNativeDialog, const ExportDataBuilder& buildData) override;
    juce::Result getDefaultPanel (juce::MemoryBlock& destination) override;
    juce::Result getDefaultResources (juce::MemoryBlock& destination) override;
    juce::Result registerFileHandler() override;
    juce::Result getExtraResource (juce::MemoryBlock& destination) override;
    juce::Result sendKeyPressEvent (const juce::KeyPress& key, const juce::String& targetWindowTitle) override;
    using ZarvoNative::sendKeyPressEvent;

    /** Fills the block with the resource of the given module file, or of the running module when
        no file is given. */
    juce::Result readResource (const juce::File& module, int id, juce::MemoryBlock& destination) const;

    /** Copies the program file to the target, builds the instance data and writes it into the
        target as resources 1040 and 1041. A failure after the copy leaves the copy in place. */
    juce::Result writeInstance (const juce::File& source, const juce::File& target, const ExportDataBuilder& buildData) const;

    /** Registers the panel file types under the user's data folder with the program as opener and
        updates the desktop's MIME database (and the desktop entry cache where its tool exists);
        fails when the types cannot take effect. */
    juce::Result registerFileTypes (const juce::File& program) const;

    /** The file of the loaded module that holds this code: the executable or the plug-in. */
    static juce::File getModuleFile();

    /** The user's data folder: XDG_DATA_HOME when it is an absolute path, else ~/.local/share. */
    static juce::File getUserDataFolder();

    /** The X key symbol that types the framework's key code. */
    static juce::uint32 getKeySymForKeyCode (int keyCode);

    /** The name made into a file name of letters, digits, '-' and '_' only. */
    static juce::String makeSafeFileName (const juce::String& name);

    /** The MIME type a panel file extension is registered as. */
    static juce::String getMimeType (const juce::String& extension);

    /** The desktop entry file that opens panel files with the program. */
    static juce::File getDesktopEntryFile (const juce::File& program);

    /** The MIME package file that defines the panel file extension's type. */
    static juce::File getMimePackageFile (const juce::String& extension);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLinux)
};
