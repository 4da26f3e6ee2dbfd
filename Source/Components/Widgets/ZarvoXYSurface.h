#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Model/ZarvoPanel.h"

class ZarvoXYSurface;

/** The draggable marker of an XY surface; its properties live in the surface's tree. */
class ZarvoXYModulator final : public juce::Component
{
public:
    /** Makes the marker of a surface, 32 by 32. */
    explicit ZarvoXYModulator (ZarvoXYSurface& owner);

    void paint (juce::Graphics& g) override;
    void moved() override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    /** Returns the centre of the marker in the surface's coordinates. */
    juce::Point<int> getCentre() const;

private:
    ZarvoXYSurface& surface;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoXYModulator)
};

/** A two-dimensional pad (`uiXYSurface`) whose marker's horizontal position drives the value of
    one modulator of the panel and its vertical position that of another, both named by its
    properties. Moving the marker sends both values, each kept inside 0 to its axis maximum and
    the destination's range. The marker is placed from the destinations' values when the panel
    has loaded, when a destination is chosen and when a destination's value changes elsewhere;
    placing it sends nothing. Message thread only.
*/
class ZarvoXYSurface final : public ZarvoComponent,
                             private ZarvoPanel::Listener,
                             private juce::AsyncUpdater
{
public:
    /** The largest ruler spacing drawn, in pixels; the grid's tile image is made at that size at most. */
    static constexpr int maxGridGrain = 1024;

    /** Makes the surface of a modulator with its defaults, 256 by 256, its marker at (128, 128). */
    explicit ZarvoXYSurface (ZarvoModulator& owner);

    /** Stops listening to the panel and the tree. */
    ~ZarvoXYSurface() override;

    /** Does nothing: the surface's own modulator carries no value. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns 1. */
    double getComponentValue() const override;

    /** Returns 1. */
    double getComponentMaxValue() const override;

    /** Returns 1. */
    int getComponentMidiValue() const override;

    /** Reloads the background image when its resource changed. */
    void reloadResources (juce::Array<ZarvoPanelResource*> changedResources) override;

    /** The surface keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** The modulator's properties are in place: once the panel's load is over, the destinations
        are resolved and the marker placed from their values. */
    void modulatorPropertiesReapplied() override;

    /** Returns the marker. */
    ZarvoXYModulator& getMarker() noexcept                          { return marker; }

    /** Returns the area all mapping and drawing is done against. */
    juce::Rectangle<int> getSurfaceArea() const noexcept            { return surfaceArea; }

    /** Returns the X value of a horizontal position: 0 to `uiXYSurfaceMaxX`, flipped when asked. */
    int getXValue (int x) const;

    /** Returns the Y value of a vertical position: 0 to `uiXYSurfaceMaxY`, flipped when asked. */
    int getYValue (int y) const;

    /** Sends the marker's values to the destinations (unless it is being placed) and repaints. */
    void updateValuesFromPoint();

    /** Resolves the destination names and centres the marker on their values, sending nothing. */
    void updatePointFromValues();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    /** Handles the surface's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    int valueOf (int position, int extent, const juce::Identifier& maxProperty, const juce::Identifier& flipProperty) const;
    int positionOf (int value, int extent, const juce::Identifier& maxProperty, const juce::Identifier& flipProperty) const;
    void sendValue (ZarvoModulator* destination, int value);
    void paintGrid (juce::Graphics& g, float cornerSize);
    void modulatorChanged (ZarvoModulator& modulator) override;
    void handleAsyncUpdate() override;

    ZarvoXYModulator marker { *this };
    juce::WeakReference<ZarvoModulator> destinationX, destinationY;
    juce::Rectangle<int> surfaceArea;
    juce::Image backgroundImage;
    bool ready = false;
    bool placing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoXYSurface)
};
