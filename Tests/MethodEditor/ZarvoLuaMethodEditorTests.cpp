/*
 * Drives the Lua method editor largely through simulated keys and clicks, then checks tab names
 * and colours, the Output text, the questions asked and the saved files. Each test gives its own
 * MethodEditorSession a panel tree; the usual order is to open the window, open a method by double
 * click, focus its code and only then send keys. The session's closeAnswer and tabAnswer hold the
 * replies to questions, so they must be set before the action that asks, and its questions list
 * grows over the whole test. Where an effect may arrive later, the message loop is run before the
 * check.
 */
#include "Editor/Properties/ZarvoIDManager.h"
#include "Editor/Properties/ZarvoPropertyComponent.h"
#include "Support/MethodEditorSession.h"
#include "Support/ScopedReadOnlyFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::DesktopWindow;
using ZarvoTest::MethodEditorSession;
using ZarvoTest::PanelTreeBuilder;
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;
using ZarvoTest::runMessageLoopUntil;

// Expected tab background after a failed compile; a method that compiles has a white tab.
const juce::Colour invalidTabColour = juce::Colours::red.brighter (0.6f);

// A panel tree whose method "tune" keeps its code in the file.
juce::ValueTree panelWithFileMethod (const juce::File& file)
{
    // The builder stores inline code, so the method is first made with empty code and then turned
    // into a file method: the code property goes, and the source and path properties come in.
    // ValueTree handles share their node, so the edits through the local handle show in the
    // returned tree. Child 0 is "tune" because it is the only method added.
    PanelTreeBuilder builder ("Synth");
    builder.method ("tune", {});
    auto method = builder.tree.getChildWithName (Ids::luaManager).getChildWithName (Ids::luaManagerMethods).getChild (0);
    method.removeProperty (Ids::luaMethodCode, nullptr);
    method.setProperty (Ids::luaMethodSource, 1, nullptr);
    method.setProperty (Ids::luaMethodSourcePath, file.getFullPathName(), nullptr);
    return builder.tree;
}

juce::String fileText (const juce::File& file)
{
    // Line endings are reduced to "\n" so that the expected strings hold whether the file was
    // written with "\r\n" or "\n".
    return file.loadFileAsString().replace ("\r\n", "\n");
}
} // namespace

TEST (ZarvoLuaMethodEditor, TypedKeysEditUndoSaveGoToALineAndCompileTheMethodsFile)
{
    ZarvoTest::ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("tune.lua");
    // The file must hold its code before the session is built, because the method has no inline
    // code to fall back on.
    ASSERT_TRUE (file.replaceWithText ("function tune()\nend\n"));
    MethodEditorSession test (panelWithFileMethod (file));

    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (test.getWindow()->getName(), juce::String ("Synth/LUA Editor"));
    test.doubleClickMethod ("tune");
    ASSERT_NE (editor->getCurrentCodeEditor(), nullptr);
    EXPECT_EQ (test.tabName (0), juce::String ("tune"));

    // Two characters are two undo steps: Control+Z takes only the second back.
    test.focusCode();
    // Control+Home puts the caret before "function", which is why the typed text is expected at
    // the very start of the document.
    test.key (MethodEditorSession::ctrl (juce::KeyPress::homeKey));
    test.type ("xy");
    EXPECT_EQ (test.tabName (0), juce::String ("tune*"));
    test.key (MethodEditorSession::ctrl ('z'));
    EXPECT_EQ (editor->getCurrentCodeEditor()->getDocumentText().replace ("\r\n", "\n"), juce::String ("xfunction tune()\nend\n"));

    // Control+S writes the file; the tab loses its mark and the Output tells the save.
    test.key (MethodEditorSession::ctrl ('s'));
    EXPECT_EQ (fileText (file), juce::String ("xfunction tune()\nend\n"));
    EXPECT_EQ (test.tabName (0), juce::String ("tune"));
    EXPECT_TRUE (test.outputText().contains ("tune saved at ")) << test.outputText();
    // The code lives in the Lua file and the panel only refers to it by path, so saving the method
    // gives the panel nothing new to store. Inline code behaves the other way, as the last test of
    // this group shows.
    EXPECT_FALSE (test.panel->getFileOperations().hasUnsavedChanges()) << "a file method leaves the panel unchanged";

    // Control+G asks for a line; the typed text lands at its start. F7 saves and compiles.
    test.key (MethodEditorSession::ctrl ('z'));
    test.key (MethodEditorSession::ctrl ('g'));
    auto* goTo = editor->getCurrentCodeEditor()->getCodeComponent().getGoToPanel();
    ASSERT_NE (goTo, nullptr);
    EXPECT_TRUE (goTo->getLineField().hasKeyboardFocus (false));
    // The field drops the "x" and keeps "2", so Return puts the caret at the start of the second
    // line, before "end", and closes the panel.
    test.type ("2x");
    EXPECT_EQ (goTo->getLineField().getText(), juce::String ("2")) << "only digits";
    test.key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (editor->getCurrentCodeEditor()->getCodeComponent().getGoToPanel(), nullptr);
    // The two dashes turn "end" into a Lua comment. The function is then never closed, which gives
    // a certain compile error without touching the rest of the code.
    test.type ("--");
    test.key (juce::KeyPress (juce::KeyPress::F7Key));
    // The file has the broken code although the compile fails: F7 saves whether or not the code is
    // valid.
    EXPECT_EQ (fileText (file), juce::String ("function tune()\n--end\n"));
    EXPECT_FALSE (test.methods().getMethodByName ("tune")->isValid());
    EXPECT_EQ (editor->getTabs().getTabBackgroundColour (0), invalidTabColour);
    EXPECT_TRUE (test.outputText().contains ("Compile: tune - FAILED")) << test.outputText();

    // One undo for each typed dash, which brings "end" back and makes the code valid again.
    test.key (MethodEditorSession::ctrl ('z'));
    test.key (MethodEditorSession::ctrl ('z'));
    test.key (juce::KeyPress (juce::KeyPress::F7Key));
    EXPECT_EQ (fileText (file), juce::String ("function tune()\nend\n"));
    EXPECT_TRUE (test.methods().getMethodByName ("tune")->isValid());
    EXPECT_EQ (editor->getTabs().getTabBackgroundColour (0), juce::Colours::white);
    // The Output still holds the earlier FAILED line, so the success is looked for at the end of
    // the text and not just anywhere in it.
    EXPECT_TRUE (test.outputText().endsWith ("Compile: tune - OK\n")) << test.outputText();
}

TEST (ZarvoLuaMethodEditor, ClosingWithUnsavedCodeAsksAndClosesOnlyAfterEverySaveWorked)
{
    ZarvoTest::ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("tune.lua");
    ASSERT_TRUE (file.replaceWithText ("function tune()\nend\n"));
    MethodEditorSession test (panelWithFileMethod (file));
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    test.doubleClickMethod ("tune");
    test.focusCode();
    // From the top of the document, "-- a" and Return add a comment line of their own, so the code
    // stays valid Lua and the expected file text is "-- a\n" followed by the old content.
    test.key (MethodEditorSession::ctrl (juce::KeyPress::homeKey));
    test.type ("-- a");
    test.key (juce::KeyPress (juce::KeyPress::returnKey));

    // Closes through the window's peer, the way the desktop reports a click on the close button,
    // and then runs the message loop for a moment so that a close handled later has happened
    // before the checks.
    const auto pressClose = [&test]
    {
        test.getWindow()->getPeer()->handleUserClosingWindow();
        runMessageLoopFor (30);
    };

    // Cancel keeps the window and the code.
    test.closeAnswer = 0;
    pressClose();
    EXPECT_EQ (test.questions, juce::StringArray ({ "Save changes (Synth)" }));
    // The editor is fetched from the session after each close attempt, since the pointer from
    // openWindow must not be used once the window has gone.
    ASSERT_NE (test.getEditor(), nullptr);

    // Save into a folder that takes no file fails: the window stays, with the code unsaved.
    {
        ZarvoTest::ScopedReadOnlyFolder readOnly (folder.getFolder());
        // The failed save depends on the folder really refusing new files, so the test stops here
        // if the folder could not be made read-only.
        ASSERT_TRUE (readOnly.isReadOnly());
        test.closeAnswer = 1;
        pressClose();
        ASSERT_NE (test.getEditor(), nullptr);
        EXPECT_EQ (test.tabName (0), juce::String ("tune*"));
        EXPECT_TRUE (test.outputText().contains ("FAILED")) << test.outputText();
        // A failed save must leave the old file whole, neither emptied nor partly written.
        EXPECT_EQ (fileText (file), juce::String ("function tune()\nend\n"));

        // The panel's close check asks the method editor too, bringing it to the front.
        test.closeAnswer = 0;
        EXPECT_FALSE (test.session.manager().canCloseWindow());
        // One question each for the cancelled close, the failed save and the panel's close check.
        EXPECT_EQ (test.questions.size(), 3);
    }

    // Save with the folder writable again stores the code and closes the window.
    test.closeAnswer = 1;
    pressClose();
    EXPECT_EQ (test.getEditor(), nullptr);
    EXPECT_EQ (fileText (file), juce::String ("-- a\nfunction tune()\nend\n"));

    // Discard closes without writing.
    ASSERT_NE (test.openWindow(), nullptr);
    ASSERT_NE (test.getEditor()->getCurrentCodeEditor(), nullptr) << "the open tab came back from the window's state";
    test.focusCode();
    // The "z" only serves to make the code differ from the file; the file check below shows that
    // discarding kept it out.
    test.type ("z");
    test.closeAnswer = 2;
    pressClose();
    EXPECT_EQ (test.getEditor(), nullptr);
    EXPECT_EQ (fileText (file), juce::String ("-- a\nfunction tune()\nend\n"));
    // Two more questions since the count of three: the save that worked and the discard. Reopening
    // the window asks nothing.
    EXPECT_EQ (test.questions.size(), 5);
}

TEST (ZarvoLuaMethodEditor, TabsOpenOnceCloseWithAQuestionAndComeBackFromTheSavedState)
{
    MethodEditorSession test (PanelTreeBuilder ("Synth")
                                  .method ("alpha", "function alpha()\nend")
                                  .method ("beta", "function beta()\nend")
                                  .method ("gamma", "function gamma()\nend")
                                  .tree);
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);

    // "alpha" comes twice on purpose: the fourth double click must select its existing tab instead
    // of adding another.
    for (const auto* name : { "alpha", "beta", "gamma", "alpha" })
        test.doubleClickMethod (name);

    EXPECT_EQ (editor->getTabs().getTabNames(), juce::StringArray ({ "alpha", "beta", "gamma" }));
    EXPECT_EQ (editor->getTabs().getCurrentTabIndex(), 0) << "an open method's tab is selected";

    // Control+Tab cycles through the tabs.
    test.focusCode();
    test.key (MethodEditorSession::ctrl (juce::KeyPress::tabKey));
    EXPECT_EQ (editor->getTabs().getCurrentTabIndex(), 1);

    // The uuids of the open methods are kept after the tree's open branches; a stored list comes
    // back in its order, without the methods that are gone and whatever stands before the last ";".
    const auto uuidOf = [&test] (const char* name) { return test.methods().getMethodByName (name)->getUuid().toString(); };
    EXPECT_EQ (editor->getEditorState()[Ids::luaMethodEditor].toString().fromLastOccurrenceOf (";", false, false),
               uuidOf ("alpha") + ":" + uuidOf ("beta") + ":" + uuidOf ("gamma"));

    // A changed tab closes only when the question is answered "Yes".
    test.type ("x");
    test.tabAnswer = false;
    editor->closeAllTabs();
    // "alpha" is unchanged and closes without a question, "beta" asks and is refused, and "gamma"
    // stays although it is unchanged: the first refusal ends the closing.
    EXPECT_EQ (editor->getTabs().getTabNames(), juce::StringArray ({ "beta*", "gamma" }));
    test.tabAnswer = true;
    editor->closeAllTabs();
    EXPECT_EQ (editor->getTabs().getNumTabs(), 0);
    // Both questions are about "beta", one for each try. Unchanged tabs add none.
    EXPECT_EQ (test.questions, juce::StringArray ({ "Are you sure?", "Are you sure?" }));

    juce::ValueTree saved (Ids::uiChildWindowContentState);
    // The list names "gamma", a fresh uuid that belongs to no method, and "alpha". Restoring must
    // skip the middle one and keep the stored order, which differs from the order of the methods
    // in the panel.
    saved.setProperty (Ids::luaMethodEditor, "<open/>;" + uuidOf ("gamma") + ":" + juce::Uuid().toString() + ":" + uuidOf ("alpha"), nullptr);
    editor->restoreState (saved);
    EXPECT_EQ (editor->getTabs().getTabNames(), juce::StringArray ({ "gamma", "alpha" }));

    // A removed method takes its tab with it.
    test.methods().removeMethod (juce::Uuid (uuidOf ("gamma")));
    runMessageLoopFor (20);
    EXPECT_EQ (editor->getTabs().getTabNames(), juce::StringArray ({ "alpha" }));
}

TEST (ZarvoLuaMethodEditor, TheEditButtonOfALuaCallbackRowOpensTheMethodItNames)
{
    MethodEditorSession test (PanelTreeBuilder ("Synth")
                                  .method ("alpha", "function alpha()\nend")
                                  .method ("beta", "function beta()\nend")
                                  .tree);
    auto tree = test.panel->getObjectTree();
    juce::SharedResourcePointer<ZarvoIDManager> ids;
    juce::PropertyPanel rows;
    rows.setBounds (0, 0, 400, 60);
    // The property panel takes ownership of the components it is given, hence the release(). The
    // panel is declared after the session and the ID manager, so it and its row are destroyed
    // before them.
    rows.addProperties ({ ids->createComponentForProperty (Ids::luaPanelLoaded, tree, test.panel).release() });
    DesktopWindow shown (rows);

    // Searches the row's components anew for each press, so no button pointer is held while
    // property changes refresh the row. A failed ASSERT inside the lambda leaves only the lambda,
    // not the test.
    const auto pressEdit = [&rows]
    {
        // Depth-first search. It is a std::function captured by reference because a lambda held in
        // auto could not call itself by name here. The button name must match exactly as spelled
        // in the comparison.
        std::function<juce::Button* (juce::Component&)> find = [&find] (juce::Component& parent) -> juce::Button*
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == "Edit Metod")
                    return button;

                if (auto* found = find (*child))
                    return found;
            }

            return nullptr;
        };

        auto* button = find (rows);
        ASSERT_NE (button, nullptr);
        PeerInput::click (*button, button->getLocalBounds().getCentre());
        runMessageLoopFor (100);
    };

    // "-- None" opens nothing.
    tree.setProperty (Ids::luaPanelLoaded, "-- None", nullptr);
    // Gives the row time to take up the new property value before its button is pressed; the same
    // wait follows each later change.
    runMessageLoopFor (30);
    pressEdit();
    EXPECT_EQ (test.getWindow(), nullptr);

    // A named method opens in the method editor, which comes up with its tab selected.
    tree.setProperty (Ids::luaPanelLoaded, "beta", nullptr);
    runMessageLoopFor (30);
    pressEdit();
    // The window may take a while to come up, so this polls for up to three seconds instead of
    // trusting a fixed wait, and stops the test before the editor is used if it never shows.
    ASSERT_TRUE (runMessageLoopUntil ([&test] { return test.getWindow() != nullptr && test.getWindow()->isShowing(); }, 3000));
    ASSERT_NE (test.getEditor(), nullptr);
    EXPECT_EQ (test.getEditor()->getTabs().getTabNames(), juce::StringArray ({ "beta" }));

    // The editor's window goes below the row, which it would cover on a small screen.
    MethodEditorSession::show (test.getWindow());

    tree.setProperty (Ids::luaPanelLoaded, "alpha", nullptr);
    runMessageLoopFor (30);
    pressEdit();
    EXPECT_EQ (test.getEditor()->getTabs().getTabNames(), juce::StringArray ({ "beta", "alpha" }));
    EXPECT_EQ (test.getEditor()->getTabs().getCurrentTabName(), "alpha");

    // A name of no method shows the editor and opens nothing.
    tree.setProperty (Ids::luaPanelLoaded, "gone", nullptr);
    runMessageLoopFor (30);
    pressEdit();
    // The tabs of "beta" and "alpha" are still there, so an unknown name neither adds a tab nor
    // closes one.
    EXPECT_EQ (test.getEditor()->getTabs().getNumTabs(), 2);
}

TEST (ZarvoLuaMethodEditor, ADoubleClickedErrorLineGoesToTheLineOfTheMethodItNames)
{
    MethodEditorSession test (PanelTreeBuilder ("Synth")
                                  .method ("alpha", "function alpha()\n  local x = 1\n  x = = 2\nend")
                                  .method ("beta", "function beta()\nend")
                                  .tree);
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    test.doubleClickMethod ("alpha");
    test.focusCode();
    test.key (juce::KeyPress (juce::KeyPress::F7Key));
    // Opening "beta" makes it the current tab, so the jump has to switch back from tab 1 to tab 0
    // and can't pass by staying where it is.
    test.doubleClickMethod ("beta");
    ASSERT_EQ (editor->getTabs().getCurrentTabIndex(), 1);

    auto& output = editor->getMethodEditArea().getOutput();
    const auto text = output.getText();
    const auto errorAt = text.indexOf ("ERROR: [string \"alpha\"]:3:");
    ASSERT_GE (errorAt, 0) << text;

    // Aims at the third character of "ERROR", well inside the line. Two clicks in quick succession
    // at the same point count as a double click.
    const auto point = output.getTextBounds ({ errorAt + 2, errorAt + 3 }).getBounds().getCentre();
    PeerInput::click (output, point);
    PeerInput::click (output, point);
    runMessageLoopFor (30);

    ASSERT_EQ (editor->getTabs().getCurrentTabIndex(), 0);
    auto& code = editor->getCurrentCodeEditor()->getCodeComponent();
    // The jump selects the whole faulty line with its indentation but without the line break.
    EXPECT_EQ (code.getTextInRange (code.getHighlightedRegion()), juce::String ("  x = = 2"));
}

TEST (ZarvoLuaMethodEditor, ErrorsOfMethodsCalledOnOtherThreadsReachTheOutputOnTheMessageThread)
{
    MethodEditorSession test (PanelTreeBuilder ("Synth").method ("fails", "function fails()\n  error (\"from the thread\")\nend").tree);
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    // An empty alert function keeps the script error from raising an alert; it is set before the
    // thread starts, so it is in place when the call fails.
    test.methods().setAlertFunction ([] (const juce::String&, const juce::String&) {});

    auto* method = test.methods().getMethodByName ("fails");
    std::atomic<bool> done { false };
    // The thread uses the test's locals by reference. Setting done is its last access to them, so
    // waiting for done also keeps them alive as long as the thread needs them.
    juce::Thread::launch ([&] { test.methods().call (*method); done = true; });

    // The wait has to run the message loop: the error is handed over to the message thread, which
    // is this one, and blocking here would keep the text from arriving. Both conditions are
    // needed, since the call may return before its error is shown.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return done.load() && test.outputText().contains ("from the thread"); }, 5000))
        << test.outputText();
}

TEST (ZarvoLuaMethodEditor, ReplaceAllEndsWhenTheReplacementHoldsTheSearchText)
{
    MethodEditorSession test (PanelTreeBuilder ("Synth").method ("words", "function words()\n  return \"a b a\"\nend").tree);
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    test.doubleClickMethod ("words");
    auto* codeEditor = editor->getCurrentCodeEditor();

    // One replaceAll call with the whole document text expected after it.
    struct Case
    {
        const char* search;
        const char* replacement;
        bool matchCase;
        const char* expected;
    };

    // The cases run in order on the same document, so each starts from the text the one before it
    // expects. "a" to "aa" would never end if replaced text were searched again; "AA" without case
    // then finds "aa"; "XAAX" with case finds nothing and changes nothing; "x" with an empty
    // replacement deletes all four.
    const Case cases[] = {
        { "a", "aa", true, "function words()\n  return \"aa b aa\"\nend" },
        { "AA", "xAAx", false, "function words()\n  return \"xAAx b xAAx\"\nend" },
        { "XAAX", "", true, "function words()\n  return \"xAAx b xAAx\"\nend" },
        { "x", "", true, "function words()\n  return \"AA b AA\"\nend" },
    };

    for (const auto& c : cases)
    {
        // Names the search text of the failing case in the test output.
        SCOPED_TRACE (c.search);
        codeEditor->replaceAll (c.search, c.replacement, c.matchCase);
        EXPECT_EQ (codeEditor->getDocumentText(), juce::String (c.expected));
    }
}

TEST (ZarvoLuaMethodEditor, SearchHitLinesOpenTheirMethodAndLinksOpenOnAClick)
{
    MethodEditorSession test (PanelTreeBuilder ("Synth")
                                  .method ("first", "function first()\n  -- see http://example.com/synth\nend")
                                  .method ("second", "function second()\n  local see = 1\nend")
                                  .tree);
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    test.doubleClickMethod ("first");
    editor->getCurrentCodeEditor()->findInAllMethods ("see");

    auto& output = editor->getMethodEditArea().getOutput();
    const auto text = output.getText();
    EXPECT_TRUE (text.contains ("Searching for: \"see\" in all methods (double click line to jump)")) << text;
    // Line numbers count from 1, while start and end are offsets in the whole document: "function
    // first()" and its line break take 17 characters and "  -- " another 5, so "see" covers 22 to
    // 25.
    EXPECT_TRUE (text.contains ("Method: first\tline: 2\tstart: 22\tend: 25")) << text;
    const auto hitAt = text.indexOf ("Method: second");
    ASSERT_GE (hitAt, 0) << text;

    // The hit in the method without a tab opens it and selects the hit.
    const auto point = output.getTextBounds ({ hitAt + 1, hitAt + 2 }).getBounds().getCentre();
    PeerInput::click (output, point);
    PeerInput::click (output, point);
    runMessageLoopFor (30);
    ASSERT_EQ (test.tabName (editor->getTabs().getCurrentTabIndex()), juce::String ("second"));
    auto& code = editor->getCurrentCodeEditor()->getCodeComponent();
    EXPECT_EQ (code.getTextInRange (code.getHighlightedRegion()), juce::String ("see"));

    // A click inside the link of the first method opens it through the desktop.
    editor->getTabs().setCurrentTabIndex (0);
    runMessageLoopFor (20);
    auto& firstCode = editor->getCurrentCodeEditor()->getCodeComponent();
    // Position counts lines and columns from 0, so this is the second line. The link begins at
    // column 9, which makes column 14 its first slash, clearly inside the link.
    const juce::CodeDocument::Position inLink (editor->getCurrentCodeEditor()->getCodeDocument(), 1, 14);
    const auto linkPoint = firstCode.getCharacterBounds (inLink).getCentre();
    // The mouse moves over the link before the click because the cursor shape follows the mouse
    // position.
    PeerInput::move (firstCode, linkPoint);
    EXPECT_EQ (firstCode.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    PeerInput::click (firstCode, linkPoint);
    runMessageLoopFor (20);
    EXPECT_EQ (test.openedUrls, juce::StringArray ({ "http://example.com/synth" }));

    // Off the link the cursor is the text cursor again.
    PeerInput::move (firstCode, firstCode.getCharacterBounds ({ editor->getCurrentCodeEditor()->getCodeDocument(), 0, 3 }).getCentre());
    EXPECT_EQ (firstCode.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
}

TEST (ZarvoLuaMethodEditor, SavingChangedInlineCodeMarksThePanelWhichThenSavesTheCode)
{
    ZarvoTest::ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("Synth.panel");
    MethodEditorSession test (PanelTreeBuilder ("Synth").method ("greet", "function greet()\nend").tree);
    test.panel->setProperty (Ids::panelFilePath, file.getFullPathName(), false);
    // Saving first gives the panel a file and a state without unsaved changes, so a later mark can
    // only come from the method editor.
    ASSERT_TRUE (test.panel->getFileOperations().savePanelXml (file, false).wasOk());
    auto* editor = test.openWindow();
    ASSERT_NE (editor, nullptr);
    test.doubleClickMethod ("greet");

    // Control+S on unchanged code saves it again without marking the panel.
    test.focusCode();
    test.key (MethodEditorSession::ctrl ('s'));
    EXPECT_TRUE (test.outputText().contains ("greet saved at ")) << test.outputText();
    EXPECT_FALSE (test.panel->getFileOperations().hasUnsavedChanges());

    // With the caret at the end, "-- x" directly follows "end". Lua reads it as a comment, so the
    // code changes but stays valid.
    test.key (MethodEditorSession::ctrl (juce::KeyPress::endKey));
    test.type ("-- x");
    test.key (MethodEditorSession::ctrl ('s'));
    // Control+S in the editor only puts inline code into the panel in memory, so the panel now
    // differs from its file until it is saved itself.
    EXPECT_TRUE (test.panel->getFileOperations().hasUnsavedChanges());

    // The panel's File > Save writes the code into the panel file.
    ASSERT_TRUE (test.session.pickMenuItem (0, { "Save" }));
    EXPECT_FALSE (test.panel->getFileOperations().hasUnsavedChanges());
    // Reads the file back from disk, so the check covers what was written and not the panel's
    // state in memory.
    const auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr);
    auto* method = saved->getChildByName (Ids::luaManager)->getChildByName (Ids::luaManagerMethods)->getChildByName (Ids::luaMethod);
    ASSERT_NE (method, nullptr);
    EXPECT_EQ (method->getStringAttribute (Ids::luaMethodCode).replace ("\r\n", "\n"), juce::String ("function greet()\nend-- x"));
}
