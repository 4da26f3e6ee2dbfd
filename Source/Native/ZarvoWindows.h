#pragma once

#include "Native/ZarvoNative.h"

/** The native layer on Windows: data resources are RT_RCDATA resources of the program file, read
    with the resource functions and written into a copy of it by a resource update; file types are
    registered under the user's classes in the registry; keys reach other windows through
    SendInput.
*/
class ZarvoWindows final : public ZarvoNative
{
public:
    /** The resource type of the data resources (RT_RCDATA). */
    static constexpr int dataResourceType = 10;

    ZarvoWindows() = default;

    juce::Result exportInstance (const juce::String& panelName, bool useNativeDialog, const ExportDataBuilder& buildData) override;
    juce::Result getDefaultPanel (juce::MemoryBlock& destination) override;
    juce::Result getDefaultResources (juce::MemoryBlock& destination) override;
    juce::Result registerFileHandler() override;
    juce::Result getExtraResource (juce::MemoryBlock& destination) override;
    juce::Result sendKeyPressEvent (const juce::KeyPress& key, const juce::String& targetWindowTitle) override;
    using ZarvoNative::sendKeyPressEvent;

    /** Fills the block with a resource of the module (an HMODULE), or of the loaded module of the
        running program or plug-in file when the module is null. */
    juce::Result readResource (void* module, int id, int type, juce::MemoryBlock& destination) const;

    /** Adds the block as a resource to a pending resource update (a handle that
        BeginUpdateResource gave). */
    juce::Result writeResource (void* updateHandle, int id, int type, const juce::MemoryBlock& data) const;

    /** Copies the program file to the target, builds the instance data and writes it into the
        target as resources 1040 and 1041. A failure after the copy leaves the copy in place, with
        the source's resources. */
    juce::Result writeInstance (const juce::File& source, const juce::File& target, const ExportDataBuilder& buildData) const;

    /** Registers the panel file types for the current user with the program as their opener. */
    juce::Result registerFileTypes (const juce::File& program) const;

    /** The file of the loaded module that holds this code: the executable or the plug-in. */
    static juce::File getModuleFile();

    /** The virtual-key code that types the framework's key code. */
    static int getVirtualKeyForKeyCode (int keyCode);

    /** The registry value that opens a file with the program, the program's path quoted. */
    static juce::String getOpenCommand (const juce::File& program);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoWindows)
};
