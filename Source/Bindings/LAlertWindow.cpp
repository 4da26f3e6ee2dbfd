/*
 * Gives Lua scripts alert windows along two routes: functions that put up a ready-made box, and a
 * window object that the script fills and runs itself. The blocking functions fill a request or
 * pass their texts on to the dialogs that ZarvoLuaDialogs::onMessageThread returns, while the
 * asynchronous box goes straight to the framework. Icon numbers from scripts pass through
 * iconTypeOf, which throws on a bad one before a window opens. The object keeps a Lua handler,
 * which is called only once its modal loop has ended. wrapForLua ties both routes to one class
 * table.
 */
#include "Bindings/LAlertWindow.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoLuaDialogs.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuaStackGuard.h"

#include <luabind/dependency_policy.hpp>

namespace
{
using juce::String;

// An empty button text from the script stands for the default label, so no button is left without
// words.
String orDefault (const String& text, const char* fallback)
{
    return text.isEmpty() ? String (fallback) : text;
}

// The blocking boxes show the script's icon and buttons through the dialogs' message box.
int askWithButtons (lua_State* state, const char* caller, int iconType, const String& title, const String& message,
                    const juce::StringArray& buttonTexts)
{
    ZarvoUserInterface::MessageBoxRequest request;
    // Converted first, so a bad icon number throws before the dialogs are asked for.
    request.icon = LAlertWindow::iconTypeOf (iconType);
    request.title = title;
    request.message = message;
    request.buttonTexts = buttonTexts;
    return ZarvoLuaDialogs::onMessageThread (state, caller).showMessageBox (request);
}

void messageBox (lua_State* state, int iconType, const String& title, const String& message, const String& buttonText)
{
    // With a single button there is nothing to tell apart, so the answer is dropped.
    askWithButtons (state, "AlertWindow.showMessageBox", iconType, title, message, { orDefault (buttonText, "OK") });
}

void messageBoxAsync (lua_State* state, int iconType, const String& title, const String& message, const String& buttonText)
{
    // Not modal, so not among the dialogs: the window opens and the call returns.
    ZarvoLuaDialogs::onMessageThread (state, "AlertWindow.showMessageBoxAsync");
    // The icon is converted while the arguments are evaluated, so a bad number still throws before
    // the window opens. No callback is passed, so the script does not learn when the box is
    // closed.
    juce::AlertWindow::showMessageBoxAsync (LAlertWindow::iconTypeOf (iconType), title, message, orDefault (buttonText, "OK"));
}

bool okCancelBox (lua_State* state, int iconType, const String& title, const String& message, const String& button1Text,
                      const String& button2Text)
{
    // Only the answer 1 counts as agreement; any other number gives false.
    return askWithButtons (state, "AlertWindow.showOkCancelBox", iconType, title, message,
                           { orDefault (button1Text, "OK"), orDefault (button2Text, "Cancel") }) == 1;
}

int yesNoCancelBox (lua_State* state, int iconType, const String& title, const String& message, const String& button1Text,
                        const String& button2Text, const String& button3Text)
{
    // The number is passed on as it comes, since a bool could not tell three buttons apart.
    return askWithButtons (state, "AlertWindow.showYesNoCancelBox", iconType, title, message,
                           { orDefault (button1Text, "Yes"), orDefault (button2Text, "No"), orDefault (button3Text, "Cancel") });
}

bool nativeDialogBox (lua_State* state, const String& title, const String& bodyText, bool isOkCancel)
{
    const auto& dialogs = ZarvoLuaDialogs::onMessageThread (state, "AlertWindow.showNativeDialogBox");

    if (isOkCancel)
        return dialogs.askOkCancel (title, bodyText, "OK", "Cancel");

    // This form offers no choice, so the script always gets true.
    dialogs.showMessage (juce::MessageBoxIconType::InfoIcon, title, bodyText);
    return true;
}

// The answers go into results[1] (1 for the first button, 0 for the second or escape) and
// results[2] (the text typed); results must be a table, checked before the window opens.
void queryTextBox (lua_State* state, int iconType, const String& title, const String& message, const String& initialText,
                const String& onScreenLabel, const String& button1Text, const String& button2Text, bool isPassword,
                const luabind::object& results)
{
    // The request below gets no icon, so the result is dropped; the call is there to refuse a bad
    // number as the other boxes do.
    LAlertWindow::iconTypeOf (iconType);

    // Validity is tested first, because an object that holds no Lua value has no state in which to
    // ask for its type.
    if (! results.is_valid() || luabind::type (results) != LUA_TTABLE)
        ZarvoBindingLimits::refuse ("AlertWindow.queryText: the results must be a table, which receives the button and the text");

    const auto& dialogs = ZarvoLuaDialogs::onMessageThread (state, "AlertWindow.queryText");
    ZarvoUserInterface::TextInputRequest request;
    request.title = title;
    request.message = message;
    request.initialText = initialText;
    request.onScreenLabel = onScreenLabel;
    request.isPassword = isPassword;
    request.button1Text = orDefault (button1Text, "OK");
    request.button2Text = orDefault (button2Text, "Cancel");

    const auto answer = dialogs.askForText (request);
    // Both entries are written whatever the answer, so after a cancel the script must look at
    // results[1] before it uses the text.
    results[1] = answer.accepted ? 1 : 0;
    results[2] = answer.text.toStdString();
}
} // namespace

LAlertWindow::LAlertWindow (const String& title, const String& message, int iconType)
    : juce::AlertWindow (title, message, iconTypeOf (iconType), nullptr)
{
}

LAlertWindow::~LAlertWindow()
{
    // Assigning an empty object gives up the Lua reference here, which leaves the member's own
    // destructor nothing to release.
    modalHandler = {};
}

juce::MessageBoxIconType LAlertWindow::iconTypeOf (int iconType)
{
    // The check must come before the cast, which would turn a number such as 4 into an enum value
    // that names no icon.
    if (iconType < 0 || iconType > 3)
        ZarvoBindingLimits::refuse ("AlertWindow: the icon type is one of AlertWindow.NoIcon (0), QuestionIcon (1), WarningIcon (2) and InfoIcon (3)");

    return (juce::MessageBoxIconType) iconType;
}

void LAlertWindow::setModalHandler (const luabind::object& handler)
{
    // The value's type is not checked here: nil switches the handler off, and a value that cannot
    // be called fails only when the loop has ended.
    modalHandler = handler;
}

int LAlertWindow::runModalLoopWithHandler (lua_State* state)
{
    ZarvoLuaDialogs::onMessageThread (state, "AlertWindow:runModalLoop");
    const auto result = runModalLoop();

    // The handler is looked at after the loop, so one set while the window was open is used too.
    // It is invalid when none was ever set and nil when the script cleared it.
    if (! modalHandler.is_valid() || luabind::type (modalHandler) == LUA_TNIL)
        return result;

    const ZarvoLuaStackGuard guard (state);
    // lua_pcall expects the function first and then its arguments in order: the result, then this
    // window. The window is passed as a plain pointer, so Lua does not become its owner.
    modalHandler.push (state);
    lua_pushinteger (state, result);
    luabind::detail::convert_to_lua (state, this);

    // Two arguments and no results: whatever the handler returns is discarded. On failure Lua
    // leaves the error value on top of the stack, where index -1 reads it.
    if (lua_pcall (state, 2, 0, 0) != 0)
        ZarvoBindingLimits::refuse ("AlertWindow:runModalLoop: the modal handler failed: "
                                    + ZarvoLuaConversion::textFromLua (state, -1).toStdString());

    return result;
}

void LAlertWindow::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::AlertWindow;
    using juce::KeyPress;

    // Base classes must be known to luabind before the classes derived from them, so
    // "JAlertWindow" comes first and the component class must already be registered in this state.
    // The plus before a lambda turns it into a plain function pointer, whose signature luabind can
    // read. The icon values listed here must stay within the range that iconTypeOf accepts, and
    // the functions under scope are called on the class table, without a window object.
    module (state)
    [
        class_<AlertWindow> ("JAlertWindow"),

        class_<LAlertWindow, bases<AlertWindow, juce::Component>> ("AlertWindow")
            .def (constructor<const String&, const String&, int>())
            .def ("getAlertType", +[] (const AlertWindow& w) { return (int) w.getAlertType(); })
            .def ("setMessage", &AlertWindow::setMessage)
            .def ("addButton", +[] (AlertWindow& w, const String& name, int returnValue, const KeyPress& shortcut1, const KeyPress& shortcut2)
                               { w.addButton (name, returnValue, shortcut1, shortcut2); })
            .def ("getNumButtons", &AlertWindow::getNumButtons)
            .def ("triggerButtonClick", &AlertWindow::triggerButtonClick)
            .def ("setEscapeKeyCancels", &AlertWindow::setEscapeKeyCancels)
            .def ("addTextEditor", &AlertWindow::addTextEditor)
            .def ("getTextEditorContents", &AlertWindow::getTextEditorContents)
            .def ("getTextEditor", &AlertWindow::getTextEditor)
            .def ("addComboBox", &AlertWindow::addComboBox)
            .def ("getComboBoxComponent", &AlertWindow::getComboBoxComponent)
            .def ("addTextBlock", &AlertWindow::addTextBlock)
            // The window keeps the component's Lua object, which may own it, while it shows it.
            .def ("addCustomComponent", &AlertWindow::addCustomComponent, dependency (_1, _2))
            .def ("getNumCustomComponents", &AlertWindow::getNumCustomComponents)
            .def ("getCustomComponent", &AlertWindow::getCustomComponent)
            .def ("removeCustomComponent", &AlertWindow::removeCustomComponent)
            .def ("containsAnyExtraComponents", &AlertWindow::containsAnyExtraComponents)
            .def ("setModalHandler", &LAlertWindow::setModalHandler)
            .def ("runModalLoop", &LAlertWindow::runModalLoopWithHandler)
            .def ("exitModalState", +[] (LAlertWindow& w, int returnValue) { w.exitModalState (returnValue); })
            .enum_ ("AlertIconType")
            [
                value ("NoIcon", 0),
                value ("QuestionIcon", 1),
                value ("WarningIcon", 2),
                value ("InfoIcon", 3)
            ]
            .scope
            [
                def ("showMessageBox", &messageBox),
                def ("showMessageBoxAsync", &messageBoxAsync),
                def ("showOkCancelBox", &okCancelBox),
                def ("showYesNoCancelBox", &yesNoCancelBox),
                def ("showNativeDialogBox", &nativeDialogBox),
                def ("queryText", &queryTextBox)
            ]
    ];
}
