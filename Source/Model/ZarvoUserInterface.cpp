/*
 * Supplies the defaults of the user interface: null components and windows, and a set of dialog
 * functions built on JUCE's own windows. The constructor fills that set and setDialogs replaces
 * it, closing gaps with the framework's functions, so a caller need not test a dialog function for
 * being empty. The dialogs that ask something block until the user answers and hand the answer
 * back as their return value.
 */
#include "Model/ZarvoUserInterface.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulatorComponent.h"
#include "Model/ZarvoManagerWindows.h"
#include "Model/ZarvoPanelWindows.h"

namespace
{
// Turns the mode into JUCE's browser flags. The switch has no default, so a compiler can warn when
// a new mode is not handled.
int chooserFlags (ZarvoUserInterface::FileChooserMode mode)
{
    using Mode = ZarvoUserInterface::FileChooserMode;

    switch (mode)
    {
        case Mode::openFiles:        return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                            | juce::FileBrowserComponent::canSelectMultipleItems;
        case Mode::saveFile:         return juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                            | juce::FileBrowserComponent::warnAboutOverwriting;
        case Mode::chooseDirectory:  return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
        // One file is the plain case: it leaves the switch for the return below, which also serves
        // a value outside the enumeration.
        case Mode::openOneFile:      break;
    }

    return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
}
} // namespace

ZarvoUserInterface::ZarvoUserInterface()
    : dialogs (makeFrameworkDialogs())
{
}

// Gives null for every modulator, so a caller must be ready to go on without a component.
std::unique_ptr<ZarvoModulatorComponent> ZarvoUserInterface::createComponent (const juce::ValueTree&, ZarvoModulator&)
{
    return {};
}

// The name is not looked at: false for every type means that a caller has to reckon with scripts
// in each of them.
bool ZarvoUserInterface::componentTypeRunsNoScript (const juce::String&) const
{
    return false;
}

// Compares with a fixed list, so a type that is not named here counts as not static; a new static
// type has to be added.
bool ZarvoUserInterface::componentTypeIsStatic (const juce::Identifier& typeName) const
{
    return typeName == Ids::uiArrow || typeName == Ids::uiGroup || typeName == Ids::uiTabs || typeName == Ids::uiImage
        || typeName == Ids::uiLCDLabel || typeName == Ids::uiLabel || typeName == Ids::uiNone || typeName == Ids::uiProgressBar;
}

// Null stands for a panel without tool windows, as in a core without a user interface.
std::unique_ptr<ZarvoPanelWindows> ZarvoUserInterface::createPanelWindows (ZarvoPanel&)
{
    return {};
}

void ZarvoUserInterface::showMidiSettingsDialog (ZarvoPanel&)
{
}

std::unique_ptr<ZarvoManagerWindows> ZarvoUserInterface::createManagerWindows (ZarvoManager&)
{
    return {};
}

// Replaces the whole set, not just the functions given. If one call sets askOkCancel and a later
// one sets only openUrl, askOkCancel is the framework's again.
void ZarvoUserInterface::setDialogs (Dialogs newDialogs)
{
    auto framework = makeFrameworkDialogs();

    if (! newDialogs.showMessage)            newDialogs.showMessage = std::move (framework.showMessage);
    if (! newDialogs.askOkCancel)            newDialogs.askOkCancel = std::move (framework.askOkCancel);
    if (! newDialogs.askYesNoCancel)         newDialogs.askYesNoCancel = std::move (framework.askYesNoCancel);
    if (! newDialogs.showMessageBox)         newDialogs.showMessageBox = std::move (framework.showMessageBox);
    if (! newDialogs.chooseFiles)            newDialogs.chooseFiles = std::move (framework.chooseFiles);
    if (! newDialogs.askForText)             newDialogs.askForText = std::move (framework.askForText);
    if (! newDialogs.runWithProgressWindow)  newDialogs.runWithProgressWindow = std::move (framework.runWithProgressWindow);
    if (! newDialogs.showPopupMenu)          newDialogs.showPopupMenu = std::move (framework.showPopupMenu);
    if (! newDialogs.showPopupMenuWithOptions)
        newDialogs.showPopupMenuWithOptions = std::move (framework.showPopupMenuWithOptions);
    if (! newDialogs.openUrl)                newDialogs.openUrl = std::move (framework.openUrl);
    if (! newDialogs.runModalDialog)         newDialogs.runModalDialog = std::move (framework.runModalDialog);

    // Stored only once the gaps are filled, so the member holds no empty function from the list
    // above.
    dialogs = std::move (newDialogs);
}

ZarvoUserInterface::Dialogs ZarvoUserInterface::makeFrameworkDialogs()
{
    Dialogs framework;

    framework.showMessage = [] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBox (icon, title, message, "OK");
    };

    framework.askOkCancel = [] (const juce::String& title, const juce::String& message,
                                const juce::String& button1Text, const juce::String& button2Text)
    {
        return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message,
                                                   button1Text, button2Text, nullptr, nullptr);
    };

    // The answer is 1 for the first button, 2 for the second and 0 for the third, which is also
    // the cancel answer.
    framework.askYesNoCancel = [] (const juce::String& title, const juce::String& message, const juce::String& button1Text,
                                   const juce::String& button2Text, const juce::String& button3Text)
    {
        return juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message,
                                                      button1Text, button2Text, button3Text, nullptr, nullptr);
    };

    // Picks the JUCE box by the number of button texts. With three, the results are 1, 2 and 0
    // from first to third; texts after the third are not shown.
    framework.showMessageBox = [] (const MessageBoxRequest& request)
    {
        const auto& buttons = request.buttonTexts;

        if (buttons.size() >= 3)
            return juce::AlertWindow::showYesNoCancelBox (request.icon, request.title, request.message,
                                                          buttons[0], buttons[1], buttons[2], nullptr, nullptr);

        // The first button gives 1 and the second 0. The conversion from bool is needed because
        // all returns of the lambda must have the same type, int.
        if (buttons.size() == 2)
            return juce::AlertWindow::showOkCancelBox (request.icon, request.title, request.message,
                                                       buttons[0], buttons[1], nullptr, nullptr) ? 1 : 0;

        // With a single button there is nothing to choose, so the result is 0; without any text
        // the button reads "OK".
        juce::AlertWindow::showMessageBox (request.icon, request.title, request.message,
                                           buttons.isEmpty() ? juce::String ("OK") : buttons[0]);
        return 0;
    };

    framework.chooseFiles = [] (const FileChooserRequest& request)
    {
        juce::FileChooser chooser (request.title, request.initialFileOrDirectory, request.filePatterns,
                                   request.useNativeDialog, false, nullptr);

        // A cancelled dialog gives an empty array, so callers test for that and need no separate
        // flag.
        if (! chooser.showDialog (chooserFlags (request.mode), nullptr))
            return juce::Array<juce::File>();

        return chooser.getResults();
    };

    // Shows either an own multi-line editor or the alert window's built-in text field, and reads
    // the text back from the same one after the modal loop.
    framework.askForText = [] (const TextInputRequest& request)
    {
        juce::AlertWindow window (request.title, request.message, juce::MessageBoxIconType::QuestionIcon, nullptr);
        juce::TextEditor multiLineEditor;

        if (request.isMultiLine)
        {
            multiLineEditor.setMultiLine (true, true);
            multiLineEditor.setReturnKeyStartsNewLine (true);
            multiLineEditor.setReadOnly (request.isReadOnly);
            multiLineEditor.setText (request.initialText, false);
            multiLineEditor.setSize (500, 400);
            // The window does not take ownership of a custom component, so the editor is a local
            // that lives until its text has been read.
            window.addCustomComponent (&multiLineEditor);
        }
        else
        {
            window.addTextEditor ("userInput", request.initialText, request.onScreenLabel, request.isPassword);
            window.getTextEditor ("userInput")->setReadOnly (request.isReadOnly);
        }

        // A button with an empty text is left out. The numbers are the results of the modal loop:
        // 1 accepts, 0 does not.
        if (request.button1Text.isNotEmpty())
            window.addButton (request.button1Text, 1);

        if (request.button2Text.isNotEmpty())
            window.addButton (request.button2Text, 0);

        // The text is returned even when the user did not accept, so callers must look at the flag
        // before using it.
        const auto accepted = window.runModalLoop() == 1;
        return TextInputAnswer { request.isMultiLine ? multiLineEditor.getText() : window.getTextEditorContents ("userInput"), accepted };
    };

    // Blocks while the thread runs behind its progress window; false means that the user cancelled
    // it.
    framework.runWithProgressWindow = [] (juce::ThreadWithProgressWindow& thread, juce::Thread::Priority priority)
    {
        return thread.runThread (priority);
    };

    // Showing a menu is not a const operation, so a copy is shown. The result is the chosen item's
    // ID, or 0 when the menu was dismissed.
    framework.showPopupMenu = [] (const juce::PopupMenu& menu)
    {
        return juce::PopupMenu (menu).show();
    };

    framework.showPopupMenuWithOptions = [] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
    {
        return juce::PopupMenu (menu).showMenu (options);
    };

    framework.openUrl = [] (const juce::URL& url)
    {
        return url.launchInDefaultBrowser();
    };

    framework.runModalDialog = [] (const juce::String& title, juce::Component& content, bool isResizable,
                                   juce::Component* centreAround)
    {
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = title;
        // The content belongs to the caller: the dialog shows it without deleting it, so it must
        // outlive the modal loop.
        options.content.setNonOwned (&content);
        options.componentToCentreAround = centreAround;
        options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = isResizable;
        options.useBottomRightCornerResizer = false;
        // Returns when the dialog is closed, with the result that its modal state ended with.
        return options.runModal();
    };

    return framework;
}
