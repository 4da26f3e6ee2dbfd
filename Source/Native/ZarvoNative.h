#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The operations that need the operating system: the data resources of the program's own file,
    the export of an instance, the panel file-type registration and key presses to other windows.
    This neutral base answers every operation with the failure "Native, implement me"; each
    platform derives its own class and getNativeObject makes the one for the running platform.
*/
class ZarvoNative
{
public:
    /** The data resources of the program file. */
    enum ResourceId
    {
        panelResourceId = 1040,
        resourceListResourceId = 1041,
        extraResourceId = 1042
    };

    /** The language that resources are written with: neutral language, default sublanguage. */
    static constexpr int resourceLanguage = 0x0400;

    /** Builds an instance's data for the new file: fills the panel block and the resource-list
        block and returns an error text, empty on success. */
    using ExportDataBuilder = std::function<juce::String (const juce::File& target, juce::MemoryBlock& panelData,
                                                          juce::MemoryBlock& resourceListData)>;

    ZarvoNative() = default;
    virtual ~ZarvoNative() = default;

    /** Makes the native object of the running platform. */
    static std::unique_ptr<ZarvoNative> create();

    /** Asks where to write a new instance of the program (starting beside it, named after the
        panel) and writes a copy of the program there with the data the builder makes embedded. */
    virtual juce::Result exportInstance (const juce::String& panelName, bool useNativeDialog, const ExportDataBuilder& buildData);

    /** Fills the block with the embedded panel (resource 1040). */
    virtual juce::Result getDefaultPanel (juce::MemoryBlock& destination);

    /** Fills the block with the embedded resource list (resource 1041). */
    virtual juce::Result getDefaultResources (juce::MemoryBlock& destination);

    /** Registers the panel file types for the current user with this program as their opener. */
    virtual juce::Result registerFileHandler();

    /** Fills the block with the extra resource (resource 1042). */
    virtual juce::Result getExtraResource (juce::MemoryBlock& destination);

    /** Types the key into the first top-level window whose title contains the text. */
    virtual juce::Result sendKeyPressEvent (const juce::KeyPress& key, const juce::String& targetWindowTitle);

    /** Types the key into the first top-level window, as sendKeyPressEvent with a title does
        with an empty one. */
    juce::Result sendKeyPressEvent (const juce::KeyPress& key);

    /** The chosen export file with the source's extension put on when it lacks it. */
    static juce::File withSourceExtension (const juce::File& chosen, const juce::File& source);

    /** The symbolic name a panel file extension is registered under, "zarvo" and the extension. */
    static juce::String getFileTypeName (const juce::String& extension);

    /** The description a panel file extension is registered with. */
    static juce::String getFileTypeDescription (const juce::String& extension);

    /** The failure of the first file type that could not be registered. */
    static juce::Result getRegistrationFailure (const juce::String& extension);

    /** Why a plug-in registers no file types: a host's process is not the program that opens them. */
    static juce::String getPluginRegistrationFailure();

    /** The failure for a title that no window contains. */
    static juce::Result getWindowNotFoundFailure (const juce::String& targetWindowTitle);

protected:
    /** Writes a new instance of the source file where the user chooses, as exportInstance does:
        the save dialog starts beside the source under the panel's name with the source's
        extension, the chosen file takes that extension when it lacks it, and write makes the
        instance there. Fails with the dialog failure when the dialog gives no file. */
    static juce::Result exportInstanceOf (const juce::File& source, const juce::String& panelName, bool useNativeDialog,
                                          const juce::String& dialogFailure,
                                          const std::function<juce::Result (const juce::File& target)>& write);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoNative)
};
