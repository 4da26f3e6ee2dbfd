#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoLuaMethodEditor;

/** The "Variables" pane of the debugger prompt: one row (name, type, value) per variable of the
    last variable dump the debugger script printed. Message thread only.
*/
class ZarvoLuaMethodDebuggerVars final : public juce::Component,
                                         public juce::TableListBoxModel
{
public:
    /** One variable of a dump. */
    struct Variable
    {
        juce::String name;
        juce::String type;
        juce::var value;
    };

    /** Makes the pane for the method editor (not owned). */
    explicit ZarvoLuaMethodDebuggerVars (ZarvoLuaMethodEditor& owner);
    ~ZarvoLuaMethodDebuggerVars() override;

    /** Replaces the rows with the variables of a dump block (JSON members once wrapped in
        braces); a block that does not read as a JSON object changes nothing. */
    void setData (const juce::String& block);

    const juce::Array<Variable>& getRows() const noexcept  { return rows; }
    juce::TableListBox& getTable() noexcept                 { return table; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;

private:
    ZarvoLuaMethodEditor& owner;
    juce::Array<Variable> rows;
    juce::TableListBox table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodDebuggerVars)
};
