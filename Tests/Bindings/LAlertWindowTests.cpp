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
    DialogPanel() : lua (builder().tree)
    {
        ZarvoUserInterface::Dialogs dialogs;
        dialogs.showMessage = [this] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
        {
            asked.add ("message " + juce::String ((int) icon) + " " + title + ": " + message);
        };
        dialogs.askOkCancel = [this] (const juce::String& title, const juce::String&, const juce::String& b1, const juce::String& b2)
        {
            asked.add ("ok " + title + " " + b1 + "/" + b2);
            return true;
        };
        dialogs.askYesNoCancel = [this] (const juce::String& title, const juce::String&, const juce::String& b1, const juce::String& b2,
                                         const juce::String& b3)
        {
            asked.add ("ync " + title + " " + b1 + "/" + b2 + "/" + b3);
            return 0;
        };
        dialogs.askForText = [this] (const ZarvoUserInterface::TextInputRequest& request)
        {
            asked.add ("text " + request.title + " " + request.initialText + (request.isPassword ? " hidden" : ""));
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
};

/** Clicks the button of the text on the modal window once it shows. */
void clickModalButtonSoon (const juce::String& buttonText)
{
    juce::Timer::callAfterDelay (300, [buttonText]
    {
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);

        if (modal == nullptr)
            return;

        for (auto* child : modal->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == buttonText)
                PeerInput::click (*button, button->getLocalBounds().getCentre());
    });
}
} // namespace

TEST (LAlertWindow, TheStaticBoxesAskThroughThePanelsDialogs)
{
    DialogPanel panel;
    panel.lua.expectAll ({
        { "AlertWindow.showMessageBox (AlertWindow.WarningIcon, 'T', 'M', '') return 1", "1" },
        { "AlertWindow.showOkCancelBox (AlertWindow.QuestionIcon, 'Q', 'M', '', 'No')", "true" },
        { "AlertWindow.showYesNoCancelBox (AlertWindow.InfoIcon, 'Y', 'M', 'a', 'b', 'c')", "0" },
        { "AlertWindow.showNativeDialogBox ('N', 'body', true), AlertWindow.showNativeDialogBox ('I', 'body', false)", "true, true" },
        { "local r = {} AlertWindow.queryText (AlertWindow.NoIcon, 'P', 'M', 'abc', 'Word', 'OK', 'Cancel', true, r) return r[1], r[2]",
          "0, abc!" },
    });

    EXPECT_EQ (panel.asked.joinIntoString ("|"),
               "message 2 T: M|ok Q OK/No|ync Y a/b/c|ok N OK/Cancel|message 3 I: body|text P abc hidden");
}

TEST (LAlertWindow, BadArgumentsAreLuaErrorsAndOpenNoWindow)
{
    DialogPanel panel;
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
    clickModalButtonSoon ("Go");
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
    auto* bubble = [&]
    {
        auto& methods = panel.lua.panel.getLuaManager()->getMethodManager();
        const juce::ScopedLock lock (methods.getLock());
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

    panel.lua.expectAll ({
        { "bubble:showAt (nil, 'x', 100, true, false)", luaError ("no component to show the bubble at") },
        { "bubble:showAt (panel:getComponent ('Name'), 'x', 100, true)", luaError ("No matching overload") },
        { "BubbleMessageComponent ('slow')", luaError ("No matching overload") },
        { "bubble = nil collectgarbage () collectgarbage () return 1", "1" },
    });
}
