/*
 * Exercises the windows a panel opens, through a running editor session, using a small text
 * content in place of real ones. WindowSession registers a content maker for each chosen id, adds
 * a panel and keeps pointers to it and its window manager. Typed text goes from the content's
 * listener into its state tree, which sits in the window's entry below the panel's object tree, so
 * saving the panel saves it too. The tests check opening and closing by id, the trip through a
 * file, entries with equal names, the menu bar's layout and a modal dialog.
 */
#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFile.h"
#include "Support/EditorSession.h"
#include "Support/PanelTrees.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/ToolWindowInput.h"
#include "Windows/ZarvoChildWindow.h"
#include "Windows/ZarvoChildWindowContainer.h"
#include "Windows/ZarvoPanelWindowManager.h"
#include "Windows/ZarvoProgramUserInterface.h"
#include "Windows/ZarvoTempDialogWindow.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::EditorSession;
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;
using ZarvoTest::runMessageLoopUntil;

/** The contents of the program's panel windows are not built yet; this one stands for any of
    them: a text field whose text it keeps in its state tree, and a switch that keeps its window
    from closing. */
class NotesContent final : public ZarvoChildWindowContent,
                           private juce::TextEditor::Listener
{
public:
    explicit NotesContent (juce::uint8 windowId) : id (windowId)
    {
        addAndMakeVisible (notes);
        notes.addListener (this);
    }

    juce::String getContentName() override                     { return "Notes"; }
    juce::uint8 getType() override                             { return id; }
    bool canCloseWindow() override                             { return mayClose; }
    // Passing false keeps the editor from notifying its listener, so restoring does not write the
    // same text back into the state tree.
    void restoreState (const juce::ValueTree& saved) override  { notes.setText (saved[Ids::uiLabelText].toString(), false); }
    void resized() override                                    { notes.setBounds (getLocalBounds()); }

    juce::TextEditor notes;
    // Read each time canCloseWindow() is asked, so a test can change the answer while the window
    // is open.
    bool mayClose = true;

private:
    // The property written here is the one restoreState() reads, which makes a round trip through
    // a saved panel possible.
    void textEditorTextChanged (juce::TextEditor&) override
    {
        getContentState().setProperty (Ids::uiLabelText, notes.getText(), nullptr);
    }

    juce::uint8 id;
};

/** A session whose panels have notes windows for the ids 0, 2 and 3, with one panel "Synth". */
struct WindowSession
{
    WindowSession()
    {
        ZarvoPanelWindowManager::ContentMakers makers;

        // Each maker captures its id by value because it runs long after this loop variable is
        // gone.
        for (const juce::uint8 id : { 0, 2, 3 })
            makers[id] = [id] (ZarvoPanel&) { return std::make_unique<NotesContent> (id); };

        session.manager().setUserInterface (std::make_unique<ZarvoProgramUserInterface> (makers));
        addPanel (ZarvoTest::PanelTreeBuilder ("Synth").tree);
        session.openEditor();
    }

    // A second call points panel and windows at the newer panel, so the helpers below then act on
    // that one. A failed ASSERT_NE leaves this function only; the test that called it goes on.
    void addPanel (const juce::ValueTree& tree)
    {
        panel = session.manager().addPanel (tree, true);
        windows = dynamic_cast<ZarvoPanelWindowManager*> (panel->getPanelWindowManager());
        ASSERT_NE (windows, nullptr);
    }

    // Needs an id whose content exists: the pointer is dereferenced unchecked, and the reference
    // cast throws std::bad_cast for a content of another class.
    NotesContent& notes (int id)  { return dynamic_cast<NotesContent&> (*windows->getContent (id)); }

    // A ValueTree refers to shared data, so the result shows the panel's live entries and not a
    // snapshot.
    juce::ValueTree stateTree() const  { return panel->getObjectTree().getChildWithName (Ids::uiWindowManager); }

    static void pressCloseButton (ZarvoChildWindow& window)  { ZarvoTest::ToolWindowInput::pressCloseButton (window); }

    static bool placeThroughServer (ZarvoChildWindow& window, juce::Rectangle<int> bounds)
    {
        return ZarvoTest::ToolWindowInput::placeThroughServer (window, bounds);
    }

    // Declared before the two pointers, which own nothing and are only useful while the session
    // lives.
    EditorSession session;
    ZarvoPanel* panel = nullptr;
    ZarvoPanelWindowManager* windows = nullptr;
};
} // namespace

TEST (ZarvoPanelWindowManager, WindowsOpenToggleAndCloseByIdTitledAfterThePanel)
{
    WindowSession test;
    auto& windows = *test.windows;

    windows.toggle (ZarvoPanelWindowManager::modulatorList, false);
    auto* window = windows.getWindow (ZarvoPanelWindowManager::modulatorList, false);
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    // The title is the panel's name, a slash and getContentName(): "Synth" and "Notes" give
    // "Synth/Notes".
    EXPECT_EQ (window->getName(), juce::String ("Synth/Notes"));
    EXPECT_EQ (window->getBounds().getWidth(), 800);
    EXPECT_EQ (window->getBounds().getHeight(), 500);
    EXPECT_TRUE (window->isResizable());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_TRUE (window->isAlwaysOnTop()) << "the tests run as a plug-in";

    // The title follows the panel's name.
    test.panel->setProperty (Ids::name, "Bass", false);
    EXPECT_EQ (window->getName(), juce::String ("Bass/Notes"));
    test.panel->setProperty (Ids::name, "", false);
    // An empty panel name leaves the slash in place.
    EXPECT_EQ (window->getName(), juce::String ("/Notes"));

    // A visible window closes on the next toggle, and opens on the one after.
    windows.toggle (ZarvoPanelWindowManager::modulatorList, false);
    EXPECT_FALSE (windows.isCreated (ZarvoPanelWindowManager::modulatorList));
    windows.toggle (ZarvoPanelWindowManager::modulatorList, false);
    EXPECT_TRUE (windows.isCreated (ZarvoPanelWindowManager::modulatorList));

    // With always-show it never closes.
    for (int i = 0; i < 2; ++i)
        windows.toggle (ZarvoPanelWindowManager::modulatorList, true);

    ASSERT_TRUE (windows.isCreated (ZarvoPanelWindowManager::modulatorList));
    EXPECT_TRUE (windows.getWindow (ZarvoPanelWindowManager::modulatorList, false)->isVisible());

    // Ids without a content open nothing and make no entry.
    for (const int id : { (int) ZarvoPanelWindowManager::midiLibrary, (int) ZarvoPanelWindowManager::midiSettings, 9 })
    {
        // Only 0, 2 and 3 have makers, so both ways of opening are tried with ids that have none.
        windows.toggle (id, false);
        windows.show (id);
        EXPECT_EQ (windows.getContent (id), nullptr);
        EXPECT_FALSE (windows.isCreated (id));
    }

    // The entry is named after the window's id and not its title, so renaming the panel above has
    // not affected it. The loop would also pass with no entries; the count at the end of the test
    // rules that out.
    for (const auto& entry : test.stateTree())
        EXPECT_EQ (entry[Ids::uiChildWindowName].toString(), juce::String ("ModulatorList"));

    // A content that refuses keeps its window open; the close button otherwise deletes it, and
    // its entry stays.
    auto& notes = test.notes (ZarvoPanelWindowManager::modulatorList);
    // This reference is used only until the second press of the close button, which is expected to
    // delete the window.
    notes.mayClose = false;
    WindowSession::pressCloseButton (*windows.getWindow (ZarvoPanelWindowManager::modulatorList, false));
    EXPECT_TRUE (windows.isCreated (ZarvoPanelWindowManager::modulatorList));

    notes.mayClose = true;
    WindowSession::pressCloseButton (*windows.getWindow (ZarvoPanelWindowManager::modulatorList, false));
    EXPECT_FALSE (windows.isCreated (ZarvoPanelWindowManager::modulatorList));
    // The window was opened, closed and opened again, yet there is one entry: reopening takes up
    // the existing entry instead of adding another.
    EXPECT_EQ (test.stateTree().getNumChildren(), 1);
}

TEST (ZarvoPanelWindowManager, BoundsAndContentStateAreSavedWithThePanelAndComeBackWhenItReopens)
{
    // Lives outside the inner block, so the file outlasts the session that writes it.
    ZarvoTest::ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("Synth.panel");
    const juce::Rectangle<int> placed (120, 90, 640, 420);

    {
        // This session ends with the block. What the later checks find can therefore only have
        // come from the file.
        WindowSession test;
        // The save shortcut at the end of the block is expected to write to this path, as the same
        // file is opened afterwards.
        test.panel->setProperty (Ids::panelFilePath, file.getFullPathName(), false);
        ASSERT_TRUE (ZarvoPanelFile::saveXml (file, test.panel->getObjectTree(), false).wasOk());

        // The layer editor opens from the Panel menu.
        ASSERT_TRUE (test.session.pickMenuItem (3, { "Layer editor" }));
        auto* window = test.windows->getWindow (ZarvoPanelWindowManager::layerEditor, false);
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isVisible());

        auto& notes = test.notes (ZarvoPanelWindowManager::layerEditor);
        notes.grabKeyboardFocus();

        // The characters arrive as key presses at the window's peer, so the text takes the route
        // of real typing and reaches the listener.
        for (const auto character : juce::String ("osc"))
            PeerInput::key (notes.notes, juce::KeyPress (0, {}, character));

        ASSERT_TRUE (WindowSession::placeThroughServer (*window, placed));
        // Closing before saving shows that the bounds and the text outlive the window: the file is
        // written from the entry alone.
        WindowSession::pressCloseButton (*window);
        ASSERT_FALSE (test.windows->isCreated (ZarvoPanelWindowManager::layerEditor));

        // commandModifier is Command on macOS and Ctrl on the other desktop platforms.
        ASSERT_TRUE (test.session.key (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0)));
    }

    juce::ValueTree saved;
    ASSERT_TRUE (ZarvoPanelFile::open (file, saved).wasOk());
    const auto entries = saved.getChildWithName (Ids::uiWindowManager);
    ASSERT_EQ (entries.getNumChildren(), 1);
    EXPECT_EQ (entries.getChild (0)[Ids::uiChildWindowName].toString(), juce::String ("LayerEditor"));
    // The state string is x, y, width and height, here the rectangle in placed.
    EXPECT_EQ (entries.getChild (0)[Ids::uiChildWindowState].toString(), juce::String ("120 90 640 420"));
    EXPECT_EQ (entries.getChild (0).getChildWithName (Ids::uiChildWindowContentState)[Ids::uiLabelText].toString(), juce::String ("osc"));

    // A saved full-screen state, then the reopened panel.
    struct Case
    {
        // A leading "fs" marks full screen; the four numbers after it are the bounds the window
        // returns to when it leaves full screen.
        juce::String state;
        bool fullScreen;
    };

    for (const auto& c : { Case { "120 90 640 420", false }, Case { "fs 120 90 640 420", true } })
    {
        SCOPED_TRACE (c.state);
        // Assigning the tree would only share its data, and setting the state below would then
        // change saved for the next case as well.
        auto tree = saved.createCopy();
        tree.getChildWithName (Ids::uiWindowManager).getChild (0).setProperty (Ids::uiChildWindowState, c.state, nullptr);

        WindowSession test;
        // The session already has its own "Synth" panel; from here on the helpers refer to the one
        // restored from the tree.
        test.addPanel (tree);
        test.windows->show (ZarvoPanelWindowManager::layerEditor);
        auto* window = test.windows->getWindow (ZarvoPanelWindowManager::layerEditor, false);
        ASSERT_NE (window, nullptr);
        // Gives the window system time to apply the restored state before it is read back.
        runMessageLoopFor (50);

        EXPECT_EQ (window->isFullScreen(), c.fullScreen);
        // In the full-screen case this also checks that the normal bounds survive and are not
        // replaced by the size of the screen.
        EXPECT_EQ (window->getWindowStateAsString(), c.state);
        EXPECT_EQ (test.notes (ZarvoPanelWindowManager::layerEditor).notes.getText(), juce::String ("osc"));

        // The entry now holds the content's live state.
        test.notes (ZarvoPanelWindowManager::layerEditor).notes.setText ("osc 2");
        // The editor announces a changed text through a posted message, so the listener has not
        // run until the message loop does.
        runMessageLoopFor (30);
        const auto entry = test.stateTree().getChild (0);
        EXPECT_EQ (entry[Ids::uiChildWindowState].toString(), c.state);
        EXPECT_EQ (entry.getChildWithName (Ids::uiChildWindowContentState)[Ids::uiLabelText].toString(), juce::String ("osc 2"));
    }
}

TEST (ZarvoPanelWindowManager, ARestoredEntryGoesAfterAnEntryOfTheSameName)
{
    WindowSession test;
    test.windows->show (ZarvoPanelWindowManager::luaConsole);
    ASSERT_TRUE (WindowSession::placeThroughServer (*test.windows->getWindow (ZarvoPanelWindowManager::luaConsole, false),
                                                    { 50, 60, 500, 300 }));
    // The window is visible, so this closes it and leaves an entry holding the bounds 50 60 500
    // 300.
    test.windows->toggle (ZarvoPanelWindowManager::luaConsole, false);

    juce::ValueTree saved (Ids::uiWindowManager);
    saved.appendChild (juce::ValueTree (Ids::uiChildWindow, { { Ids::uiChildWindowName, "LuaConsole" },
                                                              { Ids::uiChildWindowState, "300 200 400 250" } }),
                       nullptr);
    // Restoring adds to the entries already there instead of replacing them, hence the two entries
    // expected below.
    test.panel->getWindowState().restoreState (saved);

    ASSERT_EQ (test.stateTree().getNumChildren(), 2);
    test.windows->show (ZarvoPanelWindowManager::luaConsole);
    // Of two entries with the same name the earlier one decides, so the restored 300 200 400 250
    // is not used.
    EXPECT_EQ (test.windows->getWindow (ZarvoPanelWindowManager::luaConsole, false)->getWindowStateAsString(),
               juce::String ("50 60 500 300"));
}

TEST (ZarvoToolWindow, AContentWithoutMenusGetsFileCloseAndTheMenuBarFollowsItsHeightSetting)
{
    WindowSession test;
    test.windows->show (ZarvoPanelWindowManager::modulatorList);
    auto& window = *test.windows->getWindow (ZarvoPanelWindowManager::modulatorList, false);
    auto& container = dynamic_cast<ZarvoChildWindowContainer&> (*window.getContentComponent());

    EXPECT_EQ (container.getMenuBarNames(), juce::StringArray ({ "File" }));
    EXPECT_EQ (EditorSession::describe (container.getMenuForIndex (0, "File")), "Close");
    // An index past the last menu gives an empty menu.
    EXPECT_TRUE (EditorSession::describe (container.getMenuForIndex (1, {})).isEmpty());

    auto& notes = test.notes (ZarvoPanelWindowManager::modulatorList);
    const auto height = (int) test.session.manager().getProperty (Ids::zarvoMenuBarHeight);
    // The content fills what the menu bar leaves: it starts at the bar's height and is shorter by
    // the same amount.
    EXPECT_EQ (notes.getBounds(), juce::Rectangle<int> (0, height, container.getWidth(), container.getHeight() - height));

    // A new height is taken at the next layout, here when the user resizes the window.
    test.session.manager().setProperty (Ids::zarvoMenuBarHeight, height + 16);
    const auto bounds = window.getScreenBounds();
    // The size has to differ from the present one, as the new height is only picked up when a
    // resize causes a layout.
    ASSERT_TRUE (WindowSession::placeThroughServer (window, bounds.withSize (700, 450)));
    EXPECT_EQ (notes.getY(), height + 16);
    // The content must shrink as well as move down, or its lower edge would lie outside the
    // container.
    EXPECT_EQ (notes.getBottom(), container.getHeight());
}

TEST (ZarvoToolWindow, EscapeClosesATemporaryDialogAndLeavesItsComponentToItsOwner)
{
    ASSERT_TRUE (ZarvoTest::ensureGuiDisplay());
    // Lives on the stack, so the dialog may show it but must not delete it.
    juce::Label shown ({}, "shown");
    shown.setSize (240, 120);

    bool wasOnTop = false;
    // Scheduled first because runModal() does not return until the dialog is closed. The callback
    // then runs inside that call, while the locals it captures by reference still exist.
    juce::Timer::callAfterDelay (200, [&]
    {
        if (auto* dialog = juce::Component::getCurrentlyModalComponent())
        {
            // Has to be read here, as the dialog is gone once runModal() returns.
            wasOnTop = dialog->isAlwaysOnTop();
            PeerInput::key (*dialog, juce::KeyPress (juce::KeyPress::escapeKey));
        }
    });

    ZarvoTempDialogWindow::runModal ("Dialog", shown, false, nullptr);
    EXPECT_TRUE (wasOnTop) << "the tests run as a plug-in";
    // A label still attached to a parent would show that the dialog had not released it.
    EXPECT_EQ (shown.getParentComponent(), nullptr);
    EXPECT_EQ (shown.getText(), juce::String ("shown"));
}
