/*
 * Turns one block of debugger text into the rows of a three-column table. setData() parses the
 * block as JSON and fills `rows`; the table, which has this component as its model, then asks back
 * through getNumRows(), paintRowBackground() and paintCell(), which read that array and change
 * nothing.
 */
#include "MethodEditor/ZarvoLuaMethodDebuggerVars.h"

#include "Editor/ZarvoSelectedRowHighlight.h"

// `rows` is declared before `table`, so it exists when the table takes this object as its model
// and outlives the table on destruction. The column ids 1 to 3 are the ones paintCell() tells
// apart.
ZarvoLuaMethodDebuggerVars::ZarvoLuaMethodDebuggerVars (ZarvoLuaMethodEditor& ownerEditor)
    : owner (ownerEditor),
      table ({}, this)
{
    addAndMakeVisible (table);
    auto& header = table.getHeader();
    header.addColumn ("Name", 1, 120, 120, -1);
    header.addColumn ("Type", 2, 120, 120, -1);
    header.addColumn ("Value", 3, 140, 140, -1);
    setSize (600, 400);
}

ZarvoLuaMethodDebuggerVars::~ZarvoLuaMethodDebuggerVars() = default;

void ZarvoLuaMethodDebuggerVars::setData (const juce::String& block)
{
    // `parsed` has to stay in scope, because `dump` points into the object it holds.
    const auto parsed = juce::JSON::parse ("{" + block + "}");
    auto* dump = parsed.getDynamicObject();

    if (dump == nullptr)
        return;

    rows.clear();
    const auto& properties = dump->getProperties();

    // Only the first member of the block is read. `"vars": {"x": {"number": 5}}` gives the row x,
    // number, 5; an empty block leaves the table empty.
    if (properties.size() > 0)
    {
        if (auto* variables = properties.getValueAt (0).getDynamicObject())
        {
            for (const auto& member : variables->getProperties())
            {
                if (member.name.toString() == "table")
                    continue;

                Variable variable { member.name.toString(), {}, {} };

                if (auto* typed = member.value.getDynamicObject(); typed != nullptr && typed->getProperties().size() > 0)
                {
                    const auto kind = typed->getProperties().getName (0).toString();
                    const auto text = typed->getProperties().getValueAt (0).toString();

                    // Userdata fills only the type: "Knob" shows as "(Knob)", "knob" stays as it
                    // is, and the value cell is blank.
                    if (kind == "userdata")
                        variable.type = juce::CharacterFunctions::isUpperCase (text[0]) ? "(" + text + ")" : text;
                    else if (kind == "table")
                        variable = { variable.name, "table", "[" + text + "]" };
                    else
                        variable = { variable.name, kind, typed->getProperties().getValueAt (0) };
                }
                else
                {
                    variable.value = member.value;
                }

                rows.add (variable);
            }
        }
    }

    // New values may come with an unchanged row count, so a repaint is asked for as well.
    table.updateContent();
    table.repaint();
}

void ZarvoLuaMethodDebuggerVars::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));
}

void ZarvoLuaMethodDebuggerVars::resized()
{
    table.setBounds (0, 0, getWidth(), getHeight());
}

int ZarvoLuaMethodDebuggerVars::getNumRows()
{
    return rows.size();
}

void ZarvoLuaMethodDebuggerVars::paintRowBackground (juce::Graphics& g, int, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        drawSelectedRowHighlight (g, width, height, juce::Colour (0xff4364ff), 0.9f, 0.9f, 0.2f, 0.25f);
    else
        g.fillAll (juce::Colours::white);
}

void ZarvoLuaMethodDebuggerVars::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    // JUCE may ask for rows past the end of the list.
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
        return;

    const auto& variable = rows.getReference (rowNumber);
    const auto text = columnId == 1 ? variable.name : columnId == 2 ? variable.type : variable.value.toString();
    g.drawText (text, 0, 0, width, height, juce::Justification::centredLeft, true);
}
