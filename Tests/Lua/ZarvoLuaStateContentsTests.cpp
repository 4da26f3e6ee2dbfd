#include <gtest/gtest.h>

#include "Support/LuaSnippets.h"

#include <algorithm>
#include <initializer_list>

using ZarvoTest::LuaSnippet;
using ZarvoTest::LuaSnippetPanel;

namespace
{
// Lists, one line per entry and sorted, what a script reaches from _G: every table (each one once,
// under the first path that reaches it), the kind of every value and the value of plain data, each
// class with its name and type and its methods and attributes, and the class of each object.
const char* const listStateContents = R"lua(
local lines, seen = {}, {}

local function classRepName (value)
    local text = tostring (value)
    return text:match ("^class ") and text or nil
end

local function describeClass (path, class)
    local info = class_info (class)
    local names = {}

    for name in pairs (info.methods) do names[#names + 1] = "method " .. name end
    for _, name in ipairs (info.attributes) do names[#names + 1] = "attribute " .. name end

    table.sort (names)

    for _, name in ipairs (names) do lines[#lines + 1] = path .. " " .. name end
end

local function walk (path, t)
    seen[t] = path
    local keys = {}

    for key in pairs (t) do keys[#keys + 1] = key end

    table.sort (keys, function (a, b) return type (a) .. tostring (a) < type (b) .. tostring (b) end)

    for _, key in ipairs (keys) do
        local value = rawget (t, key)
        local where = path .. "." .. type (key) .. ":" .. tostring (key)
        local kind = type (value)

        if kind == "table" then
            if seen[value] then
                lines[#lines + 1] = where .. " = table " .. seen[value]
            else
                lines[#lines + 1] = where .. " = table"
                walk (where, value)
            end
        elseif kind == "function" then
            lines[#lines + 1] = where .. " = function " .. debug.getinfo (value, "S").what
        elseif kind == "userdata" and classRepName (value) then
            lines[#lines + 1] = where .. " = " .. classRepName (value)
            describeClass (where, value)
        elseif kind == "userdata" then
            lines[#lines + 1] = where .. " = object " .. class_info (value).name
        else
            lines[#lines + 1] = where .. " = " .. kind .. " " .. tostring (value)
        end
    end
end

walk ("_G", _G)
return table.concat (lines, "\n")
)lua";

juce::StringArray contentsOf (LuaSnippetPanel& panel)
{
    const auto listing = panel.run (listStateContents);
    EXPECT_FALSE (listing.startsWith ("error: ")) << listing;
    return juce::StringArray::fromLines (listing);
}

// The first line in which two listings differ, or an empty text.
juce::String firstDifference (const juce::StringArray& first, const juce::StringArray& second)
{
    for (int i = 0; i < juce::jmax (first.size(), second.size()); ++i)
        if (first[i] != second[i])
            return "line " + juce::String (i + 1) + ": \"" + first[i] + "\" against \"" + second[i] + "\"";

    return {};
}

// The constants' values as the framework has them, as a snippet gives them.
juce::String valuesText (std::initializer_list<int> values)
{
    juce::StringArray texts;

    for (auto value : values)
        texts.add (juce::String (value));

    return texts.joinIntoString (", ");
}

// Calls through bindings with the classes' constants, and the constants themselves.
void expectConstantsAndCallsWork (LuaSnippetPanel& panel)
{
    using juce::Justification;
    using juce::Slider;

    panel.expectAll ({
        { "Justification.centredLeft, Justification.left, Justification.verticallyCentred",
          valuesText ({ Justification::centredLeft, Justification::left, Justification::verticallyCentred }) },
        { "Justification (Justification.centredLeft):getOnlyHorizontalFlags() == Justification.left", "true" },
        { "Justification (Justification.centred):testFlags (Justification.horizontallyCentred)", "true" },
        { "PathStrokeType.curved, PathStrokeType.rounded", valuesText ({ juce::PathStrokeType::curved, juce::PathStrokeType::rounded }) },
        { "local s = PathStrokeType (2, PathStrokeType.curved, PathStrokeType.rounded) "
          "return s:getJointStyle() == PathStrokeType.curved, s:getEndStyle() == PathStrokeType.rounded", "true, true" },
        { "Slider.LinearVertical, Slider.TextBoxBelow, Slider.velocityDrag",
          valuesText ({ Slider::LinearVertical, Slider::TextBoxBelow, Slider::velocityDrag }) },
        { "MidiMessage.fps25, MidiMessage.mmc_play", valuesText ({ juce::MidiMessage::fps25, juce::MidiMessage::mmc_play }) },
        { "File.getSpecialLocation (File.tempDirectory):isDirectory()", "true" },
        { "File.findFiles", valuesText ({ juce::File::findFiles }) },
        { "Justification.noSuchFlag", ZarvoTest::luaError ("no static 'noSuchFlag' in class 'Justification'") },
    });
}
} // namespace

// Every panel's state holds the same classes, members and globals, whether it is the first one of
// the process, a later one after the first has closed, or one beside another that is open.
TEST (ZarvoLuaStateContents, EveryPanelStateReachesTheSameClassesMembersAndGlobals)
{
    juce::StringArray first;

    {
        LuaSnippetPanel panel;
        first = contentsOf (panel);
        expectConstantsAndCallsWork (panel);
    }

    ASSERT_GT (first.size(), 3000);

    EXPECT_TRUE (std::any_of (first.begin(), first.end(),
                              [] (const auto& line) { return line.startsWith ("_G.string:Justification = class Justification"); }));

    for (const auto* expected : { "_G.string:Justification method getOnlyHorizontalFlags",
                                  "_G.string:Slider method setSliderStyle",
                                  "_G.string:panel = object ZarvoPanel",
                                  "_G.string:bit = table" })
        EXPECT_TRUE (first.contains (expected)) << expected;

    LuaSnippetPanel later;
    EXPECT_EQ (juce::String(), firstDifference (first, contentsOf (later)));
    expectConstantsAndCallsWork (later);

    LuaSnippetPanel beside;
    EXPECT_EQ (juce::String(), firstDifference (first, contentsOf (beside)));
    expectConstantsAndCallsWork (beside);
}

// The registrations run with the collector held; once the state is made, garbage is collected
// again without a script asking for it.
TEST (ZarvoLuaStateContents, TheCollectorRunsOnItsOwnOnceTheStateIsMade)
{
    LuaSnippetPanel panel;

    EXPECT_EQ (juce::String ("true"),
               panel.run ("local weak = setmetatable ({}, { __mode = 'k' }) "
                          "weak[{}] = true "
                          "for i = 1, 200000 do local garbage = { i } end "
                          "return next (weak) == nil"));
}
