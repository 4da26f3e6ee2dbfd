#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoLuaMethodEditor;

/** The tab bar of the open methods, which owns their code editors. A find panel shown in one
    code editor follows the user to the code editor of the tab chosen next. Message thread only.
*/
class ZarvoLuaMethodEditorTabs final : public juce::TabbedComponent
{
public:
    /** The tabs of the window (not owned), at the top. */
    explicit ZarvoLuaMethodEditorTabs (ZarvoLuaMethodEditor& owner);

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    ZarvoLuaMethodEditor& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodEditorTabs)
};
