/*
 * Checks an on-screen keyboard in both directions: keys played by mouse, by computer keys or
 * through its keyboard state send notes, and received notes light keys without being sent back.
 * keyboardPanel builds a panel whose single modulator keeps its own channel and note number, and
 * the tests compare the raw bytes sent. Sending and receiving finish in the message loop, so the
 * tests poll with waitForSent or runMessageLoopUntil before they check. The last test plays notes
 * while a second thread writes input, to exercise both paths at once.
 */
#include "Components/Widgets/ZarvoMidiKeyboard.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"
#include "Support/RunTool.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace ZarvoTest;

namespace
{
using Bytes = ComponentTestPanel::Bytes;

/** A panel reading every channel, with the keyboard "Keys", whose modulator sends notes on
    channel 2 (number 60 saved). */
PanelTreeBuilder keyboardPanel (bool mapToNoteNumber = false)
{
    PanelTreeBuilder builder;
    // The received notes arrive on channels 2 and 3, so the panel has to read more than one
    // channel.
    builder.property (Ids::panelMidiInputChannelDevice, 0);
    auto modulator = builder.addModulator ("Keys", Ids::uiMidiKeyboard);
    modulator.setProperty (Ids::modulatorIsStatic, false, nullptr);
    // The value takes the velocity, or the note number when mapped, and both reach up to 127.
    modulator.setProperty (Ids::modulatorMax, 127, nullptr);
    juce::ValueTree midi (Ids::midi);
    midi.setProperty (Ids::midiMessageType, 3, nullptr);
    // With the override on, the message's own channel holds: channel 2 gives 0x90 + 1 = 0x91 for
    // note on and 0x81 for note off.
    midi.setProperty (Ids::midiMessageChannelOverride, true, nullptr);
    midi.setProperty (Ids::midiMessageChannel, 2, nullptr);
    midi.setProperty (Ids::midiMessageZarvoNumber, 60, nullptr);
    modulator.appendChild (midi, nullptr);
    auto component = modulator.getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 400 80", nullptr);
    component.setProperty (Ids::uiMidiKeyboardMapToNoteNumber, mapToNoteNumber, nullptr);
    return builder;
}

/** The centre of a key's lower half (where black keys do not reach), in the keyboard component's coordinates. */
juce::Point<int> keyPoint (ZarvoMidiKeyboard& keys, int note)
{
    // The key's rectangle is in the inner keyboard's coordinates, so the inner position is added
    // to get a point in the outer component.
    auto& inner = keys.getOwnedKeyboard();
    const auto key = inner.getRectangleForKey (note);
    return inner.getPosition() + juce::Point<int> ((int) key.getCentreX(), (int) (key.getY() + key.getHeight() * 0.8f));
}

/** Waits until the panel sent more than the count of messages; returns them. */
std::vector<Bytes> waitForSent (ComponentTestPanel& test, size_t moreThan)
{
    // After three seconds the last list read is returned even if it is too short, so callers check
    // its size.
    std::vector<Bytes> sent;
    runMessageLoopUntil ([&] { sent = test.getSent(); return sent.size() > moreThan; }, 3000);
    return sent;
}

/** Runs xdotool on the display of the test's windows. */
void xdotool (juce::StringArray arguments)
{
    arguments.insert (0, "xdotool");
    runTool (arguments);
}
} // namespace

TEST (ZarvoMidiKeyboard, MouseClicksSendNoteOnAndOffOnTheMessageChannel)
{
    ComponentTestPanel test (keyboardPanel());
    auto& keys = test.component<ZarvoMidiKeyboard> ("Keys");
    DesktopWindow window (keys);

    // Note 62 comes twice to show that a repeated key sends its messages again.
    for (const auto note : { 62, 62, 65 })
    {
        SCOPED_TRACE (note);
        const auto before = test.getSent().size();
        PeerInput::press (keys, keyPoint (keys, note));
        auto sent = waitForSent (test, before);
        ASSERT_EQ (sent.size(), before + 1);
        const auto noteOn = sent.back();
        ASSERT_EQ (noteOn.size(), 3u);
        EXPECT_EQ (noteOn[0], 0x91);
        EXPECT_EQ (noteOn[1], note);
        // A click's velocity depends on where it hits the key, so it is only required to be above
        // 0 and to match the modulator's value.
        EXPECT_GT (noteOn[2], 0);
        ASSERT_TRUE (test.waitForValue ("Keys", noteOn[2]));

        PeerInput::release (keys, keyPoint (keys, note));
        // One message is already counted for the press, so this waits for the second.
        sent = waitForSent (test, before + 1);
        EXPECT_EQ (sent.back(), (Bytes { 0x81, (juce::uint8) note, 0 }));
        EXPECT_TRUE (test.waitForValue ("Keys", 0));
    }
}

// Octave 5 starts at note 5 * 12 = 60 and "d" lies four semitones above "a", hence 64. When
// mapped, 64 travels in the value byte of both messages while the number stays at the saved 60.
TEST (ZarvoMidiKeyboard, ComputerKeysPlayFromOctaveFiveAtFullVelocity)
{
    struct Case
    {
        const char* name;
        bool mapToNoteNumber;
        Bytes noteOn, noteOff;
    };

    // "a" is C and "d" is E of the key-press octave; mapped to the note number, the note goes
    // into the value and the message keeps its own number.
    const Case cases[] = {
        { "notes", false, { 0x91, 64, 127 }, { 0x81, 64, 0 } },
        { "mapped to the note number", true, { 0x91, 60, 64 }, { 0x81, 60, 64 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ComponentTestPanel test (keyboardPanel (c.mapToNoteNumber));
        auto& keys = test.component<ZarvoMidiKeyboard> ("Keys");
        DesktopWindow window (keys);

        // A click gives the keyboard the focus; its note is played and released.
        PeerInput::click (keys, keyPoint (keys, 50));
        // The native handle is the window's X11 id, and going through an integer prints it in
        // decimal for xdotool.
        const auto windowId = juce::String ((juce::int64) (juce::pointer_sized_int) window.getPeer().getNativeHandle());
        xdotool ({ "windowfocus", windowId });
        // Focus arrives later than the call; a key sent before it could go to another window.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer().isFocused(); }, 3000));
        // Waits for more than one message, which are the click's note on and note off, so they are
        // not taken for the key's.
        const auto before = waitForSent (test, 1).size();

        xdotool ({ "keydown", "d" });
        auto sent = waitForSent (test, before);
        xdotool ({ "keyup", "d" });
        sent = waitForSent (test, before + 1);

        // Exactly one note on and one note off: a held key must not repeat its note.
        ASSERT_EQ (sent.size(), before + 2);
        EXPECT_EQ (sent[before], c.noteOn);
        EXPECT_EQ (sent[before + 1], c.noteOff);
    }
}

TEST (ZarvoMidiKeyboard, ReceivedNotesLightTheirKeysAndAreNotSentBack)
{
    ComponentTestPanel test (keyboardPanel());
    auto& keys = test.component<ZarvoMidiKeyboard> ("Keys");
    DesktopWindow window (keys);
    const auto blue = juce::Colour (0xff0000ff);
    const auto white = juce::Colours::white;

    // Runs the message loop before drawing, so that the keyboard has taken up the changed notes.
    const auto pixelOf = [&keys] (int note)
    {
        runMessageLoopFor (150);
        const auto point = keyPoint (keys, note);
        return keys.createComponentSnapshot (keys.getLocalBounds()).getPixelAt (point.x, point.y);
    };

    // Without this check a key that was blue from the start would pass the later one.
    ASSERT_TRUE (isNear (pixelOf (64), white));

    test.write ({ 0x91, 64, 100 });
    test.write ({ 0x92, 67, 100 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return keys.getKeyboardState().isNoteOn (2, 64); }, 3000));
    EXPECT_TRUE (isNear (pixelOf (64), blue));
    EXPECT_TRUE (isNear (pixelOf (67), white)) << "a note of another channel";

    test.write ({ 0x81, 64, 0 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! keys.getKeyboardState().isNoteOn (2, 64); }, 3000));
    EXPECT_TRUE (isNear (pixelOf (64), white));
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoMidiKeyboardStress, KeysChangeTheMessageWhileTheInputThreadMatchesIt)
{
    ComponentTestPanel test (keyboardPanel());
    auto& keys = test.component<ZarvoMidiKeyboard> ("Keys");
    std::atomic<bool> running { true };

    // The input thread files and matches the modulator by its message's bytes meanwhile.
    std::thread device ([&]
    {
        for (int i = 0; running; ++i)
        {
            // Alternates note on and note off on channel 2 over the numbers 60 to 71, which lie
            // within the 40 to 79 played below.
            test.write ({ (juce::uint8) (i % 2 == 0 ? 0x91 : 0x81), (juce::uint8) (60 + i % 12), 90 });
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int i = 0; i < 300; ++i)
    {
        keys.getKeyboardState().noteOn (1, 40 + i % 40, 0.5f);
        keys.getKeyboardState().noteOff (1, 40 + i % 40, 0.0f);

        // Lets queued messages run now and then, so they mix with the notes still being played.
        if (i % 50 == 0)
            runMessageLoopFor (1);
    }

    // The thread uses the panel by reference, so it has to end before the panel is destroyed.
    running = false;
    device.join();
    runMessageLoopFor (50);
    // 300 rounds with a note on and a note off each make at least 600 messages.
    EXPECT_GE (test.getSent().size(), 600u);
}
