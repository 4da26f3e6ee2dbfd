/*
 * Builds panels as value trees, opens an editor on them and checks settings, drawing,
 * look-and-feel and the picture that an export carries. The settings are one child tree of the
 * panel: a test fills it before the editor is made, or uses the editor's setProperty afterwards,
 * and then looks at the tree, the panel or drawn pixels. Some tests also check that making an
 * editor leaves no undo step and no unsaved change behind, so defaults and forced modes must be
 * written without either.
 */
#include "Components/Widgets/ZarvoSlider.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Editor/ZarvoPanelViewport.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Model/ZarvoPanelFile.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ComponentTestPanel.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A panel with the slider "Shown" and the slider "Hidden", which shows only in edit mode, and
    the editor settings given. */
PanelTreeBuilder twoSliders (std::initializer_list<std::pair<juce::Identifier, juce::var>> editorSettings = {})
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Shown", 74, 0).ccModulator ("Hidden", 75, 0);

    builder.forEachComponent ([] (const juce::String& name, juce::ValueTree component)
    {
        // The squares cover x from 20 to 120 and from 200 to 300, so drawsSomethingIn can look at
        // one without meeting the other.
        const auto hidden = name == "Hidden";
        component.setProperty (Ids::componentRectangle, hidden ? "200 20 100 100" : "20 20 100 100", nullptr);
        component.setProperty (Ids::componentVisibility, ! hidden, nullptr);
    });

    // The settings are in the tree before an editor exists, so the editor has to take them over
    // and add only what is missing. The null undo manager keeps them out of the undo history.
    auto editor = builder.tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr);

    for (const auto& [property, value] : editorSettings)
        editor.setProperty (property, value, nullptr);

    return builder;
}

/** True when the editor's window draws anything but the background inside the area. */
bool drawsSomethingIn (ZarvoPanelEditor& editor, juce::Rectangle<int> area)
{
    // The background colour is taken from one pixel at 380, 280. The editor must be larger than
    // that and draw nothing else there, which holds for the default 600 by 400 and the two
    // sliders.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    const auto background = image.getPixelAt (380, 280);

    // Only every second pixel in both directions is read, so a detail one pixel wide can be
    // missed. The sliders are far larger than that.
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            if (image.getPixelAt (x, y) != background)
                return true;

    return false;
}

bool isUnsaved (ZarvoPanel& panel)
{
    return panel.getFileOperations().hasUnsavedChanges();
}
} // namespace

TEST (ZarvoPanelEditor, KeepsItsSettingsInThePanelTreeUnderTheSavedOnes)
{
    ComponentTestPanel test (twoSliders ({ { Ids::uiPanelSnapSize, 4 }, { Ids::uiPanelLookAndFeel, "V2" } }));
    ZarvoPanelEditor editor { *test.panel, *test.manager };
    const auto tree = editor.getEditorTree();

    EXPECT_EQ (tree.getParent(), test.panel->getObjectTree());
    // Two ValueTrees are equal only when they refer to the same node, so a copy with the same
    // contents would fail here.
    EXPECT_EQ (test.panel->getObjectTree().getChildWithName (Ids::uiPanelEditor), tree) << "one settings tree, saved with the panel";
    EXPECT_EQ ((int) tree[Ids::uiPanelSnapSize], 4);
    EXPECT_EQ (tree[Ids::uiPanelLookAndFeel].toString(), "V2");
    // This setting and those after it were not given to twoSliders, so the values are the defaults
    // that the editor filled in.
    EXPECT_TRUE ((bool) tree[Ids::uiPanelEditMode]);
    EXPECT_EQ ((int) tree[Ids::uiPanelWidth], 400);
    EXPECT_EQ (tree[Ids::uiPanelColourScheme].toString(), "Light");
    EXPECT_EQ ((double) tree[Ids::uiPanelZoom], 1.0);
    EXPECT_EQ (tree[Ids::uiPanelTooltipFont].toString(), juce::Font (15.0f, juce::Font::bold).toString());
    EXPECT_EQ (editor.getName(), "Test Panel");
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (600, 400));

    EXPECT_FALSE (test.panel->getUndoManager()->canUndo()) << "the defaults are no edit";
    EXPECT_FALSE (isUnsaved (*test.panel));

    editor.setProperty (Ids::uiPanelSnapSize, 16);
    EXPECT_EQ ((int) tree[Ids::uiPanelSnapSize], 16);
    EXPECT_FALSE (test.panel->getUndoManager()->canUndo()) << "the editor's own setter is never undoable";
}

TEST (ZarvoPanelEditor, EditModeShowsWhatOnlyTheEditorShowsAndReachesThePanel)
{
    ComponentTestPanel test (twoSliders ({ { Ids::uiPanelEditMode, false } }));
    ZarvoPanelEditor editor { *test.panel, *test.manager };
    DesktopWindow window { editor };
    const juce::Rectangle<int> hiddenSlider (200, 20, 100, 100), shownSlider (20, 20, 100, 100);

    // The third round goes back to playing, so switching edit mode off is tested as well as
    // switching it on.
    for (const auto editMode : { false, true, false })
    {
        SCOPED_TRACE (editMode ? "in edit mode" : "playing");
        editor.setProperty (Ids::uiPanelEditMode, editMode);
        // Gives the components time to follow the new mode before the snapshots are taken.
        runMessageLoopFor (20);

        EXPECT_EQ (test.panel->getEditMode(), editMode);
        EXPECT_TRUE (drawsSomethingIn (editor, shownSlider));
        // The slider is marked as not visible, so it may be drawn in edit mode only. The expected
        // result is therefore the mode itself.
        EXPECT_EQ (drawsSomethingIn (editor, hiddenSlider), editMode);
    }
}

TEST (ZarvoPanelEditor, TheLookAndFeelSettingChoosesTheCanvasLookAndFeel)
{
    struct Case
    {
        const char* name;
        std::function<bool (juce::LookAndFeel&)> isExpected;
    };

    // Compared by address, since the default is one shared object and its class may be the same as
    // that of a named choice.
    const auto isDefault = [] (juce::LookAndFeel& lookAndFeel) { return &lookAndFeel == &juce::LookAndFeel::getDefaultLookAndFeel(); };
    // In JUCE, V3 derives from V2 and V4 from V3, so a cast to V2 also succeeds for the later
    // ones. The cases for V2 and V3 therefore rule out the next class as well. A name that is not
    // known gives the default.
    const Case cases[] = {
        { "V1", [] (juce::LookAndFeel& l) { return dynamic_cast<juce::LookAndFeel_V1*> (&l) != nullptr; } },
        { "V2", [] (juce::LookAndFeel& l) { return dynamic_cast<juce::LookAndFeel_V2*> (&l) != nullptr
                                                   && dynamic_cast<juce::LookAndFeel_V3*> (&l) == nullptr; } },
        { "V3", [] (juce::LookAndFeel& l) { return dynamic_cast<juce::LookAndFeel_V3*> (&l) != nullptr
                                                   && dynamic_cast<juce::LookAndFeel_V4*> (&l) == nullptr; } },
        { "V4", [] (juce::LookAndFeel& l) { return dynamic_cast<juce::LookAndFeel_V4*> (&l) != nullptr; } },
        { "Fancy", isDefault },
        { "", isDefault },
    };

    ComponentTestPanel test (twoSliders());
    ZarvoPanelEditor editor { *test.panel, *test.manager };
    auto& slider = test.component<ZarvoSlider> ("Shown");

    // One editor goes through the cases in turn. "Fancy" follows "V4", so an unknown name has to
    // bring the default back and not merely keep the last choice.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor.setProperty (Ids::uiPanelLookAndFeel, c.name);
        EXPECT_TRUE (c.isExpected (editor.getViewport().getCanvas().getLookAndFeel()));
        // A JUCE component without a look-and-feel of its own uses its parent's, so the slider
        // follows the canvas with no call to it.
        EXPECT_EQ (&slider.getLookAndFeel(), &editor.getViewport().getCanvas().getLookAndFeel()) << "the panel's components draw with it";
    }
}

TEST (ZarvoPanelEditor, ASingleInstanceStartsPlayingWithoutAnEditOfThePanel)
{
    for (const auto mode : { InstanceSingle, InstanceSingleRestriced })
    {
        SCOPED_TRACE (mode);
        ensureGuiDisplay();
        HeadlessManager manager (mode);
        // The tree asks for edit mode, so the false found below can only come from the editor or
        // the manager in this mode.
        auto* panel = manager->addPanel (twoSliders ({ { Ids::uiPanelEditMode, true } }).tree, true);
        ASSERT_NE (panel, nullptr);
        ZarvoPanelEditor editor { *panel, *manager };

        EXPECT_FALSE ((bool) editor.getEditorTree()[Ids::uiPanelEditMode]);
        EXPECT_FALSE (panel->getEditMode());
        EXPECT_FALSE (panel->getUndoManager()->canUndo()) << "no undoable change";
        EXPECT_FALSE (isUnsaved (*panel)) << "the exported panel does not look changed";
        // The title marks a changed panel with a "*" at its end. This checks the same state as the
        // line above, as a user would see it.
        EXPECT_FALSE (panel->getFileOperations().getPanelWindowTitle().endsWith ("*"));
    }
}

TEST (ZarvoPanelEditor, AnExportCarriesAPictureOfTheCanvasWithItsComponentsWhereTheyStand)
{
    PanelTreeBuilder builder;
    // The colour belongs to the component's tree, a child of the tree that addLabel returns. Alpha
    // ff makes the label opaque, so the blue canvas cannot tint the red pixels.
    addLabel (builder, "Red", { 40, 60, 200, 120 }).getChildWithName (Ids::component).setProperty (Ids::uiLabelBgColour, "ffff0000", nullptr);
    auto settings = builder.tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr);
    settings.setProperty (Ids::uiPanelBackgroundGradientType, 0, nullptr);
    settings.setProperty (Ids::uiPanelBackgroundColour, "ff0000ff", nullptr);
    // In play mode nothing that shows only for editing can lie over the points read below.
    settings.setProperty (Ids::uiPanelEditMode, false, nullptr);
    CanvasTestEditor test (builder, { 800, 600 });
    test.settle();

    ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("Picture.bpanelz");
    ASSERT_EQ (test.panel->exportPanelData ({}, file, nullptr, nullptr, false), "");
    juce::ValueTree exported;
    ASSERT_TRUE (ZarvoPanelFile::open (file, exported).wasOk());
    // The picture is an entry of the export's resource list, kept as Base64 text with the size of
    // the decoded bytes beside it.
    const auto entry = exported.getChildWithName (Ids::resourceExportList).getChildWithName (Ids::resourcePanelSnapshot);
    juce::MemoryBlock png;
    ASSERT_TRUE (png.fromBase64Encoding (entry[Ids::resourceData].toString()));
    EXPECT_EQ ((int) entry[Ids::resourceSize], (int) png.getSize());
    // JUCE finds the image format from the bytes. Data it cannot read gives an image without size,
    // which the next assertion catches.
    const auto picture = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
    ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 400, 400));

    // The canvas is scaled down to fit, proportions kept, and centred.
    const auto canvas = test.canvas().getLocalBounds().toFloat();
    // Makes sure that the picture really is scaled down. For a canvas smaller than 400 the factor
    // below would exceed 1.
    ASSERT_GT (canvas.getWidth(), 400.0f);
    // The tighter side decides. A canvas of 800 by 600 would give the smaller of 0.5 and 0.67, so
    // 0.5: it fills the width, and its height of 300 leaves 50 pixels free above and below.
    const auto scale = juce::jmin (400.0f / canvas.getWidth(), 400.0f / canvas.getHeight());
    const juce::Point<float> origin ((400.0f - canvas.getWidth() * scale) / 2.0f, (400.0f - canvas.getHeight() * scale) / 2.0f);
    // Turns a canvas point into a picture pixel. With the 800 by 600 example, 50, 70 becomes 25,
    // 85.
    const auto at = [&] (int x, int y)
    {
        return picture.getPixelAt (juce::roundToInt (origin.x + (float) x * scale), juce::roundToInt (origin.y + (float) y * scale));
    };

    // The label covers x from 40 to 240 and y from 60 to 180. The red points lie near two opposite
    // corners, so a picture that is shifted or wrongly scaled would miss one of them.
    const std::pair<juce::Point<int>, juce::Colour> points[] = {
        { { 50, 70 }, juce::Colours::red },         // inside the label, clear of its text
        { { 225, 170 }, juce::Colours::red },
        { { 20, 30 }, juce::Colours::blue },        // the canvas around it
        { { 300, 250 }, juce::Colours::blue },
    };

    // Compared as text, so a failure prints readable colours along with the canvas point.
    for (const auto& [point, colour] : points)
        EXPECT_EQ (at (point.x, point.y).toString(), colour.toString()) << point.toString();

    // Outside the scaled canvas the picture stays transparent.
    if (origin.y >= 2.0f)
        EXPECT_EQ (picture.getPixelAt (200, 0).getAlpha(), 0);
}
