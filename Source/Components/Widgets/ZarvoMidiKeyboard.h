#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Model/ZarvoPanel.h"

#include <juce_audio_utils/juce_audio_utils.h>

/** An on-screen piano keyboard (`uiMidiKeyboard`). A key played with the mouse or the computer
    keys turns the modulator's main message into a note-on or note-off and sets the modulator's
    value, forced, so that every key is sent through the panel's output. Notes that the panel
    receives on the message's channel light their keys without being sent back. A modulator
    value from elsewhere does not press any key. Message thread only.
*/
class ZarvoMidiKeyboard final : public ZarvoComponent,
                                public juce::MidiKeyboardState::Listener,
                                private ZarvoPanel::Listener
{
public:
    /** Makes the keyboard of a modulator with its defaults, 256 by 64, whose computer keys play
        from octave 5 and which shows middle C as octave 4 until those properties change. */
    explicit ZarvoMidiKeyboard (ZarvoModulator& owner);

    /** Stops listening to the panel, the state and the tree before the keyboard goes. */
    ~ZarvoMidiKeyboard() override;

    /** Does nothing: the keyboard only plays. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns the value that the modulator's main message carries. */
    double getComponentValue() const override;

    /** Returns the value that the modulator's main message carries. */
    int getComponentMidiValue() const override;

    /** Returns 127. */
    double getComponentMaxValue() const override;

    /** The keyboard keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the framework keyboard. */
    juce::MidiKeyboardComponent& getOwnedKeyboard() noexcept         { return keyboard; }

    /** Returns the record of the keys that are down. */
    juce::MidiKeyboardState& getKeyboardState() noexcept            { return keyboardState; }

    /** Runs the base layout, then gives the keyboard the usable area. */
    void resized() override;

    /** Sends a played key as a note-on. */
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

    /** Sends a released key as a note-off. */
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

    /** Handles the keyboard's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void playNote (bool isNoteOn, int noteNumber, float velocity);
    int getMessageChannel() const;
    void midiReceived (const juce::MidiMessage& message, int source) override;

    juce::MidiKeyboardState keyboardState;
    juce::MidiKeyboardComponent keyboard { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };
    bool showingReceivedNote = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMidiKeyboard)
};
