#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Support/GuiDisplay.h"
#include "Support/HeadlessManager.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

// The canvas is a content that names no menus and no title of its own: it answers as the base does.
TEST (ZarvoChildWindowContent, AContentWithoutOverridesAnswersAsTheBaseDoes)
{
    ensureGuiDisplay();
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder().tree, false);
    ZarvoPanelEditor editor (*panel, *manager);
    ZarvoChildWindowContent& content = editor.getCanvas();

    EXPECT_EQ (content.getType(), 0);
    EXPECT_EQ (content.getContentName(), "Unknown");
    EXPECT_TRUE (content.canCloseWindow());
    EXPECT_TRUE (content.getMenuBarNames().isEmpty());
    EXPECT_EQ (content.getMenuForIndex (0, "File").getNumItems(), 0);
    EXPECT_EQ (content.getContainer(), nullptr);

    // The state tree is the content's own: what is written into it stays in the very tree a
    // window manager keeps.
    auto& state = content.getContentState();
    EXPECT_TRUE (state.hasType (Ids::uiChildWindowContentState));
    state.setProperty (Ids::name, "kept", nullptr);
    EXPECT_EQ (content.getContentState()[Ids::name].toString(), "kept");
    EXPECT_TRUE (content.getContentState() == state);
}
