#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoLuaMethodEditor;

/** The left column of the Lua method editor: the panel's methods by name, in the method
    manager's order; a double click or Return opens the method in a tab. Message thread only.
*/
class ZarvoLuaMethodList final : public juce::ListBox,
                                 private juce::ListBoxModel
{
public:
    /** Lists the methods of the editor's panel. */
    explicit ZarvoLuaMethodList (ZarvoLuaMethodEditor& owner);
    ~ZarvoLuaMethodList() override;

    /** Reads the methods again after they changed. */
    void refresh();

    /** The names listed, in order. */
    juce::StringArray getMethodNames() const  { return names; }

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    void open (int row);

    ZarvoLuaMethodEditor& owner;
    juce::StringArray names, uuids;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodList)
};
