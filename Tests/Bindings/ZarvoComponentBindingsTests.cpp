/*
 * Runs Lua snippets against panels built from a tree and checks how components answer a script:
 * their class names and members, bounds, transforms, look-and-feels, combo listeners, and what is
 * left of them once their modulator is removed. Each test fills a PanelTreeBuilder, hands its tree
 * to a LuaSnippetPanel and compares the text a snippet gives with an expected text or a Lua error.
 * Several tests then read the same component from C++ through componentOf, so that an effect is
 * seen on both sides. Snippets of one panel share their Lua globals, such as c, held and heard, so
 * their order matters.
 */
#include "Bindings/LookAndFeelBase.h"
#include "Components/Base/ZarvoComponent.h"
#include "Components/Widgets/ZarvoSlider.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Support/LuaSnippets.h"
#include "Support/PanelTrees.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// Makes a fresh panel with one modulator for each of eleven widget kinds. Each caller gets its own
// panel, so state set by one test, such as the toggle of Tb, does not reach another.
LuaSnippetPanel widgetPanel()
{
    PanelTreeBuilder builder;
    // The short names are what the snippets pass to getComponent, so renaming an entry here breaks
    // the snippets that use it.
    const std::pair<const char*, juce::Identifier> widgets[] = {
        { "Bu", Ids::uiButton },      { "Tb", Ids::uiToggleButton }, { "Ib", Ids::uiImageButton },       { "La", Ids::uiLabel },
        { "Lc", Ids::uiLCDLabel },    { "Co", Ids::uiCombo },        { "Lb", Ids::uiListBox },           { "Sl", Ids::uiSlider },
        { "Fs", Ids::uiFixedSlider }, { "Is", Ids::uiImageSlider },  { "Fi", Ids::uiFixedImageSlider },
    };

    for (const auto& [name, type] : widgets)
        builder.addModulator (name, type);

    return LuaSnippetPanel (builder.tree);
}
} // namespace

// Separates the shared class name from the members of the single object. Reading type
// (object.member) gives 'function' or 'nil' without calling anything, so the absence of a member
// can be tested without raising an error.
TEST (ZarvoComponentBindings, EachWidgetAnswersUnderItsSharedLuaNameWithItsOwnMembers)
{
    auto panel = widgetPanel();
    // A snippet may be a bare expression or a chunk with its own return, and several results come
    // back as one text joined by ", ". The list box has no rows, so selecting row 3 or flipping
    // row -1 must leave zero rows selected and -1 as the selected row, without an error.
    panel.expectAll ({
        // The three buttons are ZarvoToggleButton objects; only the plain and the image button tell whether they toggle.
        { "local n = {} for _, m in ipairs { 'Bu', 'Tb', 'Ib' } do n[#n + 1] = class_info (panel:getComponent (m)).name end return table.concat (n, ' ')",
          "ZarvoToggleButton ZarvoToggleButton ZarvoToggleButton" },
        { "type (panel:getComponent ('Bu').isToggleButton), type (panel:getComponent ('Tb').isToggleButton), type (panel:getComponent ('Ib').isToggleButton)",
          "function, nil, function" },
        { "panel:getComponent ('Tb'):setToggleState (true, false) return panel:getComponent ('Tb'):getToggleState ()", "true" },
        // The four sliders are ZarvoSlider objects; only the fixed slider has a value map, and the global is the plain slider's class.
        { "local n = {} for _, m in ipairs { 'Sl', 'Fs', 'Is', 'Fi' } do n[#n + 1] = class_info (panel:getComponent (m)).name end return table.concat (n, ' ')",
          "ZarvoSlider ZarvoSlider ZarvoSlider ZarvoSlider" },
        { "type (panel:getComponent ('Fs').getValueMap), type (panel:getComponent ('Fi').getValueMap), type (panel:getComponent ('Sl').getValueMap)",
          "function, nil, nil" },
        { "class_info (panel:getComponent ('Fi'):getOwnedSlider ()).name", "Slider" },
        { "class_info (ZarvoSlider).name, class_info (ZarvoToggleButton).name", "ZarvoSlider, ZarvoToggleButton" },
        // Labels chain their setters.
        { "return panel:getComponent ('La'):setText ('A'):append ('B'):getText (), panel:getComponent ('Lc'):setText ('x'):appendText ('y'):getText ()",
          "AB, xy" },
        // The list box's selection, on a list without rows.
        { "local l = panel:getComponent ('Lb') l:setMultipleSelectionEnabled (true) l:selectRow (3, true, true) l:selectRangeOfRows (0, 5) "
          "l:flipRowSelection (-1) l:deselectRow (99) l:updateContent () "
          "return l:getNumRows (), l:getNumSelectedRows (), l:getSelectedRow (7), l:isRowSelected (0), l:getLastRowSelected (), class_info (l:getSelectedRows ()).name",
          "0, 0, -1, false, -1, JSparseSet" },
        { "panel:getComponent ('Lb'):deselectAllRows () return panel:getComponent ('Co'):getSelectedId ()", "0" },
    });
}

// Two kinds of refusal are told apart. A missing argument or one of the wrong type matches no
// overload, while 1e12 is a number, gets past the matching and is refused when it must become an
// integer. The calls written with a dot pass the object by hand, which lets a label or nil stand
// where the slider or button belongs.
TEST (ZarvoComponentBindings, MembersRefuseMissingAndWrongArguments)
{
    auto panel = widgetPanel();
    panel.expectAll ({
        { "panel:getComponent ('Tb'):setToggleState (true)", luaError ("No matching overload") },
        { "panel:getComponent ('Lb'):selectRow (1e12, true, true)", luaError ("is not an integer") },
        { "panel:getComponent ('Lb'):getSelectedRow ()", luaError ("No matching overload") },
        { "panel:getComponent ('Co'):setSelectedId ('one', true)", luaError ("No matching overload") },
        { "panel:getComponent ('La'):setText ()", luaError ("No matching overload") },
        { "panel:getComponent ('Sl').getOwnedSlider (panel:getComponent ('La'))", luaError ("No matching overload") },
        { "panel:getComponent ('Bu').isToggleButton (nil)", luaError ("No matching overload") },
    });
}

namespace
{
// Gives the C++ side of a component that the snippets reach by the same name. The name must belong
// to a modulator of the panel, because the lookup result is used at once. The caller gets a
// reference and owns nothing.
ZarvoComponent& componentOf (ZarvoPanel& panel, const juce::String& name)
{
    auto* component = dynamic_cast<ZarvoComponent*> (panel.getModulatorByName (name)->getComponent());
    EXPECT_NE (component, nullptr) << name;
    return *component;
}
} // namespace

// Follows one label through a fixed sequence: read the bounds that came from the tree, set new
// ones, rotate, move while rotated, then go back to the identity transform. Later expectations
// rest on the earlier steps, so the blocks cannot be reordered.
TEST (ZarvoComponentBindings, BoundsAndTransformAreReadAndSetAsObjects)
{
    PanelTreeBuilder builder;
    // The rectangle text is x, y, width and height. It is written into the tree before the panel
    // is built, so the component starts with these bounds; the nullptr means that no undo manager
    // records the change.
    builder.addModulator ("La", Ids::uiLabel).getChildWithName (Ids::component).setProperty (Ids::componentRectangle, "10 20 100 30", nullptr);
    LuaSnippetPanel test (builder.tree);
    auto& label = componentOf (test.panel, "La");

    test.expectAll ({
        { "r = panel:getComponent('La'):getBounds() return class_info(r).name, r:getX(), r:getY(), r:getWidth(), r:getHeight()",
          "Rectangle, 10, 20, 100, 30" },
        { "r = panel:getComponent('La'):getRect() return r:getX(), r:getY(), r:getWidth(), r:getHeight()", "10, 20, 100, 30" },
        { "class_info(panel:getComponent('La'):getLuaBounds()).name", "ZarvoLuaRectangle" },
        { "panel:getComponent('La'):setBounds(Rectangle(5, 6, 70, 40)) return panel:getComponent('La'):getWidth()", "70" },
    });
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 6, 70, 40));
    // Setting bounds from a script also writes them back to the property in the same text form,
    // here "5 6 70 40".
    EXPECT_EQ (label.getProperty (Ids::componentRectangle).toString(), "5 6 70 40");

    // The rotation has to come before the move: only a component that already has a transform
    // shows that the move leaves the property alone.
    test.expectAll ({
        { "c = panel:getComponent('La') c:setTransform(AffineTransform.rotation(0.5)) return c:getTransform():isIdentity()", "false" },
        // A transformed component keeps its recorded bounds when it moves.
        { "panel:getComponent('La'):setBounds(1, 2, 70, 40) return 'moved'", "moved" },
    });
    // The same rotation is made in C++ for comparison. Its mat00 is cos 0.5, about 0.878, and its
    // mat01 is -sin 0.5, about -0.479, so the second check also catches a rotation in the wrong
    // direction. The tolerance allows for float rounding.
    const auto rotation = juce::AffineTransform::rotation (0.5f);
    EXPECT_NEAR (label.getTransform().mat00, rotation.mat00, 1e-6);
    EXPECT_NEAR (label.getTransform().mat01, rotation.mat01, 1e-6);
    // The move asked for 1, 2, yet the property still holds the bounds recorded before the
    // rotation.
    EXPECT_EQ (label.getProperty (Ids::componentRectangle).toString(), "5 6 70 40");

    test.expectAll ({ { "c = panel:getComponent('La') c:setTransform(AffineTransform()) return c:getTransform():isIdentity()", "true" } });
    EXPECT_TRUE (label.getTransform().isIdentity());
}

// In Lua 0/0 is NaN and 1/0 is infinity, and both are ordinary numbers, so they match the overload
// and must be refused by a check of the value. A scale of 0 is finite but flattens everything to a
// point and cannot be inverted. Nil, tables, strings and wrong argument counts fail earlier, at
// the matching.
TEST (ZarvoComponentBindings, BadBoundsTransformsAndDragDetailsAreLuaErrors)
{
    PanelTreeBuilder builder;
    builder.addModulator ("La", Ids::uiLabel);
    LuaSnippetPanel test (builder.tree);
    // A copy taken before the refused calls, so that the comparison after them shows that none
    // left a changed transform behind.
    const auto before = componentOf (test.panel, "La").getTransform();

    test.expectAll ({
        { "panel:getComponent('La'):setTransform(AffineTransform.scale(0))", luaError ("the transform has no inverse") },
        { "panel:getComponent('La'):setTransform(AffineTransform(0/0, 0, 0, 0, 1, 0))", luaError ("not finite") },
        { "panel:getComponent('La'):setTransform(AffineTransform(1, 0, 1/0, 0, 1, 0))", luaError ("not finite") },
        { "panel:getComponent('La'):setTransform(nil)", luaError ("No matching overload") },
        { "panel:getComponent('La'):setTransform({})", luaError ("No matching overload") },
        { "panel:getComponent('La'):setBounds(nil)", luaError ("No matching overload") },
        { "panel:getComponent('La'):setBounds('a')", luaError ("No matching overload") },
        { "panel:getComponent('La'):setBounds(1, 2)", luaError ("No matching overload") },
        { "panel:getComponent('La'):setBounds(1, 2, 0/0, 4)", luaError ("is not an integer") },
        { "panel:getComponent('La').getBounds(panel)", luaError ("No matching overload") },
        { "DragAndDropSourceDetails('d', 'image', 1, 2)", luaError ("No matching overload") },
        { "DragAndDropSourceDetails('d', Image(Image.ARGB, 4, 4, true), 1)", luaError ("No matching overload") },
    });
    EXPECT_EQ (componentOf (test.panel, "La").getTransform(), before);

    // The three descriptions of a drag, and the framework's group component.
    test.expectAll ({
        { "d = DragAndDropSourceDetails() return d:getDescription(), d:getSourceComponent(), d:getLocalPositionX(), d:getLocalPositionY()",
          ", nil, -1, -1" },
        { "d = DragAndDropSourceDetails('drag', panel:getComponent('La'), 10, 20) return d:getSourceComponent():getWidth() == panel:getComponent('La'):getWidth(), d:getLocalPositionX(), d:getLocalPositionY()",
          "true, 10, 20" },
        { "d = DragAndDropSourceDetails('picture', Image(Image.ARGB, 4, 4, true), 3, 4) return d:getDescription(), d:getSourceComponent(), d:getLocalPositionX(), d:getLocalPositionY()",
          "picture, nil, -1, -1" },
        { "g = GroupComponent('box', 'Title') g:setText('Other') return g:getText(), class_info(g).name, g:getWidth()", "Other, GroupComponent, 0" },
    });
}

// Lua keeps references to components whose modulators are then removed one by one. Each later call
// through such a reference must come back as a Lua error instead of reaching a deleted object.
TEST (ZarvoComponentBindings, AComponentKeptByAScriptAfterItsModulatorIsDeletedIsALuaError)
{
    // Every kind of component the panel makes.
    const juce::Identifier types[] = { Ids::uiSlider, Ids::uiFixedSlider, Ids::uiImageSlider, Ids::uiFixedImageSlider, Ids::uiCombo,
                                       Ids::uiListBox, Ids::uiButton, Ids::uiToggleButton, Ids::uiLabel, Ids::uiLCDLabel,
                                       Ids::uiMidiKeyboard, Ids::uiXYSurface, Ids::uiWaveform, Ids::uiFileListBox, Ids::uiImageButton,
                                       Ids::uiHyperlink, Ids::uiImage, Ids::uiArrow, Ids::uiProgressBar, Ids::uiGroup, Ids::uiTabs,
                                       Ids::uiCustomComponent };
    PanelTreeBuilder builder;

    // The "m_" prefix lets the wildcard count below pick out these modulators, and the type text
    // makes each name unique.
    for (const auto& type : types)
        builder.addModulator ("m_" + type.toString(), type);

    LuaSnippetPanel test (builder.tree);
    // Fills the global table held with every component, keyed by modulator name, while all
    // modulators still exist. The returned count must equal the number of types, 22, which shows
    // that each type really produced a modulator.
    test.expectAll ({ { "held = {} for i = 0, panel:getNumModulators() - 1 do local m = panel:getModulatorByIndex(i) held[m:getName()] = m:getComponent() end "
                        "return #panel:getModulatorsWildcard('m_*', false)",
                        juce::String (std::size (types)) } });

    for (const auto& type : types)
    {
        const auto name = "m_" + type.toString();
        ASSERT_NE (test.panel.getModulatorByName (name), nullptr) << name;
        // The reference has to work before the removal; otherwise the errors expected afterwards
        // would prove nothing about the removal.
        EXPECT_EQ (test.run ("held['" + name + "']:getWidth() >= 0"), "true") << name;
        // A second reference from the typed getter of the class, where there is one.
        test.run ("typed = panel:getSlider('" + name + "') or panel:getCombo('" + name + "') or panel:getLabel('" + name + "')");
        // At this moment Lua still holds the component in held and, for some types, also in typed.
        test.panel.removeModulator (test.panel.getModulatorByName (name));

        // The calls cover reading, writing, the owner, the value and a property. Every kind of
        // component must have all these methods, because calling a missing one would give a
        // different Lua message and fail the check.
        for (const auto* call : { "held['%s']:getWidth()", "held['%s']:getBounds()", "held['%s']:setBounds(0, 0, 10, 10)",
                                  "held['%s']:getOwner()", "held['%s']:setValue(1, false)", "held['%s']:getPropertyString('uiType')" })
        {
            const auto code = juce::String (call).replace ("%s", name);
            const auto result = test.run (code);
            // The text must also start with "error: ", so a normal result that merely contains the
            // message does not pass.
            EXPECT_TRUE (result.startsWith ("error: ") && result.contains ("No matching overload")) << code << " gave " << result;
        }

        // For a type that none of the three typed getters answers, typed is nil and the snippet
        // gives 'none'. Otherwise this second reference must be refused just like the first.
        const auto typed = test.run ("return typed and typed:getWidth() or 'none'");
        EXPECT_TRUE (typed == "none" || typed.contains ("No matching overload")) << name << " gave " << typed;
    }
}

// A LookAndFeel made in Lua is set on the slider, then values of other kinds are offered to the
// label. Those raise no Lua error: the call returns, the label keeps its look and a warning is
// logged.
TEST (ZarvoComponentBindings, ACustomLookAndFeelReachesTheWidgetAndItsControlsAndAnythingElseIsLogged)
{
    PanelTreeBuilder builder;
    builder.addModulator ("Sl", Ids::uiSlider);
    builder.addModulator ("La", Ids::uiLabel);
    LuaSnippetPanel test (builder.tree);
    auto& slider = dynamic_cast<ZarvoSlider&> (componentOf (test.panel, "Sl"));
    auto& label = componentOf (test.panel, "La");
    // The address is taken before any refused call, so the later comparison can show that the
    // label's look was not replaced.
    auto* labelLook = &label.getLookAndFeel();

    test.expectAll ({ { "look = LookAndFeel() panel:getComponent('Sl'):setCustomLookAndFeel(look) return 'set'", "set" } });
    auto* look = dynamic_cast<LookAndFeelBase*> (&slider.getLookAndFeel());
    ASSERT_NE (look, nullptr);
    // The slider inside the widget must use the very same object as the widget, not merely a look
    // of the same class.
    EXPECT_EQ (&slider.getOwnedSlider().getLookAndFeel(), look);

    const juce::String refused[] = { "5", "nil", "'look'", "{}", "panel", "panel:getComponent('Sl')" };

    for (const auto& value : refused)
        EXPECT_EQ (test.run ("panel:getComponent('La'):setCustomLookAndFeel(" + value + ") return 'done'"), "done") << value;

    EXPECT_EQ (&label.getLookAndFeel(), labelLook);
    juce::StringArray warnings;

    // Only warnings with this prefix are counted, so other warnings in the capture do not disturb
    // the number.
    for (const auto& text : test.manager.capture.getTexts (LogWarn))
        if (text.startsWith ("Unable to cast passed LookAndFeel object to anything usable: "))
            warnings.add (text);

    // One warning is expected for each refused value, in the order of the array, so the first
    // belongs to the number 5. Passing nil is logged like the rest, whereas leaving the argument
    // out, as in the last snippet, is an overload error.
    ASSERT_EQ (warnings.size(), (int) std::size (refused)) << warnings.joinIntoString ("\n");
    EXPECT_EQ (warnings[0], "Unable to cast passed LookAndFeel object to anything usable: a number is not a LookAndFeel");
    test.expectAll ({ { "panel:getComponent('La'):setCustomLookAndFeel()", luaError ("No matching overload") } });
}

// The last argument of the setters means quiet when true. The quiet calls still change the
// selection, ending at id 1 with text a, but the listener hears nothing.
TEST (ZarvoComponentBindings, AComboTellsItsListenersAtOnceOnlyWhenTheScriptDoesNotSayOtherwise)
{
    PanelTreeBuilder builder;
    // Each line of the content becomes one item, with ids counted from 1: a is 1, b is 2 and c is
    // 3. Index 2 therefore means id 3.
    builder.addModulator ("Co", Ids::uiCombo).getChildWithName (Ids::component).setProperty (Ids::uiComboContent, "a\nb\nc", nullptr);
    LuaSnippetPanel panel (builder.tree);
    // The loud calls go from id 1 to 2, then to 3 by index, then back to 1 by text, so each is a
    // real change and heard becomes 2 3 1. Reading #heard right after the first call gives 1,
    // which shows that the listener ran before the setter returned.
    panel.expectAll ({
        { "c = panel:getComponent ('Co') heard = {} "
          "c:getOwnedComboBox ():addListener ({ comboBoxChanged = function (box) heard[#heard + 1] = box:getSelectedId () end }) return 1",
          "1" },
        { "c:setSelectedId (2, true) c:setSelectedItemIndex (2, true) c:setText ('a', true) return #heard, c:getSelectedId (), c:getText ()", "0, 1, a" },
        // Each call without the flag has told the listener before it returns.
        { "c:setSelectedId (2, false) local first = #heard c:setSelectedItemIndex (2, false) c:setText ('a', false) "
          "return first, table.concat (heard, ' ')",
          "1, 2 3 1" },
    });
}
