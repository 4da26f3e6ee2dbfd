/*
 * Checks the Lua classes for buttons, labels, sliders, combo boxes and text editors by running
 * short scripts against a panel that holds one slider and one label. One test lets a script build
 * a window, sends mouse and key input to it, and reads both the drawn pixels and what the script's
 * listeners noted. The other two run tables of snippets, one for calls that work and one mainly
 * for calls that are refused, and compare the returned text. Snippets of one test share a Lua
 * state, so later ones use globals set by earlier ones and their order matters.
 */
#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoPanel.h"
#include "Support/LuaSnippets.h"
#include "Support/MessageLoop.h"
#include "Support/PanelTrees.h"
#include "Support/PeerInput.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ZarvoTest;

namespace
{
/** A panel with a slider "S" and a label "L". */
PanelTreeBuilder widgetPanel()
{
    PanelTreeBuilder builder;
    // Scripts look the modulators up by these names. The JUCE widget sits inside the panel
    // component: the slider is reached with getOwnedSlider(), the label as child 0.
    builder.addModulator ("S", Ids::uiSlider);
    builder.addModulator ("L", Ids::uiLabel);
    return builder;
}

// Gives C++ access to the widget held by a Lua global. The script still owns or reaches the object
// through that global, so the reference is good only while the widget lives; a snippet that clears
// the global and collects garbage can end it.
template <typename ComponentType>
ComponentType& luaObject (LuaSnippetPanel& lua, const char* global)
{
    // The value is taken out as the common base class first, and the dynamic_cast then finds the
    // concrete widget type.
    auto* component = luabind::object_cast<juce::Component*> (luabind::globals (lua.getState())[global]);
    EXPECT_NE (dynamic_cast<ComponentType*> (component), nullptr) << global;
    return *dynamic_cast<ComponentType*> (component);
}

// The script: a window holding a text button, a text editor and the panel's slider, each with a
// listener that notes what it was called with.
const char* const windowScript = R"(
    log = {}
    function note (text) log[#log + 1] = text end

    w = Component ('window')
    w:setSize (300, 200)
    button = TextButton ('Press')
    button:setColour (0x1000100, Colour (0xffff0000))
    w:addAndMakeVisible (button, -1)
    button:setBounds (10, 10, 100, 30)
    button:addListener ({ buttonClicked = function (b) note ('clicked ' .. b:getButtonText() .. ' ' .. class_info (b).name) end })

    editor = TextEditor ('editor')
    editor:setColour (0x1000200, Colour (0xff0000ff))
    w:addAndMakeVisible (editor, -1)
    editor:setBounds (150, 10, 140, 30)
    editor:addListener ({ textEditorTextChanged = function (e) typed = e:getText() end,
                          textEditorReturnKeyPressed = function (e) note ('return ' .. e:getText() .. ' ' .. class_info (e).name) end })

    slider = panel:getComponent ('S')
    w:addAndMakeVisible (slider, -1)
    slider:setBounds (10, 60, 200, 120)
    inner = slider:getOwnedSlider()
    inner:addListener ({ sliderValueChanged = function (s) lastValue = s:getValue() end,
                         sliderDragStarted = function (s) note ('drag started ' .. class_info (s).name) end,
                         sliderDragEnded = function (s) note ('drag ended') end })

    bad = TextButton ('Bad')
    w:addAndMakeVisible (bad, -1)
    bad:setBounds (240, 170, 50, 20)
    badCalls = 0
    bad:addListener ({ buttonClicked = function (b) badCalls = badCalls + 1 error ('broken') end })
    return true
)";

// Looser than isBlue, with green and blue allowed up to 89, because a button's drawing may shade
// its fill, while the editor's background is expected close to the pure colour.
bool isReddish (juce::Colour c)  { return c.getRed() > 200 && c.getGreen() < 90 && c.getBlue() < 90; }
bool isBlue (juce::Colour c)     { return c.getBlue() > 200 && c.getRed() < 40 && c.getGreen() < 40; }
} // namespace

// Layout is checked first, then input, then failing, repeated and removed listeners. Input steps
// are followed by a short run of the message loop, since a widget may post a notification instead
// of sending it at once; reading the results without it could miss a callback.
TEST (ZarvoGuiWidgetBindings, AScriptsWindowTakesRealInputThroughItsLuaListenersAndShowsItsWidgetsWhereItPutThem)
{
    LuaSnippetPanel lua (widgetPanel().tree);
    juce::StringArray alerts;
    // Collects the titles of script errors in place of the usual alert, so the test can count
    // them. The message text is dropped.
    lua.panel.getLuaManager()->getMethodManager().setAlertFunction ([&alerts] (const juce::String& title, const juce::String&) { alerts.add (title); });
    // The lookups below need the globals this script sets, so the test stops here if it fails.
    ASSERT_EQ (lua.run (windowScript), "true");

    auto& window = luaObject<juce::Component> (lua, "w");
    auto& button = luaObject<juce::TextButton> (lua, "button");
    auto& editor = luaObject<juce::TextEditor> (lua, "editor");
    auto& inner = luaObject<juce::Slider> (lua, "inner");
    auto& bad = luaObject<juce::TextButton> (lua, "bad");
    DesktopWindow desktop (window);

    // Where the script put them: the red button, the blue editor, the slider drawn in its area and
    // nothing between them.
    const auto snapshot = window.createComponentSnapshot (window.getLocalBounds());
    // The button covers x 10 to 109 and y 10 to 39, so this point lies 10 across and 5 down inside
    // it, clear of the centred text.
    EXPECT_TRUE (isReddish (snapshot.getPixelAt (20, 15))) << snapshot.getPixelAt (20, 15).toString();
    // The editor covers x 150 to 289 and y 10 to 39; this point is inside its lower right, away
    // from the border.
    EXPECT_TRUE (isBlue (snapshot.getPixelAt (280, 35))) << snapshot.getPixelAt (280, 35).toString();
    // x 130 falls in the gap between the button, which ends at 110, and the editor, which starts
    // at 150. The window is a plain Component that paints nothing, so the pixel stays transparent.
    EXPECT_EQ (snapshot.getPixelAt (130, 25).getAlpha(), 0);
    // Right of the slider, which ends at x 210, and above the "Bad" button, which starts at y 170.
    EXPECT_EQ (snapshot.getPixelAt (250, 100).getAlpha(), 0);
    int drawnInSlider = 0;

    // Samples every second pixel of the slider's 200 by 120 area: 60 rows of 100, or 6000 points.
    // Asking for more than 100 drawn ones shows that the slider painted there without tying the
    // test to its exact look.
    for (int y = 60; y < 180; y += 2)
        for (int x = 10; x < 210; x += 2)
            drawnInSlider += snapshot.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    EXPECT_GT (drawnInSlider, 100);

    // A click on the button, a drag on the slider, keys typed into the editor.
    PeerInput::click (button, button.getLocalBounds().getCentre());
    runMessageLoopFor (20);
    const auto valueBefore = inner.getValue();
    const auto centre = inner.getLocalBounds().getCentre();
    // Goes right and up together, so the value should move whether the slider follows horizontal
    // or vertical motion.
    PeerInput::drag (inner, centre, centre + juce::Point<int> (60, -60));
    runMessageLoopFor (20);
    // The click comes before the typing to give the editor the keyboard focus.
    PeerInput::click (editor, { 10, 15 });
    // In this single-line editor the newline acts as the return key: it calls the return listener
    // and adds no text, so "typed" stays "hi".
    PeerInput::type (editor, "hi\n");
    runMessageLoopFor (20);

    EXPECT_NE (inner.getValue(), valueBefore);
    // The script's listener stored lastValue, so a match shows that the final change reached Lua
    // and not just the slider.
    EXPECT_EQ (lua.run ("return lastValue"), juce::String (inner.getValue()));
    EXPECT_EQ (lua.run ("return typed"), "hi");
    // Value and text changes may come any number of times, so the script keeps them in globals and
    // logs only single events. The class names show that listeners receive the widget as its own
    // Lua class.
    EXPECT_EQ (lua.run ("return table.concat (log, '; ')"),
               "clicked Press TextButton; drag started Slider; drag ended; return hi TextEditor");

    // A listener that fails is reported once and called no more.
    PeerInput::click (bad, { 5, 5 });
    PeerInput::click (bad, { 5, 5 });
    runMessageLoopFor (50);
    // badCalls is raised before the error is thrown, so the failing call counts: 1 after two
    // clicks.
    EXPECT_EQ (lua.run ("return badCalls"), "1");
    EXPECT_EQ (alerts, juce::StringArray ("Callback error: buttonClicked"));

    // A removed listener hears nothing; one added twice is called once.
    EXPECT_EQ (lua.run ("count = 0 counter = { buttonClicked = function () count = count + 1 end } "
                        "button:addListener (counter) button:addListener (counter) return true"), "true");
    PeerInput::click (button, button.getLocalBounds().getCentre());
    runMessageLoopFor (20);
    // One removal is enough although the table was added twice, so the next click leaves count at
    // 1.
    EXPECT_EQ (lua.run ("button:removeListener (counter) return count"), "1");
    PeerInput::click (button, button.getLocalBounds().getCentre());
    runMessageLoopFor (20);
    EXPECT_EQ (lua.run ("return count"), "1");
}

TEST (ZarvoGuiWidgetBindings, WidgetsMadeAndReachedByScripts)
{
    LuaSnippetPanel lua (widgetPanel().tree);

    // Some results worked through: the combo box gives "a" id 1 and numbers the list from 10, so
    // "b" is 10 and "c" is 11, and selecting 11 gives index 2. In "abc def", range 4 to 7 is
    // "def"; inserting "x" replaces it, leaving "abc x" with the caret at 5. Setting the slider
    // with notification 0 leaves heard at 0, while 2 notifies synchronously, so heard is 1 with no
    // message loop run.
    lua.expectAll ({
        // Buttons.
        { "return TextButton()", luaError ("No matching overload found") },
        { "tb = TextButton ('one', 'tip') tb:setButtonText ('two') return tb:getButtonText(), tb:getTooltip(), class_info (tb).name", "two, tip, TextButton" },
        { "t = ToggleButton() return t:getToggleState(), ToggleButton ('x'):getButtonText()", "false, x" },
        { "t:setToggleState (true, 0) v = t:getToggleStateValue() return t:getToggleState(), v:getValue()", "true, true" },
        { "v:setValue (false) return t:getToggleState()", "false" },
        { "t:setState (2) return t:isDown(), tb:getMillisecondsSinceButtonDown() >= 0", "true, true" },
        { "t:setConnectedEdges (3) return t:isConnectedOnLeft(), t:isConnectedOnRight(), t:isConnectedOnTop()", "true, true, false" },
        { "t:addShortcut (KeyPress (65)) return t:isRegisteredForShortcut (KeyPress (65)), t:isRegisteredForShortcut (KeyPress (66))", "true, false" },
        { "t:setCommandToTrigger (nil, 5, false) return t:getCommandID()", "5" },

        // Labels, reached inside a panel label, and their colour ids.
        { "return Label.backgroundColourId, Label.textColourId, Label.outlineColourId", "16777856, 16777857, 16777858" },
        { "l = panel:getComponent ('L'):getChildComponent (0) return class_info (l).name", "Label" },
        { "l:setColour (Label.backgroundColourId, Colour (0xff123456)) return l:findColour (Label.backgroundColourId, false):toString()", "ff123456" },
        { "l:setText ('hello', 0) return l:getText (false), l:getTextValue():toString()", "hello, hello" },
        { "return l:getText()", luaError ("No matching overload found") },
        { "l:setEditable (false, true, false) return l:isEditableOnSingleClick(), l:isEditableOnDoubleClick(), l:isEditable()", "false, true, true" },

        // Sliders: constants share one namespace; a silent setValue calls no listener.
        { "return Slider.LinearBar, Slider.velocityDrag, Slider.Rotary, Slider.TextBoxBelow, Slider.ThreeValueVertical", "2, 2, 4, 4, 12" },
        { "s = panel:getComponent ('S'):getOwnedSlider() heard = 0 s:addListener ({ sliderValueChanged = function () heard = heard + 1 end }) "
          "s:setRange (0, 100, 1) s:setValue (40, 0) return s:getValue(), heard",
          "40, 0" },
        { "s:setValue (50, 2) return s:getValue(), heard, s:getValueObject():getValue()", "50, 1, 50" },
        { "s:setSkewFactor (2, false) s:setRotaryParameters (1, 5, true) return s:getSkewFactor(), s:getTextFromValue (3)", "2, 3" },

        // Combo boxes.
        { "c = ComboBox ('c') c:addItem ('a', 1) items = StringArray() items:add ('b') items:add ('c') c:addItemList (items, 10) return c:getNumItems(), c:getItemText (2), c:getItemId (1)",
          "3, c, 10" },
        { "c:setSelectedId (11, 0) return c:getSelectedItemIndex(), c:getText(), c:getSelectedIdAsValue():getValue()", "2, c, 11" },
        { "return c:getItemText (99), c:indexOfItemId (5)", ", -1" },

        // Text editors.
        { "e = TextEditor() return e:redo(), e:isEmpty()", "false, true" },
        { "e:setText ('abc def', false) e:setHighlightedRegion (Range (4, 7)) return e:getHighlightedText(), e:getTextInRange (Range (0, 3)), e:getTotalNumChars()",
          "def, abc, 7" },
        { "e:insertTextAtCaret ('x') return e:getText(), e:undo(), e:getText(), e:redo(), e:getText()",
          "abc x, true, abc def, true, abc x" },
        { "r = e:getCaretRectangle() return class_info (r).name, e:moveCaretToEnd (false), e:getCaretPosition()", "Rectangle, true, 5" },
        { "e:setPasswordCharacter (42) return e:getPasswordCharacter()", "42" },
        { "return e:setInputFilter (nil, false), class_info (e:getBorder()).name", "nil, BorderSize" },
    });
}

TEST (ZarvoGuiWidgetBindings, BadInputIsRefusedWithALuaErrorAndChangesNothing)
{
    LuaSnippetPanel lua (widgetPanel().tree);
    // Sets the known state, range 0 to 10 and value 5, that is read back after the refused slider
    // calls.
    ASSERT_EQ (lua.run ("s = panel:getComponent ('S'):getOwnedSlider() s:setRange (0, 10, 1) s:setValue (5, 0) "
                        "b = TextButton ('b') l = panel:getComponent ('L'):getChildComponent (0) c = ComboBox() return true"),
               "true");

    // The limits -1e308 and 1e308 are finite and in order, but their distance, 2e308, overflows a
    // double to infinity, so the range is refused. 0 / 0 gives NaN, which fails every ordered
    // comparison. Not all rows expect an error: nil listeners, empty item texts, id 0 and an index
    // past the end are accepted and change nothing.
    lua.expectAll ({
        { "s:setRange (5, 1, 0)", luaError ("the minimum must be below the maximum") },
        { "s:setRange (0, 1 / 0, 0)", luaError ("the minimum must be below the maximum") },
        { "s:setRange (-1e308, 1e308, 0)", luaError ("the minimum must be below the maximum") },
        { "s:setRange (0, 1, -1)", luaError ("the interval 0 or more") },
        { "s:setValue (0 / 0, 0)", luaError ("the value must be a finite number") },
        { "s:setMinAndMaxValues (1, 1 / 0, 0)", luaError ("the value must be a finite number") },
        { "s:setDoubleClickReturnValue (true, 0 / 0, ModifierKeys (0))", luaError ("the value must be a finite number") },
        { "s:setSkewFactor (0, false)", luaError ("the factor must be a finite number above 0") },
        { "s:setSkewFactorFromMidPoint (20)", luaError ("the mid point must lie inside the range") },
        { "s:setRotaryParameters (-1, 2, true)", luaError ("the angles must be from 0 to below 4 pi") },
        { "s:setRotaryParameters (0, 1e30, true)", luaError ("the angles must be from 0 to below 4 pi") },
        { "s:setMouseDragSensitivity (0)", luaError ("at least 1 pixel") },
        { "s:setVelocityModeParameters (0 / 0, 1, 0, true, 0)", luaError ("the value must be a finite number") },
        { "return s:getValue(), s:getMinimum(), s:getMaximum(), s:getSkewFactor()", "5, 0, 10, 1" },

        { "s:addListener (5)", luaError ("a listener is a table of functions") },
        { "b:addListener ('buttonClicked')", luaError ("a listener is a table of functions") },
        { "b:addListener (nil) b:removeListener (nil) b:removeListener ({}) return b:getButtonText()", "b" },
        { "b:addListener()", luaError ("No matching overload found") },
        { "l:attachToComponent (l, true)", luaError ("cannot be attached to itself") },
        { "l:setMinimumHorizontalScale (0 / 0)", luaError ("the scale must be a finite number") },
        { "c:addItem ('', 0) c:addItem ('x', 0) return c:getNumItems()", "0" },
        { "c:setSelectedItemIndex (99, 0) return c:getSelectedId()", "0" },
        { "return TextEditor():getTextInRange (Range (-5, 99))", "" },
        { "b:setToggleState (true, 1e300)", luaError ("is not an integer") },
        { "b:setToggleState (true, 7)", luaError ("the notification must be a NotificationType (0 to 3)") },
        { "b:setToggleState (true, -1)", luaError ("the notification must be a NotificationType (0 to 3)") },
        { "b:setState (7)", luaError ("the state must be a ButtonState (0 to 2)") },
        { "b:setState (2) b:setToggleState (true, 3) return b:isDown(), b:getToggleState()", "true, true" },
    });

    // The popup is a menu of the message thread.
    juce::String fromOtherThread;
    // An item is added first so that the menu would not be empty. The result is read only after
    // join(), so the two threads never touch the string at once.
    std::thread other ([&] { fromOtherThread = lua.run ("c:addItem ('a', 1) return c:showPopup()"); });
    other.join();
    EXPECT_TRUE (fromOtherThread.contains ("menus are refused off the message thread")) << fromOtherThread;

    // A value object outlives its widget; a listener's widget may go before its table.
    EXPECT_EQ (lua.run ("v = b:getToggleStateValue() b:addListener ({ buttonClicked = function () end }) b = nil collectgarbage() collectgarbage() "
                        "v:setValue (true) return v:getValue()"),
               "true");
}
