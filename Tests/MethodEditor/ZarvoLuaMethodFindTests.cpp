#include "Support/MethodEditorSession.h"
#include "Support/PopupMenuInput.h"

#include "MethodEditor/ZarvoLuaMethodCodeEditorSettings.h"
#include "MethodEditor/ZarvoLuaMethodFind.h"
#include "Model/ZarvoFontManager.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::DesktopWindow;
using ZarvoTest::MethodEditorSession;
using ZarvoTest::PanelTreeBuilder;
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;

void press (juce::Component& component)
{
    PeerInput::click (component, component.getLocalBounds().getCentre());
    runMessageLoopFor (30);
}

juce::String selectedText (GenericCodeEditorComponent& code)
{
    return code.getTextInRange (code.getHighlightedRegion());
}

// Chooses an item of a combo box from its popup, as the user does.
void choose (juce::ComboBox& box, int row)
{
    auto* popup = ZarvoTest::clickToOpenPopup (box);
    ASSERT_NE (popup, nullptr);
    ZarvoTest::clickPopupRow (*popup, row);
    runMessageLoopFor (100);
}
} // namespace

TEST (ZarvoLuaMethodFind, TheFindPanelSearchesAsTypedReplacesAndStartsFromWhatTheLastOneKept)
{
    MethodEditorSession test (PanelTreeBuilder ("Synth")
                                  .method ("words", "function words()\n  return \"Apple apple APPLE\"\nend")
                                  .method ("other", "function other()\n  return \"apple\"\nend")
                                  .tree);
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    test.doubleClickMethod ("words");
    auto& code = test.focusCode();
    auto& document = editor->getCurrentCodeEditor()->getCodeDocument();
    const auto text = document.getAllContent();

    // The first panel of a window matches case; typing selects the first match.
    test.key (MethodEditorSession::ctrl ('f'));
    auto* panel = code.getFindPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getReplaceField(), nullptr);
    EXPECT_TRUE (panel->getMatchCaseToggle().getToggleState());
    press (panel->getSearchField());
    test.type ("apple");
    EXPECT_EQ (selectedText (code), "apple");
    EXPECT_EQ (code.getHighlightedRegion().getStart(), text.indexOf ("apple"));

    // Without case, ">" goes on to the capitals and "<" back.
    press (panel->getMatchCaseToggle());
    EXPECT_FALSE (editor->getFindSettings().matchCase);
    press (panel->getNextButton());
    EXPECT_EQ (selectedText (code), "APPLE");
    press (panel->getPreviousButton());
    EXPECT_EQ (code.getHighlightedRegion().getStart(), text.indexOf ("apple"));

    // Escape closes the panel; Control+H brings a new one with the replace row, the text and
    // the case rule of the last, selecting the next match from the caret.
    panel->getSearchField().grabKeyboardFocus();
    test.key (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoopFor (50);
    EXPECT_FALSE (code.isFindPanelShown());
    test.focusCode();
    test.key (MethodEditorSession::ctrl (juce::KeyPress::homeKey));
    test.key (MethodEditorSession::ctrl ('h'));
    panel = code.getFindPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (panel->getReplaceField(), nullptr);
    EXPECT_EQ (panel->getSearchField().getText(), "apple");
    EXPECT_FALSE (panel->getMatchCaseToggle().getToggleState());
    EXPECT_EQ (selectedText (code), "Apple");

    // Replacing all ends also when the replacement holds the searched text.
    press (*panel->getReplaceField());
    test.type ("apples");
    press (*panel->getReplaceAllButton());
    EXPECT_EQ (document.getAllContent(), "function words()\n  return \"apples apples apples\"\nend");
    EXPECT_EQ (test.tabName (0), "words*");

    // The panel follows to the next tab; Escape in its replace field closes it.
    test.doubleClickMethod ("other");
    auto& otherCode = editor->getCurrentCodeEditor()->getCodeComponent();
    ASSERT_TRUE (otherCode.isFindPanelShown());
    otherCode.showFindPanel (true);
    press (*otherCode.getFindPanel()->getReplaceField());
    test.key (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoopFor (50);
    EXPECT_FALSE (otherCode.isFindPanelShown());
    EXPECT_FALSE (editor->getFindSettings().panelShown);
}

TEST (ZarvoLuaMethodFind, TheFindTabFindsInTheCurrentMethodReplacesThereAndListsTheHitsOfAllMethods)
{
    MethodEditorSession test (PanelTreeBuilder ("Synth")
                                  .method ("alpha", "function alpha()\n  x = 1 x = 2\nend")
                                  .method ("beta", "function beta()\n  X = 3\nend")
                                  .tree);
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    auto& area = editor->getMethodEditArea();
    auto& find = area.getFind();

    // Without a method open, Control+F goes to the tab.
    test.key (MethodEditorSession::ctrl ('f'));
    EXPECT_EQ (area.getLowerTabs().getCurrentTabName(), "Find and replace");
    EXPECT_EQ (find.getScopeBox().getSelectedId(), 0) << "nothing chosen, shown as \"Current\"";
    EXPECT_FALSE (find.getMatchCaseToggle().getToggleState());
    press (find.getSearchField());
    test.type ("x");

    // "All" lists every hit, also in methods without a tab; Match Case leaves the capital out.
    choose (find.getScopeBox(), 2);
    press (find.getFindButton());
    auto output = test.outputText();
    EXPECT_TRUE (output.contains ("Searching for: \"x\" in all methods (double click line to jump)")) << output;
    EXPECT_TRUE (output.contains ("Method: alpha\tline: 2\tstart: 19\tend: 20")) << output;
    EXPECT_TRUE (output.contains ("Method: alpha\tline: 2\tstart: 25\tend: 26")) << output;
    EXPECT_TRUE (output.contains ("Method: beta\tline: 2\tstart: 18\tend: 19")) << output;
    EXPECT_EQ (editor->getTabs().getNumTabs(), 0);

    // The search showed the Output; the tab's button brings the search back.
    const auto showFindTab = [&area] { press (*area.getLowerTabs().getTabbedButtonBar().getTabButton (1)); };
    area.clearOutput();
    showFindTab();
    press (find.getMatchCaseToggle());
    press (find.getFindButton());
    output = test.outputText();
    EXPECT_TRUE (output.contains ("Method: alpha\tline: 2\tstart: 25")) << output;
    EXPECT_FALSE (output.contains ("Method: beta")) << output;

    // In the current method each Find (or F3) selects the next hit; after the last the
    // selection stays, and the next starts at the top.
    test.doubleClickMethod ("alpha");
    auto& code = editor->getCurrentCodeEditor()->getCodeComponent();
    showFindTab();
    choose (find.getScopeBox(), 0);
    press (find.getFindButton());
    EXPECT_EQ (code.getHighlightedRegion(), juce::Range<int> (19, 20));

    for (const auto expected : { juce::Range<int> (25, 26), juce::Range<int> (25, 26), juce::Range<int> (19, 20) })
    {
        find.getSearchField().grabKeyboardFocus();
        test.key (juce::KeyPress (juce::KeyPress::F3Key));
        EXPECT_EQ (code.getHighlightedRegion(), expected);
    }

    // "Next" replaces the next hit, "All" the rest.
    press (find.getReplaceField());
    test.type ("y");
    press (find.getNextButton());
    EXPECT_EQ (editor->getCurrentCodeEditor()->getDocumentText(), "function alpha()\n  x = 1 y = 2\nend");
    press (find.getAllButton());
    EXPECT_EQ (editor->getCurrentCodeEditor()->getDocumentText(), "function alpha()\n  y = 1 y = 2\nend");
}

TEST (ZarvoLuaMethodFind, TheSettingsDialogStoresTheFontAndColourAndNoSizeBelowOneReachesTheEditors)
{
    MethodEditorSession test (PanelTreeBuilder ("Synth").method ("alpha", "function alpha()\nend").tree);
    auto dialogs = test.panel->getOwner().getUserInterface().getDialogs();
    juce::StringArray titles;
    std::function<void (ZarvoLuaMethodCodeEditorSettings&)> answer;
    dialogs.runModalDialog = [&] (const juce::String& title, juce::Component& content, bool, juce::Component*)
    {
        titles.add (title);

        if (auto* settings = dynamic_cast<ZarvoLuaMethodCodeEditorSettings*> (&content); settings != nullptr && answer)
        {
            DesktopWindow shown (*settings);
            answer (*settings);
        }

        return 0;
    };
    test.session.setDialogs (dialogs);
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    test.doubleClickMethod ("alpha");
    auto& fonts = test.panel->getOwner().getFontManager();
    auto& state = editor->getEditorState();

    // Closed untouched, the dialog still stores the monospaced font at 14 and white.
    ASSERT_TRUE (test.pickMenuItem (1, "Settings"));
    EXPECT_EQ (titles, juce::StringArray ({ "Code editor settings" }));
    EXPECT_EQ (state[Ids::luaMethodEditorBgColour].toString(), "ffffffff");
    EXPECT_EQ (state[Ids::luaMethodEditorFont].toString(),
               fonts.getStringFromFont (juce::Font (fonts.getDefaultMonoFontName(), 14.0f, juce::Font::plain)));

    // Bold and a typed size of 0: the preview and then the code editors get bold at size 1.
    answer = [] (ZarvoLuaMethodCodeEditorSettings& settings)
    {
        press (settings.getBoldButton());
        auto* box = dynamic_cast<juce::Label*> (settings.getSizeSlider().getChildComponent (0));
        ASSERT_NE (box, nullptr);
        PeerInput::click (*box, box->getLocalBounds().getCentre());
        PeerInput::click (*box, box->getLocalBounds().getCentre());
        runMessageLoopFor (30);
        PeerInput::key (*box, juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0));
        PeerInput::type (*box, "0\n");
        runMessageLoopFor (30);
        EXPECT_EQ (settings.getSizeSlider().getValue(), 1.0);
        EXPECT_TRUE (settings.getPreview().getFont().isBold());
        EXPECT_EQ (settings.getPreview().getFont().getHeight(), 1.0f);
    };
    ASSERT_TRUE (test.pickMenuItem (1, "Settings"));
    const auto stored = fonts.getFontFromString (state[Ids::luaMethodEditorFont].toString());
    EXPECT_TRUE (stored.isBold());
    EXPECT_EQ (stored.getHeight(), 1.0f);
    EXPECT_TRUE (editor->getCurrentCodeEditor()->getCodeComponent().getFont().isBold());

    // A size of 0 read back from a saved state reaches the editors and the dialog as 1.
    auto fields = juce::StringArray::fromTokens (state[Ids::luaMethodEditorFont].toString(), ";", "\"'");
    fields.set (1, "0");
    juce::ValueTree saved (Ids::uiChildWindowContentState);
    saved.setProperty (Ids::luaMethodEditorFont, fields.joinIntoString (";"), nullptr);
    editor->restoreState (saved);
    EXPECT_EQ (editor->getCurrentCodeEditor()->getCodeComponent().getFont().getHeight(), 1.0f);
    editor->closeAllTabs();
    test.doubleClickMethod ("alpha");
    ASSERT_NE (editor->getCurrentCodeEditor(), nullptr);
    EXPECT_EQ (editor->getCurrentCodeEditor()->getCodeComponent().getFont().getHeight(), 1.0f);

    auto readSize = 0.0;
    answer = [&readSize] (ZarvoLuaMethodCodeEditorSettings& settings) { readSize = settings.getSizeSlider().getValue(); };
    ASSERT_TRUE (test.pickMenuItem (1, "Settings"));
    EXPECT_EQ (readSize, 1.0);
}
