/*
 * Lets the user play notes on an on-screen keyboard and lights its keys for notes that arrive on
 * the channel of the modulator's message. Both ways pass through keyboardState, which this object
 * listens to: a played key goes on to playNote, which shapes the MIDI message and then sets the
 * modulator's value, while midiReceived raises showingReceivedNote so that playNote returns at
 * once.
 */
#include "Components/Widgets/ZarvoMidiKeyboard.h"

#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoMidiMessageType.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Model/Modulator/ZarvoModulator.h"

#include <algorithm>

namespace
{
struct ColourProperty
{
    const juce::Identifier& property;
    int colourId;
};

// valueTreePropertyChanged looks here first, so a further colour of the keyboard is applied by
// adding a row to this table, with its value stored as a hex colour string.
const ColourProperty colourProperties[] {
    { Ids::uiMidiKeyboardWhiteButtonColour, juce::MidiKeyboardComponent::whiteNoteColourId },
    { Ids::uiMidiKeyboardBlackButtonColour, juce::MidiKeyboardComponent::blackNoteColourId },
    { Ids::uiMidiKeyboardSeparatorLineColour, juce::MidiKeyboardComponent::keySeparatorLineColourId },
    { Ids::uiMidiKeyboardMouseOverColour, juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId },
    { Ids::uiMidiKeyboardMouseDownColour, juce::MidiKeyboardComponent::keyDownOverlayColourId },
    { Ids::uiMidiKeyboardTextLabelColour, juce::MidiKeyboardComponent::textLabelColourId },
    { Ids::uiMidiKeyboardButtonBackgroundColour, juce::MidiKeyboardComponent::upDownButtonBackgroundColourId },
    { Ids::uiMidiKeyboardButtonArrowColour, juce::MidiKeyboardComponent::upDownButtonArrowColourId }
};
} // namespace

ZarvoMidiKeyboard::ZarvoMidiKeyboard (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    keyboard.setName ("midiKeyboard");
    addAndMakeVisibleWithListeners (keyboard);
    keyboardState.addListener (this);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiMidiKeyboardOrientation, "horizontalKeyboard" },
        { Ids::uiMidiKeyboardWhiteButtonColour, "0xffffffff" },
        { Ids::uiMidiKeyboardBlackButtonColour, "0xff000000" },
        { Ids::uiMidiKeyboardSeparatorLineColour, "0xff000000" },
        { Ids::uiMidiKeyboardMouseOverColour, "0xffff0000" },
        { Ids::uiMidiKeyboardMouseDownColour, "0xff0000ff" },
        { Ids::uiMidiKeyboardTextLabelColour, "0xff000000" },
        { Ids::uiMidiKeyboardButtonBackgroundColour, "0xff0f0f0f" },
        { Ids::uiMidiKeyboardButtonArrowColour, "0xff000000" },
        { Ids::uiMidiKeyboardLowestVisibleKey, 48 },
        { Ids::uiMidiKeyboardBaseOctaveKeyPress, 0 },
        { Ids::uiMidiKeyboardOctaveFroMiddleC, 3 },
        { Ids::uiMidiKeyboardMapToNoteNumber, false }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (256, 64);

    // A new keyboard plays and names its octaves from these until their properties change.
    keyboard.setKeyPressBaseOctave (5);
    keyboard.setOctaveForMiddleC (4);

    getOwnerPanel().addPanelListener (this);
}

ZarvoMidiKeyboard::~ZarvoMidiKeyboard()
{
    // Panel, keyboard state and tree can each call into this object, so all three are left before
    // its members are destroyed.
    getOwnerPanel().removePanelListener (this);
    keyboardState.removeListener (this);
    getObjectTree().removeListener (this);
}

// A value set from outside neither presses a key nor plays a note.
void ZarvoMidiKeyboard::setComponentValue (double, bool)
{
}

double ZarvoMidiKeyboard::getComponentValue() const
{
    return getComponentMidiValue();
}

int ZarvoMidiKeyboard::getComponentMidiValue() const
{
    auto& processor = getOwner().getProcessor();
    const juce::ScopedReadLock lock (processor.getLock());
    // The number is copied out while the lock is held; the message itself is not to be used once
    // it is released.
    return processor.getMidiMessage (ZarvoMIDIDeviceType::outputDevice)->getValue();
}

double ZarvoMidiKeyboard::getComponentMaxValue() const
{
    return 127.0;
}

void ZarvoMidiKeyboard::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoMidiKeyboard::resized()
{
    ZarvoComponent::resized();
    keyboard.setBounds (getUsableRect());
}

void ZarvoMidiKeyboard::handleNoteOn (juce::MidiKeyboardState*, int, int midiNoteNumber, float velocity)
{
    playNote (true, midiNoteNumber, velocity);
}

void ZarvoMidiKeyboard::handleNoteOff (juce::MidiKeyboardState*, int, int midiNoteNumber, float velocity)
{
    playNote (false, midiNoteNumber, velocity);
}

void ZarvoMidiKeyboard::playNote (bool isNoteOn, int noteNumber, float velocity)
{
    // A received note only lights its key; sending it back would echo it to the device.
    if (showingReceivedNote)
        return;

    const bool mapToNoteNumber = (bool) getProperty (Ids::uiMidiKeyboardMapToNoteNumber);
    // Cut, not rounded: a velocity of 0.5 gives 63 and 1.0 gives 127. A note-off counts as 0
    // whatever its release velocity.
    const auto velocityValue = isNoteOn ? (int) (velocity * 127.0f) : 0;

    getOwner().getProcessor().changeMidiMessage ([&] (ZarvoMidiMessage& message)
    {
        message.setMidiMessageType (isNoteOn ? ZarvoMidiMessageType::NoteOn : ZarvoMidiMessageType::NoteOff);

        // A new type starts from number 1; mapped to the note number, the message keeps the
        // number of the modulator's MIDI settings.
        if (mapToNoteNumber)
        {
            message.setNumber ((int) message.getMidiTree()[Ids::midiMessageZarvoNumber]);
            message.setValue (isNoteOn ? (int) (127.0 * velocity) : 0);
        }
        else
        {
            message.setNumber (noteNumber);
        }
    });

    // With mapping on, note 60 at velocity 0.5 gives the message the value 63 and the modulator
    // 60; with it off, the message takes the number 60 and the modulator 63. Releasing that key
    // gives the modulator 60 or 0.
    const auto value = mapToNoteNumber ? noteNumber : velocityValue;
    // Comes after the message change, so type and number already fit this note when the value is
    // set.
    getOwner().getProcessor().setValue ({ value, ZarvoModulatorValue::changedByGUI }, true, false);
}

int ZarvoMidiKeyboard::getMessageChannel() const
{
    auto& processor = getOwner().getProcessor();
    const juce::ScopedReadLock lock (processor.getLock());
    return processor.getMidiMessage (ZarvoMIDIDeviceType::outputDevice)->getChannel();
}

void ZarvoMidiKeyboard::midiReceived (const juce::MidiMessage& message, int)
{
    if (! (message.isNoteOnOrOff() && message.getChannel() == getMessageChannel()))
        return;

    // MidiKeyboardState calls its listeners inside noteOn and noteOff, so the flag covers those
    // calls and is restored on return.
    const juce::ScopedValueSetter<bool> showing (showingReceivedNote, true);

    // JUCE does not count a note-on with velocity 0 as isNoteOn, so it goes to noteOff, in line
    // with the MIDI convention.
    if (message.isNoteOn())
        keyboardState.noteOn (message.getChannel(), message.getNoteNumber(), message.getFloatVelocity());
    else
        keyboardState.noteOff (message.getChannel(), message.getNoteNumber(), message.getFloatVelocity());
}

void ZarvoMidiKeyboard::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    const auto colour = std::find_if (std::begin (colourProperties), std::end (colourProperties),
                                      [&property] (const auto& c) { return c.property == property; });

    if (colour != std::end (colourProperties))
    {
        keyboard.setColour (colour->colourId, juce::Colour::fromString (tree[property].toString()));
    }
    else if (property == Ids::uiMidiKeyboardOrientation)
    {
        keyboard.setOrientation ((juce::MidiKeyboardComponent::Orientation)
                                     ZarvoComponentTypeManager::getKeyboardOrientation (tree[property].toString()));
    }
    else if (property == Ids::uiMidiKeyboardLowestVisibleKey)
    {
        keyboard.setLowestVisibleKey (juce::jlimit (0, 127, (int) tree[property]));
    }
    else if (property == Ids::uiMidiKeyboardBaseOctaveKeyPress)
    {
        // While held defaults are handled, the tree's 0 is passed over and the keyboard stays at
        // octave 5 from the constructor; a later change applies, limited to 0 to 10. The octave
        // for middle C is treated alike, with 3 in the tree and 4 on the keyboard.
        if (! isHandlingHeldDefaults())
            keyboard.setKeyPressBaseOctave (juce::jlimit (0, 10, (int) tree[property]));
    }
    else if (property == Ids::uiMidiKeyboardOctaveFroMiddleC)
    {
        if (! isHandlingHeldDefaults())
            keyboard.setOctaveForMiddleC ((int) tree[property]);
    }
    else if (property != Ids::uiMidiKeyboardMapToNoteNumber)
    {
        // The note number mapping is kept out of this branch and needs no setting on the keyboard,
        // since playNote reads it for each key. Properties handed to the base skip the relayout
        // below.
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}
