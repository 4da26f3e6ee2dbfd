#include "Components/Widgets/ZarvoLabel.h"
#include "Foundation/ZarvoIDs.h"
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
    auto component = builder.addModulator ("Title", Ids::uiLabel).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 160 32", nullptr);
    component.setProperty (Ids::uiLabelChangedCbk, "titleChanged", nullptr);

    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    builder.method ("titleChanged", "function titleChanged (c, text) trace = (trace or '') .. c:getOwner():getName() .. '=' .. text .. ';' end");
    return builder;
}

void typeText (juce::Component& target, const juce::String& text)
{
    for (const auto character : text)
        PeerInput::key (target, juce::KeyPress ((int) character, {}, character));
}
} // namespace

TEST (ZarvoLabel, TypedTextRunsTheTextMethodWithTheNewText)
{
    struct Case
    {
        const char* name;
        Properties properties;
        const char* typed;
        const char* expected;
    };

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

        PeerInput::click (label, label.getOwnedLabel().getBounds().getCentre());
        runMessageLoopFor (20);
        ASSERT_NE (label.getOwnedLabel().getCurrentTextEditor(), nullptr);

        typeText (label, c.typed);
        PeerInput::key (label, juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoopFor (20);

        EXPECT_EQ (label.getOwnedLabel().getCurrentTextEditor(), nullptr);
        EXPECT_EQ (luaGlobal (*test.panel, "trace"), juce::String ("Title=") + c.expected + ";");
        EXPECT_EQ (label.getProperty (Ids::uiLabelText).toString(), c.expected);
        EXPECT_EQ (label.getComponentText(), c.expected);
        EXPECT_TRUE (test.modulator ("Title").isStatic());
        EXPECT_TRUE (test.getSent().empty());
    }
}

TEST (ZarvoLabel, TextChangesFromLuaRunTheMethodOnceAndTheDisplayShowsChangedModulators)
{
    ComponentTestPanel test (labelPanel ({ { Ids::uiLabelText, "abc" }, { Ids::uiLabelDisplayFormat, "%n = %v" } }));
    auto& label = test.component<ZarvoLabel> ("Title");
    const auto run = [&test] (const char* code) { return test.panel->getLuaManager()->runCode (code); };

    ASSERT_TRUE (run ("panel:getLabel('Title'):appendText('d'):append('e')"));
    EXPECT_EQ (label.getProperty (Ids::uiLabelText).toString(), "abcde");
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "Title=abcd;Title=abcde;");

    // The same text again is no change; the empty callback name keeps the method bound.
    label.setProperty (Ids::uiLabelChangedCbk, "", false);
    ASSERT_TRUE (run ("panel:getLabel('Title'):setText('abcde')"));
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "Title=abcd;Title=abcde;");
    ASSERT_TRUE (run ("text = panel:getLabel('Title'):setText('x'):getText()"));
    EXPECT_EQ (luaGlobal (*test.panel, "text"), "x");
    EXPECT_EQ (label.getComponentValue(), 1.0);

    // Showing the panel's modulators changes the shown text only, until an excluded one changes.
    label.setProperty (Ids::uiLabelDisplaysAllValues, true, false);
    test.write (ccBytes (1, 74, 42));
    ASSERT_TRUE (test.waitForValue ("Cutoff", 42));
    EXPECT_EQ (label.getComponentText(), "Cutoff = 42");
    EXPECT_EQ (label.getProperty (Ids::uiLabelText).toString(), "x");

    test.modulator ("Cutoff").getComponent()->setProperty (Ids::componentExcludedFromLabelDisplay, true, false);
    test.write (ccBytes (1, 74, 43));
    ASSERT_TRUE (test.waitForValue ("Cutoff", 43));
    EXPECT_EQ (label.getComponentText(), "Cutoff = 42");
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "Title=abcd;Title=abcde;Title=x;");
}
