/*
 * Checks the property methods a ZarvoLuaObject offers, first called from C++ and then from a
 * script through the Lua binding. A small owner class keeps the properties in a tree and hands
 * over its undo manager only for undoable writes, so a test can tell from canUndo which kind of
 * write was made.
 */
#include <gtest/gtest.h>

#include "Lua/ZarvoLuaObject.h"
#include "Foundation/ZarvoLuabind.h"
#include "Support/LuaSnippets.h"

namespace
{
// The least owner of the base: a tree, with undo for undoable writes.
class TreeObject final : public ZarvoLuaObject
{
public:
    // Written without undo, so that canUndo stays false until a test makes an undoable write.
    explicit TreeObject (const juce::String& name)  { tree.setProperty (Ids::name, name, nullptr); }

    void setProperty (const juce::Identifier& name, const juce::var& value, bool isUndoable) override
    {
        // A null undo manager makes the tree change without recording it.
        tree.setProperty (name, value, isUndoable ? &undoManager : nullptr);
    }

    const juce::var& getProperty (const juce::Identifier& name) const override  { return tree[name]; }
    juce::ValueTree& getObjectTree() override                                  { return tree; }

    juce::ValueTree tree { Ids::modulator };
    juce::UndoManager undoManager;
};
} // namespace

TEST (ZarvoLuaObject, TypedSettersNeedAValidNameAndAreNeverUndoable)
{
    TreeObject object ("m");
    // A deep copy, so a write under a refused name would show up as a difference.
    const auto before = object.tree.createCopy();

    // None of these can be a property name: one is empty, the others hold a blank or a semicolon.
    for (const auto* badName : { "", "with blank", "semi;colon" })
    {
        object.setPropertyInt (badName, 1);
        object.setPropertyDouble (badName, 1.0);
        object.setPropertyString (badName, "x");
        object.setPropertyColour (badName, juce::Colours::red);
    }

    EXPECT_TRUE (object.tree.isEquivalentTo (before));

    object.setPropertyColour (Ids::uiComboBgColour.toString(), juce::Colour (0xffff0000));
    object.setPropertyColour ("black", juce::Colour (0xff000000));
    // A colour is stored as the hex text of its ARGB value without leading zeros, so 0x000000ff
    // becomes "ff" and not "000000ff".
    object.setPropertyColour ("clear", juce::Colour (0x000000ff));
    object.setPropertyInt ("anInt", 7);
    object.setPropertyDouble ("aDouble", 2.5);
    object.setPropertyString ("aText", "42");

    EXPECT_EQ (juce::String ("ffff0000"), object.tree[Ids::uiComboBgColour].toString());
    EXPECT_EQ (juce::String ("ff000000"), object.tree["black"].toString());
    EXPECT_EQ (juce::String ("ff"), object.tree["clear"].toString());
    EXPECT_TRUE (object.tree["anInt"].isInt());
    EXPECT_TRUE (object.tree["aDouble"].isDouble());
    EXPECT_FALSE (object.undoManager.canUndo());

    // The getters convert what is stored: the text "42" reads as 42 and the int 7 as "7". A
    // missing property gives 0, 0.0 or an empty text.
    EXPECT_EQ (42, object.getPropertyInt ("aText"));
    EXPECT_EQ (2.5, object.getPropertyDouble ("aDouble"));
    EXPECT_EQ (juce::String ("7"), object.getPropertyString ("anInt"));
    EXPECT_EQ (0, object.getPropertyInt ("missing"));
    EXPECT_EQ (0.0, object.getPropertyDouble ("missing"));
    EXPECT_EQ (juce::String (""), object.getPropertyString ("missing"));

    // Removing a property is not undoable either, so the undo manager is still empty afterwards.
    object.removeProperty ("anInt");
    EXPECT_FALSE (object.tree.hasProperty ("anInt"));
    EXPECT_FALSE (object.undoManager.canUndo());
}

TEST (ZarvoLuaObject, LuaMembersConvertValuesBothWays)
{
    ZarvoTest::LuaSnippetPanel panel;
    auto* state = panel.getState();
    auto& luaManager = *panel.panel.getLuaManager();
    // Naming ZarvoLuaObject as the base gives the new class the property methods in Lua without
    // binding them again. The panel's state already knows that base.
    luabind::module (state) [ luabind::class_<TreeObject, ZarvoLuaObject> ("TreeObject") ];

    TreeObject object ("m");
    object.tree.setProperty ("flag", true, nullptr);
    // 2^40 is 1099511627776, too large for 32 bits but held exactly by a Lua number, which is a
    // double and exact up to 2^53.
    object.tree.setProperty ("big", (juce::int64) 1 << 40, nullptr);
    object.tree.setProperty ("count", 3, nullptr);
    // Lua gets a pointer to the local object, so what the script writes lands in object.tree,
    // where the checks below look.
    luabind::globals (state)["object"] = &object;

    // The order matters: count is read into results before it is removed, so it is 3 there and
    // gone from the tree. Of the writes, only "text" asks for undo, so canUndo at the end depends
    // on that flag being passed on. The typed values add up to 9 + 0.25 = 9.25.
    ASSERT_TRUE (luaManager.runCode (juce::String::fromUTF8 (R"(
        results = {
            flag = object:getProperty("flag"),
            big = object:getProperty("big"),
            count = object:getProperty("count"),
            missing = object:getProperty("missing"),
        }
        object:setProperty("number", 1.5, false)
        object:setProperty("text", "ä", true)
        object:setProperty("other", {}, false)
        object:setPropertyInt("typedInt", 9)
        object:setPropertyString("typedText", "t")
        object:setPropertyDouble("typedDouble", 0.25)
        object:removeProperty("count")
        results.name = object:getPropertyString("name")
        results.typed = object:getPropertyInt("typedInt") + object:getPropertyDouble("typedDouble")
        results.text = object:getPropertyString("text")
    )"))) << luaManager.getLastError();

    const luabind::object results = luabind::globals (state)["results"];
    EXPECT_TRUE (luabind::object_cast<bool> (results["flag"])) << "booleans are kept";
    EXPECT_EQ ((double) ((juce::int64) 1 << 40), luabind::object_cast<double> (results["big"])) << "64-bit integers are kept";
    EXPECT_EQ (LUA_TNIL, luabind::type (results["missing"]));
    EXPECT_EQ (3, luabind::object_cast<int> (results["count"]));
    EXPECT_EQ (juce::String ("m"), luabind::object_cast<juce::String> (results["name"]));
    EXPECT_EQ (9.25, luabind::object_cast<double> (results["typed"]));
    // These two bytes are the UTF-8 form of the letter in the script, so the text must come
    // through Lua and the tree unchanged.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF8 ("\xc3\xa4")), luabind::object_cast<juce::String> (results["text"]));

    EXPECT_TRUE (object.tree["number"].isDouble());
    EXPECT_EQ (1.5, (double) object.tree["number"]);
    // A table has no counterpart among the property values. The property is still made, but holds
    // a void value, which hasProperty tells apart from a missing one.
    EXPECT_TRUE (object.tree["other"].isVoid());
    EXPECT_TRUE (object.tree.hasProperty ("other"));
    EXPECT_FALSE (object.tree.hasProperty ("count"));
    EXPECT_TRUE (object.undoManager.canUndo());
}
