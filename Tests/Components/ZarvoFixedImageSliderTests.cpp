/*
 * Checks a slider that picks one of a fixed list of entries and shows it as a frame of an image
 * strip. Three numbers belong to an entry: its index, which is the modulator value and the frame
 * number, and the mapped MIDI value after the equals sign. The tests push a change in from one
 * side, by MIDI, by mouse or by a saved tree, wait for the modulator to reach the index, and then
 * compare the other sides. Changes from MIDI or from a restored tree must send nothing.
 */
#include "Components/Widgets/ZarvoFixedImageSlider.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulatorProcessor.h"
#include "Model/ZarvoPanel.h"
#include "Support/FilmStripPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// The entry at index i maps to 10 * (i + 1), a formula the tests rely on: index 3 is "High" and
// travels as 40.
const juce::String stepEntries = "Off=10\nLow=20\nMid=30\nHigh=40\nMax=50";

/** A panel with the CC 74 fixed image slider "Steps" (saved index 0) over the five steps, 48 by
    48 with no text box, drawn from the resource "strip" of 48 by 48 frames. */
PanelTreeBuilder fixedImageSliderPanel (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties = {})
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Steps", 74, 0);
    // A ValueTree is a handle to shared data, so setting properties here changes the builder's own
    // tree.
    auto component = builder.tree.getChildWithName (Ids::modulator).getChildWithName (Ids::component);
    component.setProperty (Ids::uiType, Ids::uiFixedImageSlider.toString(), nullptr);
    component.setProperty (Ids::componentRectangle, "0 0 48 48", nullptr);
    component.setProperty (Ids::uiSliderValuePosition, 0, nullptr);
    component.setProperty (Ids::uiFixedSliderContent, stepEntries, nullptr);
    component.setProperty (Ids::uiImageSliderResource, "strip", nullptr);
    component.setProperty (Ids::resourceImageWidth, 48, nullptr);
    component.setProperty (Ids::resourceImageHeight, 48, nullptr);

    // Applied last, so a test can replace the defaults above, such as the content.
    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

/** The panel with its strip of five frames loaded into the slider. */
struct StepsPanel
{
    StepsPanel()
    {
        slider.reloadResources ({ panel.addStrip ("strip", 5, 48, 48) });
    }

    // The order of these members matters: the two references are taken from the panel, so it has
    // to be built first. The constructor body loads the strip once all three exist.
    FilmStripPanel panel { fixedImageSliderPanel() };
    ComponentTestPanel& test = *panel.test;
    ZarvoFixedImageSlider& slider = test.component<ZarvoFixedImageSlider> ("Steps");
};

const juce::Point<int> centre { 24, 24 };

juce::Point<int> centreOfControl (ZarvoFixedImageSlider& slider)
{
    // The bounds are relative to the parent component, which fits input aimed at the outer slider.
    return slider.getOwnedSlider().getBounds().getCentre();
}
} // namespace

TEST (ZarvoFixedImageSlider, IncomingMappedValueDrawsTheFrameOfItsEntryAndSendsNothing)
{
    StepsPanel steps;
    DesktopWindow window (steps.slider);
    EXPECT_EQ (frameShownAt (steps.slider, centre), 0);

    // The saved index is 0, so the loop starts at 4 and comes back to 0 last; each step is then a
    // real change. Index 4 is written as 50 and must show "Max".
    for (const auto index : { 4, 2, 0 })
    {
        SCOPED_TRACE (index);
        steps.test.write (ccBytes (1, 74, 10 * (index + 1)));
        ASSERT_TRUE (steps.test.waitForValue ("Steps", index));

        EXPECT_EQ (frameShownAt (steps.slider, centre), index);
        EXPECT_EQ (steps.slider.getComponentText(), juce::StringArray::fromLines (stepEntries)[index].upToFirstOccurrenceOf ("=", false, false));
    }

    EXPECT_TRUE (steps.test.getSent().empty());
}

TEST (ZarvoFixedImageSlider, UserInputChoosesAnEntryAndSendsItsMappedValue)
{
    struct Case
    {
        const char* name;
        std::function<void (ZarvoFixedImageSlider&)> input;
        int expectedIndex;
    };

    // Each case starts from a new panel at index 0. The drag of 400 pixels is far longer than the
    // 48 pixel control, so it must stop at the last entry.
    const Case cases[] = {
        { "a drag up reaches the last entry",
          [] (ZarvoFixedImageSlider& s) { PeerInput::drag (s, centreOfControl (s), centreOfControl (s) - juce::Point<int> (0, 400)); }, 4 },
        { "a wheel notch up is the next entry",
          [] (ZarvoFixedImageSlider& s) { PeerInput::wheel (s, centreOfControl (s), 0.0f, 0.125f); }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StepsPanel steps;
        DesktopWindow window (steps.slider);

        c.input (steps.slider);
        ASSERT_TRUE (steps.test.waitForValue ("Steps", c.expectedIndex));

        const auto sent = steps.test.getSent();
        ASSERT_FALSE (sent.empty());
        // Only the last message is compared, because a drag may send the entries it passes first.
        EXPECT_EQ (sent.back(), ccBytes (1, 74, 10 * (c.expectedIndex + 1)));
        EXPECT_EQ (steps.slider.getComponentMidiValue(), 10 * (c.expectedIndex + 1));
        EXPECT_EQ (frameShownAt (steps.slider, centre), c.expectedIndex);
    }
}

TEST (ZarvoFixedImageSlider, RangeFollowsTheEntriesAndAnEmptyContentKeepsALegalRange)
{
    struct Case
    {
        const char* content;
        double expectedMax;
        int expectedEntries;
    };

    // The maximum is the last index, so three entries give 2. One entry would give an empty range
    // from 0 to 0, and gets 0.66 instead. The saved maximum of 99 must have no effect in any row.
    const Case cases[] = {
        { "A\nB\nC", 2.0, 3 },
        { "Only=5", 0.66, 1 },
        // The default content is empty: the range stays the framework's rather than 0 to -1.
        { "", 10.0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        FilmStripPanel panel (fixedImageSliderPanel ({ { Ids::uiFixedSliderContent, c.content }, { Ids::uiSliderMax, 99 } }));
        auto& inner = panel.test->component<ZarvoFixedImageSlider> ("Steps").getOwnedSlider();

        EXPECT_DOUBLE_EQ (inner.getMinimum(), 0.0);
        EXPECT_DOUBLE_EQ (inner.getMaximum(), c.expectedMax);
        EXPECT_EQ (panel.test->modulator ("Steps").getProcessor().getValueMap().getNumValues(), c.expectedEntries);
    }
}

TEST (ZarvoFixedImageSlider, SavedTreeRestoresTheEntriesAndTheStrip)
{
    StepsPanel steps;
    steps.slider.setComponentValue (3, true);
    ASSERT_TRUE (steps.test.waitForValue ("Steps", 3));

    // The copy is detached from the first panel, which stays open while the second manager builds
    // its own panel from it.
    const auto saved = steps.test.panel->getObjectTree().createCopy();
    ComponentTestPanel second (PanelTreeBuilder ("Again"));
    auto* restored = second.manager->addPanel (saved, true);
    runMessageLoopFor (20);
    auto* modulator = restored->getModulatorByName ("Steps");
    auto& slider = *dynamic_cast<ZarvoFixedImageSlider*> (modulator->getComponent());

    EXPECT_EQ (modulator->getModulatorValue(), 3);
    EXPECT_EQ (slider.getComponentValue(), 3.0);
    EXPECT_EQ (slider.getComponentText(), "High");
    EXPECT_EQ (slider.getValueMap().getNumValues(), 5);
    EXPECT_EQ (slider.getTextForValue (3), "High");
    // Comparing the XML text shows that restoring neither added, dropped nor changed a property of
    // the component.
    EXPECT_EQ (saved.getChildWithName (Ids::modulator).getChildWithName (Ids::component).createXml()->toString(),
               modulator->getObjectTree().getChildWithName (Ids::component).createXml()->toString());
    EXPECT_TRUE (second.getSent().empty());
}
