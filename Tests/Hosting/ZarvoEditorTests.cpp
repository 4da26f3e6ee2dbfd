/*
 * Drives an editor the way a plug-in host does and checks how it reacts to settings, the active
 * panel, tab clicks, the instance mode and closing. Each test builds an EditorFixture, sets
 * manager properties and adds panels through it, and then opens the editor. Closing has a fixed
 * order: the processor is told first, then the editor is deleted. Tests that depend on window
 * events also put the editor on the desktop and run the message loop.
 */
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Hosting/ZarvoDocumentPanel.h"
#include "Hosting/ZarvoEditor.h"
#include "Hosting/ZarvoProcessor.h"
#include "Support/MessageLoop.h"
#include "Support/PanelTrees.h"
#include "Support/PeerInput.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A processor as a host makes it, its log without boxes, and its editor once asked for. */
struct EditorFixture
{
    EditorFixture()
    {
        ensureGuiDisplay();
        processor.getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
    }

    // Deleting the member alone would skip the call to the processor that has to come before it.
    ~EditorFixture()
    {
        closeEditor();
    }

    ZarvoManager& manager()  { return *processor.getManager(); }

    ZarvoPanel& addPanel (const juce::String& name, bool menuBarVisible = true)
    {
        PanelTreeBuilder builder (name);
        // Written into the tree before the panel is made from it, so the panel has the setting
        // from the start.
        builder.tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr).setProperty (Ids::uiPanelMenuBarVisible, menuBarVisible, nullptr);
        return *manager().addPanel (builder.tree, true);
    }

    ZarvoEditor& openEditor()
    {
        // createEditor hands over a raw pointer that the caller must delete, so the unique_ptr
        // takes it at once.
        editor.reset (dynamic_cast<ZarvoEditor*> (processor.createEditor()));
        return *editor;
    }

    void closeEditor()
    {
        // JUCE expects this call before the deletion and asserts in the editor's destructor if the
        // processor still holds it as active. The null check lets a test close the editor itself
        // and the destructor call this again.
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());

        editor.reset();
    }

    // Declared before the editor, so it is destroyed after it; an editor refers to its processor
    // for its whole life.
    ZarvoProcessor processor;
    std::unique_ptr<ZarvoEditor> editor;
};

// Looks at direct children only, and a corner that exists but is hidden doesn't count.
bool hasResizeCorner (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr && child->isVisible())
            return true;

    return false;
}
} // namespace

TEST (ZarvoEditor, TheColourSchemeSettingChoosesTheLookAndFeelsScheme)
{
    struct Case
    {
        const char* setting;
        juce::LookAndFeel_V4::ColourScheme scheme;
    };

    // Several settings share a scheme: "Grey" is expected to give the midnight one, and "Purple",
    // which names no JUCE scheme, the light one.
    const Case cases[] = {
        { "Dark", juce::LookAndFeel_V4::getDarkColourScheme() },
        { "Midnight", juce::LookAndFeel_V4::getMidnightColourScheme() },
        { "Grey", juce::LookAndFeel_V4::getMidnightColourScheme() },
        { "Light", juce::LookAndFeel_V4::getLightColourScheme() },
        { "Purple", juce::LookAndFeel_V4::getLightColourScheme() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        EditorFixture f;
        f.manager().setProperty (Ids::zarvoColourScheme, c.setting);
        auto& editor = f.openEditor();

        EXPECT_TRUE (editor.getCurrentColourScheme() == c.scheme);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor) << "the editor draws the whole process";
        f.closeEditor();
        EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), static_cast<juce::LookAndFeel*> (&editor));
    }
}

TEST (ZarvoEditor, TheMenuBarFollowsTheActivePanelsEditorSetting)
{
    EditorFixture f;
    auto& withMenu = f.addPanel ("With menu", true);
    auto& withoutMenu = f.addPanel ("Without menu", false);
    auto& editor = f.openEditor();
    editor.setBounds (0, 0, 640, 480);
    const auto menuBarHeight = (int) f.manager().getProperty (Ids::zarvoMenuBarHeight);

    f.manager().setActivePanel (&withoutMenu);
    EXPECT_EQ (editor.getDocumentPanel().getBounds(), editor.getLocalBounds()) << "the panels take the whole editor";

    f.manager().setActivePanel (&withMenu);
    // The bar takes its height off the top: a height of 24 would leave the panels 0, 24, 640, 456.
    EXPECT_EQ (editor.getDocumentPanel().getBounds(), juce::Rectangle<int> (0, menuBarHeight, 640, 480 - menuBarHeight));

    editor.getDocumentPanel().getEditorOf (withMenu)->setProperty (Ids::uiPanelMenuBarVisible, false);
    EXPECT_EQ (editor.getDocumentPanel().getBounds(), editor.getLocalBounds()) << "a change of the active panel's setting shows at once";
    // The bounds set above are kept in the manager as text: x, y, width and height.
    EXPECT_EQ (f.manager().getProperty (Ids::zarvoEditorBounds).toString(), "0 0 640 480");
}

TEST (ZarvoEditor, ClickingAPanelsTabMakesItTheActivePanel)
{
    EditorFixture f;
    f.manager().setProperty (Ids::zarvoTabBarDepth, 30.0);
    auto& first = f.addPanel ("First");
    auto& second = f.addPanel ("Second");
    auto& editor = f.openEditor();
    // The click goes through a window's peer, which a component only has once it is on the
    // desktop.
    DesktopWindow window { editor };
    // The second panel is made active first, so the click on the first tab has something to
    // change.
    f.manager().setActivePanel (&second);
    runMessageLoopFor (20);

    auto* tabs = editor.getDocumentPanel().getCurrentTabbedComponent();
    ASSERT_NE (tabs, nullptr);
    EXPECT_EQ (tabs->getTabBarDepth(), 30);

    auto& tabBar = tabs->getTabbedButtonBar();
    // Found by name, so the order of the tabs doesn't matter. An unknown name gives index -1 and a
    // null button, which the next line catches.
    auto* firstTab = tabBar.getTabButton (tabBar.getTabNames().indexOf ("First"));
    ASSERT_NE (firstTab, nullptr);
    // The tab's bounds are converted to the editor's coordinates, since the click is given
    // relative to the editor.
    PeerInput::click (editor, editor.getLocalArea (firstTab, firstTab->getLocalBounds()).getCentre());
    runMessageLoopFor (20);

    EXPECT_EQ (f.manager().getActivePanel(), &first);
    EXPECT_EQ (editor.getDocumentPanel().getActiveDocument(), editor.getDocumentPanel().getEditorOf (first));
    EXPECT_EQ (tabs->getTabBarDepth(), 30);
}

TEST (ZarvoEditor, APluginHasAResizeCornerUnlessItIsARestrictedInstance)
{
    for (const auto mode : { InstanceMulti, InstanceSingleRestriced })
    {
        SCOPED_TRACE (mode);
        EditorFixture f;
        f.manager().setInstanceMode (mode);
        EXPECT_EQ (hasResizeCorner (f.openEditor()), mode == InstanceMulti);
    }
}

TEST (ZarvoEditor, ACommandAfterTheEditorClosedReachesNoDeletedEditor)
{
    EditorFixture f;
    auto& commands = f.manager().getCommandManager();
    f.openEditor();
    // Held outside the fixture, which knows one editor only, so the test must do both closing
    // steps for it below.
    std::unique_ptr<ZarvoEditor> second (dynamic_cast<ZarvoEditor*> (f.processor.createEditor()));
    ASSERT_EQ (commands.getFirstCommandTarget (0), second.get());

    // A host may close an older editor after it opened a new one: the new one stays the target.
    f.closeEditor();
    EXPECT_EQ (commands.getFirstCommandTarget (0), second.get());

    // Taken while the editor is alive, because the conversion to a base class may change the
    // address. Afterwards it only serves for comparison.
    const auto* closed = static_cast<juce::ApplicationCommandTarget*> (second.get());
    f.processor.editorBeingDeleted (second.get());
    second.reset();
    EXPECT_NE (commands.getFirstCommandTarget (0), closed) << "a tool window's command would reach a deleted editor";
}
