/*
 * Checks how text gets into the two label components and what each change sets off. Typed text and
 * text set from Lua run a panel method that appends to the Lua global trace, so the order and
 * number of calls can be read back as one string. A tree listener counts the value writes, which
 * tells an editable label, whose typed text causes one, from the digit display, which causes none.
 * The digit display is also painted and its pixels are examined.
 */
#include "Components/Widgets/ZarvoLCDLabel.h"
#include "Components/Widgets/ZarvoLabel.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"
#include "Support/PanelLuaGlobals.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
using Properties = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

/** A panel with the label "Title", whose changed-text method "titleChanged" appends "name=text;"
    to the Lua global trace, and the CC 74 slider "Cutoff". */
PanelTreeBuilder labelPanel (Properties properties)
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Cutoff", 74, 0);
    // The label sits beside a slider because one of its display modes shows the values of other
    // modulators.
    auto component = builder.addModulator ("Title", Ids::uiLabel).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 160 32", nullptr);
    component.setProperty (Ids::uiLabelChangedCbk, "titleChanged", nullptr);

    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    // The global is nil until the first call, hence the fallback to an empty string; a second call
    // shows up as a second entry.
    builder.method ("titleChanged", "function titleChanged (c, text) trace = (trace or '') .. c:getOwner():getName() .. '=' .. text .. ';' end");
    return builder;
}

/** Counts the values written into a modulator's tree. */
struct ValueWriteCounter final : private juce::ValueTree::Listener
{
    // JUCE keeps listeners per ValueTree handle, not per shared tree, so the handle must be a
    // member that lives as long as the counter.
    explicit ValueWriteCounter (ZarvoModulator& modulator) : tree (modulator.getObjectTree())  { tree.addListener (this); }
    ~ValueWriteCounter() override  { tree.removeListener (this); }

    // The listener also hears changes in child trees, such as the component's, so the tree is
    // compared first. The last condition leaves out the removal of the property.
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override
    {
        if (changed == tree && property == Ids::modulatorValue && changed.hasProperty (property))
            ++writes;
    }

    juce::ValueTree tree;
    int writes = 0;
};

// Sends one key press per character without modifiers, so the editor's length and character limits
// apply as they do to real typing.
void typeText (juce::Component& target, const juce::String& text)
{
    for (const auto character : text)
        PeerInput::key (target, juce::KeyPress ((int) character, {}, character));
}
} // namespace

// Opens the editor with a click, types, commits with return, and then compares the method's
// argument, the stored property and the shown text.
TEST (ZarvoLabel, TypedTextRunsTheTextMethodWithTheNewText)
{
    struct Case
    {
        const char* name;
        Properties properties;
        const char* typed;
        const char* expected;
    };

    // From "a1234" the letter is not allowed and the 4 would be the fourth character, which leaves
    // "123".
    const Case cases[] = {
        { "any text", {}, "Lead 2", "Lead 2" },
        { "limited to three digits", { { Ids::uiLabelInputMaxLength, 3 }, { Ids::uiLabelInputAllowedChars, "0123456789" } }, "a1234", "123" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto builder = labelPanel (c.properties);
        builder.tree.getChildWithProperty (Ids::name, "Title").getChildWithName (Ids::component)
            .setProperty (Ids::uiLabelEditOnSingleClick, true, nullptr);
        ComponentTestPanel test (builder);
        auto& label = test.component<ZarvoLabel> ("Title");
        DesktopWindow window (label);
        // Created once the panel is built, so writes made while loading are not counted.
        const ValueWriteCounter values (test.modulator ("Title"));

        PeerInput::click (label, label.getOwnedLabel().getBounds().getCentre());
        runMessageLoopFor (20);
        // Without an open editor the typed keys would go nowhere, so the test stops here.
        ASSERT_NE (label.getOwnedLabel().getCurrentTextEditor(), nullptr);

        typeText (label, c.typed);
        PeerInput::key (label, juce::KeyPress (juce::KeyPress::returnKey));
        // The value reaches the modulator's tree through its asynchronous update.
        runMessageLoopUntil ([&values] { return values.writes > 0; });
        // Waits on after the first write, so that a second one would still be caught by the count
        // below.
        runMessageLoopFor (20);

        EXPECT_EQ (label.getOwnedLabel().getCurrentTextEditor(), nullptr);
        // A single entry shows that the method ran once for the finished text and not for each
        // key.
        EXPECT_EQ (luaGlobal (*test.panel, "trace"), juce::String ("Title=") + c.expected + ";");
        EXPECT_EQ (label.getProperty (Ids::uiLabelText).toString(), c.expected);
        EXPECT_EQ (label.getComponentText(), c.expected);
        EXPECT_EQ (values.writes, 1);
        EXPECT_TRUE (test.modulator ("Title").isStatic());
        EXPECT_TRUE (test.getSent().empty());
    }
}

TEST (ZarvoLabel, TextChangesFromLuaRunTheMethodOnceAndTheDisplayShowsChangedModulators)
{
    ComponentTestPanel test (labelPanel ({ { Ids::uiLabelText, "abc" }, { Ids::uiLabelDisplayFormat, "%n = %v" } }));
    auto& label = test.component<ZarvoLabel> ("Title");
    const auto run = [&test] (const char* code) { return test.panel->getLuaManager()->runCode (code); };

    // Each call returns the label, so the calls can be chained, and each runs the method on its
    // own: first with "abcd", then with "abcde".
    ASSERT_TRUE (run ("panel:getLabel('Title'):appendText('d'):append('e')"));
    EXPECT_EQ (label.getProperty (Ids::uiLabelText).toString(), "abcde");
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "Title=abcd;Title=abcde;");

    // The same text again is no change; the empty callback name keeps the method bound.
    label.setProperty (Ids::uiLabelChangedCbk, "", false);
    ASSERT_TRUE (run ("panel:getLabel('Title'):setText('abcde')"));
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "Title=abcd;Title=abcde;");
    ASSERT_TRUE (run ("text = panel:getLabel('Title'):setText('x'):getText()"));
    EXPECT_EQ (luaGlobal (*test.panel, "text"), "x");
    // The label's value is not derived from its text: it is 1 although the text is now "x".
    EXPECT_EQ (label.getComponentValue(), 1.0);

    // Showing the panel's modulators changes the shown text only, until an excluded one changes.
    label.setProperty (Ids::uiLabelDisplaysAllValues, true, false);
    test.write (ccBytes (1, 74, 42));
    ASSERT_TRUE (test.waitForValue ("Cutoff", 42));
    EXPECT_EQ (label.getComponentText(), "Cutoff = 42");
    // The stored text stays "x", so what is merely displayed does not end up in the saved
    // property.
    EXPECT_EQ (label.getProperty (Ids::uiLabelText).toString(), "x");

    test.modulator ("Cutoff").getComponent()->setProperty (Ids::componentExcludedFromLabelDisplay, true, false);
    test.write (ccBytes (1, 74, 43));
    ASSERT_TRUE (test.waitForValue ("Cutoff", 43));
    // The modulator is at 43 by now; the label keeps the older 42 because the excluded change does
    // not reach it.
    EXPECT_EQ (label.getComponentText(), "Cutoff = 42");
    // Ends with the "x" set from Lua, so showing modulator values never ran the method.
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "Title=abcd;Title=abcde;Title=x;");
}

// Checks the font and the text method first, then paints "8888" and counts dark pixels inside and
// outside the area where the centred text should lie.
TEST (ZarvoLCDLabel, DrawsItsTextInTheDigitFontAndReportsNoValue)
{
    PanelTreeBuilder builder;
    auto component = builder.addModulator ("Display", Ids::uiLCDLabel).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 160 40", nullptr);
    component.setProperty (Ids::componentLabelVisible, false, nullptr);
    component.setProperty (Ids::uiLabelChangedCbk, "shown", nullptr);
    builder.method ("shown", "function shown (c, text) trace = (trace or '') .. text .. ';' end");
    ComponentTestPanel test (builder);
    auto& display = test.component<ZarvoLCDLabel> ("Display");
    auto& inner = display.getOwnedLabel();

    const auto digitFont = ZarvoFontManager::getBuiltInFont (5);
    // If the digit font fell back to the default typeface, the comparison after this one would
    // prove nothing.
    ASSERT_NE (digitFont.getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ (inner.getFont().getTypefaceName(), digitFont.getTypefaceName());
    EXPECT_FLOAT_EQ (inner.getFont().getHeight(), 18.0f);
    EXPECT_EQ (display.getComponentText(), "Label text");

    // Dark digits on a light display: dark pixels lie only where the centred text is (the
    // transparent rounded corners are left out).
    display.setProperty (Ids::uiLabelBgColour, "0xffc8d8a0", false);
    display.setProperty (Ids::uiLabelTextColour, "0xff102010", false);
    // Counts from before the text is set; the message loop then runs, so a delayed write would be
    // seen too.
    const ValueWriteCounter values (test.modulator ("Display"));
    ASSERT_TRUE (test.panel->getLuaManager()->runCode ("panel:getLCDLabel('Display'):setText('8888')"));
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "8888;");
    runMessageLoopFor (20);
    EXPECT_EQ (values.writes, 0);

    const auto snapshot = display.createComponentSnapshot (display.getLocalBounds());
    // The area is measured from the label's own font and centred on the inner label, then widened
    // by 2 pixels for the soft edges of the glyphs.
    const auto textWidth = juce::roundToInt (inner.getFont().getStringWidthFloat ("8888"));
    const auto textArea = juce::Rectangle<int> (textWidth, juce::roundToInt (inner.getFont().getHeight()))
                              .withCentre (inner.getBounds().getCentre())
                              .expanded (2);
    // The text colour has a brightness of 32 / 255, about 0.13, and the background 216 / 255,
    // about 0.85, so a limit of 0.3 separates the two clearly.
    int darkInside = 0, darkOutside = 0;

    for (int y = 4; y < display.getHeight() - 4; ++y)
        for (int x = 4; x < display.getWidth() - 4; ++x)
            if (const auto pixel = snapshot.getPixelAt (x, y); pixel.getAlpha() > 128 && pixel.getBrightness() < 0.3f)
                ++(textArea.contains (x, y) ? darkInside : darkOutside);

    // The digits must cover more than a tenth of the area, which rules out an empty display or a
    // few stray pixels.
    EXPECT_GT (darkInside, textArea.getWidth() * textArea.getHeight() / 10);
    EXPECT_EQ (darkOutside, 0);
    // This pixel is left of the text and inside the rounded border, so it must show the plain
    // background.
    EXPECT_TRUE (isNear (snapshot.getPixelAt (6, display.getHeight() / 2), juce::Colour (0xffc8d8a0)));

    // A number outside the built-in fonts falls back to the default typeface at the given height.
    display.setProperty (Ids::uiLCDLabelFont, 11, false);
    display.setProperty (Ids::uiLCDLabelFontHeight, 24, false);
    EXPECT_EQ (inner.getFont().getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_FLOAT_EQ (inner.getFont().getHeight(), 24.0f);
}
