/*
 * Drives the resource page of a panel's property pane with simulated clicks and compares what the
 * page lists with what the panel's resource manager holds. ResourcePage builds an editor in a
 * temporary home folder, clicks the page's tab and offers helpers to write source files, press
 * buttons and click rows. A test sets the editor's prepared answers (chosenFiles, answerOkCancel,
 * answerMenu) before the click that needs them, then reads the requests, questions and messages
 * the editor recorded. The helpers run the message loop after their clicks, so the page has
 * reacted by the time the checks run.
 */
#include "Editor/Properties/ZarvoPanelProperties.h"
#include "Editor/Properties/ZarvoPanelResourceEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanelResource.h"
#include "Support/CanvasTestEditor.h"
#include "Support/EditorSession.h"
#include "Support/ResourcePanel.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/ScopedUserDataFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A panel whose property pane is wide enough for the page's four buttons side by side. */
PanelTreeBuilder widePane()
{
    PanelTreeBuilder builder ("Synth");
    builder.property (Ids::panelUID, "r3sU");
    // The width goes into the tree before the editor is built from it. The null undo manager keeps
    // this preparation out of the undo history.
    builder.tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr).setProperty (Ids::uiPanelPropertiesSize, 330, nullptr);
    return builder;
}

/** A panel's editor in a home folder of its own, its "Resources" page shown. */
struct ResourcePage
{
    // Tab index 1 is the page under test. The loop runs before the content is fetched so that the
    // click has switched the tab. The cast leaves page null if another component is showing, so
    // tests that go on to use it check it first.
    ResourcePage()
    {
        auto& tabs = *findTabs (editor.editor->getPropertiesPanel());
        auto& bar = tabs.getTabbedButtonBar();
        PeerInput::click (*bar.getTabButton (1), bar.getTabButton (1)->getLocalBounds().getCentre());
        runMessageLoopFor (50);
        page = dynamic_cast<ZarvoPanelResourceEditor*> (tabs.getCurrentContentComponent());
    }

    // Looks at the direct children only and gives the first tabbed component, or null when the
    // pane has none.
    static juce::TabbedComponent* findTabs (juce::Component& pane)
    {
        for (auto* child : pane.getChildren())
            if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (child))
                return tabs;

        return nullptr;
    }

    // The path is relative to the temporary folder. Parent folders are made first because a file
    // cannot be written into a folder that does not exist; a second call with the same path
    // replaces the content.
    juce::File file (const juce::String& path, const juce::String& content) const
    {
        auto f = folder.getFolder().getChildFile (path);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (content);
        return f;
    }

    void press (juce::Button& button)
    {
        PeerInput::click (button, button.getLocalBounds().getCentre());
        runMessageLoopFor (50);
    }

    // Matches the whole button text, so "Move..." needs its dots. A missing button throws, which
    // ends the test as failed instead of handing back a reference to nothing.
    juce::Button& button (const juce::String& text) const
    {
        for (auto* child : page->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                return *b;

        throw std::runtime_error ("no button");
    }

    /** The names of the rows, top first. */
    juce::String names() const
    {
        juce::StringArray texts;

        // Reads the cells through the page and not the manager, so the result follows the table's
        // current sort order. Column 1 holds the name; the tests read the size from column 2 and
        // the type from column 3.
        for (int row = 0; row < page->getTable().getNumRows(); ++row)
            texts.add (page->getCellText (row, 1));

        return texts.joinIntoString (" ");
    }

    void clickRow (int row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& table = page->getTable();
        const auto area = table.getRowPosition (row, true);
        // The long wait keeps this click from joining an earlier one as a double click, which
        // would open the details window.
        runMessageLoopFor (600);
        PeerInput::click (table, area.getCentre(), mods);
        runMessageLoopFor (30);
    }

    ZarvoPanelResourceManager& resources() const  { return editor.panel->getResourceManager(); }

    // Declaration order matters: the user data folder is set up inside the temporary folder, and
    // the editor is built after both. Destruction runs the other way, so the editor is gone before
    // its folders are.
    ScopedTemporaryFolder folder;
    const ScopedUserDataFolder userData { folder.getFolder() };
    CanvasTestEditor editor { widePane() };
    // Not owned: it points into the editor's tab component.
    ZarvoPanelResourceEditor* page = nullptr;
};
} // namespace

TEST (ZarvoPanelResourceEditor, EachButtonTakesTheClicksOnItAtAnyWidthOfThePane)
{
    ResourcePage test;

    for (const auto width : { 330, 256, 200 })
    {
        SCOPED_TRACE (width);
        // setSize lays the page out at once, so the buttons can be measured without running the
        // message loop.
        test.page->setSize (width, 300);

        for (const auto* text : { "Add", "Remove", "Move...", "Reload" })
        {
            auto& button = test.button (text);
            EXPECT_TRUE (test.page->getLocalBounds().contains (button.getBounds())) << text;
            // getComponentAt gives the topmost component at the point, so a button whose centre
            // lies under a neighbour fails here even though its bounds are inside the page.
            EXPECT_EQ (test.page->getComponentAt (button.getBounds().getCentre()), &button) << text;
        }
    }
}

// The sections build on each other, so their order counts. The rows go from "blob logo" to "blob
// logo notes", then to "logo" alone after the removal, and at last to none.
TEST (ZarvoPanelResourceEditor, AddAsksBeforeReplacingKeepsWhatCannotBeReplacedAndRemovesTheSelectedRows)
{
    ResourcePage p;
    ASSERT_NE (p.page, nullptr);
    auto& manager = p.editor.panel->getOwner();
    manager.setProperty (Ids::zarvoOverwriteResources, false);

    // Two files at once; the folder of the first is kept for the next time.
    juce::MemoryBlock kilo;
    // 1536 zeroed bytes are 1.5 times 1024, which gives the cell text "1.5 KB (1536)" checked
    // below.
    kilo.setSize (1536, true);
    const auto blob = p.folder.getFolder().getChildFile ("first/blob.bin");
    blob.getParentDirectory().createDirectory();
    blob.replaceWithData (kilo.getData(), kilo.getSize());
    p.editor.chosenFiles = { blob, writePng (p.folder.getFolder().getChildFile ("second/logo.png")) };
    p.press (p.button ("Add"));
    EXPECT_EQ (p.editor.requests.back().title, juce::String ("Resource file"));
    EXPECT_EQ (p.names(), juce::String ("blob logo"));
    EXPECT_EQ (p.page->getCellText (0, 2), juce::String ("1.5 KB (1536)"));
    EXPECT_EQ (p.page->getCellText (1, 3), juce::String ("Image"));
    EXPECT_EQ (manager.getProperty (Ids::zarvoLastBrowsedResourceDir).toString(), blob.getParentDirectory().getFullPathName());

    // "No" to replacing logo adds the file before it and none after it.
    const auto newLogo = p.file ("third/logo.png", "not a picture");
    p.editor.answerOkCancel = false;
    // The order of the files is the point: notes comes before the refused logo and is added, while
    // later comes after it and is not.
    p.editor.chosenFiles = { p.file ("third/notes.txt", "n"), newLogo, p.file ("third/later.txt", "l") };
    p.press (p.button ("Add"));
    ASSERT_EQ (p.editor.questions.size(), 1);
    EXPECT_EQ (p.editor.questions[0], juce::String ("Are you sure?: Resource: logo already exists. Overwrite?"));
    EXPECT_EQ (p.names(), juce::String ("blob logo notes"));
    EXPECT_EQ (p.resources().getResource ("logo")->getType(), ResourceImage);

    // A file that cannot be read (a folder of that name here) replaces nothing: the old resource
    // stays, and the user is told.
    const auto unreadable = p.folder.getFolder().getChildFile ("fifth/logo.png");
    // A folder called logo.png gives the same resource name "logo" as the existing one, but it has
    // no file content to read.
    ASSERT_TRUE (unreadable.createDirectory());
    p.editor.answerOkCancel = true;
    p.editor.chosenFiles = { unreadable };
    p.press (p.button ("Add"));
    EXPECT_EQ (p.names(), juce::String ("blob logo notes"));
    ASSERT_NE (p.resources().getResource ("logo"), nullptr);
    EXPECT_EQ (p.resources().getResource ("logo")->getType(), ResourceImage);
    // A valid image shows that the old resource's data is still usable, not just that its entry
    // remains.
    EXPECT_TRUE (p.resources().getResource ("logo")->asImage().isValid());
    ASSERT_EQ (p.editor.messages.size(), 1);
    EXPECT_TRUE (p.editor.messages[0].startsWith ("WARNING: Some resources were not added")) << p.editor.messages[0];

    // "Yes" replaces it; with the overwrite setting on nothing is asked.
    p.editor.questions.clear();
    p.editor.answerOkCancel = true;
    p.editor.chosenFiles = { newLogo };
    p.press (p.button ("Add"));
    EXPECT_EQ (p.editor.questions.size(), 1);
    ASSERT_NE (p.resources().getResource ("logo"), nullptr);
    EXPECT_EQ (p.resources().getResource ("logo")->getFile().loadFileAsString(), juce::String ("not a picture"));
    manager.setProperty (Ids::zarvoOverwriteResources, true);
    p.editor.chosenFiles = { p.file ("fourth/notes.txt", "again") };
    p.press (p.button ("Add"));
    EXPECT_EQ (p.editor.questions.size(), 1);
    EXPECT_EQ (p.resources().getResource ("notes")->getFile().loadFileAsString(), juce::String ("again"));
    // Replacing keeps the count: blob, logo and notes are still three resources after two
    // replacements.
    EXPECT_EQ (p.resources().getNumResources(), 3);

    // Sorted by name backwards, the first and the last rows go, and only their resources.
    auto& header = p.page->getTable().getHeader();
    // The first click sorts by name forwards and the second on the same column reverses it. The
    // header counts columns by index from 0, so this is the column names() reads as 1.
    PeerInput::click (header, header.getColumnPosition (0).getCentre());
    PeerInput::click (header, header.getColumnPosition (0).getCentre());
    runMessageLoopFor (30);
    ASSERT_EQ (p.names(), juce::String ("notes logo blob"));
    p.clickRow (0);
    // The command modifier adds row 2 to the selection; a plain click would drop row 0 from it.
    p.clickRow (2, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    EXPECT_EQ (p.page->getTable().getNumSelectedRows(), 2);
    p.press (p.button ("Remove"));

    EXPECT_EQ (p.names(), juce::String ("logo"));
    EXPECT_EQ (p.resources().getNumResources(), 1);

    // Remove without a selection removes nothing.
    p.press (p.button ("Remove"));
    EXPECT_EQ (p.resources().getNumResources(), 1);

    // A resource removed elsewhere (by a script, say) while the page lists it is passed over by
    // every button and the painting.
    p.clickRow (0);
    // Goes straight to the manager, so the page still has a selected row whose resource is gone
    // when the painting and the buttons reach it.
    ASSERT_TRUE (p.resources().removeResource (0).wasOk());
    p.page->getTable().repaint();
    runMessageLoopFor (30);
    EXPECT_TRUE (p.page->getCellText (0, 1).isEmpty());
    p.press (p.button ("Reload"));
    p.press (p.button ("Remove"));
    EXPECT_EQ (p.names(), juce::String());
}

TEST (ZarvoPanelResourceEditor, ADoubleClickShowsTheResourcesDetailsAndReloadTakesTheSourceAgain)
{
    ResourcePage p;
    ASSERT_NE (p.page, nullptr);
    const auto source = writePng (p.folder.getFolder().getChildFile ("pictures/knob.png"), 5, 7);
    p.editor.chosenFiles = { source };
    p.press (p.button ("Add"));
    ASSERT_EQ (p.names(), juce::String ("knob"));

    auto& desktop = juce::Desktop::getInstance();
    // The details window is recognised by the desktop holding more components than before, so the
    // count is taken ahead of the clicks.
    const auto before = desktop.getNumComponents();
    const auto row = p.page->getTable().getRowPosition (0, true).getCentre();
    runMessageLoopFor (600);
    // No message loop runs between the two clicks, so they count as one double click; the wait
    // before them separates them from the press of "Add".
    PeerInput::click (p.page->getTable(), row);
    PeerInput::click (p.page->getTable(), row);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return desktop.getNumComponents() > before; }, 3000));
    // The desktop lists its components from back to front, so the last one is the window that has
    // just opened.
    auto* window = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (desktop.getNumComponents() - 1));
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), juce::String ("Resource information"));
    const auto text = dynamic_cast<juce::Label*> (window->getContentComponent())->getText();
    EXPECT_TRUE (text.startsWith ("Load time: ")) << text;
    EXPECT_TRUE (text.contains ("Source file: " + source.getFullPathName() + "\n")) << text;
    EXPECT_TRUE (text.contains ("Type: Image\nWidth: 5\nHeight: 7\nHas alpha: 1\n")) << text;
    PeerInput::key (*window, juce::KeyPress (juce::KeyPress::escapeKey));
    // Waits until the window is really gone, so that it does not stay on the desktop after the
    // test.
    runMessageLoopUntil ([&] { return desktop.getNumComponents() == before; }, 3000);

    // Reload with no selection takes every resource from its source again.
    writePng (source, 9, 2);
    p.press (p.button ("Reload"));
    auto* knob = p.resources().getResource ("knob");
    EXPECT_TRUE (knob->getFile().hasIdenticalContentTo (source));
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (knob->getFile()).getWidth(), 9);
}

TEST (ZarvoPanelResourceEditor, MoveCopiesSourcesIntoThePanelFolderSkippingTakenNamesAndTheMenuShowsDetails)
{
    ResourcePage p;
    ASSERT_NE (p.page, nullptr);
    // The resource folder follows from this path: "panels/Synth.panel" gives
    // "panels/Synth/resources". The test sets only the path and writes no panel file.
    const auto panelFile = p.folder.getFolder().getChildFile ("panels/Synth.panel");
    p.editor.panel->setProperty (Ids::panelFilePath, panelFile.getFullPathName(), false);
    const auto panelFolder = panelFile.getParentDirectory().getChildFile ("Synth/resources");

    const auto inside = p.file ("panels/Synth/resources/kept.txt", "kept");
    p.editor.chosenFiles = { p.file ("outside/moved.txt", "moved"), p.file ("outside/taken.txt", "new"), inside };
    p.press (p.button ("Add"));
    ASSERT_EQ (p.resources().getNumResources(), 3);
    // Written after the Add, so the name is taken in the target folder by the time the move gets
    // there.
    p.file ("panels/Synth/resources/taken.txt", "already there");

    p.editor.answerOkCancel = true;
    p.press (p.button ("Move..."));
    ASSERT_EQ (p.editor.questions.size(), 1);
    EXPECT_EQ (p.editor.questions[0], "Move resources to panel folder: Do you want to move all resources to the panel folder (location="
                                          + panelFolder.getFullPathName() + ")?");
    EXPECT_EQ (p.resources().getResource ("moved")->getSourceFile(), panelFolder.getChildFile ("moved.txt"));
    EXPECT_EQ (panelFolder.getChildFile ("moved.txt").loadFileAsString(), juce::String ("moved"));
    EXPECT_EQ (p.resources().getResource ("taken")->getSourceFile(), p.folder.getFolder().getChildFile ("outside/taken.txt"));
    EXPECT_EQ (panelFolder.getChildFile ("taken.txt").loadFileAsString(), juce::String ("already there"));
    EXPECT_EQ (p.resources().getResource ("kept")->getSourceFile(), inside);
    // A single message is expected: taken.txt is reported, while kept.txt already lies in the
    // target folder and causes none.
    EXPECT_EQ (p.editor.messages, juce::StringArray ({ "Move resources to panel folder: Target file '" + panelFolder.getChildFile ("taken.txt").getFullPathName()
                                                       + "' already exists, resource will be skiped." }));

    // The right button opens the "Resource" menu; "More info" shows the details window.
    juce::String shownMenu;
    // The answer 1 picks "More info"; describe() writes the menu down as text, with "#" before the
    // heading.
    p.editor.answerMenu = [&] (const juce::PopupMenu& menu) { shownMenu = EditorSession::describe (menu); return 1; };
    auto& desktop = juce::Desktop::getInstance();
    const auto before = desktop.getNumComponents();
    p.clickRow (0, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (shownMenu, juce::String ("#Resource | More info"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return desktop.getNumComponents() > before; }, 3000));
    auto* window = desktop.getComponent (desktop.getNumComponents() - 1);
    EXPECT_EQ (window->getName(), juce::String ("Resource information"));
    // Deleting a component also takes it off the desktop, so the window does not outlive the test.
    delete window;

    // A left click opens no menu.
    shownMenu.clear();
    p.clickRow (1);
    EXPECT_TRUE (shownMenu.isEmpty());
}
