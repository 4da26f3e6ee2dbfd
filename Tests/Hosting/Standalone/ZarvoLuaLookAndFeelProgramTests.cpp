#include "Foundation/ZarvoIDs.h"
#include "Support/PanelTrees.h"
#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);

const juce::Colour buttonOff (0xffe010c0), buttonOn (0xff10e0f0), knobFace (0xff30c020);

juce::Rectangle<int> onScreen (juce::Rectangle<int> canvasArea)
{
    return canvasArea.translated (0, ProgramSession::canvasTop);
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
        builder.widget (name, Ids::uiButton, area, { { Ids::uiButtonIsToggle, true }, { Ids::uiButtonContent, "Off\nOn" } });

    for (const auto& [name, area] : { std::pair { "Knob", knob }, std::pair { "Bare", bare } })
        builder.widget (name, Ids::uiSlider, area, { { Ids::uiSliderStyle, "RotaryVerticalDrag" } });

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
    ProgramSession::clickInWindow (window, styled.getX() + 20, ProgramSession::canvasTop + styled.getCentreY());
    EXPECT_TRUE (ProgramSession::waitFor ([&] { pixels = session.capture (window); return shows (styled, buttonOn); }, 10000));
    EXPECT_EQ (ProgramSession::countPixels (pixels, buttonOff), 0);
    EXPECT_EQ (ProgramSession::countPixels (pixels, buttonOn, onScreen (plain)), 0);
    EXPECT_TRUE (shows (knob, knobFace));
}
