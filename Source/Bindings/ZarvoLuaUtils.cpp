/*
 * Supplies the script functions for SysEx packing, windows, MIDI device names and version numbers.
 * The window functions all reach their dialogs through one helper, so a call from the wrong thread
 * or state is refused before anything opens, and the file choosers share one more helper that
 * builds the request. The two SysEx conversions mirror each other group by group and stop at fixed
 * sizes instead of failing. Registration puts a single object into the state's globals, after its
 * class is known there.
 */
#include "Bindings/ZarvoLuaUtils.h"
#include "Bindings/LMemoryBlock.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoLuaDialogs.h"
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoVersion.h"
#include "Lua/ZarvoLuaManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <vector>

namespace
{
// Both conversions keep within 16 544 bytes: unpacking stops after the first number of output
// bytes, and packing stops reading once the bytes written so far plus a full group would exceed
// the second (so it writes 16 530 bytes at most).
constexpr size_t maxUnpackedBytes = 16536;
constexpr size_t maxPackedWritten = 16535;

using Dialogs = ZarvoUserInterface::Dialogs;
using FileChooserMode = ZarvoUserInterface::FileChooserMode;
using juce::File;
using juce::String;

// Asked anew on each call, because the thread and the state have to be checked each time; a
// refusal names "utils" as the caller.
const Dialogs& dialogsOnMessageThread (lua_State* state)
{
    return ZarvoLuaDialogs::onMessageThread (state, "utils");
}

juce::Array<File> chooseFiles (lua_State* state, FileChooserMode mode, const String& title, const File& initial,
                               const String& patterns, bool useNativeDialog)
{
    // Fetched first, so a refused call ends before a request is built.
    const auto& dialogs = dialogsOnMessageThread (state);
    return dialogs.chooseFiles ({ mode, title, initial, patterns, useNativeDialog });
}

// No choice arrives as an empty list and becomes a File without a path, so the single-file
// functions return a File in either case.
File firstOf (const juce::Array<File>& files)
{
    return files.isEmpty() ? File() : files.getFirst();
}

void warnWindow (lua_State* state, const String& title, const String& message)
{
    dialogsOnMessageThread (state).showMessage (juce::MessageBoxIconType::WarningIcon, title, message);
}

void infoWindow (lua_State* state, const String& title, const String& message)
{
    dialogsOnMessageThread (state).showMessage (juce::MessageBoxIconType::InfoIcon, title, message);
}

bool questionWindow (lua_State* state, const String& title, const String& message, const String& button1, const String& button2)
{
    // An empty button text falls back to a default, each button on its own: "Yes" with an empty
    // second text shows "Yes" and "Cancel".
    return dialogsOnMessageThread (state).askOkCancel (title, message, button1.isEmpty() ? String ("OK") : button1,
                                                       button2.isEmpty() ? String ("Cancel") : button2);
}

File openFileWindow (lua_State* state, const String& title, const File& initial, const String& patterns, bool useNativeDialog)
{
    return firstOf (chooseFiles (state, FileChooserMode::openOneFile, title, initial, patterns, useNativeDialog));
}

// The unnamed first parameter takes the utils object itself, which makes this one a method. The
// files go into the caller's table instead of a return value.
void openMultipleFilesWindow (const ZarvoLuaUtils&, lua_State* state, const String& title, const File& initial, const String& patterns,
                              bool useNativeDialog, const luabind::object& results)
{
    const auto files = chooseFiles (state, FileChooserMode::openFiles, title, initial, patterns, useNativeDialog);

    // Tested after the window has closed; with anything but a table the choice is dropped without
    // an error.
    if (luabind::type (results) != LUA_TTABLE)
        return;

    // Lua lists start at 1, so file 0 goes to index 1. Older entries are not cleared: a table of
    // five that receives two files keeps entries 3 to 5.
    for (int i = 0; i < files.size(); ++i)
        results[i + 1] = files.getReference (i);
}

File saveFileWindow (lua_State* state, const String& title, const File& initial, const String& patterns, bool useNativeDialog)
{
    return firstOf (chooseFiles (state, FileChooserMode::saveFile, title, initial, patterns, useNativeDialog));
}

File getDirectoryWindow (lua_State* state, const String& title, const File& initial)
{
    // Folders need no name patterns, and the script has no say over the native dialog, which is
    // requested here.
    return firstOf (chooseFiles (state, FileChooserMode::chooseDirectory, title, initial, {}, true));
}

String askForTextInputWindow (lua_State* state, const String& title, const String& message, const String& initialText,
                              const String& onScreenLabel, bool isPassword, const String& button1, const String& button2)
{
    return dialogsOnMessageThread (state).askForText ({ title, message, initialText, onScreenLabel, isPassword, button1, button2 }).text;
}

// Keeps the order of the device list, and devices that share a name appear once each.
juce::StringArray deviceNames (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    for (const auto& device : devices)
        names.add (device.name);

    return names;
}
} // namespace

juce::MemoryBlock ZarvoLuaUtils::unpackDsiData (const juce::MemoryBlock& packed)
{
    const auto* in = static_cast<const juce::uint8*> (packed.getData());
    const auto size = packed.getSize();
    std::vector<juce::uint8> out;
    out.reserve (juce::jmin (size, maxUnpackedBytes));
    juce::uint8 highBits = 0;

    // The output limit is no multiple of 7, so a long input can stop in the middle of a group.
    for (size_t i = 0; i < size && out.size() < maxUnpackedBytes; ++i)
    {
        // The place in the group of eight: 0 is the byte of high bits, 1 to 7 are data bytes. A
        // lone high-bit byte at the end therefore yields nothing.
        const auto position = (int) (i % 8);

        if (position == 0)
        {
            highBits = in[i];
            continue;
        }

        // Bit 0 belongs to the first data byte, hence position - 1. The input 0x05, 0x01, 0x02,
        // 0x03 has bits 0 and 2 set and gives 0x81, 0x02, 0x83.
        out.push_back ((juce::uint8) ((highBits & (1 << (position - 1))) != 0 ? (in[i] | 0x80) : in[i]));
    }

    return { out.data(), out.size() };
}

juce::MemoryBlock ZarvoLuaUtils::packDsiData (const juce::MemoryBlock& data)
{
    const auto* in = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    std::vector<juce::uint8> out;
    // One extra byte per group of seven plus one for the last group; the second bound covers input
    // that will be cut off.
    out.reserve (juce::jmin (size + size / 7 + 1, maxPackedWritten + 8));
    juce::uint8 highBits = 0, group[7] = {};
    size_t count = 0;

    for (size_t i = 0; i < size; ++i)
    {
        // A full group is written only when another byte follows, so the last group, full or not,
        // is left to the code after the loop. Seven bytes thus give exactly 8, with no empty group
        // behind them.
        if (count == 7)
        {
            out.push_back (highBits);
            out.insert (out.end(), group, group + count);
            highBits = 0;
            count = 0;
        }

        const auto byte = in[i];
        // The bit number is the byte's place in the group: 0x81, 0x02, 0x83 set bits 0 and 2,
        // giving 0x05 followed by 0x01, 0x02, 0x03.
        highBits |= (juce::uint8) ((byte & 0x80) != 0 ? (1 << count) : 0);
        group[count++] = (juce::uint8) (byte & 0x7f);

        // After 2066 full groups 16528 bytes are written, and 16528 + 8 exceeds 16535. The byte
        // just read is the 14463rd; it still goes out below with its high-bit byte, which makes
        // 16530.
        if (out.size() + 8 > maxPackedWritten)
            break;
    }

    // A short last group is not padded: three bytes become four.
    out.push_back (highBits);
    out.insert (out.end(), group, group + count);
    return { out.data(), out.size() };
}

juce::String ZarvoLuaUtils::getVersionString()
{
    return ZarvoVersion::getText();
}

void ZarvoLuaUtils::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // The plus sign turns a lambda into a plain function pointer, whose signature luabind can
    // read. The version numbers are cut from the text at its dots: "2.10.3" gives 2, 10 and 3, the
    // middle one because getIntValue stops at the next dot.
    module (state)
    [
        class_<ZarvoLuaUtils> ("ZarvoLuaUtils")
            .def ("unpackDsiData", +[] (const juce::MemoryBlock& packed) { return LMemoryBlock (unpackDsiData (packed)); })
            .def ("packDsiData", +[] (const juce::MemoryBlock& data) { return LMemoryBlock (packDsiData (data)); })
            .def ("warnWindow", &warnWindow)
            .def ("infoWindow", &infoWindow)
            .def ("questionWindow", &questionWindow)
            .def ("openFileWindow", &openFileWindow)
            .def ("openMultipleFilesWindow", &openMultipleFilesWindow)
            .def ("saveFileWindow", &saveFileWindow)
            .def ("getDirectoryWindow", &getDirectoryWindow)
            .def ("askForTextInputWindow", &askForTextInputWindow)
            .def ("getMidiInputDevices", +[] { return deviceNames (juce::MidiInput::getAvailableDevices()); })
            .def ("getMidiOutputDevices", +[] { return deviceNames (juce::MidiOutput::getAvailableDevices()); })
            .def ("getVersionMajor", +[] { return getVersionString().upToFirstOccurrenceOf (".", false, false).getIntValue(); })
            .def ("getVersionMinor", +[] { return getVersionString().fromFirstOccurrenceOf (".", false, false).getIntValue(); })
            .def ("getVersionRevision", +[] { return getVersionString().fromLastOccurrenceOf (".", false, false).getIntValue(); })
            .def ("getVersionString", &getVersionString)
            .def ("getPi", +[] { return juce::MathConstants<double>::pi; })
    ];

    // Has to follow the registration above, since luabind can convert the object to a Lua value
    // only once its class is known in the state.
    luabind::globals (state)["utils"] = ZarvoLuaUtils();
}
