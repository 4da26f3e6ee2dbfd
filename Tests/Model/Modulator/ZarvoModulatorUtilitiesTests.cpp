/*
 * Checks the helper functions that turn a modulator into display text and report the type and
 * number of its MIDI messages. Two modulators are restored from one panel tree, one with a slider
 * and one without a component, and the same helpers are asked about both. Results depend on what
 * the modulator has, so missing parts and null must give defined answers.
 */
#include "Model/Modulator/ZarvoModulatorUtilities.h"
#include "Foundation/ZarvoMidiMessageType.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Support/ComponentTestPanel.h"

#include <gtest/gtest.h>

TEST (ZarvoModulatorUtilities, TextTypesAndNumbersOfAModulatorsMessages)
{
    // A null modulator is accepted and gives the same "nothing" answers as one without messages:
    // empty text, None and -1.
    EXPECT_EQ (formatModulatorText (nullptr, "%n"), "");
    EXPECT_EQ (getModulatorMidiMessageType (nullptr, 0, 0), ZarvoMidiMessageType::None);
    EXPECT_EQ (getModulatorMidiNumber (nullptr, 0), -1);

    // "Cutoff" is a slider; "Plain" has no component, so the panel restores it as static.
    ZarvoTest::PanelTreeBuilder builder;
    builder.ccModulator ("Cutoff", 7, 100).ccModulator ("Plain", 71, 42);

    for (auto modulator : builder.tree)
    {
        if (modulator[Ids::name] == "Cutoff")
        {
            modulator.setProperty (Ids::modulatorCustomNameGroup, "Filter", nullptr);
            modulator.getChildWithName (Ids::component).setProperty (Ids::componentVisibleName, "Cut %v", nullptr);
        }
        else if (modulator[Ids::name] == "Plain")
        {
            modulator.removeChild (modulator.getChildWithName (Ids::component), nullptr);
        }
    }

    ZarvoTest::ComponentTestPanel test (builder);
    auto& cutoff = test.modulator ("Cutoff");
    auto& plain = test.modulator ("Plain");
    // Two messages separated by a colon go to the controller device alone. There index 1 is the
    // ProgramChange and index 2 is past the end, giving None, while device 0 keeps its CC number
    // 7.
    cutoff.getMidiMessage (ZarvoMIDIDeviceType::controllerDevice)
        ->setMultiList ("NoteOn,ByteValue,ByteValue,60,-1:ProgramChange,ByteValue,ByteValue,-1,-1");

    struct Case
    {
        ZarvoModulator& modulator;
        const char* format;
        const char* text;
    };

    // The value 100 is 64 in hex. %N takes the visible name "Cut %v" and expands it in turn to
    // "Cut 100". Without a component, %s and %N stay as written, whereas %x becomes empty when
    // there is no message.
    const Case cases[] = {
        { cutoff, "%n=%v/%h", "Cutoff=100/64" },
        { cutoff, "[%x] %g", "[b0 07 64] Filter" },
        { cutoff, "%N|%s", "Cut 100|100" },
        { cutoff, "", "" },
        { plain, "%s %N", "%s %N" },
        { plain, "%n [%x]", "Plain []" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatModulatorText (&c.modulator, c.format), c.text) << c.format;

    EXPECT_EQ (getModulatorMidiMessageType (&cutoff, 0, 0), ZarvoMidiMessageType::CC);
    EXPECT_EQ (getModulatorMidiMessageType (&cutoff, 1, ZarvoMIDIDeviceType::controllerDevice), ZarvoMidiMessageType::ProgramChange);
    EXPECT_EQ (getModulatorMidiMessageType (&cutoff, 2, ZarvoMIDIDeviceType::controllerDevice), ZarvoMidiMessageType::None);
    EXPECT_EQ (getModulatorMidiNumber (&cutoff, 0), 7);
    EXPECT_EQ (getModulatorMidiNumber (&cutoff, ZarvoMIDIDeviceType::controllerDevice), -1);
    EXPECT_EQ (getModulatorMidiMessageType (&plain, 0, 0), ZarvoMidiMessageType::None);
    EXPECT_EQ (getModulatorMidiNumber (&plain, 0), -1);
}
