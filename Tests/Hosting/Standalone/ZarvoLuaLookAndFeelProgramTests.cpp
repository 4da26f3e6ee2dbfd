#include "Foundation/ZarvoIDs.h"
#include "Support/PanelTrees.h"
#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);

// The canvas starts below the panel's menu bar and the panels' tab bar.
constexpr int canvasTop = 48;

const juce::Colour buttonOff (0xffe010c0), buttonOn (0xff10e0f0), knobFace (0xff30c020);

// A widget without its name label, at the place given on the canvas.
void addWidget (ZarvoTest::PanelTreeBuilder& builder, const juce::String& name, const juce::Identifier& type,
                juce::Rectangle<int> area, std::initializer_list<std::pair<juce::Identifier, juce::var>> properties)
{
    auto component = builder.addModulator (name, type).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, area.toString(), nullptr);
    component.setProperty (Ids::componentLabelVisible, false, nullptr);

    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);
}

juce::Rectangle<int> onScreen (juce::Rectangle<int> canvasArea)
{
    return canvasArea.translated (0, canvasTop);
}
} // namespace

TEST (ZarvoStandaloneProgram, APanelScriptsLookAndFeelDrawsItsControlsAndDrawsAgainOnAClick)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // The loaded method makes a look-and-feel that fills a button's background in a colour for
    // each toggle state and a rotary slider in a third, and sets it on one button and one slider;
    // the button and the slider beside them keep the program's look.
    const auto code = "function styleControls (mode)\n"
                      "    look = LookAndFeel ()\n"
                      "    look:setMethod ('drawButtonBackground', function (g, button, colour, over, down)\n"
                      "        if button:getToggleState () then g:fillAll (Colour (0xff10e0f0)) else g:fillAll (Colour (0xffe010c0)) end\n"
                      "    end)\n"
                      "    look:setMethod ('drawRotarySlider', function (g, x, y, w, h, position, startAngle, endAngle, slider)\n"
                      "        g:fillAll (Colour (0xff30c020))\n"
                      "    end)\n"
                      "    panel:getComponent ('Styled'):setCustomLookAndFeel (look)\n"
                      "    panel:getComponent ('Knob'):setCustomLookAndFeel (look)\n"
                      "end\n";

    const juce::Rectangle<int> styled (40, 40, 160, 60), plain (240, 40, 160, 60), knob (40, 140, 160, 160), bare (240, 140, 160, 160);
    ZarvoTest::PanelTreeBuilder builder ("Styled Controls");
    builder.method ("styleControls", code).property (Ids::luaPanelLoaded, "styleControls");
    builder.tree.getChildWithName (Ids::uiPanelEditor).setProperty (Ids::uiPanelCanvasRectangle, "0 0 460 340", nullptr);

    for (const auto& [name, area] : { std::pair { "Styled", styled }, std::pair { "Plain", plain } })
        addWidget (builder, name, Ids::uiButton, area, { { Ids::uiButtonIsToggle, true }, { Ids::uiButtonContent, "Off\nOn" } });

    for (const auto& [name, area] : { std::pair { "Knob", knob }, std::pair { "Bare", bare } })
        addWidget (builder, name, Ids::uiSlider, area, { { Ids::uiSliderStyle, "RotaryVerticalDrag" } });

    // A panel file with Lua asks first: open it and run its Lua.
    const auto window = session.startWithPanel (program, *builder.tree.createXml(), true);
    ASSERT_NE (window, 0);

    // Most of each restyled control shows the script's colour; none of the others does.
    juce::Image pixels;
    const auto shows = [&] (juce::Rectangle<int> area, juce::Colour colour)
    {
        return ProgramSession::countPixels (pixels, colour, onScreen (area)) > area.getWidth() * area.getHeight() / 2;
    };

    ASSERT_TRUE (ProgramSession::waitFor ([&] { pixels = session.capture (window); return shows (styled, buttonOff) && shows (knob, knobFace); }, 15000));
    EXPECT_EQ (ProgramSession::countPixels (pixels, buttonOff, onScreen (plain)), 0);
    EXPECT_EQ (ProgramSession::countPixels (pixels, knobFace, onScreen (bare)), 0);
    EXPECT_EQ (ProgramSession::countPixels (pixels, buttonOn), 0);

    // A click toggles the restyled button, whose background the script then draws in the other colour.
    ProgramSession::clickAt (ProgramSession::getGeometry (window).getPosition(), styled.getX() + 20, canvasTop + styled.getCentreY());
    EXPECT_TRUE (ProgramSession::waitFor ([&] { pixels = session.capture (window); return shows (styled, buttonOn); }, 10000));
    EXPECT_EQ (ProgramSession::countPixels (pixels, buttonOff), 0);
    EXPECT_EQ (ProgramSession::countPixels (pixels, buttonOn, onScreen (plain)), 0);
    EXPECT_TRUE (shows (knob, knobFace));
}

namespace
{
// The framework's alert window puts its buttons in a row centred at the bottom, ending at 95% of
// its height, and its text box, below its label, 110 pixels above its bottom; the program's look
// gives buttons 40 pixels. Returns the window, 0 when none came.
juce::int64 clickAlertButton (const ProgramSession& session, const juce::String& title, bool leftButton)
{
    const auto window = session.findWindow ("^" + title + "$");

    if (window != 0)
    {
        const auto area = ProgramSession::getGeometry (window);
        ProgramSession::clickAt (area.getPosition(), area.getWidth() / 2 + (leftButton ? -20 : 20), area.getHeight() * 95 / 100 - 20);
    }

    return window;
}
} // namespace

TEST (ZarvoStandaloneProgram, APanelScriptsMessageBoxAndTextQuestionAnswerWithTheButtonsClickedAndTheTextTyped)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    // A click on the button runs its value method, which asks with the script's buttons, then
    // asks for a name, and writes the answers to a file.
    const auto result = session.getHome().getChildFile ("answers.txt");
    const auto code = "function askUser (mod, value)\n"
                      "    local keep = AlertWindow.showOkCancelBox (AlertWindow.QuestionIcon, 'Keep the patch', 'Keep the changed patch?', 'Keep', 'Drop')\n"
                      "    local answer = {}\n"
                      "    AlertWindow.queryText (AlertWindow.NoIcon, 'Patch name', 'Name the patch', 'Warm', 'Name', 'Store', 'Cancel', false, answer)\n"
                      "    File (os.getenv ('HOME') .. '/answers.txt'):replaceWithText (tostring (keep) .. ' ' .. answer[1] .. ' ' .. answer[2], false, false, '\\n')\n"
                      "end\n";

    const juce::Rectangle<int> ask (40, 40, 160, 60);
    ZarvoTest::PanelTreeBuilder builder ("Asking Panel");
    builder.method ("askUser", code);
    addWidget (builder, "Ask", Ids::uiButton, ask, {});
    builder.tree.getChildWithName (Ids::modulator).setProperty (Ids::luaModulatorValueChange, "askUser", nullptr);

    const auto window = session.startWithPanel (program, *builder.tree.createXml(), true);
    ASSERT_NE (window, 0);
    ProgramSession::clickAt (ProgramSession::getGeometry (window).getPosition(), ask.getCentreX(), canvasTop + ask.getCentreY());

    // The script's second button, then a new name typed over the first and its first button.
    ASSERT_NE (clickAlertButton (session, "Keep the patch", false), 0);
    const auto nameWindow = session.findWindow ("^Patch name$");
    ASSERT_NE (nameWindow, 0);
    const auto nameArea = ProgramSession::getGeometry (nameWindow);
    ProgramSession::clickAt (nameArea.getPosition(), nameArea.getWidth() / 2, nameArea.getHeight() - 81);
    ProgramSession::run ({ "xdotool", "key", "ctrl+a", "type", "--delay", "20", "Deep Pad" });
    ASSERT_NE (clickAlertButton (session, "Patch name", true), 0);

    ASSERT_TRUE (ProgramSession::waitFor ([&] { return result.existsAsFile(); }, 10000));
    EXPECT_EQ (result.loadFileAsString(), "false 1 Deep Pad");
}
