#include "Components/Widgets/ZarvoImage.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Model/ZarvoPanelResource.h"
#include "Support/FilmStripPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A panel with the image "Logo" at (0, 0, 128, 128) and the given component properties. */
PanelTreeBuilder imagePanel (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties)
{
    PanelTreeBuilder builder;
    auto component = builder.addModulator ("Logo", Ids::uiImage).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 128 128", nullptr);

    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

juce::Colour pixelAt (juce::Component& component, int x, int y)
{
    return component.createComponentSnapshot (component.getLocalBounds()).getPixelAt (x, y);
}

/** The component tree that the panel's saved file holds for the modulator. */
juce::ValueTree savedComponent (ZarvoPanel& panel, const juce::File& file, const juce::String& modulatorName)
{
    // A file that exists is saved over without asking where.
    EXPECT_TRUE (file.replaceWithText ("old contents"));
    panel.setProperty (Ids::panelFilePath, file.getFullPathName(), false);
    EXPECT_TRUE (panel.getFileOperations().savePanel().wasOk());
    juce::ValueTree written;
    EXPECT_TRUE (ZarvoPanelFile::open (file, written).wasOk());
    return written.getChildWithProperty (Ids::name, modulatorName).getChildWithName (Ids::component);
}
} // namespace

TEST (ZarvoImage, ShowsItsResourceBelowTheLabelOnceTheResourceArrives)
{
    FilmStripPanel panel (imagePanel ({ { Ids::uiImageResource, "logo" }, { Ids::componentLabelVisible, true },
                                        { Ids::componentLabelHeight, 20 } }));
    auto& image = panel.test->component<ZarvoImage> ("Logo");
    DesktopWindow window (image);

    // Nothing of that name yet: the warning in red at the top left.
    EXPECT_FALSE (image.getImage().isValid());
    const auto snapshot = image.createComponentSnapshot (image.getLocalBounds());
    auto redPixels = 0;

    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            redPixels += isNear (snapshot.getPixelAt (x, y), juce::Colour (0xffff0000), 90) ? 1 : 0;

    EXPECT_GT (redPixels, 20);
    EXPECT_FALSE (isNear (pixelAt (image, 64, 100), frameColour (0)));

    // A 64 by 32 picture arriving under that name is drawn squeezed into the area below the label.
    auto* resource = panel.addStrip ("logo", 1, 64, 32);
    image.reloadResources ({ resource });
    ASSERT_TRUE (image.getImage().isValid());

    for (const auto point : { juce::Point<int> (2, 22), juce::Point<int> (64, 74), juce::Point<int> (125, 125) })
        EXPECT_TRUE (isNear (pixelAt (image, point.x, point.y), frameColour (0), 10)) << point.toString();

    EXPECT_FALSE (isNear (pixelAt (image, 64, 8), frameColour (0), 10)) << "the label's area";

    // Other resources leave it alone.
    auto* other = panel.addStrip ("other", 1, 8, 8, true, 200);
    image.reloadResources ({ other });
    EXPECT_TRUE (isNear (pixelAt (image, 64, 74), frameColour (0), 10));
}

TEST (ZarvoImage, SizeChangedWhileHiddenIsWhatTheSavedFileKeeps)
{
    FilmStripPanel panel (imagePanel ({ { Ids::componentVisibility, false } }));
    auto& test = *panel.test;
    auto& image = test.component<ZarvoImage> ("Logo");
    ASSERT_FALSE (image.isVisible());

    // A script resizes the hidden image: it is never painted, yet the file records the new bounds.
    ASSERT_TRUE (test.panel->getLuaManager()->runCode ("panel:getComponent('Logo'):setBounds(10, 20, 200, 60)"));
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (10, 20, 200, 60));

    const auto saved = savedComponent (*test.panel, panel.folder.getFolder().getChildFile ("images.panel"), "Logo");
    EXPECT_EQ (juce::Rectangle<int>::fromString (saved[Ids::componentRectangle].toString()), juce::Rectangle<int> (10, 20, 200, 60));
}

TEST (ZarvoImage, CarriesNoValue)
{
    FilmStripPanel panel (imagePanel ({}));
    auto& test = *panel.test;
    auto& image = test.component<ZarvoImage> ("Logo");
    image.setComponentValue (0.25, true);

    EXPECT_EQ (image.getComponentValue(), 1.0);
    EXPECT_EQ (image.getComponentMaxValue(), 1.0);
    EXPECT_EQ (image.getComponentMidiValue(), 1);
    EXPECT_TRUE ((bool) test.modulator ("Logo").getObjectTree()[Ids::modulatorIsStatic]);
    EXPECT_FALSE ((bool) test.modulator ("Logo").getObjectTree()[Ids::modulatorVstExported]);
    EXPECT_TRUE (test.getSent().empty());
}
