#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoDraggerOverlayComp;
class ZarvoMagnifierComponent;
class ZarvoPanelCanvas;
class ZarvoPanelEditor;
class ZarvoViewportImpl;

/** The scrolling, zoomable area of a panel editor. It holds the panel's canvas inside a magnifier that scales it by the zoom, inside a scrolling
    container that zooms with Control or Alt and the wheel and scrolls otherwise; while the space
    bar is held an overlay over the container pans the view by dragging. Message thread only.
*/
class ZarvoPanelViewport final : public juce::Component
{
public:
    /** Makes the editor's canvas, the magnifier around it and the scrolling container; 512 by 512
        until the editor lays it out. */
    explicit ZarvoPanelViewport (ZarvoPanelEditor& owner);

    /** Deletes the container, which deletes the magnifier with the canvas. */
    ~ZarvoPanelViewport() override;

    /** Returns the canvas, owned by the magnifier. */
    ZarvoPanelCanvas& getCanvas() const noexcept;

    /** Scales the canvas by a zoom from 0.01 to 10 (anything else is ignored), keeping the
        canvas point under the anchor (in the container's coordinates) under it where the
        scroll range allows. */
    void setZoom (double newZoom, int anchorX, int anchorY);

    /** Returns the zoom last accepted by setZoom; 1.0 at first. */
    double getZoom() const noexcept                                 { return zoom; }

    /** Switches the hand-drag mode: on puts a panning overlay over the container, off removes it. */
    void setDragMode (bool shouldBeOn);

    /** True while the hand-drag overlay is there. */
    bool isInDragMode() const noexcept                              { return dragMode; }

    /** Returns the scrolling container. */
    juce::Viewport& getViewport() const noexcept;

    /** Fills the area with transparent black. */
    void paint (juce::Graphics& g) override;

    /** Gives the container the whole area. */
    void resized() override;

    /** Lays out again. */
    void lookAndFeelChanged() override;

    /** Holds the drag mode while the space bar is held; the change goes on to the parents. */
    bool keyStateChanged (bool isKeyDown) override;

private:
    ZarvoPanelCanvas* canvas = nullptr;
    ZarvoMagnifierComponent* magnifier = nullptr;
    std::unique_ptr<ZarvoViewportImpl> viewport;
    bool dragMode = false;
    double zoom = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelViewport)
};
