#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

class ZarvoManager;
class ZarvoManagerWindows;
class ZarvoModulator;
class ZarvoModulatorComponent;
class ZarvoPanel;
class ZarvoPanelWindows;

/** What the model asks of the program's user interface: the on-screen objects it makes for its
    documents, and the windows through which scripts ask the user. This base is the user
    interface of a core without one: it makes no components, so a modulator holds none (as for a
    component tree without a type). The program, and the tests with it, install the components
    layer's user interface, which makes real controls.
*/
class ZarvoUserInterface
{
public:
    /** What a file chooser is asked for. */
    enum class FileChooserMode
    {
        openOneFile,
        openFiles,
        saveFile,
        chooseDirectory
    };

    /** The settings of one file chooser. */
    struct FileChooserRequest
    {
        FileChooserMode mode = FileChooserMode::openOneFile;
        juce::String title;
        juce::File initialFileOrDirectory;
        juce::String filePatterns;
        bool useNativeDialog = true;
    };

    /** The settings of one text-input window; a button without text is left out. A multi-line
        window shows a larger editor, which a read-only one only shows the initial text in. */
    struct TextInputRequest
    {
        juce::String title, message, initialText, onScreenLabel;
        bool isPassword = false;
        juce::String button1Text, button2Text;
        bool isMultiLine = false, isReadOnly = false;
    };

    /** What a text-input window gives back: the text of its editor, and whether its first button
        closed it (not the second, nor the escape key). */
    struct TextInputAnswer
    {
        juce::String text;
        bool accepted = false;
    };

    /** The settings of a message box with the icon and the buttons of its caller's choice (a
        script's): the texts of its one, two or three buttons, left to right. */
    struct MessageBoxRequest
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title, message;
        juce::StringArray buttonTexts;
    };

    /** The modal windows through which scripts, the model and the editor ask the user. Each
        blocks its caller (on the message thread) until the user closes it; the defaults are the
        framework's windows, tests answer them instead. */
    struct Dialogs
    {
        /** A message box with the icon, the title, the message and "OK". */
        std::function<void (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)> showMessage;

        /** A question box with two buttons; true when the first closed it. */
        std::function<bool (const juce::String& title, const juce::String& message,
                            const juce::String& button1Text, const juce::String& button2Text)> askOkCancel;

        /** A question box with three buttons; 1 when the first closed it, 2 for the second, 0 for
            the third or when it was closed otherwise. */
        std::function<int (const juce::String& title, const juce::String& message, const juce::String& button1Text,
                           const juce::String& button2Text, const juce::String& button3Text)> askYesNoCancel;

        /** A message box as the request says (one button when it names none); as the question
            boxes, 1 when the first of two buttons closed it, 1 or 2 for the first two of three,
            and otherwise 0. */
        std::function<int (const MessageBoxRequest& request)> showMessageBox;

        /** A file chooser; the files the user confirmed, none when cancelled. */
        std::function<juce::Array<juce::File> (const FileChooserRequest& request)> chooseFiles;

        /** A text-input window; the text of its editor and the button that closed it. */
        std::function<TextInputAnswer (const TextInputRequest& request)> askForText;

        /** Runs the thread while its progress window is shown; true when the thread finished,
            false when the user cancelled. */
        std::function<bool (juce::ThreadWithProgressWindow& thread, juce::Thread::Priority priority)> runWithProgressWindow;

        /** A popup menu shown at the mouse; the id of the item chosen, 0 when dismissed. */
        std::function<int (const juce::PopupMenu& menu)> showPopupMenu;

        /** A popup menu shown as the options say (the component or screen area it opens at, its
            sizes); the id of the item chosen, 0 when dismissed. */
        std::function<int (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options)> showPopupMenuWithOptions;

        /** Hands a link to the desktop, which opens it with its handler (the web browser, the mail
            program); true when the desktop took it. Callers decide which links may be opened. */
        std::function<bool (const juce::URL& url)> openUrl;

        /** Shows a component, not owned, in a modal dialog with the title, centred around the
            other component (the screen when null), until the user closes it; the modal result. */
        std::function<int (const juce::String& title, juce::Component& content, bool isResizable,
                           juce::Component* centreAround)> runModalDialog;
    };

    /** Starts with the framework's windows as its dialogs. */
    ZarvoUserInterface();
    virtual ~ZarvoUserInterface() = default;

    /** Makes the component that a modulator's saved component tree describes; the caller owns
        it. Null for a tree without a type, and always null for this base. */
    virtual std::unique_ptr<ZarvoModulatorComponent> createComponent (const juce::ValueTree& componentTree,
                                                                      ZarvoModulator& modulator);

    /** True when the components of a type name run no script while they are restored, laid
        out or given a value, as the registration of the type says. False for this base, for a
        type registered without saying so and for a name outside the registry. */
    virtual bool componentTypeRunsNoScript (const juce::String& typeName) const;

    /** True when the components of a type carry no value, so that its modulators are static
        (no host parameter, no MIDI message), as the registration of the type says; also for
        `uiNone`, the type of a modulator without a component. This base, which makes no
        components, knows the static kinds by name. */
    virtual bool componentTypeIsStatic (const juce::Identifier& typeName) const;

    /** Makes the tool windows of a new panel; the panel owns them. None for this base. */
    virtual std::unique_ptr<ZarvoPanelWindows> createPanelWindows (ZarvoPanel& panel);

    /** Shows a panel's MIDI settings in a modal dialog until the user closes it; nothing for this
        base. */
    virtual void showMidiSettingsDialog (ZarvoPanel& panel);

    /** Makes the application's tool windows of the manager, which owns them. None for this base. */
    virtual std::unique_ptr<ZarvoManagerWindows> createManagerWindows (ZarvoManager& manager);

    /** The windows through which scripts, the model and the editor ask the user. */
    const Dialogs& getDialogs() const noexcept  { return dialogs; }

    /** Replaces the windows (tests answer them); a member left empty keeps the framework's. */
    void setDialogs (Dialogs newDialogs);

    /** The framework's windows. */
    static Dialogs makeFrameworkDialogs();

private:
    Dialogs dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoUserInterface)
};
