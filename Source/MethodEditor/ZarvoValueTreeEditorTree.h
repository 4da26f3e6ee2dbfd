#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoPanel;

/** The tree view of a value-tree editor, for the nodes of one panel (whose dialogs its items
    ask through). F2 with exactly one row selected renames that row's node; other keys go to the
    framework's tree. Message thread only.
*/
class ZarvoValueTreeEditorTree final : public juce::TreeView
{
public:
    /** A tree named treeName for the panel (not owned). */
    ZarvoValueTreeEditorTree (const juce::String& treeName, ZarvoPanel& panel);

    /** The panel the tree was made for. */
    ZarvoPanel& getPanel() const noexcept  { return panel; }

    bool keyPressed (const juce::KeyPress& key) override;

private:
    ZarvoPanel& panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoValueTreeEditorTree)
};
