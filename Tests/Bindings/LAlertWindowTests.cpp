/*
 * Runs Lua snippets against the alert window and bubble bindings and compares their results as
 * text. Two routes are covered: the static box functions, which ask through the panel's dialogs,
 * and windows a script builds and runs itself. DialogPanel replaces dialog callbacks with ones
 * that log each request and return a prepared answer; clickModalButtonSoon instead works on real
 * windows, and has to be called before the snippet because the modal loop blocks until a button is
 * clicked. The bubble test also checks the C++ object behind the Lua value.
 */
#include "Bindings/LBubbleMessageComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/LuaSnippets.h"
#include "Support/MessageLoop.h"
#include "Support/PanelLuaGlobals.h"
#include "Support/PanelTrees.h"
#include "Support/PeerInput.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A panel whose message boxes and text-input windows the test answers, keeping what each was asked. */
struct DialogPanel
{
    // The callbacks below capture this, so a DialogPanel has to stay where it was built.
    DialogPanel() : lua (builder().tree)
    {
        ZarvoUserInterface::Dialogs dialogs;
        dialogs.showMessage = [this] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
        {
            asked.add ("message " + juce::String ((int) icon) + " " + title + ": " + message);
        };
        // The message is left unnamed and out of the log, so expected texts show title and buttons
        // only.
        dialogs.askOkCancel = [this] (const juce::String& title, const juce::String&, const juce::String& b1, const juce::String& b2)
        {
            asked.add ("ok " + title + " " + b1 + "/" + b2);
            return true;
        };
        dialogs.showMessageBox = [this] (const ZarvoUserInterface::MessageBoxRequest& request)
        {
            asked.add ("box " + juce::String ((int) request.icon) + " " + request.title + ": " + request.message + " "
                       + request.buttonTexts.joinIntoString ("/"));
            // Answers are used up from the front; once the list is empty, each further box answers
            // 0.
            return boxAnswers.isEmpty() ? 0 : boxAnswers.removeAndReturn (0);
        };
        dialogs.askForText = [this] (const ZarvoUserInterface::TextInputRequest& request)
        {
            asked.add ("text " + request.title + " " + request.initialText + (request.isPassword ? " hidden" : ""));
            // The added "!" tells the answer apart from the initial text: "abc" comes back as
            // "abc!".
            return ZarvoUserInterface::TextInputAnswer { request.initialText + "!", false };
        };

        lua.manager->getUserInterface().setDialogs (dialogs);
    }

    static PanelTreeBuilder builder()
    {
        PanelTreeBuilder b;
        b.addModulator ("Name", Ids::uiLabel).getChildWithName (Ids::component).setProperty (Ids::componentRectangle, "0 0 120 30", nullptr);
        return b;
    }

    LuaSnippetPanel lua;
    juce::StringArray asked;
    juce::Array<int> boxAnswers;
};

/** Clicks the button of the text on the modal window once it shows; the text returned then holds
    what the window showed: its alert type and the texts of its buttons. */
std::shared_ptr<juce::String> clickModalButtonSoon (const juce::String& buttonText)
{
    // Shared with the timer callback, so the string outlives a caller that drops the result. It is
    // empty until the callback has run.
    auto shown = std::make_shared<juce::String>();

    juce::Timer::callAfterDelay (300, [buttonText, shown]
    {
        // Index 0 is the frontmost modal component; with none open the text stays empty and
        // nothing is clicked.
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);

        if (modal == nullptr)
            return;

        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal))
            *shown << (int) alert->getAlertType();

        juce::Button* toClick = nullptr;

        for (auto* child : modal->getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child))
            {
                *shown << " " << button->getButtonText();

                if (button->getButtonText() == buttonText)
                    toClick = button;
            }
        }

        // Clicked after the loop, because the click can close the window whose children were being
        // walked, and every button text is recorded first.
        if (toClick != nullptr)
            PeerInput::click (*toClick, toClick->getLocalBounds().getCentre());
    });

    return shown;
}
} // namespace

TEST (LAlertWindow, TheStaticBoxesAskThroughThePanelsDialogsWithTheScriptsIconAndButtons)
{
    DialogPanel panel;
    // One answer for each of the first six calls, in order: 1 makes the first OK/Cancel box true,
    // 0 the second false, and 2 and 0 pass through the Yes/No/Cancel boxes unchanged. The native
    // boxes and the text query use other callbacks and take none.
    panel.boxAnswers = { 0, 0, 1, 0, 2, 0 };
    panel.lua.expectAll ({
        { "AlertWindow.showMessageBox (AlertWindow.WarningIcon, 'T', 'M', '') return 1", "1" },
        { "AlertWindow.showMessageBox (AlertWindow.NoIcon, 'T', 'M', 'Later') return 1", "1" },
        { "AlertWindow.showOkCancelBox (AlertWindow.QuestionIcon, 'Q', 'M', '', 'No')", "true" },
        { "AlertWindow.showOkCancelBox (AlertWindow.WarningIcon, 'Q', 'M', 'Keep', 'Drop')", "false" },
        { "AlertWindow.showYesNoCancelBox (AlertWindow.InfoIcon, 'Y', 'M', 'a', 'b', 'c')", "2" },
        { "AlertWindow.showYesNoCancelBox (AlertWindow.NoIcon, 'Y', 'M', '', '', '')", "0" },
        { "AlertWindow.showNativeDialogBox ('N', 'body', true), AlertWindow.showNativeDialogBox ('I', 'body', false)", "true, true" },
        { "local r = {} AlertWindow.queryText (AlertWindow.NoIcon, 'P', 'M', 'abc', 'Word', 'OK', 'Cancel', true, r) return r[1], r[2]",
          "0, abc!" },
    });

    // Empty button texts come out as defaults: '' and 'No' give OK/No, three empty ones give
    // Yes/No/Cancel. The native box with true asks for OK or Cancel, with false it only shows a
    // message.
    EXPECT_EQ (panel.asked.joinIntoString ("|"),
               "box 2 T: M OK|box 0 T: M Later|box 1 Q: M OK/No|box 2 Q: M Keep/Drop|box 3 Y: M a/b/c|box 0 Y: M Yes/No/Cancel"
               "|ok N OK/Cancel|message 3 I: body|text P abc hidden");
}

TEST (LAlertWindow, TheProgramsMessageBoxesShowTheScriptsIconAndButtonsAndAnswerWithTheButtonClicked)
{
    // No dialogs of the test's: the framework's windows open, and the test clicks their buttons.
    LuaSnippetPanel lua (DialogPanel::builder().tree);
    // shown is the alert type's number and the button texts. The result of showMessageBox is the 1
    // its snippet returns, not an answer of the box.
    const struct
    {
        const char* code;
        const char* button;
        const char* result;
        const char* shown;
    } cases[] = {
        { "AlertWindow.showMessageBox (AlertWindow.WarningIcon, 'T', 'M', 'Later') return 1", "Later", "1", "2 Later" },
        { "return AlertWindow.showOkCancelBox (AlertWindow.InfoIcon, 'Q', 'M', 'Keep', 'Drop')", "Keep", "true", "3 Keep Drop" },
        { "return AlertWindow.showOkCancelBox (AlertWindow.NoIcon, 'Q', 'M', 'Keep', 'Drop')", "Drop", "false", "0 Keep Drop" },
        { "return AlertWindow.showYesNoCancelBox (AlertWindow.WarningIcon, 'Y', 'M', 'a', 'b', 'c')", "b", "2", "2 a b c" },
        { "return AlertWindow.showYesNoCancelBox (AlertWindow.QuestionIcon, 'Y', 'M', '', '', '')", "Cancel", "0", "1 Yes No Cancel" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        // Scheduled first: run does not return until the box has been answered, and shown is
        // filled in by then.
        const auto shown = clickModalButtonSoon (c.button);
        EXPECT_EQ (lua.run (c.code), c.result);
        EXPECT_EQ (*shown, c.shown);
    }
}

TEST (LAlertWindow, BadArgumentsAreLuaErrorsAndOpenNoWindow)
{
    DialogPanel panel;
    // The last two snippets are no errors: positions 5 and -1 without a custom component give nil,
    // and an editor's text reads back from a window with no buttons.
    panel.lua.expectAll ({
        { "AlertWindow.queryText (0, 'P', 'M', '', '', 'OK', 'Cancel', false, 'results')", luaError ("the results must be a table") },
        { "AlertWindow.queryText (0, 'P', 'M', '', '', 'OK', 'Cancel', false, nil)", luaError ("the results must be a table") },
        { "AlertWindow.showMessageBox (9, 'T', 'M', '')", luaError ("the icon type is one of") },
        { "AlertWindow ('T', 'M', -1)", luaError ("the icon type is one of") },
        { "AlertWindow.showOkCancelBox (0, 'T')", luaError ("No matching overload") },
        { "AlertWindow ('T', 'M', 0):addButton ('B', 1)", luaError ("No matching overload") },
        { "AlertWindow ('T', 'M', 0):getCustomComponent (5), AlertWindow ('T', 'M', 0):removeCustomComponent (-1)", "nil, nil" },
        { "local w = AlertWindow ('T', 'M', 0) w:addTextEditor ('e', 'x', 'L', false) return w:getTextEditorContents ('e'), w:getNumButtons ()",
          "x, 0" },
    });
    EXPECT_TRUE (panel.asked.isEmpty());
}

TEST (LAlertWindow, AScriptsWindowRunsUntilItsButtonIsClickedAndThenCallsItsHandler)
{
    DialogPanel panel;
    // The script builds this window itself, so the panel's prepared answers play no part and a
    // real button has to be clicked.
    clickModalButtonSoon ("Go");
    // The 5 of the Go button is both the loop's result and the handler's first argument; 1 is the
    // question icon. handled is read after the loop returns, so the handler must have run by then.
    EXPECT_EQ (panel.lua.run ("w = AlertWindow ('Choose', 'Pick one', AlertWindow.QuestionIcon) "
                              "w:addButton ('Go', 5, KeyPress (), KeyPress ()) w:addButton ('Stop', 0, KeyPress (), KeyPress ()) "
                              "w:setModalHandler (function (result, window) handled = result .. ' ' .. tostring (window:getAlertType ()) end) "
                              "return w:runModalLoop (), handled"),
               "5, 5 1");

    // A failing handler is the caller's error once the loop has ended.
    clickModalButtonSoon ("Stop");
    EXPECT_TRUE (panel.lua.run ("w:setModalHandler (function () error ('handler broke') end) return w:runModalLoop ()").contains ("handler broke"));
}

TEST (LBubbleMessageComponent, ABubbleShowsBesideTheComponentAndStaysItsLuaObjects)
{
    DialogPanel panel;
    auto* label = dynamic_cast<juce::Component*> (panel.lua.panel.getModulatorByName ("Name")->getComponent());
    ASSERT_NE (label, nullptr);
    DesktopWindow window (*label);

    EXPECT_EQ (panel.lua.run ("bubble = BubbleMessageComponent (100) bubble:showAt (panel:getComponent ('Name'), 'Saved', 200, false, true) return 1"), "1");
    // The lambda ends the lock and the stack guard with the lookup, before the message loop and
    // the next snippets run. The raw pointer is valid only while Lua keeps the object.
    auto* bubble = [&]
    {
        auto& methods = panel.lua.panel.getLuaManager()->getMethodManager();
        const ZarvoRecursiveLock::ScopedLockType lock (methods.getLock());
        const ZarvoLuaStackGuard guard (panel.lua.getState());
        lua_getglobal (panel.lua.getState(), "bubble");
        return ZarvoLuaConversion::boundObject<LBubbleMessageComponent> (panel.lua.getState(), -1);
    }();

    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isOnDesktop());
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_FALSE (label->getScreenBounds().contains (bubble->getScreenBounds().getCentre()));

    // It fades out after its time and is hidden, not deleted: the script still holds it.
    EXPECT_TRUE (runMessageLoopUntil ([bubble] { return ! bubble->isVisible(); }, 3000));
    EXPECT_EQ (panel.lua.run ("bubble:showAt (Rectangle (10, 10, 20, 20), 'Again', 0, true, true) return bubble:getWidth () > 0"), "true");

    // The last snippet drops the script's reference and collects garbage, so bubble must not be
    // used after it.
    panel.lua.expectAll ({
        { "bubble:showAt (nil, 'x', 100, true, false)", luaError ("no component to show the bubble at") },
        { "bubble:showAt (panel:getComponent ('Name'), 'x', 100, true)", luaError ("No matching overload") },
        { "BubbleMessageComponent ('slow')", luaError ("No matching overload") },
        { "bubble = nil collectgarbage () collectgarbage () return 1", "1" },
    });
}
