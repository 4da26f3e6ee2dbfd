#pragma once

#include "Model/ZarvoUserInterface.h"

namespace ZarvoTest
{
/** Dialogs that never show a window: every question gets the answer set here and is counted,
    messages are only counted, file choosers choose nothing and menus are dismissed. For code that
    runs without a person, such as the benchmarks. */
struct AnsweredDialogs
{
    ZarvoUserInterface::Dialogs make()
    {
        ZarvoUserInterface::Dialogs dialogs;
        dialogs.showMessage = [this] (juce::MessageBoxIconType, const juce::String&, const juce::String&) { ++messages; };
        dialogs.askOkCancel = [this] (const juce::String&, const juce::String&, const juce::String&, const juce::String&)
        {
            ++questions;
            return okCancelAnswer;
        };
        dialogs.askYesNoCancel = [this] (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                                         const juce::String&)
        {
            ++questions;
            return yesNoCancelAnswer;
        };
        dialogs.chooseFiles = [this] (const ZarvoUserInterface::FileChooserRequest&)
        {
            ++questions;
            return juce::Array<juce::File>();
        };
        dialogs.askForText = [this] (const ZarvoUserInterface::TextInputRequest& request)
        {
            ++questions;
            return ZarvoUserInterface::TextInputAnswer { request.initialText, okCancelAnswer };
        };
        dialogs.showPopupMenu = [this] (const juce::PopupMenu&)
        {
            ++questions;
            return 0;
        };
        dialogs.openUrl = [] (const juce::URL&) { return false; };
        dialogs.runModalDialog = [this] (const juce::String&, juce::Component&, bool, juce::Component*)
        {
            ++questions;
            return 0;
        };
        return dialogs;
    }

    /** The answer of a two-button question (true: the first button) and of a three-button one
        (1 and 2 the first two buttons, 0 the third). */
    bool okCancelAnswer = true;
    int yesNoCancelAnswer = 1;

    int questions = 0, messages = 0;
};
} // namespace ZarvoTest
