#pragma once

#include "MIDI/ZarvoMidiMessageEx.h"

/** Splits a formula such as "F0 41 10 LS MS z2 F7" into one token per byte. */
juce::Array<ZarvoSysexToken> sysExFormulaToTokens (const juce::String& formula);

/** Classifies one token text of a formula; anything unknown, the empty token too, is a Constant. */
int sysExTokenTypeFromString (const juce::String& tokenText);

/** Returns the token type that a list item names ("LSB7bitValue", ...); any other name is ByteValue. */
int sysExTokenTypeFromName (const juce::String& name);

/** Makes the item of a formula: its template bytes (no value written yet) and its tokens. */
ZarvoMidiMessageEx sysExMessageFromFormula (const juce::String& formula);

/** Decodes the value of an item without a processor: the sum of its value bytes, started from -1. */
double sysExValueFromData (const juce::Array<ZarvoSysexToken>& tokens, const ZarvoMidiMessageEx& item);
