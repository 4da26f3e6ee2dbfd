#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoStandaloneWindow;

/** The standalone program: it reads its command line, shows and stores the report of a crashed
    run, installs the crash handler that starts that report run, and owns the main window, which
    opens the panel file the command line names.
*/
class ZarvoApplication final : public juce::JUCEApplication
{
public:
    ZarvoApplication();
    ~ZarvoApplication() override;

    /** "Zarvo". */
    const juce::String getApplicationName() override               { return "Zarvo"; }

    /** The version of every deliverable (ZarvoVersion). */
    const juce::String getApplicationVersion() override;

    /** Starts the program for the command line (see the class comment). A crash-report run shows
        and stores the report and quits without making the window: the saved state it would
        restore may be what crashed the program. */
    void initialise (const juce::String& commandLine) override;

    /** Deletes the main window, which saves the state and deletes the processor. */
    void shutdown() override;

    /** Writes where an exception escaped to the log of a debug build. */
    void unhandledException (const std::exception* exception, const juce::String& sourceFile, int lineNumber) override;

    /** Returns the main window, or null before initialise and in a crash-report run. */
    ZarvoStandaloneWindow* getMainWindow() const noexcept           { return mainWindow.get(); }

    //==============================================================================
    /** The keys of the command line's tokens: the text after the first "--" (empty without one),
        cut before the first "=". Tokens are split at spaces; quoted sections stay whole. */
    static juce::StringArray parseCommandLineKeys (const juce::String& commandLine);

    /** The values of the command line's tokens: the text after the first "=" (empty without one),
        without its enclosing quote characters, trimmed. */
    static juce::StringArray parseCommandLineValues (const juce::String& commandLine);

    /** The value of the first token with the key, and whether there was one. */
    static bool findOption (const juce::String& commandLine, const juce::String& key, juce::String& value);

    /** The panel file a command line names: the whole line without one pair of enclosing quotes,
        as a path from the working directory when it is not absolute; the empty file for an empty
        line or one of options (starting with "-"). */
    static juce::File getFileToOpen (const juce::String& commandLine);

    /** The crash file of a crashed program: its path with ".crash" appended; the empty file for
        an empty path. */
    static juce::File getCrashFile (const juce::String& crashedProgramPath);

    /** The crash file's text for a trace: the local time and the trace, with "\r\n" line breaks. */
    static juce::String getCrashText (const juce::Time& time, const juce::String& trace);

    /** The trace a `stackTrace` value carries (the framework's memory-block base-64 form); "?"
        for an empty value. */
    static juce::String decodeStackTrace (const juce::String& value);

    /** The crash handler: starts this program again with the report arguments and the trace. */
    static void crashHandler (void* signalOrException);

private:
    void runCrashReport (const juce::String& commandLine);

    std::unique_ptr<ZarvoStandaloneWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoApplication)
};
