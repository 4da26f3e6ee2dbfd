/*
 * Picks the platform's implementation at compile time and supplies what the implementations share:
 * the save dialog of an export, the names of the file types and the failure texts. The base's own
 * operations all fail with one fixed message, so a platform without a derived class still gets an
 * object to call.
 */
#include "Native/ZarvoNative.h"

#if JUCE_WINDOWS
 #include "Native/ZarvoWindows.h"
#elif JUCE_LINUX
 #include "Native/ZarvoLinux.h"
#endif

namespace
{
juce::Result notImplemented()
{
    return juce::Result::fail ("Native, implement me");
}
} // namespace

std::unique_ptr<ZarvoNative> ZarvoNative::create()
{
   #if JUCE_WINDOWS
    return std::make_unique<ZarvoWindows>();
   #elif JUCE_LINUX
    return std::make_unique<ZarvoLinux>();
   #else
    return std::make_unique<ZarvoNative>();
   #endif
}

juce::Result ZarvoNative::exportInstance (const juce::String&, bool, const ExportDataBuilder&)
{
    return notImplemented();
}

juce::Result ZarvoNative::getDefaultPanel (juce::MemoryBlock&)
{
    return notImplemented();
}

juce::Result ZarvoNative::getDefaultResources (juce::MemoryBlock&)
{
    return notImplemented();
}

juce::Result ZarvoNative::registerFileHandler()
{
    return notImplemented();
}

juce::Result ZarvoNative::getExtraResource (juce::MemoryBlock&)
{
    return notImplemented();
}

juce::Result ZarvoNative::sendKeyPressEvent (const juce::KeyPress&, const juce::String&)
{
    return notImplemented();
}

juce::Result ZarvoNative::sendKeyPressEvent (const juce::KeyPress& key)
{
    // Goes through the virtual overload, so the platform's override runs with an empty title.
    return sendKeyPressEvent (key, {});
}

juce::File ZarvoNative::withSourceExtension (const juce::File& chosen, const juce::File& source)
{
    const auto extension = source.getFileExtension();
    // The extension is appended, never swapped, so a dot in the chosen name survives: with a
    // source "Zarvo.so", "Synth.v2" becomes "Synth.v2.so". A source without an extension, as is
    // common on Linux, leaves the choice unchanged.
    if (extension.isEmpty() || chosen.hasFileExtension (extension))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + extension);
}

juce::Result ZarvoNative::exportInstanceOf (const juce::File& source, const juce::String& panelName, bool useNativeDialog,
                                            const juce::String& dialogFailure,
                                            const std::function<juce::Result (const juce::File& target)>& write)
{
    // The panel name may hold characters that a file name can't, so it is made legal first.
    // Without an extension the filter is "*", which shows all files.
    const auto extension = source.getFileExtension();
    juce::FileChooser chooser ("Write new instance here",
                               source.getSiblingFile (juce::File::createLegalFileName (panelName) + extension),
                               "*" + extension, useNativeDialog);

    // Blocks until the dialog closes; the argument true makes it warn before an existing file is
    // chosen. The write function runs only after a confirmed choice, and its result is passed on
    // unchanged.
    if (! chooser.browseForFileToSave (true))
        return juce::Result::fail (dialogFailure);

    return write (withSourceExtension (chooser.getResult(), source));
}

juce::String ZarvoNative::getFileTypeName (const juce::String& extension)
{
    return "zarvo" + extension;
}

juce::String ZarvoNative::getFileTypeDescription (const juce::String& extension)
{
    return "Zarvo panel file (" + extension + ")";
}

juce::Result ZarvoNative::getRegistrationFailure (const juce::String& extension)
{
    return juce::Result::fail ("Can't register [" + extension + "] file extension");
}

juce::String ZarvoNative::getPluginRegistrationFailure()
{
    return "Only the standalone program registers the panel file extensions; the plug-in registered nothing";
}

juce::Result ZarvoNative::getWindowNotFoundFailure (const juce::String& targetWindowTitle)
{
    return juce::Result::fail ("Can't find target window: " + targetWindowTitle);
}
