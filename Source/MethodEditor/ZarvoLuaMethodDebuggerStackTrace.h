#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoLuaMethodEditor;

/** The "Stack trace" pane of the debugger prompt: one row per frame line of the last trace block
    the debugger script printed (level, method, function, line; the selected frame in bold). A
    double click on a row opens the method at the frame's line. Message thread only.
*/
class ZarvoLuaMethodDebuggerStackTrace final : public juce::Component,
                                               public juce::TableListBoxModel
{
public:
    /** One frame line of a trace block. */
    struct Frame
    {
        int line = 0;
        int number = 0;
        juce::String method;
        juce::String script;
        bool current = false;
    };

    /** Makes the pane for the method editor (not owned). */
    explicit ZarvoLuaMethodDebuggerStackTrace (ZarvoLuaMethodEditor& owner);
    ~ZarvoLuaMethodDebuggerStackTrace() override;

    /** Replaces the rows with the frames of a trace block; blank lines give no row. */
    void setData (const juce::String& block);

    /** Reads one frame line: "[level]" (with "*" for the selected frame), the function, "in",
        "[string" and the quoted method name followed by "]:" and the line. Missing parts read
        as 0 or empty. */
    static Frame parseFrameLine (const juce::String& line);

    const juce::Array<Frame>& getRows() const noexcept  { return rows; }
    juce::TableListBox& getTable() noexcept              { return table; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent& e) override;

private:
    ZarvoLuaMethodEditor& owner;
    juce::StringArray lines;
    juce::Array<Frame> rows;
    juce::TableListBox table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodDebuggerStackTrace)
};
