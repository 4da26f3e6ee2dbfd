/*
 * Draws a two-axis pad whose draggable marker sets the values of two other modulators and follows
 * them when they change. A marker move runs from moved() through updateValuesFromPoint and valueOf
 * to sendValue; a destination's change runs back from modulatorChanged through positionOf to the
 * marker. Two flags keep these paths apart: ready holds sending back until the deferred update
 * after a load, and placing blocks it while code positions the marker. Both conversions depend on
 * surfaceArea, which resized() caches, so a layout must come before any mapping.
 */
#include "Components/Widgets/ZarvoXYSurface.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanelResource.h"
#include "Model/ZarvoPanelResourceManager.h"

#include <cmath>

namespace
{
// The default of the image and destination properties. updatePointFromValues treats it like an
// empty name, as no destination.
const juce::String noneText ("-- None");

/** The image layout that tiles the background image. */
constexpr int tiledImageLayout = 8192;
} // namespace

//==============================================================================
ZarvoXYModulator::ZarvoXYModulator (ZarvoXYSurface& owner)
    : surface (owner)
{
    // Provisional: the surface's constructor sets other bounds, and its resized() takes the size
    // from the properties.
    setSize (32, 32);
}

void ZarvoXYModulator::paint (juce::Graphics& g)
{
    const auto& tree = surface.getObjectTree();
    const auto thickness = (float) (int) tree[Ids::uiXYSurfaceModulatorOutlineThickness];
    // The stroke is centred on the ellipse's edge, so the ellipse is inset by half the thickness
    // to keep the outline inside the component. With 16 by 16 and a thickness of 4, it starts at
    // 2, 2 and measures 12 by 12.
    const auto ellipse = juce::Rectangle<float> (thickness / 2.0f, thickness / 2.0f,
                                                 (float) getWidth() - thickness, (float) getHeight() - thickness);

    fillGradientFromProperties (g, getLocalBounds(), tree, Ids::uiXYSurfaceModulatorBgGradientType,
                                Ids::uiXYSurfaceModulatorBgColour1, Ids::uiXYSurfaceModulatorBgColour2);
    g.fillEllipse (ellipse);
    fillGradientFromProperties (g, getLocalBounds(), tree, Ids::uiXYSurfaceModulatorOutlineGradientType,
                                Ids::uiXYSurfaceModulatorOutlineColour1, Ids::uiXYSurfaceModulatorOutlineColour2);
    g.drawEllipse (ellipse, thickness);
}

// JUCE calls this for a change of position from a drag, a click on the surface or code, so
// placements by code must set placing first if they are not to send values.
void ZarvoXYModulator::moved()
{
    surface.updateValuesFromPoint();
}

void ZarvoXYModulator::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ZarvoXYModulator::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        dragger.startDraggingComponent (this, event);
}

void ZarvoXYModulator::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        return;

    // The marker stops at the last position inside the surface.
    const auto position = event.getEventRelativeTo (&surface).getPosition();

    // The mouse is tested, not the marker. A marker grabbed off its centre can still have its
    // centre outside the area, and valueOf then limits the result.
    if (position.x > 0 && position.x < surface.getWidth() && position.y > 0 && position.y < surface.getHeight())
    {
        dragger.dragComponent (this, event, nullptr);
        // A changed position has already come through moved(); this call also covers a drag step
        // that leaves the marker where it was.
        surface.updateValuesFromPoint();
    }
}

// In the surface's coordinates, as the marker is its child. The halves are whole numbers, rounded
// down as in setCentrePosition, so a centre that is set reads back the same for odd sizes too.
juce::Point<int> ZarvoXYModulator::getCentre() const
{
    return { getX() + getWidth() / 2, getY() + getHeight() / 2 };
}

//==============================================================================
ZarvoXYSurface::ZarvoXYSurface (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    addAndMakeVisibleWithListeners (marker);
    marker.setAlwaysOnTop (true);

    const auto infoFont = getFontManager().getStringFromFont (juce::Font (12.0f));
    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiXYSurfaceBgGradientType, "Radial" },
        { Ids::uiXYSurfaceBackgroundColour1, "0xff222222" },
        { Ids::uiXYSurfaceBackgroundColour2, "0xff000000" },
        { Ids::uiXYSurfaceOutlineGradientType, "0xff909090" },
        { Ids::uiXYSurfaceOutlineColour1, "0xff909090" },
        { Ids::uiXYSurfaceOutlineColour2, "0xff909090" },
        { Ids::uiXYSurfaceOutlineThickness, 1 },
        { Ids::uiXYSurfaceCornerSize, 10 },
        { Ids::uiXYSurfaceBgImageResource, noneText },
        { Ids::uiXYSurfaceBgImageLayout, 0 },
        { Ids::uiXYSurfaceBgImageAlpha, 255 },
        { Ids::uiXYSurfaceXTrackEnabled, true },
        { Ids::uiXYSurfaceXTrackColour, "0xffffffff" },
        { Ids::uiXYSurfaceXTrackThickness, 2 },
        { Ids::uiXYSurfaceYTrackColour, "0xffffffff" },
        { Ids::uiXYSurfaceYTrackThickness, 2 },
        { Ids::uiXYSurfaceModSectionLocation, true },
        { Ids::uiXYSurfaceModSectionHeight, 16 },
        { Ids::uiXYSurfaceInfoLabelVisible, true },
        { Ids::uiXYSurfaceInfoLabelLocation, "bottomRight" },
        { Ids::uiXYSurfaceInfoLabelColour, "0xffffffff" },
        { Ids::uiXYSurfaceInfoLabelFont, infoFont },
        { Ids::uiXYSurfaceMaxX, 127 },
        { Ids::uiXYSurfaceDestinationX, noneText },
        { Ids::uiXYSurfaceMaxY, 127 },
        { Ids::uiXYSurfaceDestinationY, noneText },
        { Ids::uiXYSurfaceGradientColour, "0x10ffffff" },
        { Ids::uiXYSurfaceGradientGrain, 8 },
        { Ids::uiXYSurfaceModulatorBgGradientType, "None" },
        { Ids::uiXYSurfaceModulatorBgColour1, "0xffff0000" },
        { Ids::uiXYSurfaceModulatorBgColour2, "0xff900000" },
        { Ids::uiXYSurfaceModulatorOutlineGradientType, "None" },
        { Ids::uiXYSurfaceModulatorOutlineColour1, "0xffff0000" },
        { Ids::uiXYSurfaceModulatorOutlineColour2, "0xffff0000" },
        { Ids::uiXYSurfaceModulatorOutlineThickness, 1 },
        { Ids::uiXYSurfaceModulatorWidth, 16 },
        { Ids::uiXYSurfaceModulatorHeight, 16 },
        { Ids::uiXYSuraceXFlip, false },
        { Ids::uiXYSuraceYFlip, false },
        { Ids::uiXYSuraceShowRightClickMenu, true },
        { Ids::uiXYSurfaceDestinationXGroupFilter, "" },
        { Ids::uiXYSurfaceDestinationYGroupFilter, "" }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    // A change of size runs resized() at once, which reads the marker's width and height, so the
    // defaults must be in the tree by now.
    setSize (256, 256);
    // This calls moved(), but nothing is sent before ready is set. The centre lands at 136, 136.
    marker.setBounds (128, 128, 16, 16);
    getOwnerPanel().addPanelListener (this);
}

ZarvoXYSurface::~ZarvoXYSurface()
{
    // Comes first so that no deferred handleAsyncUpdate can reach a surface that is being
    // destroyed.
    cancelPendingUpdate();
    getOwnerPanel().removePanelListener (this);
    getObjectTree().removeListener (this);
}

// The surface has no single value: its two go straight to the destinations, and the value getters
// below return a constant 1.
void ZarvoXYSurface::setComponentValue (double, bool)
{
}

double ZarvoXYSurface::getComponentValue() const
{
    return 1.0;
}

double ZarvoXYSurface::getComponentMaxValue() const
{
    return 1.0;
}

int ZarvoXYSurface::getComponentMidiValue() const
{
    return 1;
}

void ZarvoXYSurface::reloadResources (juce::Array<ZarvoPanelResource*> changedResources)
{
    const auto name = getProperty (Ids::uiXYSurfaceBgImageResource).toString();

    for (auto* resource : changedResources)
    {
        if (resource != nullptr && resource->getName() == name)
        {
            // Only the image in use matters, so the search ends at the first match. The image is
            // fetched again by name because the one held here is the old copy.
            backgroundImage = getOwnerPanel().getResourceManager().getResourceAsImage (name);
            repaint();
            return;
        }
    }
}

void ZarvoXYSurface::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoXYSurface::modulatorPropertiesReapplied()
{
    // The panel gives its modulators their saved values after their properties, so the marker
    // is placed once the load is over.
    resized();
    // Triggers that arrive before the update is delivered merge into one call.
    triggerAsyncUpdate();
}

void ZarvoXYSurface::handleAsyncUpdate()
{
    // From here on, marker moves reach the destinations. The marker is placed from their values
    // first, so loading does not overwrite them with the marker's initial position.
    ready = true;
    updatePointFromValues();
}

int ZarvoXYSurface::getXValue (int x) const
{
    return valueOf (x, surfaceArea.getWidth(), Ids::uiXYSurfaceMaxX, Ids::uiXYSuraceXFlip);
}

int ZarvoXYSurface::getYValue (int y) const
{
    return valueOf (y, surfaceArea.getHeight(), Ids::uiXYSurfaceMaxY, Ids::uiXYSuraceYFlip);
}

// Scales a position to 0 up to the maximum. With an extent of 256 and a maximum of 127, position
// 136 gives 67.47, so 67, or 60 when flipped; a position of 300 gives 127.
int ZarvoXYSurface::valueOf (int position, int extent, const juce::Identifier& maxProperty,
                             const juce::Identifier& flipProperty) const
{
    const auto maximum = (float) getProperty (maxProperty);

    // An empty area or axis maps every position to 0.
    if (extent <= 0 || ! (maximum > 0.0f))
        return 0;

    // Halves round to the even neighbour.
    const auto value = juce::jlimit (0.0f, maximum, std::nearbyint (maximum / (float) extent * (float) position));
    // The flip comes after rounding and limiting, so the flipped value stays in the same range.
    return (int) ((bool) getProperty (flipProperty) ? maximum - value : value);
}

// The reverse of valueOf, but cut to a whole pixel and not limited. With an extent of 256 and a
// maximum of 127, value 67 gives 135.06, so 135, which valueOf turns back into 67. An unflipped
// value above the maximum gives a position past the extent.
int ZarvoXYSurface::positionOf (int value, int extent, const juce::Identifier& maxProperty,
                                const juce::Identifier& flipProperty) const
{
    const auto maximum = (float) getProperty (maxProperty);

    // Guards the division below; written this way, the test also turns away NaN. An extent of 0
    // needs no test, as it only multiplies.
    if (! (maximum > 0.0f))
        return 0;

    const auto shown = (bool) getProperty (flipProperty) ? maximum - (float) value : (float) value;
    return (int) ((float) extent / maximum * shown);
}

void ZarvoXYSurface::updateValuesFromPoint()
{
    // Both axes are sent even if only one moved. The repaint below is unconditional because the
    // track lines and the label follow the marker however it was moved.
    if (ready && ! placing)
    {
        const auto centre = marker.getCentre();
        sendValue (destinationX.get(), getXValue (centre.x));
        sendValue (destinationY.get(), getYValue (centre.y));
    }

    repaint();
}

void ZarvoXYSurface::sendValue (ZarvoModulator* destination, int value)
{
    if (destination == nullptr)
        return;

    auto& processor = destination->getProcessor();
    // The value is limited to the destination's range, not rescaled: 127 sent to a range of 0 to
    // 100 arrives as 100. The inner jmax keeps the limits in order, so a maximum below the minimum
    // yields the minimum.
    processor.setValue ({ juce::jlimit (processor.getMin(), juce::jmax (processor.getMin(), processor.getMax()), value),
                          ZarvoModulatorValue::changedByGUI },
                        false, false);
}

// Looks both destinations up by name again, then moves the marker to their values. An axis without
// a destination keeps the marker's present coordinate.
void ZarvoXYSurface::updatePointFromValues()
{
    const auto resolve = [this] (const juce::Identifier& property) -> ZarvoModulator*
    {
        const auto name = getProperty (property).toString();
        return name.isEmpty() || name == noneText ? nullptr : getOwnerPanel().getModulatorByName (name);
    };

    destinationX = resolve (Ids::uiXYSurfaceDestinationX);
    destinationY = resolve (Ids::uiXYSurfaceDestinationY);

    auto centre = marker.getCentre();

    if (auto* x = destinationX.get())
        centre.x = positionOf (x->getValueNonMapped(), surfaceArea.getWidth(), Ids::uiXYSurfaceMaxX, Ids::uiXYSuraceXFlip);

    if (auto* y = destinationY.get())
        centre.y = positionOf (y->getValueNonMapped(), surfaceArea.getHeight(), Ids::uiXYSurfaceMaxY, Ids::uiXYSuraceYFlip);

    // The values come from the destinations: sending them back would change them by a pixel's rounding.
    const juce::ScopedValueSetter<bool> placingMarker (placing, true);
    // Calls moved() before returning, while placing is still set. On an axis of 100 pixels with a
    // maximum of 127, value 1 lands on pixel 0, which would be sent back as 0.
    marker.setCentrePosition (centre);
    repaint();
}

void ZarvoXYSurface::modulatorChanged (ZarvoModulator& modulator)
{
    // While the mouse is held the marker leads; following the destinations then would pull it to
    // their rounded or limited values in the middle of a drag.
    if (! ready || marker.isMouseButtonDown() || isMouseButtonDown())
        return;

    if (&modulator == destinationX.get() || &modulator == destinationY.get())
        updatePointFromValues();
}

// Later layers cover earlier ones: background, outline, grid, image, track lines, label. The
// marker, a child component, is painted after all of them.
void ZarvoXYSurface::paint (juce::Graphics& g)
{
    const auto& tree = getObjectTree();
    const auto area = surfaceArea.toFloat();
    const auto cornerSize = (float) (int) tree[Ids::uiXYSurfaceCornerSize];

    fillGradientFromProperties (g, surfaceArea, tree, Ids::uiXYSurfaceBgGradientType,
                                Ids::uiXYSurfaceBackgroundColour1, Ids::uiXYSurfaceBackgroundColour2);
    g.fillRoundedRectangle (area, cornerSize);
    fillGradientFromProperties (g, surfaceArea, tree, Ids::uiXYSurfaceOutlineGradientType,
                                Ids::uiXYSurfaceOutlineColour1, Ids::uiXYSurfaceOutlineColour2);
    g.drawRoundedRectangle (area, cornerSize, (float) (int) tree[Ids::uiXYSurfaceOutlineThickness]);

    paintGrid (g, cornerSize);

    if (backgroundImage.isValid())
    {
        const auto alpha = (float) (int) tree[Ids::uiXYSurfaceBgImageAlpha] / 255.0f;
        const auto layout = (int) tree[Ids::uiXYSurfaceBgImageLayout];

        // Tiling is handled apart because other layout numbers are passed on as RectanglePlacement
        // flags.
        if (layout == tiledImageLayout)
        {
            g.setTiledImageFill (backgroundImage, 0, 0, alpha);
            g.fillRect (surfaceArea);
        }
        else
        {
            // Only the alpha counts here: JUCE draws an image with the opacity of the current
            // colour, not its hue.
            g.setColour (juce::Colours::black.withAlpha (alpha));
            g.drawImageWithin (backgroundImage, surfaceArea.getX(), surfaceArea.getY(), surfaceArea.getWidth(),
                               surfaceArea.getHeight(), juce::RectanglePlacement (layout));
        }
    }

    const auto centre = marker.getCentre();

    // This one property shows or hides both lines. The Y track is the vertical line through the
    // marker's centre, the X track the horizontal one.
    if ((bool) tree[Ids::uiXYSurfaceXTrackEnabled])
    {
        g.setColour (colourFromProperty (tree, Ids::uiXYSurfaceYTrackColour));
        g.drawLine ((float) centre.x, area.getY(), (float) centre.x, area.getBottom(), (float) (int) tree[Ids::uiXYSurfaceYTrackThickness]);
        g.setColour (colourFromProperty (tree, Ids::uiXYSurfaceXTrackColour));
        g.drawLine (area.getX(), (float) centre.y, area.getRight(), (float) centre.y, (float) (int) tree[Ids::uiXYSurfaceXTrackThickness]);
    }

    if ((bool) tree[Ids::uiXYSurfaceInfoLabelVisible])
    {
        g.setColour (colourFromProperty (tree, Ids::uiXYSurfaceInfoLabelColour));
        g.setFont (getFontManager().getFontFromString (tree[Ids::uiXYSurfaceInfoLabelFont].toString()));
        // Shows the values before sendValue limits them, so the label can read 127 while a
        // destination that ends at 100 holds 100.
        g.drawText ("X=" + juce::String (getXValue (centre.x)) + " Y=" + juce::String (getYValue (centre.y)),
                    surfaceArea.reduced (8), justificationFromProperty (tree[Ids::uiXYSurfaceInfoLabelLocation]), true);
    }
}

void ZarvoXYSurface::paintGrid (juce::Graphics& g, float cornerSize)
{
    const auto& tree = getObjectTree();
    // A missing property means 8, while a stored 0 or less turns the grid off.
    const auto grainValue = tree[Ids::uiXYSurfaceGradientGrain];

    // The tile is made on every paint, so its size is capped.
    const auto grain = juce::jmin (grainValue.isVoid() ? 8 : (int) grainValue, maxGridGrain);

    if (grain <= 0)
        return;

    juce::Image tile (juce::Image::ARGB, grain, grain, true);

    // A smaller tile stays fully transparent, so sizes 1 and 2 show no grid.
    if (grain > 2)
    {
        juce::Graphics tileGraphics (tile);
        tileGraphics.setColour (colourFromProperty (tree, Ids::uiXYSurfaceGradientColour));
        // One pixel larger than the tile, so the right and bottom edges fall outside it and only
        // the top and left ones are drawn. Repeated, a grain of 8 gives single lines at 0, 8, 16
        // and so on, not double ones.
        tileGraphics.drawRect (0, 0, grain + 1, grain + 1, 1);
    }

    g.setTiledImageFill (tile, 0, 0, 1.0f);
    g.fillRoundedRectangle (surfaceArea.toFloat(), cornerSize);
}

void ZarvoXYSurface::resized()
{
    // Keeps the top-left corner, so moved() does not run and no value is sent, though the centre
    // shifts with the size.
    marker.setSize ((int) getProperty (Ids::uiXYSurfaceModulatorWidth), (int) getProperty (Ids::uiXYSurfaceModulatorHeight));
    ZarvoComponent::resized();
    surfaceArea = getUsableRect();
}

void ZarvoXYSurface::mouseDown (const juce::MouseEvent& event)
{
    // Events of a child carry that child as their eventComponent; the marker handles its own.
    if (event.mods.isPopupMenu() || event.eventComponent != this)
        return;

    // A click anywhere jumps the marker there, and the drag goes on from it.
    marker.setCentrePosition (event.getPosition());
    // Must follow the jump: the event is converted to the marker's new position, so the drag holds
    // it by its centre instead of by an offset from its old place.
    marker.mouseDown (event.getEventRelativeTo (&marker));
    repaint();
}

void ZarvoXYSurface::mouseDrag (const juce::MouseEvent& event)
{
    // JUCE keeps sending a drag to the component where it began, so a drag started by a click on
    // the surface has to be passed on to the marker.
    if (! event.mods.isPopupMenu() && event.eventComponent == this)
        marker.mouseDrag (event.getEventRelativeTo (&marker));
}

void ZarvoXYSurface::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree's listeners also hear of changes in its children, which are ignored here.
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiXYSurfaceBgImageResource)
    {
        backgroundImage = getOwnerPanel().getResourceManager().getResourceAsImage (tree[property].toString());
        repaint();
    }
    else if (property == Ids::uiXYSurfaceDestinationX || property == Ids::uiXYSurfaceDestinationY)
    {
        // Before that, handleAsyncUpdate will look the names up, once the load is over.
        if (ready)
            updatePointFromValues();
    }
    else
    {
        // Other properties are left wholly to the base, and the return skips the relayout below.
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}
