/*
 * Turns the text of a trace block into table rows and leads from a row back to the code. setData
 * replaces all rows with the frames that parseFrameLine reads from the block, and the table then
 * draws them through the model methods. Double-clicking a row asks the method editor to show that
 * frame's script at its line.
 */
#include "MethodEditor/ZarvoLuaMethodDebuggerStackTrace.h"

#include "Editor/ZarvoSelectedRowHighlight.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"

ZarvoLuaMethodDebuggerStackTrace::ZarvoLuaMethodDebuggerStackTrace (ZarvoLuaMethodEditor& ownerEditor)
    : owner (ownerEditor),
      table ({}, this)
{
    addAndMakeVisible (table);
    constexpr int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                        | juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
    auto& header = table.getHeader();
    // The numbers 1 to 4 are column ids, which paintCell switches on. They stay with their columns
    // when the user drags these into another order.
    header.addColumn ("No", 1, 30, 30, -1, flags);
    header.addColumn ("Script", 2, 120, 120, -1, flags);
    header.addColumn ("Method", 3, 150, 150, -1, flags);
    header.addColumn ("Line", 4, 40, 40, -1, flags);
    setSize (600, 400);
}

ZarvoLuaMethodDebuggerStackTrace::~ZarvoLuaMethodDebuggerStackTrace() = default;

void ZarvoLuaMethodDebuggerStackTrace::setData (const juce::String& block)
{
    lines = juce::StringArray::fromLines (block);
    rows.clear();

    for (const auto& line : lines)
        if (line.trim().isNotEmpty())
            rows.add (parseFrameLine (line));

    // updateContent picks up the new row count; the repaint is needed as well, because a trace of
    // equal length can hold different frames.
    table.updateContent();
    table.repaint();
}

ZarvoLuaMethodDebuggerStackTrace::Frame ZarvoLuaMethodDebuggerStackTrace::parseFrameLine (const juce::String& line)
{
    juce::StringArray tokens;
    // Splits at blanks and tabs but not inside quotes, so a quoted script name with spaces remains
    // one token. Indexing past the last token gives an empty string, so a short line yields empty
    // texts and zeros.
    tokens.addTokens (line, " \t", "\"'");

    Frame frame;
    // "[2]*" gives 2, as the number is read up to the first character that is not a digit.
    frame.number = tokens[0].fromFirstOccurrenceOf ("[", false, false).getIntValue();
    frame.method = tokens[1].trim();
    const auto script = tokens[4].containsChar (']') ? tokens[4].upToFirstOccurrenceOf ("]", false, false) : tokens[4];
    frame.script = script.unquoted();
    frame.line = tokens[4].fromFirstOccurrenceOf (":", false, false).getIntValue();
    // An asterisk in the first token marks the current frame, which paintCell draws in bold.
    frame.current = tokens[0].containsChar ('*');
    return frame;
}

void ZarvoLuaMethodDebuggerStackTrace::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));
}

void ZarvoLuaMethodDebuggerStackTrace::resized()
{
    table.setBounds (0, 0, getWidth(), getHeight());
}

int ZarvoLuaMethodDebuggerStackTrace::getNumRows()
{
    return rows.size();
}

void ZarvoLuaMethodDebuggerStackTrace::paintRowBackground (juce::Graphics& g, int, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        drawSelectedRowHighlight (g, width, height, juce::Colour (0xff4364ff), 0.9f, 0.9f, 0.2f, 0.25f);
    else
        g.fillAll (juce::Colours::white);
}

void ZarvoLuaMethodDebuggerStackTrace::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    // The table can ask for a row beyond the data, for instance when painting the empty space
    // below the last one.
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
        return;

    const auto& frame = rows.getReference (rowNumber);
    juce::String text;

    switch (columnId)
    {
        case 1:  text = juce::String (frame.number); break;
        case 2:  text = frame.script; break;
        case 3:  text = frame.method; break;
        case 4:  text = juce::String (frame.line); break;
        default: break;
    }

    g.setColour (juce::Colour (0xff000000));
    g.setFont (juce::Font (12.0f, frame.current ? juce::Font::bold : juce::Font::plain));
    g.drawText (text, 0, 0, width, height, juce::Justification::centredLeft, true);
}

void ZarvoLuaMethodDebuggerStackTrace::cellDoubleClicked (int rowNumber, int, const juce::MouseEvent&)
{
    if (juce::isPositiveAndBelow (rowNumber, rows.size()))
        owner.showMethodLine (rows[rowNumber].script, rows[rowNumber].line);
}
