/*
 * Checks a slider whose positions are the lines of a text, each with a name and a mapped MIDI
 * value. User input goes in through the mouse wheel, a drag or the text box, and must come out as
 * a modulator index and as a CC message carrying the mapped value. Incoming MIDI takes the
 * opposite way and must not be sent back. The remaining tests check that the range comes from the
 * entries, and that a saved panel tree brings back entries, style and value in a second manager.
 */
#include "Components/Widgets/ZarvoFixedSlider.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulatorProcessor.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// Index i maps to 10 * (i + 1), which the tests use to work out the bytes: "Square" has index 2
// and is sent as 30.
const juce::String waveforms = "Sine=10\nSaw=20\nSquare=30";

/** A panel with the CC 74 fixed slider "Wave" (saved index 0) and the given component properties. */
PanelTreeBuilder fixedSliderPanel (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties)
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Wave", 74, 0);
    auto component = builder.tree.getChildWithName (Ids::modulator).getChildWithName (Ids::component);
    component.setProperty (Ids::uiType, Ids::uiFixedSlider.toString(), nullptr);
    component.setProperty (Ids::componentRectangle, "0 0 100 100", nullptr);

    // These come after the common properties, so a test can also override one of those.
    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

juce::Point<int> centreOfControl (ZarvoFixedSlider& slider)
{
    // The lowest 12 pixels are left out because the text box lies there. With an inner slider 100
    // pixels high at y 0, the point is at y 44, while typeIntoTextBox clicks at y 94.
    const auto& inner = slider.getOwnedSlider();
    return { inner.getX() + inner.getWidth() / 2, inner.getY() + (inner.getHeight() - 12) / 2 };
}

/** Clicks the text box open, types the text key by key and presses return. */
void typeIntoTextBox (ZarvoFixedSlider& slider, const juce::String& text)
{
    const auto& inner = slider.getOwnedSlider();
    PeerInput::click (slider, { inner.getX() + inner.getWidth() / 2, inner.getBottom() - 6 });
    // The message loop has to run between the click and the first key, so that the editor is open
    // to take the keys.
    runMessageLoopFor (20);

    for (auto character : text)
        PeerInput::key (slider, juce::KeyPress ((int) character, {}, character));

    // Return commits the text; until then the typed characters are only in the editor.
    PeerInput::key (slider, juce::KeyPress (juce::KeyPress::returnKey));
}
} // namespace

TEST (ZarvoFixedSlider, UserInputChoosesAnEntryAndSendsItsMappedValue)
{
    struct Case
    {
        const char* name;
        int startIndex;
        std::function<void (ZarvoFixedSlider&)> input;
        int expectedIndex;
    };

    // All expected indices lie within 0 to 2. The text "2" matches no entry name, so it is read as
    // an index and chooses "Square"; it is not looked up among the mapped values 10, 20 and 30.
    const Case cases[] = {
        { "a drag up reaches the last entry", 0,
          [] (ZarvoFixedSlider& s) { PeerInput::drag (s, centreOfControl (s), centreOfControl (s) - juce::Point<int> (0, 400)); }, 2 },
        { "a wheel notch up is the next entry", 0,
          [] (ZarvoFixedSlider& s) { PeerInput::wheel (s, centreOfControl (s), 0.0f, 0.125f); }, 1 },
        { "a wheel notch down is the entry before", 2,
          [] (ZarvoFixedSlider& s) { PeerInput::wheel (s, centreOfControl (s), 0.0f, -0.125f); }, 1 },
        // Typed text names an entry by its text; it is read as a number only when no entry has it.
        { "typing an entry's text chooses that entry", 0, [] (ZarvoFixedSlider& s) { typeIntoTextBox (s, "Saw"); }, 1 },
        { "typing an index chooses its entry", 0, [] (ZarvoFixedSlider& s) { typeIntoTextBox (s, "2"); }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ComponentTestPanel test (fixedSliderPanel ({ { Ids::uiFixedSliderContent, waveforms } }));
        auto& slider = test.component<ZarvoFixedSlider> ("Wave");
        DesktopWindow window (slider);

        // A start other than 0 is reached through incoming MIDI, for example 30 for index 2. The
        // wait makes sure that the input below starts from there.
        if (c.startIndex != 0)
        {
            test.write (ccBytes (1, 74, 10 * (c.startIndex + 1)));
            ASSERT_TRUE (test.waitForValue ("Wave", c.startIndex));
        }

        // Counting first keeps messages from before the input out of the checks below.
        const auto sentBefore = test.getSent().size();
        c.input (slider);
        ASSERT_TRUE (test.waitForValue ("Wave", c.expectedIndex));

        // A drag passes the entries on its way; each reaches the port once.
        const auto sent = test.getSent();
        ASSERT_GT (sent.size(), sentBefore);
        EXPECT_EQ (sent.back(), ccBytes (1, 74, 10 * (c.expectedIndex + 1)));

        // Compares neighbours among the new messages only, so the first new one has no partner.
        // This finds a value sent twice in a row.
        for (size_t i = sentBefore + 1; i < sent.size(); ++i)
            EXPECT_NE (sent[i], sent[i - 1]);
        EXPECT_EQ (slider.getComponentValue(), c.expectedIndex);
        EXPECT_EQ (slider.getComponentMidiValue(), 10 * (c.expectedIndex + 1));
        EXPECT_EQ (slider.getComponentText(), juce::StringArray::fromLines (waveforms)[c.expectedIndex].upToFirstOccurrenceOf ("=", false, false));
    }
}

TEST (ZarvoFixedSlider, IncomingMappedValueSelectsTheEntryAndSendsNothing)
{
    ComponentTestPanel test (fixedSliderPanel ({ { Ids::uiFixedSliderContent, waveforms } }));
    auto& slider = test.component<ZarvoFixedSlider> ("Wave");
    DesktopWindow window (slider);

    test.write (ccBytes (1, 74, 30));
    ASSERT_TRUE (test.waitForValue ("Wave", 2));

    EXPECT_EQ (slider.getComponentValue(), 2.0);
    // Asks the inner slider to format its own value, which shows that the text box would read
    // "Square" and not "2".
    EXPECT_EQ (slider.getOwnedSlider().getTextFromValue (slider.getOwnedSlider().getValue()), "Square");
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoFixedSlider, RangeFollowsTheEntriesOnly)
{
    struct Case
    {
        const char* content;
        double expectedMax;
        int expectedEntries;
    };

    // Five entries give the indices 0 to 4. A single entry has no span of its own, so its maximum
    // is 0.66 rather than 0. The 99 passed as the slider maximum must never show up.
    const Case cases[] = {
        { "A\nB\nC\nD\nE", 4.0, 5 },
        { "Only=5", 0.66, 1 },
        // An empty content leaves the framework's range and the modulator's map untouched.
        { "", 10.0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        ComponentTestPanel test (fixedSliderPanel ({ { Ids::uiFixedSliderContent, c.content }, { Ids::uiSliderMax, 99 } }));
        auto& inner = test.component<ZarvoFixedSlider> ("Wave").getOwnedSlider();

        EXPECT_DOUBLE_EQ (inner.getMinimum(), 0.0);
        EXPECT_DOUBLE_EQ (inner.getMaximum(), c.expectedMax);
        EXPECT_EQ (test.modulator ("Wave").getProcessor().getValueMap().getNumValues(), c.expectedEntries);
    }
}

TEST (ZarvoFixedSlider, SavedTreeRestoresTheEntries)
{
    // The style differs from the entries in kind: it shows that ordinary slider properties survive
    // the restore as well.
    ComponentTestPanel first (fixedSliderPanel ({ { Ids::uiFixedSliderContent, waveforms }, { Ids::uiSliderStyle, "LinearHorizontal" } }));
    first.component<ZarvoFixedSlider> ("Wave").setComponentValue (2, true);
    ASSERT_TRUE (first.waitForValue ("Wave", 2));

    // A copy, so that the first panel, still open, and the saved state cannot change each other.
    const auto saved = first.panel->getObjectTree().createCopy();
    ComponentTestPanel second (PanelTreeBuilder ("Again"));
    auto* restored = second.manager->addPanel (saved, true);
    runMessageLoopFor (20);
    auto& slider = *dynamic_cast<ZarvoFixedSlider*> (restored->getModulatorByName ("Wave")->getComponent());

    EXPECT_EQ (restored->getModulatorByName ("Wave")->getModulatorValue(), 2);
    EXPECT_EQ (slider.getComponentValue(), 2.0);
    EXPECT_EQ (slider.getComponentText(), "Square");
    EXPECT_EQ (slider.getValueMap().getNumValues(), 3);
    EXPECT_EQ (slider.getTextForValue (2), "Square");
    EXPECT_EQ (slider.getOwnedSlider().getSliderStyle(), juce::Slider::LinearHorizontal);
    // An equal number of properties means that restoring did not write extra defaults into the
    // component's tree.
    EXPECT_EQ (saved.getChildWithName (Ids::modulator).getChildWithName (Ids::component).getNumProperties(),
               restored->getModulatorByName ("Wave")->getObjectTree().getChildWithName (Ids::component).getNumProperties());
    EXPECT_TRUE (second.getSent().empty());
}
