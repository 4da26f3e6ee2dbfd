#pragma once

/** The sources of a modulator value change; stored as plain ints in a ZarvoValueChange. */
namespace ZarvoModulatorValue
{
enum Source : int
{
    initialValue = 0,
    changedByHost = 1,
    changedByMidiIn = 2,
    changedByMidiController = 3,
    changedByGUI = 4,
    changedByLua = 5,
    changedByProgram = 6,
    changedByLink = 7,
    changeByUnknown = 8
};
} // namespace ZarvoModulatorValue

/** One modulator value change: the value and where it came from. */
struct ZarvoValueChange
{
    int value = -1;
    int source = ZarvoModulatorValue::initialValue;
};
