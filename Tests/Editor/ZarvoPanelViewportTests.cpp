/*
 * Sends wheel turns, drags and held keys to an editor whose window is smaller than its canvas, and
 * checks zoom and scroll position. EditorWindow holds the panel, the editor and its window, and
 * converts between window and canvas coordinates, so the tests can compare what stands where on
 * screen. The zoom comes from the uiPanelZoom property or from the wheel, and both keep it from
 * 0.01 to 10. Panning needs the container to have the focus and the space bar to be held; once
 * released, drags reach the sliders again.
 */
#include "Components/Widgets/ZarvoSlider.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Editor/ZarvoPanelViewport.h"
#include "Foundation/ZarvoIDs.h"
#include "Support/ComponentTestPanel.h"
#include "Support/HeldKey.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A panel in play mode larger than its window: the horizontal slider "Near" at the top left of
    the canvas and "Far" at its bottom right, 1200 by 900 pixels in all. */
PanelTreeBuilder widePanel()
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Near", 74, 0).ccModulator ("Far", 75, 0);

    builder.forEachComponent ([] (const juce::String& name, juce::ValueTree component)
    {
        // "Far" ends at 1200, 900, exactly the bottom right corner of the canvas.
        component.setProperty (Ids::componentRectangle, name == "Near" ? "20 20 100 100" : "1100 800 100 100", nullptr);
        component.setProperty (Ids::uiSliderStyle, "LinearHorizontal", nullptr);
        component.setProperty (Ids::uiSliderValuePosition, 0, nullptr);
    });

    // Play mode lets the sliders react to drags. The fixed canvas rectangle is what the scroll
    // ranges and limits in the tests are worked out from.
    builder.tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr)
        .setProperty (Ids::uiPanelEditMode, false, nullptr)
        .setProperty (Ids::uiPanelCanvasRectangle, "0 0 1200 900", nullptr);
    return builder;
}

// Hands back the editor it was given, so that EditorWindow can size it inside a member
// initialiser, before the window takes it.
ZarvoPanelEditor& sized (ZarvoPanelEditor& editor)
{
    editor.setSize (400, 300);
    return editor;
}

/** The panel's editor in a window of 400 by 300 pixels. */
struct EditorWindow
{
    // The panel's own viewport, which knows the zoom and the drag mode. The juce::Viewport inside
    // it, container() below, does the scrolling.
    ZarvoPanelViewport& viewport() const   { return editor.getViewport(); }
    juce::Component& canvas() const        { return viewport().getCanvas(); }
    juce::Viewport& container() const      { return viewport().getViewport(); }

    /** The canvas point that the window shows at a point of the editor. */
    juce::Point<float> canvasPointAt (juce::Point<int> position) const
    {
        // The conversion goes through the scroll position and the zoom, so the result is in
        // unscaled canvas pixels.
        return canvas().getLocalPoint (&editor, position.toFloat());
    }

    /** The slider's bounds as the window shows them, in the editor's coordinates. */
    juce::Rectangle<int> onScreen (const juce::String& name) const
    {
        auto& slider = test.component<ZarvoSlider> (name);
        // The zoom is included: a slider 100 pixels wide measures 200 at a zoom of 2.
        return editor.getLocalArea (&slider, slider.getLocalBounds());
    }

    juce::Point<int> viewPosition() const  { return container().getViewPosition(); }

    // The order of these members matters: the editor needs the panel, and the window needs the
    // editor. They are destroyed in reverse, the window first.
    ComponentTestPanel test { widePanel() };
    ZarvoPanelEditor editor { *test.panel, *test.manager };
    DesktopWindow window { sized (editor) };
};

const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
} // namespace

TEST (ZarvoPanelViewport, WheelWithControlOrAltZoomsAboutThePointerAndScrollsWithout)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys keys;
        float deltaX, deltaY;
        int turns;
        double zoom;
    };

    // A turn multiplies the present zoom by 1.1 or 0.9, so two turns in give 1.1 × 1.1 = 1.21. One
    // turn in and one out do not cancel: 1.1 × 0.9 = 0.99.
    const Case cases[] = {
        { "Control and the wheel up zoom in by a tenth", ctrl, 0.0f, 0.125f, 1, 1.1 },
        { "two turns multiply", ctrl, 0.0f, 0.125f, 2, 1.21 },
        { "Alt and the wheel down zoom out by a tenth", alt, 0.0f, -0.125f, 1, 0.9 },
        { "a sideways turn with Control zooms out", ctrl, 0.125f, 0.0f, 1, 0.9 },
        { "without Control or Alt the wheel scrolls", {}, 0.0f, -0.125f, 1, 1.0 },
    };

    const juce::Point<int> pointer (150, 120);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new window for each case, so the zoom starts from 1 again.
        EditorWindow w;
        w.container().setViewPosition (100, 80);
        // With the view at 100, 80 the pointer is over canvas point 250, 200. At a zoom of 1.1
        // that point lies at 275, 220, so the view has to move to 125, 100 to keep it under the
        // pointer.
        const auto canvasPoint = w.canvasPointAt (pointer);

        for (int turn = 0; turn < c.turns; ++turn)
            PeerInput::wheel (w.editor, pointer, c.deltaX, c.deltaY, c.keys);

        w.editor.repaint();
        runMessageLoopFor (20);

        EXPECT_NEAR (w.viewport().getZoom(), c.zoom, 1e-9);
        EXPECT_NEAR (w.onScreen ("Far").getWidth(), 100 * c.zoom, 1.0);
        // The viewed component grows with the zoom, and the scroll bars take their range from it.
        // Sizes are whole pixels, hence the tolerance of 1.
        EXPECT_NEAR (w.container().getViewedComponent()->getWidth(), 1200 * c.zoom, 1.0);
        EXPECT_EQ (w.container().getHorizontalScrollBar().getMaximumRangeLimit(), w.container().getViewedComponent()->getWidth());
        EXPECT_NEAR (w.container().getVerticalScrollBar().getMaximumRangeLimit(), 900 * c.zoom, 1.0);

        if (c.zoom != 1.0)
        {
            // The canvas point that was under the pointer is under it again.
            EXPECT_NEAR (w.canvasPointAt (pointer).x, canvasPoint.x, 1.5f);
            EXPECT_NEAR (w.canvasPointAt (pointer).y, canvasPoint.y, 1.5f);
        }
        else
        {
            // One notch is 0.125 × 14 × the single step of 16 pixels.
            EXPECT_EQ (w.viewPosition(), juce::Point<int> (100, 108));
            // The view went from 80 to 108, so at a zoom of 1 a canvas point 28 pixels further
            // down is now under the resting pointer.
            EXPECT_EQ (w.canvasPointAt (pointer), canvasPoint + juce::Point<float> (0.0f, 28.0f));
        }
    }
}

TEST (ZarvoPanelViewport, TheZoomPropertySetsTheZoomWhichTheWheelChangesWithinItsLimits)
{
    EditorWindow w;
    const juce::Point<int> pointer (200, 150);

    w.editor.setProperty (Ids::uiPanelZoom, 9.5);
    EXPECT_EQ (w.viewport().getZoom(), 9.5);
    EXPECT_NEAR (w.onScreen ("Far").getWidth(), 950, 1.0);

    // 9.5 × 1.1 lies beyond 10: the turn changes neither the zoom nor the view.
    const auto view = w.viewPosition();
    PeerInput::wheel (w.editor, pointer, 0.0f, 0.125f, ctrl);
    EXPECT_EQ (w.viewport().getZoom(), 9.5);
    EXPECT_EQ (w.viewPosition(), view);

    w.editor.setProperty (Ids::uiPanelZoom, 2.0);
    EXPECT_EQ (w.viewport().getZoom(), 2.0);
    EXPECT_EQ (w.container().getViewedComponent()->getWidth(), 2400);
    EXPECT_EQ (w.container().getViewedComponent()->getHeight(), 1800);
    EXPECT_EQ (w.onScreen ("Far").getWidth(), 200);

    PeerInput::wheel (w.editor, pointer, 0.0f, 0.125f, ctrl);
    // From here the zoom in use, 2.2, and the property, still 2.0, differ. Code that needs the
    // zoom on screen has to ask getZoom().
    EXPECT_NEAR (w.viewport().getZoom(), 2.2, 1e-9);
    EXPECT_EQ ((double) w.editor.getProperty (Ids::uiPanelZoom), 2.0) << "the wheel leaves the property alone";

    w.editor.setProperty (Ids::uiPanelZoom, 0.3);
    EXPECT_EQ (w.viewport().getZoom(), 0.3);
    EXPECT_EQ (w.onScreen ("Far").getWidth(), 30);

    // A canvas smaller than the window shows no bars and sits at the top left.
    EXPECT_FALSE (w.container().getHorizontalScrollBar().isVisible());
    EXPECT_FALSE (w.container().getVerticalScrollBar().isVisible());
    // At 0.3 the canvas measures 360 by 270 and fits into 400 by 300. "Near" stands at 20 × 0.3 =
    // 6 in both directions, so no offset is added to centre the canvas.
    EXPECT_EQ (w.onScreen ("Near").getPosition(), juce::Point<int> (6, 6));

    // A value outside the limits is ignored, not moved to the nearest limit: the zoom stays at the
    // 0.3 set before.
    for (const auto outside : { 0.009, 10.01 })
    {
        w.editor.setProperty (Ids::uiPanelZoom, outside);
        EXPECT_EQ (w.viewport().getZoom(), 0.3) << outside;
    }

    // The limits themselves are allowed.
    for (const auto limit : { 0.01, 10.0 })
    {
        w.editor.setProperty (Ids::uiPanelZoom, limit);
        EXPECT_EQ (w.viewport().getZoom(), limit);
    }
}

TEST (ZarvoPanelViewport, DraggingWhileTheSpaceBarIsHeldPansAndReleasingGivesTheCanvasItsMouseBack)
{
    EditorWindow w;
    w.container().setViewPosition (300, 200);

    // A click on the empty canvas, then the space bar, as a user starts to pan.
    PeerInput::click (w.editor, { 250, 250 });
    // Key presses go to the component with the focus. Without it the check that keys do not scroll
    // would pass for the wrong reason.
    ASSERT_TRUE (w.container().hasKeyboardFocus (true));

    // Keys never scroll the container.
    for (const auto code : { juce::KeyPress::downKey, juce::KeyPress::rightKey, juce::KeyPress::pageDownKey, juce::KeyPress::homeKey })
        PeerInput::key (w.editor, juce::KeyPress (code));

    EXPECT_EQ (w.viewPosition(), juce::Point<int> (300, 200));

    HeldKey space (w.editor, "space");
    ASSERT_TRUE (space.isHeld());
    // Drag mode may begin some time after the key goes down, so the test waits for it before
    // dragging.
    ASSERT_TRUE (runMessageLoopUntil ([&w] { return w.viewport().isInDragMode(); }, 3000));

    // The view can be smaller than the window where scroll bars take up room, so its size is read
    // from the container and not assumed to be 400 by 300.
    const auto maxX = 1200 - w.container().getViewWidth();
    const auto maxY = 900 - w.container().getViewHeight();

    struct Case
    {
        const char* name;
        juce::Point<int> by;
        juce::Point<int> view;
    };

    // The cases run in one window, each from where the last one ended: 300 − 100 = 200 across,
    // then 200 + 150 = 350 down. The next would reach −200, −150 and stops at 0, 0. The last one
    // leaves the view at the top left, where the slider checks below need it.
    const Case cases[] = {
        { "dragging right by 100 pixels moves the view 100 pixels left", { 100, 0 }, { 200, 200 } },
        { "dragging up moves the view down", { 0, -150 }, { 200, 350 } },
        { "the view stops at the canvas's top left", { 400, 500 }, { 0, 0 } },
        { "and at its size less the view's", { -2000, -2000 }, { maxX, maxY } },
        { "back to the top left", { 2000, 2000 }, { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::Point<int> start (200, 150);
        // Only the distance dragged counts, and it goes on counting when the pointer leaves the
        // window.
        PeerInput::drag (w.editor, start, start + c.by);
        EXPECT_EQ (w.viewPosition(), c.view);
    }

    // Over "Near" (now at 20, 20 in the window) the drag pans the view, the slider hears nothing.
    PeerInput::drag (w.editor, { 30, 70 }, { 200, 70 });
    EXPECT_EQ (w.test.component<ZarvoSlider> ("Near").getComponentValue(), 0.0);
    EXPECT_TRUE (w.test.getSent().empty());
    // The view is already at the left edge, so a drag to the right cannot move it further.
    EXPECT_EQ (w.viewPosition(), juce::Point<int> (0, 0));

    space.release();
    ASSERT_TRUE (runMessageLoopUntil ([&w] { return ! w.viewport().isInDragMode(); }, 3000));
    // While panning, an overlay lies above the container and takes the mouse. With it gone, one
    // child is left.
    EXPECT_EQ (w.viewport().getNumChildComponents(), 1) << "the overlay is gone";

    // The same drag as before now reaches the slider. It ends at 200, well past the slider's right
    // edge at 120, so the value stops at its maximum of 127.
    PeerInput::drag (w.editor, { 30, 70 }, { 200, 70 });
    EXPECT_TRUE (w.test.waitForValue ("Near", 127));
    const auto sent = w.test.getSent();
    ASSERT_FALSE (sent.empty());
    // The drag may send values on its way, so only the last message is compared: controller 74,
    // which widePanel gave to "Near", on channel 1.
    EXPECT_EQ (sent.back(), ccBytes (1, 74, 127));
    EXPECT_EQ (w.viewPosition(), juce::Point<int> (0, 0));
}
