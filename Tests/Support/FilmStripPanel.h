#pragma once

#include "Support/ComponentTestPanel.h"
#include "Support/ScopedUserDataFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>
#include <memory>

namespace ZarvoTest
{
/** The colour of frame i in the strips of writeFilmStrip: red is the index, so a pixel tells the frame. */
inline juce::Colour frameColour (int index, juce::uint8 blue = 77)
{
    return juce::Colour ((juce::uint8) index, (juce::uint8) (255 - index), blue);
}

/** Writes a PNG film strip of frames of one solid colour each (frameColour), stacked top to
    bottom or side by side, with the given number of pixels left over at its end. */
inline juce::File writeFilmStrip (const juce::File& file, int numFrames, int frameWidth, int frameHeight, bool vertical,
                                  juce::uint8 blue = 77, int rest = 0)
{
    juce::Image image (juce::Image::ARGB, vertical ? frameWidth : frameWidth * numFrames + rest,
                       vertical ? frameHeight * numFrames + rest : frameHeight, true);
    juce::Graphics g (image);

    for (int i = 0; i < numFrames; ++i)
    {
        g.setColour (frameColour (i, blue));
        g.fillRect (vertical ? juce::Rectangle<int> (0, i * frameHeight, frameWidth, frameHeight)
                             : juce::Rectangle<int> (i * frameWidth, 0, frameWidth, frameHeight));
    }

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

/** The frame a component shows at a point of its snapshot: the red of an opaque pixel, -1 where
    nothing is drawn. */
inline int frameShownAt (juce::Component& component, juce::Point<int> position)
{
    const auto pixel = component.createComponentSnapshot (component.getLocalBounds()).getPixelAt (position.x, position.y);
    return pixel.getAlpha() == 255 ? (int) pixel.getRed() : -1;
}

/** A component test panel whose resources live in a temporary home, so film strips can be added. */
class FilmStripPanel final
{
public:
    explicit FilmStripPanel (PanelTreeBuilder builder)
        : test (std::make_unique<ComponentTestPanel> (std::move (builder.property (Ids::panelUID, "filmStripPanel"))))
    {
    }

    /** Adds a strip as the panel resource of that name and returns the resource. */
    ZarvoPanelResource* addStrip (const juce::String& name, int numFrames, int frameWidth, int frameHeight, bool vertical = true,
                                  juce::uint8 blue = 77, int rest = 0)
    {
        const auto file = writeFilmStrip (folder.getFolder().getChildFile ("strips").getChildFile (name + juce::String (blue) + ".png"),
                                          numFrames, frameWidth, frameHeight, vertical, blue, rest);
        auto& resources = test->panel->getResourceManager();
        EXPECT_TRUE (resources.addResource (file, name).wasOk());
        return resources.getResource (name);
    }

    ScopedTemporaryFolder folder;
    const ScopedUserDataFolder userData { folder.getFolder() };
    std::unique_ptr<ComponentTestPanel> test;
};
} // namespace ZarvoTest
