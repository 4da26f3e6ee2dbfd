/*
 * Takes one of two courses, depending on the command line. A normal start installs the crash
 * handler, makes the main window, whose constructor restores the saved state, and then opens a
 * file named on the line. After a crash the handler starts the program again with its path and the
 * encoded trace as options; that run shows the report, writes the crash file and quits without the
 * main window. The static parsers split the line in the same way, so a key and its value share an
 * index.
 */
#include "Hosting/Standalone/ZarvoApplication.h"

#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoVersion.h"
#include "Hosting/Standalone/ZarvoStandaloneWindow.h"

namespace
{
// The quote characters stay in the tokens, so the callers strip them. A quoted path with a space,
// as in --crashReport="C:/a b/z", comes out as one token.
juce::StringArray tokenise (const juce::String& commandLine)
{
    juce::StringArray tokens;
    tokens.addTokens (commandLine, " ", "\"'");
    return tokens;
}

bool isQuote (juce::juce_wchar c)
{
    return c == '"' || c == '\'';
}

// Removes nothing without an opening quote: abc" comes back unchanged, while "abc" and "abc both
// give abc. The two quotes need not be the same character.
juce::String withoutEnclosingQuotes (juce::String text)
{
    if (isQuote (text[0]))
    {
        text = text.substring (1);

        if (isQuote (text.getLastCharacter()))
            text = text.dropLastCharacters (1);
    }

    return text;
}
} // namespace

//==============================================================================
ZarvoApplication::ZarvoApplication() = default;
ZarvoApplication::~ZarvoApplication() = default;

juce::StringArray ZarvoApplication::parseCommandLineKeys (const juce::String& commandLine)
{
    juce::StringArray keys;

    // A token without "--" adds an empty key instead of being skipped, which keeps the indices of
    // keys and values equal. For x --stackTrace="5.ab" the keys are an empty one and stackTrace,
    // the values an empty one and 5.ab.
    for (const auto& token : tokenise (commandLine))
        keys.add (token.contains ("--") ? token.fromFirstOccurrenceOf ("--", false, false).upToFirstOccurrenceOf ("=", false, false)
                                        : juce::String());

    return keys;
}

juce::StringArray ZarvoApplication::parseCommandLineValues (const juce::String& commandLine)
{
    juce::StringArray values;

    for (const auto& token : tokenise (commandLine))
        values.add (withoutEnclosingQuotes (token.fromFirstOccurrenceOf ("=", false, false)).trim());

    return values;
}

bool ZarvoApplication::findOption (const juce::String& commandLine, const juce::String& key, juce::String& value)
{
    const auto keys = parseCommandLineKeys (commandLine);
    const auto index = keys.indexOf (key);

    if (index < 0)
        return false;

    // The value is written only here, so a missing key leaves the caller's string as it was.
    value = parseCommandLineValues (commandLine)[index];
    return true;
}

juce::File ZarvoApplication::getFileToOpen (const juce::String& commandLine)
{
    const auto path = withoutEnclosingQuotes (commandLine);

    if (path.isEmpty() || path.startsWithChar ('-'))
        return {};

    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::File ZarvoApplication::getCrashFile (const juce::String& crashedProgramPath)
{
    // juce::File expects an absolute path, so a relative one also gives the empty file, and
    // runCrashReport then writes nothing.
    return juce::File::isAbsolutePath (crashedProgramPath) ? juce::File (crashedProgramPath + ".crash") : juce::File();
}

juce::String ZarvoApplication::getCrashText (const juce::Time& time, const juce::String& trace)
{
    // Existing "\r\n" pairs are reduced first; otherwise the second replacement would turn them
    // into "\r\r\n".
    return ("Zarvo crash at: " + time.toString (true, true, true, true) + "\nStack trace:\n" + trace)
        .replace ("\r\n", "\n")
        .replace ("\n", "\r\n");
}

juce::String ZarvoApplication::decodeStackTrace (const juce::String& value)
{
    if (value.isEmpty())
        return "?";

    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (value);
    return bytes.toString();
}

//==============================================================================
const juce::String ZarvoApplication::getApplicationVersion()
{
    return ZarvoVersion::getText();
}

void ZarvoApplication::initialise (const juce::String& commandLine)
{
    juce::Logger::writeToLog ("ZARVO:initialise params \"" + commandLine + "\"");

    if (commandLine.isNotEmpty() && parseCommandLineKeys (commandLine).contains ("crashReport"))
    {
        runCrashReport (commandLine);
        quit();
        return;
    }

    // Installed only after the report branch has returned, so a crash in a report run does not
    // start another report run.
    juce::SystemStats::setApplicationCrashHandler (crashHandler);
    mainWindow = std::make_unique<ZarvoStandaloneWindow> (getApplicationName() + "/" + getApplicationVersion(),
                                                          juce::Colour (0xffd3d3d3));

    if (const auto file = getFileToOpen (commandLine); file != juce::File())
        mainWindow->openFile (file);
}

void ZarvoApplication::runCrashReport (const juce::String& commandLine)
{
    // Each stays empty when its option is missing: the crash file is then the empty file, and the
    // trace reads "?".
    juce::String crashedPath, traceValue;
    findOption (commandLine, "crashReport", crashedPath);
    findOption (commandLine, "stackTrace", traceValue);
    const auto crashFile = getCrashFile (crashedPath);
    const auto trace = decodeStackTrace (traceValue);

    juce::AlertWindow alert ("Zarvo has crashed",
                             "This is a crash indicator, it means that Zarvo has crashed for some reason. "
                             "Some crash information will be written to: " + crashFile.getFullPathName(),
                             juce::MessageBoxIconType::WarningIcon);

    if (traceValue.isNotEmpty())
        alert.addTextBlock (trace);

    alert.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    // Blocks until the user closes the alert; the crash file is written after that.
    alert.runModalLoop();

    if (crashFile != juce::File())
    {
        const auto text = getCrashText (juce::Time::getCurrentTime(), trace).toStdString();
        replaceFileContents (crashFile, juce::MemoryBlock (text.data(), text.size()));
    }
}

void ZarvoApplication::shutdown()
{
    mainWindow.reset();
}

void ZarvoApplication::unhandledException (const std::exception* exception, const juce::String& sourceFile, int lineNumber)
{
   #if JUCE_DEBUG
    ZarvoLog::logToGlobal ("ZarvoApplication::unhandledException", LogDebug);
    ZarvoLog::logToGlobal ("\tfile: " + sourceFile + ":" + juce::String (lineNumber), LogDebug);

    if (exception != nullptr)
        ZarvoLog::logToGlobal ("\t" + juce::String (exception->what()), LogDebug);
   #else
    juce::ignoreUnused (exception, sourceFile, lineNumber);
   #endif
}

void ZarvoApplication::crashHandler (void*)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName();
    const auto trace = juce::String (juce::SystemStats::getStackBacktrace()).toStdString();
    // Base-64 keeps spaces and quotes, on which tokenise acts, out of the argument.
    // decodeStackTrace reverses this step.
    const auto payload = juce::MemoryBlock (trace.data(), trace.size()).toBase64Encoding();

    juce::ChildProcess successor;
    // The zero asks for none of the child's output. The child goes on running when the
    // ChildProcess object is destroyed at the end of this method.
    successor.start (juce::StringArray { program, "--crashReport=\"" + program + "\"", "--stackTrace=\"" + payload + "\"" }, 0);
}
