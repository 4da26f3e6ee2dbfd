/*
 * Hosts the plug-in processor in a desktop window and carries its state from one run to the next
 * through the user settings. The constructor creates the processor, and restoreState then
 * registers the listeners, loads the saved state, creates the editor and places the window, in
 * that order. Moves and resizes store only the window's bounds; a "save" message and the
 * destructor store the processor's state as well. The settings are reached through the processor's
 * manager, so the destructor saves first and deletes the processor last.
 */
#include "Hosting/Standalone/ZarvoStandaloneWindow.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoProperties.h"
#include "Foundation/ZarvoXmlText.h"
#include "Model/ZarvoPanelFile.h"
#include "Hosting/Standalone/ZarvoApplication.h"
#include "Hosting/ZarvoProcessor.h"
#include "Hosting/ZarvoStateChunk.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"

namespace
{
const juce::String filterStateKey ("ZARVO_FILTER_STATE");
const juce::String windowStateKey ("ZARVO_WINDOW_STATE");
const juce::String crashAskedKey ("ZARVO_CRASH_ASKED");

void showWarning (const juce::String& message)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, "ZARVO", message, "OK");
}
} // namespace

// The 800 by 600 centred place set here is what remains when restoreState finds no usable bounds.
// Without any processor the window still appears, but empty; with one of another type it stays
// hidden after the warning.
ZarvoStandaloneWindow::ZarvoStandaloneWindow (const juce::String& title, juce::Colour backgroundColour)
    : juce::DocumentWindow (title, backgroundColour, juce::DocumentWindow::allButtons, true)
{
    processor.reset (createPluginFilter());
    centreWithSize (800, 600);
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    setUsingNativeTitleBar (true);
    setResizable (true, false);

    if (processor != nullptr)
    {
        // Points to the same object as processor, which owns it; deleteProcessor clears this
        // pointer before it deletes the object.
        zarvoProcessor = dynamic_cast<ZarvoProcessor*> (processor.get());

        if (zarvoProcessor == nullptr)
        {
            showWarning ("The filter object is not a valid Zarvo Processor");
            return;
        }

        restoreState();
    }

    // Cleared only after the restore, so that the sizes and positions passed through while
    // building are not stored over the saved window state.
    building = false;
    setVisible (true);
}

ZarvoStandaloneWindow::~ZarvoStandaloneWindow()
{
    // The listeners go first, while the manager still exists, so saving and deleting cannot call
    // back into a half-destroyed window.
    if (zarvoProcessor != nullptr)
    {
        removeKeyListener (zarvoProcessor->getManager()->getCommandManager().getKeyMappings());
        zarvoProcessor->getManager()->removeActionListener (this);
        zarvoProcessor->removeChangeListener (this);
    }

    saveStateNow();
    deleteProcessor();
}

// Needs zarvoProcessor to be set. It returns early, without an editor, when there are no settings;
// the window then saves nothing later either, because saveStateNow and storeWindowState test the
// same pointer.
void ZarvoStandaloneWindow::restoreState()
{
    auto& manager = *zarvoProcessor->getManager();
    processor->setRateAndBufferSizeDetails (44100.0, 512);

    // Keys reach the window itself when no part of it has the keyboard focus: after the start,
    // and when it gets the focus back from a tool window.
    addKeyListener (manager.getCommandManager().getKeyMappings());
    manager.addActionListener (this);
    zarvoProcessor->addChangeListener (this);

    if (auto* zarvoProperties = manager.getZarvoProperties())
        settings = zarvoProperties->getUserSettings();

    if (settings == nullptr)
    {
        showWarning ("Can't find any application properties");
        return;
    }

    if (settings->containsKey (filterStateKey))
    {
        if (! shouldRestoreAfterCrash())
        {
            ZarvoLog::logToGlobal ("The program starts without the panels it had open when it crashed", LogWarn);
        }
        else
        {
            // The framework's XML reader reads past the end of a text with an entity cut off, and
            // recurses once per level of nesting.
            const auto text = settings->getValue (filterStateKey);
            std::unique_ptr<juce::XmlElement> state;
            juce::String repairNote;
            const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
            // Runs on the raw text before any parsing, and a problem found here means that the
            // parser is not called at all.
            const auto structureProblem = ZarvoPanelFile::findXmlStructureProblem (bytes.data(), bytes.size());
            const auto parsed = structureProblem.isNotEmpty() ? juce::Result::fail (structureProblem)
                                                              : ZarvoXmlText::parse (bytes, state, repairNote);

            if (parsed.wasOk() && state != nullptr)
                zarvoProcessor->setStateFromXml (state.get());
            else
                ZarvoLog::logToGlobal ("The saved processor state is damaged (" + parsed.getErrorMessage() + "), the program starts without it", LogWarn);
        }
    }

    // Created after the state is set, so that the editor is built over the restored panels rather
    // than over an empty processor.
    auto* editor = processor->createEditorIfNeeded();
    setName (manager.getInstanceName());

    const auto windowState = settings->getValue (windowStateKey);

    if (windowState.isNotEmpty())
    {
        if (! restoreBounds (windowState))
            ZarvoLog::logToGlobal ("The saved window state is damaged, the window takes its first place", LogWarn);
    }
    else if (const auto editorState = manager.getInstanceTree().getChildWithName (Ids::uiPanelEditor); editorState.isValid())
    {
        // Used when no window state was ever stored. Only the size of the canvas counts, since the
        // window is centred. With a menu bar 20 high, a canvas of "0 0 800 600" gives a window of
        // 800 by 620.
        auto bounds = juce::Rectangle<int>::fromString (editorState.getProperty (Ids::uiPanelCanvasRectangle, "0 0 800 600").toString());

        if ((bool) editorState[Ids::uiPanelMenuBarVisible])
            bounds.setHeight (bounds.getHeight() + (int) manager.getProperty (Ids::zarvoMenuBarHeight));

        centreWithSize (bounds.getWidth(), bounds.getHeight());
    }

    // The window now owns the editor. With false the editor is fitted to the window, so the bounds
    // restored above stay in force.
    setContentOwned (editor, false);
}

// Asks at most once for each crash report and returns true when there is nothing to ask. The
// report is known by the hash of its text, which includes the time of the crash, so a later crash
// gives a new hash and a new question.
bool ZarvoStandaloneWindow::shouldRestoreAfterCrash()
{
    // The report run of a crash writes the crash file beside the program and leaves the settings
    // alone; the settings keep which report was asked about.
    const auto crashFile = ZarvoApplication::getCrashFile (juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName());
    const auto report = crashFile.loadFileAsString();
    const auto reportId = juce::String::toHexString (report.hashCode64());

    if (report.isEmpty() || settings->getValue (crashAskedKey) == reportId)
        return true;

    const auto restore = zarvoProcessor->getManager()->getUserInterface().getDialogs().askOkCancel (
        "Zarvo crashed last time",
        "Zarvo crashed the last time it ran (see " + crashFile.getFullPathName() + "). Open the panels it had open? "
        "Without them it starts empty, and they are not kept in its saved state.",
        "Open them", "Start without them");

    // Written to disk before the state is restored, so the answer is on record even if restoring
    // the panels ends the program.
    settings->setValue (crashAskedKey, reportId);
    settings->saveIfNeeded();
    return restore;
}

// Returns false before it changes anything when the text is unusable. "fs 100 50 800 600" means
// full screen with the bounds 100, 50, 800, 600 and needs five tokens; without "fs" four are
// enough. Further tokens are ignored.
bool ZarvoStandaloneWindow::restoreBounds (const juce::String& windowState)
{
    // The framework's own restore takes the window manager's frame off the size again on X11,
    // so every start would shrink the window; its text holds the window's own bounds.
    auto tokens = juce::StringArray::fromTokens (windowState, false);
    tokens.removeEmptyStrings();
    const auto fullScreen = tokens[0] == "fs";
    const auto first = fullScreen ? 1 : 0;

    if (tokens.size() < first + 4)
        return false;

    juce::Rectangle<int> bounds (tokens[first].getIntValue(), tokens[first + 1].getIntValue(),
                                 tokens[first + 2].getIntValue(), tokens[first + 3].getIntValue());

    // Text that is not a number reads as 0, so a damaged width or height is caught here as well.
    if (bounds.isEmpty())
        return false;

    setBounds (bounds);
    setFullScreen (fullScreen);

    // Whether the window manager puts the first position on the window or on its frame depends
    // on whether the frame's size was known in time; once the frame is there, a move puts the
    // window itself where it was.
    if (! fullScreen)
        keepRestoredPosition (bounds.getPosition(), 3);

    return true;
}

// Checks the position up to attemptsLeft times, 250 ms apart: a start with 3 checks at about 250,
// 500 and 750 ms. The next check is set up even when the position was right, since the window
// manager may still move the window later. Full screen ends the series.
void ZarvoStandaloneWindow::keepRestoredPosition (juce::Point<int> position, int attemptsLeft)
{
    // The window may be deleted before the delay is over, so the callback holds a SafePointer,
    // which then becomes null, and not a bare this.
    juce::Timer::callAfterDelay (250, [safeThis = juce::Component::SafePointer<ZarvoStandaloneWindow> (this), position, attemptsLeft]
    {
        if (safeThis == nullptr || safeThis->isFullScreen())
            return;

        if (safeThis->getScreenPosition() != position)
            safeThis->setTopLeftPosition (position);

        if (attemptsLeft > 1)
            safeThis->keepRestoredPosition (position, attemptsLeft - 1);
    });
}

void ZarvoStandaloneWindow::saveStateNow()
{
   #if JUCE_DEBUG
    ZarvoLog::logToGlobal ("ZarvoStandaloneWindow::saveStateNow", LogDebug);
   #endif

    if (zarvoProcessor == nullptr || settings == nullptr)
        return;

    settings->setValue (windowStateKey, getWindowStateAsString());
    juce::MemoryBlock chunk;
    zarvoProcessor->getStateInformation (chunk);

    // An empty chunk, or one that yields no XML, leaves the state stored earlier in place.
    if (chunk.getSize() > 0)
        if (auto state = getXmlFromStateChunk (chunk.getData(), (int) chunk.getSize()))
            settings->setValue (filterStateKey, state.get());
}

void ZarvoStandaloneWindow::deleteProcessor()
{
    if (processor != nullptr)
    {
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
        {
            // The processor must be told while the editor still exists; clearContentComponent then
            // deletes the editor, which refers to the processor and so has to go before it.
            processor->editorBeingDeleted (editor);
            clearContentComponent();
        }
    }

    zarvoProcessor = nullptr;
    settings = nullptr;
    processor.reset();
}

void ZarvoStandaloneWindow::openFile (const juce::File& file)
{
    if (zarvoProcessor != nullptr)
        zarvoProcessor->openFile (file);
}

void ZarvoStandaloneWindow::closeButtonPressed()
{
    // The manager can refuse the closing. Otherwise the window is not deleted here: the quit leads
    // to ZarvoApplication::shutdown, which deletes it and so saves the state.
    if (zarvoProcessor == nullptr || zarvoProcessor->getManager()->canCloseWindow())
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void ZarvoStandaloneWindow::resized()
{
    juce::DocumentWindow::resized();

    if (! building)
        storeWindowState();
}

void ZarvoStandaloneWindow::moved()
{
    juce::DocumentWindow::moved();

    // While the window is built it is not yet where the window manager puts it.
    if (! building)
        storeWindowState();
}

void ZarvoStandaloneWindow::storeWindowState()
{
    if (settings != nullptr)
        settings->setValue (windowStateKey, getWindowStateAsString());
}

void ZarvoStandaloneWindow::actionListenerCallback (const juce::String& message)
{
    if (message == "save")
        saveStateNow();
}

// Called only while the processor exists, since restoreState registers the window and the
// destructor removes it before the deletion. The title is the instance name alone when no panel is
// active or the manager reports a single instance; otherwise the panel's title follows after " -
// ".
void ZarvoStandaloneWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& manager = *zarvoProcessor->getManager();
    auto title = manager.getInstanceName();

    if (auto* panel = manager.getActivePanel(); panel != nullptr && ! manager.isSingleInstance())
        title << " - " << panel->getFileOperations().getPanelWindowTitle();

    setName (title);
}
