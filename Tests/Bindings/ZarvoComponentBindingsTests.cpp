#include "Foundation/ZarvoIDs.h"
#include "Support/LuaSnippets.h"
#include "Support/PanelTrees.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
LuaSnippetPanel widgetPanel()
{
    PanelTreeBuilder builder;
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

TEST (ZarvoComponentBindings, EachWidgetAnswersUnderItsSharedLuaNameWithItsOwnMembers)
{
    auto panel = widgetPanel();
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
