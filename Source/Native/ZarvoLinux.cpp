/*
 * Embeds data in copies of the program file and reads it back, installs the desktop's file types,
 * and passes key presses on to X11. Reading and exporting both start from getModuleFile, which
 * finds the file this code was loaded from; ZarvoResourceBlock handles the block inside that file.
 * An export asks for a target, copies the program there, lets the builder fill two data blocks and
 * only then embeds them. Registration writes MIME packages and a desktop entry below the user's
 * data folder, then runs the desktop's update tools, the MIME one first.
 */
#include "Native/ZarvoLinux.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoPanelFileType.h"
#include "Native/ZarvoResourceBlock.h"
#include "Native/ZarvoX11Keyboard.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

juce::String exportFailure (const juce::String& text)
{
    return "Linux Native: exportMeWithNewResource " + text;
}

// Replaces the target with an exact copy of the source, keeping the source's permissions.
bool copyProgramFile (const juce::File& source, const juce::File& target)
{
    // Copying a file onto itself would gain nothing, so this case only checks that the file
    // exists.
    if (source == target)
        return source.existsAsFile();

    // The copy is built in a temporary file beside the target and moved over it at the end, so a
    // failed copy leaves an existing target as it was.
    juce::TemporaryFile temporary (target);
    {
        // The inner scope closes both streams before the permissions are set and the file is
        // moved.
        juce::FileInputStream in (source);
        juce::FileOutputStream out (temporary.getFile());
        if (in.failedToOpen() || out.failedToOpen())
            return false;

        const auto size = in.getTotalLength();
        if (out.writeFromInputStream (in, size) != size)
            return false;

        // A write error may show only once the buffer is flushed, so the status is read after it.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // A newly created file has no execute permission; taking over the source's mode bits keeps the
    // copy runnable. This happens before the move, so the target never appears without them.
    struct stat sourceInfo;
    return ::stat (source.getFullPathName().toRawUTF8(), &sourceInfo) == 0
        && ::chmod (temporary.getFile().getFullPathName().toRawUTF8(), sourceInfo.st_mode & 07777) == 0
        && temporary.overwriteTargetFileWithTemporary();
}

// Writes the text with "\n" line ends.
bool replaceFileWithText (const juce::File& file, const juce::String& text)
{
    // The framework's XML writer ends lines with "\r\n"; dropping each "\r" leaves the "\n" alone.
    const auto unixText = text.removeCharacters ("\r");
    // Missing parent folders are created first; the byte count leaves out the terminating null, so
    // none lands in the file.
    return file.getParentDirectory().createDirectory()
        && replaceFileContents (file, juce::MemoryBlock (unixText.toRawUTF8(), unixText.getNumBytesAsUTF8()));
}

// A program of the search path that can be run, or the empty file.
juce::File findProgramInPath (const juce::String& name)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        // Empty and relative entries of the search path would depend on the working directory, so
        // they are skipped. The first runnable match wins, as in a shell.
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto program = juce::File (folder).getChildFile (name);
        if (program.existsAsFile() && ::access (program.getFullPathName().toRawUTF8(), X_OK) == 0)
            return program;
    }

    return {};
}

// Rebuilds one of the desktop's databases from the files below the folder. Written files take
// effect only then: a missing required tool is a failure, a missing optional one is not.
juce::Result updateDatabase (const juce::String& toolName, const juce::File& folder, bool required)
{
    const auto failure = [&toolName] (const juce::String& problem)
    {
        return juce::Result::fail ("The panel file types were written but do not take effect: " + toolName + " " + problem);
    };

    const auto program = findProgramInPath (toolName);
    if (program == juce::File())
        return required ? failure ("was not found") : juce::Result::ok();

    // With stream flags 0 no output is captured, so nothing has to be read from the tool while
    // waiting for it.
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { program.getFullPathName(), folder.getFullPathName() }, 0))
        return failure ("could not be started");

    // The wait blocks the caller for at most 60000 ms; a tool still running then is killed and
    // counts as a failure, even an optional one.
    if (! process.waitForProcessToFinish (60000))
    {
        process.kill();
        return failure ("did not finish");
    }

    if (const auto exitCode = process.getExitCode(); exitCode != 0)
        return failure ("failed (exit code " + juce::String (exitCode) + ")");

    return juce::Result::ok();
}

// A value of a desktop entry key: the string escapes of the desktop entry format.
juce::String escapeDesktopValue (const juce::String& text)
{
    // The backslash must be doubled first: done last, it would also double the backslashes that
    // the other replacements put in.
    return text.replace ("\\", "\\\\").replace ("\n", "\\n").replace ("\t", "\\t").replace ("\r", "\\r");
}

// One quoted argument of a desktop entry's Exec key.
juce::String quoteExecArgument (const juce::String& argument)
{
    // Inside the quotes a backslash goes before the four characters that stay special there, and
    // "%" is doubled because a single one starts a field code such as %f. For example, /opt/a$b 5%
    // becomes "/opt/a\$b 5%%".
    juce::String result ("\"");
    for (auto c : argument)
    {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            result << '\\';

        if (c == '%')
            result << '%';

        result << c;
    }

    return result + "\"";
}

juce::String makeMimePackage (const juce::String& extension)
{
    // Builds one mime-info document per extension. The extension carries its dot, so ".abc" gives
    // the glob pattern "*.abc". Child elements belong to their parent, so the raw pointer needs no
    // delete.
    juce::XmlElement info ("mime-info");
    info.setAttribute ("xmlns", "http://www.freedesktop.org/standards/shared-mime-info");

    auto* type = info.createNewChildElement ("mime-type");
    type->setAttribute ("type", ZarvoLinux::getMimeType (extension));
    type->createNewChildElement ("comment")->addTextElement (ZarvoNative::getFileTypeDescription (extension));
    type->createNewChildElement ("glob")->setAttribute ("pattern", "*" + extension);

    return info.toString();
}

juce::String makeDesktopEntry (const juce::File& program, const juce::StringArray& mimeTypes)
{
    // The Exec path is escaped twice, first as a quoted argument and then as a string value,
    // because a reader undoes the two in reverse order: /opt/a$b is written as "/opt/a\\$b". The "
    // %f" stays outside the quotes, as a quoted field code would not be expanded. NoDisplay keeps
    // the entry out of the menus while it still serves as an opener.
    juce::String entry;
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=" << escapeDesktopValue (program.getFileNameWithoutExtension()) << "\n"
          << "Exec=" << escapeDesktopValue (quoteExecArgument (program.getFullPathName())) << " %f\n"
          << "MimeType=" << mimeTypes.joinIntoString (";") << ";\n"
          << "NoDisplay=true\n"
          << "Terminal=false\n";
    return entry;
}
} // namespace

juce::Result ZarvoLinux::getDefaultPanel (juce::MemoryBlock& destination)
{
    // An empty file stands for the running module, so an exported instance reads the data embedded
    // in itself.
    return readResource ({}, panelResourceId, destination);
}

juce::Result ZarvoLinux::getDefaultResources (juce::MemoryBlock& destination)
{
    return readResource ({}, resourceListResourceId, destination);
}

juce::Result ZarvoLinux::getExtraResource (juce::MemoryBlock& destination)
{
    return readResource ({}, extraResourceId, destination);
}

juce::Result ZarvoLinux::readResource (const juce::File& module, int id, juce::MemoryBlock& destination) const
{
    // When getModuleFile finds nothing it gives the empty file, which the check below turns into a
    // failure.
    const auto file = module == juce::File() ? getModuleFile() : module;
    if (! file.existsAsFile())
        return juce::Result::fail ("Linux Native: can't find the file of the module " + quoted (file.getFullPathName()));

    return ZarvoResourceBlock::readResource (file, id, destination);
}

juce::Result ZarvoLinux::registerFileHandler()
{
    // In a plug-in the module file is a library inside a host, which a desktop entry could not
    // start.
    if (! juce::JUCEApplicationBase::isStandaloneApp())
        return juce::Result::fail (getPluginRegistrationFailure());

    return registerFileTypes (getModuleFile());
}

juce::Result ZarvoLinux::registerFileTypes (const juce::File& program) const
{
    // Collects the types of the rounds so far. The desktop entry is rewritten in each round with
    // this longer list, so the last round leaves one entry naming every type.
    juce::StringArray registered;

    for (const auto& extension : getPanelFileExtensions())
    {
        registered.add (getMimeType (extension));

        // The MIME package comes first: if it can't be written, the desktop entry is not
        // rewritten, so it does not gain a type whose package is missing. The first failure ends
        // the registration, and files of earlier rounds stay.
        if (! replaceFileWithText (getMimePackageFile (extension), makeMimePackage (extension))
            || ! replaceFileWithText (getDesktopEntryFile (program), makeDesktopEntry (program, registered)))
            return getRegistrationFailure (extension);
    }

    // Without the shared MIME database the types are unknown; the desktop entry is read without
    // its cache where that tool is missing.
    const auto dataFolder = getUserDataFolder();
    if (const auto mime = updateDatabase ("update-mime-database", dataFolder.getChildFile ("mime"), true); mime.failed())
        return mime;

    return updateDatabase ("update-desktop-database", dataFolder.getChildFile ("applications"), false);
}

juce::Result ZarvoLinux::sendKeyPressEvent (const juce::KeyPress& key, const juce::String& targetWindowTitle)
{
    const auto modifiers = key.getModifiers();
    // The modifier flags go in the order Ctrl, Alt, Shift.
    return ZarvoX11Keyboard::sendKey (getKeySymForKeyCode (key.getKeyCode()),
                                      { modifiers.isCtrlDown(), modifiers.isAltDown(), modifiers.isShiftDown() },
                                      targetWindowTitle);
}

juce::Result ZarvoLinux::exportInstance (const juce::String& panelName, bool useNativeDialog,
                                         const ExportDataBuilder& buildData)
{
    const auto source = getModuleFile();
    // The lambda may capture by reference because exportInstanceOf calls it before returning. A
    // cancelled dialog also gives the "dialog failed" result.
    return exportInstanceOf (source, panelName, useNativeDialog, exportFailure (quoted ("Save file") + " dialog failed"),
                             [&] (const juce::File& target) { return writeInstance (source, target, buildData); });
}

juce::Result ZarvoLinux::writeInstance (const juce::File& source, const juce::File& target,
                                        const ExportDataBuilder& buildData) const
{
    // The copy comes before the builder runs, so the builder is given a target that already
    // exists.
    if (! copyProgramFile (source, target))
        return juce::Result::fail (exportFailure ("can't copy " + quoted (source.getFullPathName())
                                                  + " to " + quoted (target.getFullPathName())));

    juce::MemoryBlock panelData, resourceListData;
    const auto error = buildData (target, panelData, resourceListData);
    if (error.isNotEmpty())
        return juce::Result::fail (exportFailure ("exportPanel error: " + quoted (error)));

    // These two entries become the whole block of the target; a block that came along with the
    // copied source is replaced, not extended.
    juce::Array<ZarvoResourceBlock::Entry> entries;
    entries.add ({ panelResourceId, resourceLanguage, panelData });
    entries.add ({ resourceListResourceId, resourceLanguage, resourceListData });

    // The target is both source and destination here, which works because write builds a temporary
    // file before it replaces the target.
    if (ZarvoResourceBlock::write (target, target, entries).failed())
        return juce::Result::fail (exportFailure ("writeResource[panel] failed"));

    return juce::Result::ok();
}

juce::File ZarvoLinux::getModuleFile()
{
    // Asks the loader which module holds the address of this very function, so a plug-in finds its
    // own library and not the host's executable.
    Dl_info info {};
    link_map* module = nullptr;

    if (::dladdr1 (reinterpret_cast<void*> (&ZarvoLinux::getModuleFile), &info, reinterpret_cast<void**> (&module),
                   RTLD_DL_LINKMAP) == 0)
        return {};

    // The executable itself has an empty name in the loader's list; the kernel knows its path.
    if (module == nullptr || module->l_name == nullptr || module->l_name[0] == 0)
        return juce::File ("/proc/self/exe").getLinkedTarget();

    // An absolute load name is taken as it is; a relative one is resolved against the current
    // working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (module->l_name));
}

juce::File ZarvoLinux::getUserDataFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}

juce::uint32 ZarvoLinux::getKeySymForKeyCode (int keyCode)
{
    // The framework's codes on X11: function keys carry the low byte of their 0xff00 key symbol
    // with the extended-key flag; Backspace, Tab, Return and Escape the low byte alone.
    constexpr int extendedKeyFlag = 0x10000000;

    // The order of the tests matters, as a flagged code is also larger than 0x100. For example,
    // 0x100000be gives 0xffbe, the key symbol of F1.
    if ((keyCode & extendedKeyFlag) != 0)
        return 0xff00u | (juce::uint32) (keyCode & 0xff);

    // Return, code 0x0d, becomes 0xff0d.
    if (keyCode < 0x20)
        return 0xff00u | (juce::uint32) keyCode;

    // Latin-1 characters have key symbols equal to their codes: "A" stays 0x41.
    if (keyCode < 0x100)
        return (juce::uint32) keyCode;

    // Other Unicode characters are marked with 0x01000000: the euro sign, 0x20ac, becomes
    // 0x010020ac.
    return 0x01000000u | (juce::uint32) keyCode;
}

juce::String ZarvoLinux::makeSafeFileName (const juce::String& name)
{
    juce::String safe;
    for (auto c : name)
    {
        // The range test comes first so that only ASCII letters and digits pass. Each other
        // character becomes one "_": "My Pänel" gives "My_P_nel". Different names can therefore
        // give the same result.
        const auto keep = (c < 0x80 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '-' || c == '_';
        safe << (keep ? c : (juce::juce_wchar) '_');
    }

    // The limit leaves room for the prefix and suffix that getDesktopEntryFile adds.
    return safe.substring (0, 100);
}

juce::String ZarvoLinux::getMimeType (const juce::String& extension)
{
    // The dot of the type name becomes a hyphen: ".abc" gives "application/x-zarvo-abc".
    return "application/x-" + getFileTypeName (extension).replaceCharacter ('.', '-');
}

juce::File ZarvoLinux::getDesktopEntryFile (const juce::File& program)
{
    // The name depends on the program's file name alone, so registering again overwrites the
    // earlier entry instead of adding another.
    return getUserDataFolder().getChildFile ("applications")
        .getChildFile ("zarvo-" + makeSafeFileName (program.getFileNameWithoutExtension()) + ".desktop");
}

juce::File ZarvoLinux::getMimePackageFile (const juce::String& extension)
{
    // Packages must lie in mime/packages, where update-mime-database looks for them below the
    // folder it is given.
    return getUserDataFolder().getChildFile ("mime/packages")
        .getChildFile (getFileTypeName (extension).replaceCharacter ('.', '-') + ".xml");
}
