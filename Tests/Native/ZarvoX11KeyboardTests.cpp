/*
 * Sends keys through ZarvoLinux to windows on a private Xvfb server and reads back the events
 * those windows received. SetUp points DISPLAY at that server and opens two windows, the later one
 * on top, so a test can tell a match by title from the choice of the topmost window. The tests are
 * skipped when the server does not run.
 */
#include <gtest/gtest.h>
#include "Native/ZarvoLinux.h"
#include "Support/ScopedEnvironmentVariable.h"
#include "Support/XvfbDisplay.h"

namespace
{
// X11 key symbols of the left-hand modifiers, of the letter a and of F1.
constexpr juce::uint32 controlSym = 0xffe3, altSym = 0xffe9, shiftSym = 0xffe1, aSym = 0x61, f1Sym = 0xffbe;

class ZarvoX11KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! display.isRunning())
            GTEST_SKIP() << "Xvfb is not available";

        displayVariable = std::make_unique<ZarvoTest::ScopedEnvironmentVariable> ("DISPLAY", display.getName());
        synth = display.createWindow ("Synth Editor 1");
        other = display.createWindow ("Other Window");
    }

    // Events carry key codes, which depend on the keyboard map of the server, so the code is
    // looked up for each symbol.
    ZarvoTest::XvfbDisplay::KeyEvent down (juce::uint32 keySym) const
    {
        return { true, display.getKeyCode (keySym) };
    }

    ZarvoTest::XvfbDisplay::KeyEvent up (juce::uint32 keySym) const
    {
        return { false, display.getKeyCode (keySym) };
    }

    ZarvoTest::XvfbDisplay display;
    // Declared after the display, so it is destroyed first and DISPLAY no longer names the private
    // server when that goes away.
    std::unique_ptr<ZarvoTest::ScopedEnvironmentVariable> displayVariable;
    // Constructed before SetUp changes DISPLAY, so it has to choose its server when a key is sent.
    ZarvoLinux native;
    int synth = 0, other = 0;
};
} // namespace

TEST_F (ZarvoX11KeyboardTest, TheKeyAndItsModifiersReachTheWindowWhoseTitleContainsTheText)
{
    const juce::KeyPress key ('a', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    // The other window lies on top, so the key arrives here only if the title decides.
    ASSERT_TRUE (native.sendKeyPressEvent (key, "Editor").wasOk());

    const juce::Array<ZarvoTest::XvfbDisplay::KeyEvent> expected {
        down (controlSym), down (shiftSym), down (aSym), up (aSym), up (controlSym), up (shiftSym)
    };
    EXPECT_EQ (expected, display.takeKeyEvents (synth, expected.size()));
}

TEST_F (ZarvoX11KeyboardTest, WithoutATitleTheTopmostWindowGetsTheKey)
{
    ASSERT_TRUE (native.sendKeyPressEvent (juce::KeyPress (juce::KeyPress::F1Key, juce::ModifierKeys::altModifier, 0)).wasOk());

    const juce::Array<ZarvoTest::XvfbDisplay::KeyEvent> expected { down (altSym), down (f1Sym), up (f1Sym), up (altSym) };
    EXPECT_EQ (expected, display.takeKeyEvents (other, expected.size()));
}

TEST_F (ZarvoX11KeyboardTest, AMissingWindowOrAnUntypableKeyFailsAndSendsNothing)
{
    // The search is case-sensitive: "editor" does not match "Synth Editor 1". Characters outside
    // Latin-1 get the symbol 0x1000000 plus their code, so 0x13a0 becomes 0x10013a0. The Ctrl in
    // that row shows that the key is looked up before a modifier goes down.
    const struct
    {
        juce::KeyPress key;
        const char* title;
        const char* failure;
    } cases[] = {
        { juce::KeyPress ('a'), "editor", "Can't find target window: editor" },
        { juce::KeyPress (0x13a0, juce::ModifierKeys::ctrlModifier, 0), "Synth", "Linux Native: no key types the key symbol 0x10013a0" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (juce::String (c.failure), native.sendKeyPressEvent (c.key, c.title).getErrorMessage());
        EXPECT_TRUE (display.takeKeyEvents (synth, 1, 300).isEmpty()) << c.title;
        EXPECT_TRUE (display.takeKeyEvents (other, 1, 0).isEmpty()) << c.title;
    }
}
