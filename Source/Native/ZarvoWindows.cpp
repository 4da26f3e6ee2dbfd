/*
 * Reads and writes data resources in the program's own module, registers file types in the
 * registry and types keys into other windows. The getters go through readResource with a null
 * module, which stands for the module getModuleFile finds. An export runs the other way:
 * writeInstance copies that file, opens a PendingResourceUpdate on the copy, has the caller build
 * the data, adds two resources and commits. Leaving before the commit discards the update. A key
 * press first brings its target window forward, because the synthetic input follows the focus.
 */
#include "Native/ZarvoWindows.h"
#include "Foundation/ZarvoPanelFileType.h"

#include <windows.h>

namespace
{
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

juce::String exportFailure (const juce::String& text)
{
    return "Windows Native: exportMeWithNewResource " + text;
}

// Packs a numeric id into the low 16 bits of a pointer, the form in which the resource functions
// take a number instead of a name: 1040 becomes the pointer value 0x0410. The WORD cast cuts off
// higher bits, so ids and types must lie within 0 to 65535.
LPCWSTR asResourceName (int id)
{
    return MAKEINTRESOURCEW ((WORD) id);
}

// Undoes a resource update unless it was committed.
class PendingResourceUpdate final
{
public:
    // FALSE keeps the resources the target already has, so the copy's icons and version data
    // survive the update.
    explicit PendingResourceUpdate (const juce::File& target)
        : handle (::BeginUpdateResourceW (target.getFullPathName().toWideCharPointer(), FALSE))
    {
    }

    ~PendingResourceUpdate()
    {
        // TRUE discards the changes, which covers each early return in writeInstance. The handle
        // is null here after a failed begin or after commit.
        if (handle != nullptr)
            ::EndUpdateResourceW (handle, TRUE);
    }

    HANDLE get() const noexcept { return handle; }

    bool commit()
    {
        // EndUpdateResource is where the file is really rewritten, so its result decides whether
        // the export succeeded.
        const auto written = ::EndUpdateResourceW (handle, FALSE) != FALSE;
        // Cleared even when the write failed: the handle has been ended either way, and the
        // destructor must not end it again.
        handle = nullptr;
        return written;
    }

private:
    HANDLE handle;

    JUCE_DECLARE_NON_COPYABLE (PendingResourceUpdate)
};

juce::String getWindowTitle (HWND window)
{
    // Holds 259 characters and the terminator; a longer title is cut, so a search text beyond that
    // point won't match.
    WCHAR title[260] = {};
    const auto length = ::GetWindowTextW (window, title, (int) juce::numElementsInArray (title));
    return juce::String (title, (size_t) juce::jmax (0, length));
}

// Walks the top-level windows in z-order and returns the first whose title contains the text, with
// case mattering. An empty text takes the topmost window without looking at its title. Null means
// that no window matched.
HWND findWindowWithTitle (const juce::String& targetWindowTitle)
{
    const auto first = ::FindWindowExW (nullptr, nullptr, nullptr, nullptr);
    if (targetWindowTitle.isEmpty())
        return first;

    for (auto window = first; window != nullptr;)
    {
        if (getWindowTitle (window).contains (targetWindowTitle))
            return window;

        window = ::FindWindowExW (nullptr, window, nullptr, nullptr);
        // Windows can change order during the walk; coming back to the start ends the loop instead
        // of circling.
        if (window == first)
            break;
    }

    return nullptr;
}

void sendVirtualKey (int virtualKey, bool up)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    // Without the scan-code flag the system goes by the virtual key, so wScan stays zero. A zero
    // time lets the system stamp the event.
    input.ki.wVk = (WORD) virtualKey;
    input.ki.wScan = 0;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    input.ki.time = 0;
    input.ki.dwExtraInfo = 0;
    ::SendInput (1, &input, sizeof (input));
}
} // namespace

juce::Result ZarvoWindows::getDefaultPanel (juce::MemoryBlock& destination)
{
    // The null module makes this the running file's own resource, so an exported copy gets back
    // the panel that writeInstance stored in it.
    return readResource (nullptr, panelResourceId, dataResourceType, destination);
}

juce::Result ZarvoWindows::getDefaultResources (juce::MemoryBlock& destination)
{
    return readResource (nullptr, resourceListResourceId, dataResourceType, destination);
}

juce::Result ZarvoWindows::getExtraResource (juce::MemoryBlock& destination)
{
    return readResource (nullptr, extraResourceId, dataResourceType, destination);
}

juce::Result ZarvoWindows::readResource (void* module, int id, int type, juce::MemoryBlock& destination) const
{
    auto handle = static_cast<HMODULE> (module);
    if (handle == nullptr)
    {
        const auto path = getModuleFile().getFullPathName();
        // Looks up a module that is already loaded and adds no reference, so there is nothing to
        // release.
        handle = ::GetModuleHandleW (path.toWideCharPointer());
        if (handle == nullptr)
            return juce::Result::fail ("Windows Native: GetModuleHandle() for: " + quoted (path) + " failed");
    }

    const auto resource = ::FindResourceW (handle, asResourceName (id), asResourceName (type));
    if (resource == nullptr)
        return juce::Result::fail ("Windows Native: FindResource() failed");

    const auto loaded = ::LoadResource (handle, resource);
    if (loaded == nullptr)
        return juce::Result::fail ("Windows Native: LoadResource() failed");

    // The locked bytes belong to the module, so the caller gets its own copy, which stays valid if
    // the module is unloaded.
    destination.replaceAll (::LockResource (loaded), (size_t) ::SizeofResource (handle, resource));
    return juce::Result::ok();
}

juce::Result ZarvoWindows::writeResource (void* updateHandle, int id, int type, const juce::MemoryBlock& data) const
{
    if (updateHandle == nullptr)
        return juce::Result::fail ("Windows Native: UpdateResource, resource HANDLE cast failed");

    // UpdateResource takes the type before the name, the reverse of FindResource in readResource.
    // Type, id and language together identify a resource, so matching data is replaced. The
    // const_cast only satisfies the signature; the data is read.
    if (::UpdateResourceW (static_cast<HANDLE> (updateHandle), asResourceName (type), asResourceName (id),
                           (WORD) resourceLanguage, const_cast<void*> (data.getData()), (DWORD) data.getSize())
        == FALSE)
        return juce::Result::fail ("WIN32 UpdateResource failed");

    return juce::Result::ok();
}

juce::Result ZarvoWindows::registerFileHandler()
{
    // In a plug-in the module file is a library, which can't serve as the program in an open
    // command.
    if (! juce::JUCEApplicationBase::isStandaloneApp())
        return juce::Result::fail (getPluginRegistrationFailure());

    return registerFileTypes (getModuleFile());
}

juce::Result ZarvoWindows::registerFileTypes (const juce::File& program) const
{
    const juce::String classes ("HKEY_CURRENT_USER\\Software\\Classes\\");

    // Each extension gets four values; a path ending in a backslash sets the key's default value.
    // The first failure stops the loop, and the values written so far remain.
    for (const auto& extension : getPanelFileExtensions())
    {
        const auto typeKey = classes + getFileTypeName (extension);

        // The keys the framework's file association writes, but with the program's path quoted
        // in the open command: unquoted, a path with spaces could start another program. The
        // icon is the program's icon group by its resource id, 1 (Resources/Windows/Zarvo.rc.in).
        if (! (juce::WindowsRegistry::setValue (classes + extension + "\\", getFileTypeName (extension))
               && juce::WindowsRegistry::setValue (typeKey + "\\", getFileTypeDescription (extension))
               && juce::WindowsRegistry::setValue (typeKey + "\\shell\\open\\command\\", getOpenCommand (program))
               && juce::WindowsRegistry::setValue (typeKey + "\\DefaultIcon\\", program.getFullPathName() + ",-1")))
            return getRegistrationFailure (extension);
    }

    return juce::Result::ok();
}

juce::Result ZarvoWindows::sendKeyPressEvent (const juce::KeyPress& key, const juce::String& targetWindowTitle)
{
    // SendInput has no target parameter and types into the window with the focus, so the window
    // must be found and brought forward before the first key.
    const auto window = findWindowWithTitle (targetWindowTitle);
    if (window == nullptr)
        return getWindowNotFoundFailure (targetWindowTitle);

    ::SetForegroundWindow (window);

    const auto modifiers = key.getModifiers();
    const std::pair<bool, int> held[] = {
        { modifiers.isCtrlDown(), VK_CONTROL },
        { modifiers.isAltDown(), VK_MENU },
        { modifiers.isShiftDown(), VK_SHIFT },
    };

    // Modifiers go down before the key and up after it. Ctrl+S gives Ctrl down, S down, S up, Ctrl
    // up; without the last loop Ctrl would stay pressed for the whole desktop.
    for (const auto& [down, virtualKey] : held)
        if (down)
            sendVirtualKey (virtualKey, false);

    const auto virtualKey = getVirtualKeyForKeyCode (key.getKeyCode());
    sendVirtualKey (virtualKey, false);
    sendVirtualKey (virtualKey, true);

    for (const auto& [down, heldKey] : held)
        if (down)
            sendVirtualKey (heldKey, true);

    return juce::Result::ok();
}

juce::Result ZarvoWindows::exportInstance (const juce::String& panelName, bool useNativeDialog,
                                           const ExportDataBuilder& buildData)
{
    // The same file is offered for export and copied, so a plug-in exports a copy of the plug-in
    // and not of its host.
    const auto source = getModuleFile();
    return exportInstanceOf (source, panelName, useNativeDialog, exportFailure (quoted ("Save file") + " dialog failed"),
                             [&] (const juce::File& target) { return writeInstance (source, target, buildData); });
}

juce::Result ZarvoWindows::writeInstance (const juce::File& source, const juce::File& target,
                                          const ExportDataBuilder& buildData) const
{
    if (! source.copyFileTo (target))
        return juce::Result::fail (exportFailure ("can't copy " + quoted (source.getFullPathName())
                                                  + " to " + quoted (target.getFullPathName())));

    // Opened after the copy, since it needs the finished file, and before the data is built. An
    // error from buildData therefore ends the pending update through the destructor.
    PendingResourceUpdate update (target);
    if (update.get() == nullptr)
        return juce::Result::fail (exportFailure ("BeginUpdateResource failed"));

    juce::MemoryBlock panelData, resourceListData;
    const auto error = buildData (target, panelData, resourceListData);
    if (error.isNotEmpty())
        return juce::Result::fail (exportFailure ("exportPanel error: " + quoted (error)));

    if (writeResource (update.get(), panelResourceId, dataResourceType, panelData).failed()
        || writeResource (update.get(), resourceListResourceId, dataResourceType, resourceListData).failed())
        return juce::Result::fail (exportFailure ("writeResource[panel] failed"));

    if (! update.commit())
        return juce::Result::fail (exportFailure ("EndUpdateResource failed"));

    return juce::Result::ok();
}

juce::File ZarvoWindows::getModuleFile()
{
    HMODULE module = nullptr;
    // Finds the module by the address of this function, which gives the plug-in's library inside a
    // host, where a null module name would give the host's executable. The reference count is left
    // alone, so no release is due.
    if (::GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR> (&ZarvoWindows::getModuleFile), &module)
        == FALSE)
        return {};

    constexpr DWORD longestPath = 32768;
    juce::HeapBlock<WCHAR> path (longestPath, true);
    const auto length = ::GetModuleFileNameW (module, path, longestPath);
    // A path that doesn't fit is cut and reported with the full buffer size, so a length equal to
    // longestPath counts as a failure. The result is then an empty File.
    if (length == 0 || length >= longestPath)
        return {};

    return juce::File (juce::String (path.get(), (size_t) length));
}

int ZarvoWindows::getVirtualKeyForKeyCode (int keyCode)
{
    // The framework's codes on Windows are virtual keys, those of the navigation, function and
    // number-pad keys with its extended-key flag on top; letters type through their upper case.
    if (keyCode >= 'a' && keyCode <= 'z')
        return keyCode - 'a' + 'A';

    // Drops the flag above the low 16 bits: the left arrow 0x10025 becomes 0x25. F1 is 0x10070,
    // and its flag keeps it out of the letter range above, although 0x70 alone is 'p'. There 'a'
    // (97) becomes 'A' (65).
    return keyCode & 0xffff;
}

juce::String ZarvoWindows::getOpenCommand (const juce::File& program)
{
    // The shell puts the opened file's path in place of %1; the quotes keep a path with spaces as
    // one argument.
    return quoted (program.getFullPathName()) + " \"%1\"";
}
