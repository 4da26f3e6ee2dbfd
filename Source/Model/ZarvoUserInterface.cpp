#include "Model/ZarvoUserInterface.h"
#include "Model/Modulator/ZarvoModulatorComponent.h"

namespace
{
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
        case Mode::openOneFile:      break;
    }

    return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
}
} // namespace

ZarvoUserInterface::ZarvoUserInterface()
    : dialogs (makeFrameworkDialogs())
{
}

std::unique_ptr<ZarvoModulatorComponent> ZarvoUserInterface::createComponent (const juce::ValueTree&, ZarvoModulator&)
{
    return {};
}

void ZarvoUserInterface::setDialogs (Dialogs newDialogs)
{
    auto framework = makeFrameworkDialogs();

    if (! newDialogs.showMessage)            newDialogs.showMessage = std::move (framework.showMessage);
    if (! newDialogs.askOkCancel)            newDialogs.askOkCancel = std::move (framework.askOkCancel);
    if (! newDialogs.chooseFiles)            newDialogs.chooseFiles = std::move (framework.chooseFiles);
    if (! newDialogs.askForText)             newDialogs.askForText = std::move (framework.askForText);
    if (! newDialogs.runWithProgressWindow)  newDialogs.runWithProgressWindow = std::move (framework.runWithProgressWindow);
    if (! newDialogs.showPopupMenu)          newDialogs.showPopupMenu = std::move (framework.showPopupMenu);
    if (! newDialogs.openUrl)                newDialogs.openUrl = std::move (framework.openUrl);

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

    framework.chooseFiles = [] (const FileChooserRequest& request)
    {
        juce::FileChooser chooser (request.title, request.initialFileOrDirectory, request.filePatterns,
                                   request.useNativeDialog, false, nullptr);

        if (! chooser.showDialog (chooserFlags (request.mode), nullptr))
            return juce::Array<juce::File>();

        return chooser.getResults();
    };

    framework.askForText = [] (const TextInputRequest& request)
    {
        juce::AlertWindow window (request.title, request.message, juce::MessageBoxIconType::QuestionIcon, nullptr);
        window.addTextEditor ("userInput", request.initialText, request.onScreenLabel, request.isPassword);
        window.addButton (request.button1Text, 1);
        window.addButton (request.button2Text, 0);
        window.runModalLoop();
        return window.getTextEditorContents ("userInput");
    };

    framework.runWithProgressWindow = [] (juce::ThreadWithProgressWindow& thread, juce::Thread::Priority priority)
    {
        return thread.runThread (priority);
    };

    framework.showPopupMenu = [] (const juce::PopupMenu& menu)
    {
        return juce::PopupMenu (menu).show();
    };

    framework.openUrl = [] (const juce::URL& url)
    {
        return url.launchInDefaultBrowser();
    };

    return framework;
}
