#pragma once

/** The kinds of MIDI device; only output, input and controller devices exist. Passed as plain ints. */
namespace ZarvoMIDIDeviceType
{
enum Type : int
{
    outputDevice = 0,
    inputDevice = 1,
    controllerDevice = 2,
    hostInputDevice = 3,
    hostOutputDevice = 4,
    oscInputDevice = 5,
    oscOutputDevice = 6,
    serialDevice = 7
};
} // namespace ZarvoMIDIDeviceType
