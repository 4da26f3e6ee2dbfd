/*
 * Shows a panel's canvas in a scrolling container, zooms it around a fixed point and pans it by
 * hand. Ownership runs inwards: the container owns the magnifier, which owns the canvas, while
 * ZarvoPanelViewport keeps plain pointers to the inner two. A wheel event with Control or Alt goes
 * from the container to setZoom, which scales the canvas; the magnifier then resizes itself, which
 * gives the new scroll range, and the view is moved last. The space bar takes another path,
 * through keyStateChanged to setDragMode, which adds or deletes the panning overlay.
 */
#include "Editor/ZarvoPanelViewport.h"

#include "Editor/Canvas/ZarvoPanelCanvas.h"

//==============================================================================
/** The viewed component of the container: owns the canvas and scales it by the zoom. */
class ZarvoMagnifierComponent final : public juce::Component
{
public:
    explicit ZarvoMagnifierComponent (std::unique_ptr<juce::Component> content) : contentComponent (std::move (content))
    {
        // Clicks beside the canvas pass through the magnifier, while the canvas still receives its
        // own.
        setInterceptsMouseClicks (false, true);
        addAndMakeVisible (*contentComponent);
        // Adding a child reports no bounds change, so the first fit is made here.
        fitContent();
    }

    void setScaleFactor (double newScale)
    {
        scale = newScale;
        // JUCE reports a new transform to the parent as a change of the child's bounds, so
        // childBoundsChanged has refitted the magnifier by the time this returns. setZoom relies
        // on that.
        contentComponent->setTransform (juce::AffineTransform::scale ((float) scale));
    }

    void childBoundsChanged (juce::Component*) override          { fitContent(); }

private:
    void fitContent()
    {
        // Maps the canvas through its transform: 400 by 300 at the origin with a scale of 1.5
        // gives a magnifier of 600 by 450. The right and bottom edges also count an offset of the
        // canvas, which its width and height would miss.
        const auto scaled = getLocalArea (contentComponent.get(), contentComponent->getLocalBounds());
        setSize (scaled.getRight(), scaled.getBottom());
    }

    std::unique_ptr<juce::Component> contentComponent;
    double scale = 1.0;

    JUCE_DECLARE_NON_COPYABLE (ZarvoMagnifierComponent)
};

//==============================================================================
/** The scrolling container: the framework's viewport without scrolling by keys or by dragging;
    the wheel zooms while Control or Alt is held. */
class ZarvoViewportImpl final : public juce::Viewport,
                                private juce::KeyListener
{
public:
    explicit ZarvoViewportImpl (ZarvoPanelViewport& ownerViewport) : owner (ownerViewport)
    {
        setInterceptsMouseClicks (false, true);
        setWantsKeyboardFocus (true);
        setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
        addKeyListener (this);
    }

    ~ZarvoViewportImpl() override
    {
        removeKeyListener (this);
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (e.mods.isCtrlDown() || e.mods.isAltDown())
        {
            const auto position = e.getEventRelativeTo (this).getPosition();
            // One step multiplies the zoom, so 1.0 goes to 1.1 and back to 0.99, not to 1.0. A
            // step beyond the limits is refused whole by setZoom: at 9.5 the next would be 10.45,
            // so the zoom stays 9.5.
            owner.setZoom (owner.getZoom() * (wheel.deltaY > 0.0f ? 1.1 : 0.9), position.x, position.y);
            return;
        }

        juce::Viewport::mouseWheelMove (e, wheel);
    }

    // Replaces the handler of juce::Viewport, which scrolls with the arrow and page keys; the key
    // goes on to the parents.
    bool keyPressed (const juce::KeyPress&) override                { return false; }

private:
    bool keyPressed (const juce::KeyPress&, juce::Component*) override  { return false; }
    // False lets the change climb to ZarvoPanelViewport, whose keyStateChanged watches the space
    // bar.
    bool keyStateChanged (bool, juce::Component*) override             { return false; }

    ZarvoPanelViewport& owner;

    JUCE_DECLARE_NON_COPYABLE (ZarvoViewportImpl)
};

//==============================================================================
/** Lies over the container while the space bar is held; dragging on it pans the view. */
class ZarvoDraggerOverlayComp final : public juce::Component
{
public:
    explicit ZarvoDraggerOverlayComp (juce::Viewport& viewportToPan) : viewport (viewportToPan)
    {
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        setAlwaysOnTop (true);
    }

    void mouseDown (const juce::MouseEvent&) override
    {
        // Drag distances count from the mouse-down point, so the view position of that moment is
        // the base for the whole drag.
        startX = viewport.getViewPositionX();
        startY = viewport.getViewPositionY();
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        const auto* viewed = viewport.getViewedComponent();
        // The furthest scroll position, or 0 when the content is smaller than the view.
        const auto maxX = juce::jmax (0, (viewed != nullptr ? viewed->getWidth() : 0) - viewport.getViewWidth());
        const auto maxY = juce::jmax (0, (viewed != nullptr ? viewed->getHeight() : 0) - viewport.getViewHeight());
        // The content follows the hand, so the view moves the other way: from a start of 100,
        // dragging 30 to the right gives 70.
        viewport.setViewPosition (juce::jlimit (0, maxX, startX - e.getDistanceFromDragStartX()),
                                  juce::jlimit (0, maxY, startY - e.getDistanceFromDragStartY()));
    }

private:
    juce::Viewport& viewport;
    int startX = 0, startY = 0;

    JUCE_DECLARE_NON_COPYABLE (ZarvoDraggerOverlayComp)
};

//==============================================================================
ZarvoPanelViewport::ZarvoPanelViewport (ZarvoPanelEditor& owner)
{
    auto ownCanvas = std::make_unique<ZarvoPanelCanvas> (owner);
    // Taken before the move below hands the canvas to the magnifier.
    canvas = ownCanvas.get();
    magnifier = new ZarvoMagnifierComponent (std::move (ownCanvas));
    viewport = std::make_unique<ZarvoViewportImpl> (*this);
    addAndMakeVisible (*viewport);
    // True passes ownership of the magnifier to the container.
    viewport->setViewedComponent (magnifier, true);
    // Comes last because it runs resized, which dereferences the container.
    setSize (512, 512);
}

ZarvoPanelViewport::~ZarvoPanelViewport()
{
    // Resetting the container deletes the canvas too, so the plain pointer is cleared first.
    canvas = nullptr;
    viewport.reset();
}

ZarvoPanelCanvas& ZarvoPanelViewport::getCanvas() const noexcept
{
    return *canvas;
}

juce::Viewport& ZarvoPanelViewport::getViewport() const noexcept
{
    return *viewport;
}

void ZarvoPanelViewport::setZoom (double newZoom, int anchorX, int anchorY)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (newZoom < 0.01 || newZoom > 10.0)
        return;

    zoom = newZoom;
    // Has to be read before the scale changes: this is the canvas point that should stay under the
    // anchor.
    const auto canvasPoint = canvas->getLocalPoint (viewport.get(), juce::Point<int> (anchorX, anchorY));
    magnifier->setScaleFactor (zoom);
    resized();
    // Where that point lies after scaling; its distance from the anchor is what the view must
    // scroll. Going from zoom 1 to 2 with the view at 0 and an anchor x of 100, the point lands at
    // 200, so the view moves to 0 + 200 - 100 = 100 and the point is back at 100.
    const auto q = viewport->getLocalPoint (canvas, canvasPoint);

    const auto maxX = juce::jmax (0, magnifier->getWidth() - viewport->getViewWidth());
    const auto maxY = juce::jmax (0, magnifier->getHeight() - viewport->getViewHeight());
    viewport->setViewPosition (juce::jlimit (0, maxX, viewport->getViewPositionX() + q.x - anchorX),
                               juce::jlimit (0, maxY, viewport->getViewPositionY() + q.y - anchorY));
}

void ZarvoPanelViewport::setDragMode (bool shouldBeOn)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (shouldBeOn == dragMode)
        return;

    // Reached on a real change only, so repeated key events during one hold do not stack overlays.
    dragMode = shouldBeOn;

    if (dragMode)
    {
        auto* overlay = new ZarvoDraggerOverlayComp (*viewport);
        addAndMakeVisible (overlay);
        overlay->setBounds (getLocalBounds());
        return;
    }

    // No member keeps the overlay, so it is found by its type. Deleting a child takes it out of
    // the list, hence the walk from the end.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* overlay = dynamic_cast<ZarvoDraggerOverlayComp*> (getChildComponent (i)))
            delete overlay;
}

void ZarvoPanelViewport::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::transparentBlack);
}

void ZarvoPanelViewport::resized()
{
    viewport->setBounds (getLocalBounds());
}

void ZarvoPanelViewport::lookAndFeelChanged()
{
    resized();
}

bool ZarvoPanelViewport::keyStateChanged (bool)
{
    // The argument tells only that some key went down or up, so the space bar itself is asked;
    // releasing another key meanwhile keeps the mode on.
    setDragMode (juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey));
    return false;
}
