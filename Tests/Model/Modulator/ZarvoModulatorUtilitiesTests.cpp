#include "Model/Modulator/ZarvoModulatorUtilities.h"
#include "Foundation/ZarvoMidiMessageType.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Support/ZarvoMidiTestDoubles.h"

#include <gtest/gtest.h>

using ZarvoTest::blockOf;

TEST (ZarvoModulatorUtilities, TextTypesAndNumbersOfAModulatorsMessages)
{
    EXPECT_EQ (formatModulatorText (nullptr, "%n"), "");
    EXPECT_EQ (getModulatorMidiMessageType (nullptr, 0, 0), ZarvoMidiMessageType::None);
    EXPECT_EQ (getModulatorMidiNumber (nullptr, 0), -1);

    ZarvoMidiMessage main (blockOf ({ 0xb0, 7, 100 }));
    ZarvoMidiMessage controller;
    controller.setMultiList ("NoteOn,ByteValue,ByteValue,60,-1:ProgramChange,ByteValue,ByteValue,-1,-1");

    ZarvoTest::FakeModulatorInfo modulator;
    modulator.name = "Cutoff";
    modulator.value = 255;
    modulator.group = "Filter";
    modulator.mainMessage = &main;
    modulator.controllerMessage = &controller;

    struct Case { const char* format; const char* text; };
    const Case noComponent[] = {
        { "%n=%v/%h", "Cutoff=255/ff" }, { "%s %N", "%s %N" }, { "[%x] %g", "[b0 07 64] Filter" }, { "", "" },
    };
    for (const auto& c : noComponent)
        EXPECT_EQ (formatModulatorText (&modulator, c.format), c.text);

    modulator.withComponent = true;
    modulator.visibleName = "Cut %v";
    modulator.componentText = "255 Hz";
    EXPECT_EQ (formatModulatorText (&modulator, "%N|%s"), "Cut 255|255 Hz");

    EXPECT_EQ (getModulatorMidiMessageType (&modulator, 0, 0), ZarvoMidiMessageType::CC);
    EXPECT_EQ (getModulatorMidiMessageType (&modulator, 1, 2), ZarvoMidiMessageType::ProgramChange);
    EXPECT_EQ (getModulatorMidiMessageType (&modulator, 2, 2), ZarvoMidiMessageType::None);
    EXPECT_EQ (getModulatorMidiNumber (&modulator, 0), 7);
    EXPECT_EQ (getModulatorMidiNumber (&modulator, 2), -1);

    modulator.mainMessage = nullptr;
    EXPECT_EQ (getModulatorMidiMessageType (&modulator, 0, 0), ZarvoMidiMessageType::None);
    EXPECT_EQ (formatModulatorText (&modulator, "[%x]"), "[]");
}
