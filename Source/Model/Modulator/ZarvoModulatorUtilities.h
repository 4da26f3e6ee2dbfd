#pragma once

#include <juce_core/juce_core.h>

class ZarvoMidiMessage;
class ZarvoModulatorInfo;

/** Returns the message type of a modulator's message (which 2: the controller message, else the main one):
    the stored type for a sub-message index of 0 or less, else the type of that sub-message; None when
    there is no such message.
*/
int getModulatorMidiMessageType (ZarvoModulatorInfo* modulator, int subMessageIndex, int which);

/** Returns the controller or note number of a modulator's message of exactly one sub-message, else -1. */
int getModulatorMidiNumber (ZarvoModulatorInfo* modulator, int which);

/** Returns the controller or note number of a message of exactly one sub-message, else -1. */
int getMidiMessageNumber (const ZarvoMidiMessage& message);

/** Expands a display format: %n name, %N visible name and %s component text (only with a component),
    %v value, %h value in hex, %x message bytes, %g custom name group. A null modulator gives "".
*/
juce::String formatModulatorText (ZarvoModulatorInfo* modulator, const juce::String& format);
